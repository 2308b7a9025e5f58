#include "book/CoverDrawing.h"

#include "book/CoverArtwork.h"
#include "music/LyricText.h"
#include "project/SongbookProject.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

/// The width of the page in points: sizes in points scale with the rectangle's width.
constexpr double kPageWidthPoints = kCoverPageWidthMM * 72.0 / 25.4;

constexpr double kSideMarginMM = 12;
constexpr double kTopBottomMarginMM = 16;
constexpr double kBlockSpacingMM = 6;
constexpr double kLeastIllustrationMM = 30;
constexpr double kShrinkStep = 0.9;
constexpr int kMaxShrinkPasses = 40;

/// Saves the painter's state and restores it on every way out.
class TPainterStateGuard {
public:
    explicit TPainterStateGuard(QPainter& painter) : FPainter(painter) { FPainter.save(); }
    ~TPainterStateGuard() { FPainter.restore(); }
    TPainterStateGuard(const TPainterStateGuard&) = delete;
    TPainterStateGuard& operator=(const TPainterStateGuard&) = delete;

private:
    QPainter& FPainter;
};

/// One of the four texts of the cover.
struct TCoverBlock {
    QString Text;
    double SizePoints = 0;
    bool Bold = false;
    QFont Font;
    int Height = 0; // measured height of the wrapped text; 0 for an empty text
};

/// Rounds to the nearest integer, halves to even.
int RoundEven(double value) {
    return int(std::nearbyint(value));
}

/// The text as drawn: spaces and control characters trimmed at both ends, and every kind of
/// line break a single one, as a text edit on any platform may have stored it.
QString CoverText(const TJson& cover, std::string_view key) {
    QString text = TrimBlank(ReadStr(cover, key));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

/// Draws the image into `box`, scaled to fit or to fill it, never outside it.
void DrawImageInto(QPainter& painter, const QImage& image, const QRect& box, bool fill) {
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    TPainterStateGuard state(painter);
    painter.setClipRect(box, Qt::IntersectClip);
    const QRect target = FitImageRect(image.width(), image.height(), box, fill);
    if (target.width() < image.width() || target.height() < image.height()) {
        // The painter's smooth transform is bilinear, which aliases when shrinking a photo
        // a lot; an area-averaging scale first keeps the result smooth.
        painter.drawImage(target.topLeft(), image.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
}

/// The width of the widest piece of `text` that the word wrap cannot break: the text between
/// two line-break opportunities, its trailing spaces left out. Such a piece wider than the text
/// area would be cut off at the page's edges, however the text is wrapped.
int WidestUnbreakable(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = breaks.toNextBoundary();
        if (end < 0)
            end = text.size();
        qsizetype last = end;
        while (last > start && text[last - 1].isSpace())
            --last;
        if (last > start)
            widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, last - start)));
        start = end;
    }
    return widest;
}

} // namespace

void DrawCover(QPainter& canvas, const QRect& page, const TJson* cover, const QImage& image) {
    if (!cover || !cover->is_object() || page.width() <= 0 || page.height() <= 0)
        return;
    TPainterStateGuard state(canvas);
    canvas.setClipRect(page, Qt::IntersectClip);
    canvas.fillRect(page, Qt::white);

    const QString mode = CoverImageMode(*cover);
    const bool fill = CoverImageFit(*cover) == QLatin1String("fill");
    const bool hasImage = !image.isNull() && image.width() > 0 && image.height() > 0;

    if (mode == QLatin1String("image") || mode == QLatin1String("background"))
        DrawImageInto(canvas, image, page, fill);
    if (mode == QLatin1String("image"))
        return;
    const bool illustration = mode == QLatin1String("illustration") && hasImage;

    const int pageWidth = page.width();
    const auto mmToPixels = [pageWidth](double mm) {
        return RoundEven(mm * pageWidth / kCoverPageWidthMM);
    };
    const double pixelsPerPoint = pageWidth / kPageWidthPoints;

    QString family = CoverFont(*cover);
    if (family.isEmpty())
        family = QStringLiteral("Segoe UI");
    const auto block = [cover](std::string_view key, double sizePoints, bool bold) {
        TCoverBlock result;
        result.Text = CoverText(*cover, key);
        result.SizePoints = sizePoints;
        result.Bold = bold;
        return result;
    };
    std::array<TCoverBlock, 4> blocks{
        block("title", std::clamp(CoverTitleSize(*cover), 12, 100), true),
        block("subtitle", 20, false),
        block("compiler", 16, false),
        block("placeYear", 14, false),
    };

    const QRect textArea =
        page.adjusted(mmToPixels(kSideMarginMM), mmToPixels(kTopBottomMarginMM),
                      -mmToPixels(kSideMarginMM), -mmToPixels(kTopBottomMarginMM));
    const int textLeft = textArea.left();
    const int textWidth = textArea.width();
    const int textBottom = textArea.top() + textArea.height(); // one past the last row
    const int spacing = mmToPixels(kBlockSpacingMM);
    const int alignment = CoverAlignment(*cover);
    const int flags = Qt::TextWordWrap | Qt::AlignTop |
                      (alignment == 0   ? Qt::AlignLeft
                       : alignment == 2 ? Qt::AlignRight
                                        : Qt::AlignHCenter);

    // Shrink all four blocks together until they fit the text area, in height and with every
    // word within its width (a word the wrap cannot break would otherwise be cut off at the
    // sides); give up after a fixed number of passes so that an absurd text cannot loop for long.
    double factor = 1;
    for (int pass = 1;; ++pass) {
        int needed = illustration ? mmToPixels(kLeastIllustrationMM) : 0;
        bool wordsFit = true;
        for (TCoverBlock& block : blocks) {
            block.Font = QFont(family);
            block.Font.setPixelSize(
                std::max(1, RoundEven(block.SizePoints * pixelsPerPoint * factor)));
            block.Font.setBold(block.Bold);
            block.Height = 0;
            if (block.Text.isEmpty())
                continue;
            canvas.setFont(block.Font);
            block.Height =
                canvas
                    .boundingRect(QRect(textLeft, 0, std::max(1, textWidth), 0), flags, block.Text)
                    .height();
            needed += block.Height + spacing;
            if (WidestUnbreakable(QFontMetrics(block.Font, canvas.device()), block.Text) >
                textWidth)
                wordsFit = false;
        }
        // Stopping here keeps the measured heights those of the fonts that are drawn.
        if ((needed <= textArea.height() && wordsFit) || pass == kMaxShrinkPasses)
            break;
        factor *= kShrinkStep;
    }

    canvas.setPen(Qt::black);
    canvas.setBackgroundMode(Qt::TransparentMode);
    int y = textArea.top();
    const auto drawBlock = [&](const TCoverBlock& block) {
        if (block.Text.isEmpty())
            return;
        canvas.setFont(block.Font);
        canvas.drawText(QRect(textLeft, y, textWidth, block.Height), flags, block.Text);
        y += block.Height + spacing;
    };

    drawBlock(blocks[0]);
    if (illustration) {
        int rest = 0;
        for (size_t i = 1; i < blocks.size(); ++i)
            if (!blocks[i].Text.isEmpty())
                rest += blocks[i].Height + spacing;
        const int band = std::max(1, textBottom - y - rest - spacing);
        const int imageWidth =
            mmToPixels(CoverImageWidthPercentClamped(*cover) * kCoverPageWidthMM / 100.0);
        const int imageHeight =
            std::clamp(RoundEven(double(imageWidth) * image.height() / image.width()), 1, band);
        // Centred on the page, not on the text area: a wide illustration may pass the margins.
        const QRect box(
            QPoint(page.left() + (pageWidth - imageWidth) / 2, y + (band - imageHeight) / 2),
            QPoint(page.left() + (pageWidth + imageWidth) / 2 - 1,
                   y + (band + imageHeight) / 2 - 1));
        DrawImageInto(canvas, image, box, fill);
        y += band + spacing;
    }
    for (size_t i = 1; i < blocks.size(); ++i)
        drawBlock(blocks[i]);
}
