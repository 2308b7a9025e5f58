#include "diagrams/ChordDrawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kHighlight(32, 120, 192);
// The grey of disabled text on a classic desktop; fixed so that diagrams look the same on every
// platform theme.
const QColor kGrayText(109, 109, 109);

const QString kDiagramFont = QStringLiteral("Segoe UI");

// A scaled length with its floor.
int Scaled(double k, double s, int atLeast) {
    return std::max(RoundHalfEven(k * s), atLeast);
}

void SelectFont(QPainter& canvas, int pixelHeight, bool bold, const QColor& colour) {
    QFont font(kDiagramFont);
    font.setPixelSize(std::max(pixelHeight, 1));
    font.setBold(bold);
    canvas.setFont(font);
    canvas.setPen(QPen(colour));
}

// A line one pixel wide including both end points, so that the corners of the grid close.
void DrawThinLine(QPainter& canvas, int x1, int y1, int x2, int y2, const QColor& colour) {
    canvas.setPen(QPen(colour, 1));
    canvas.drawLine(x1, y1, x2, y2);
}

// A horizontal band `width` pixels thick centred on row `y`, for the nut.
void DrawThickHorizontal(QPainter& canvas, int x1, int x2, int y, int width, const QColor& colour) {
    canvas.fillRect(QRect(x1, y - width / 2, x2 - x1 + 1, width), colour);
}

// The frame: a band `width` pixels wide around the edge of `r`, its outer edge one pixel inside r
// for a thin pen and flush with r for a wider one, never outside r.
void DrawFrame(QPainter& canvas, const QRect& r, int width, const QColor& colour) {
    const int inset = std::max(0, 1 - width / 2);
    const QRect outer = r.adjusted(inset, inset, -inset, -inset);
    if (outer.width() <= 0 || outer.height() <= 0)
        return;
    const int w = std::min(width, std::min(outer.width(), outer.height()));
    canvas.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), colour);
    canvas.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
    canvas.fillRect(QRect(outer.left(), outer.top(), w, outer.height()), colour);
    canvas.fillRect(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), colour);
}

// A filled shape centred on the pixel (cx, cy) as the grid lines are, smoothed for print.
QRectF PixelCentredBox(int left, int top, int width, int height) {
    return QRectF(left + 0.5, top + 0.5, width, height);
}

} // namespace

int RoundHalfEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = fraction > 0.5 ? lower + 1 : lower;
    if (fraction == 0.5)
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    return static_cast<int>(rounded);
}

double DiagramScale(const QRect& rect, int strings) {
    return std::min(rect.width() / double(NominalDiagramWidth(strings)),
                    rect.height() / double(kNominalDiagramHeight));
}

void DrawCenteredText(QPainter& canvas, const QString& text, int left, int top, int width) {
    const QFontMetrics metrics = canvas.fontMetrics();
    const int x = left + (width - metrics.horizontalAdvance(text)) / 2;
    canvas.drawText(x, top + metrics.ascent(), text);
}

void DrawChordDiagram(QPainter& canvas, const QRect& rect, const QString& caption,
                      const TFingering& f, bool highlight, bool print) {
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBackgroundMode(Qt::TransparentMode);

    const int X = rect.x();
    const int Y = rect.y();
    const int W = rect.width();
    const int H = rect.height();
    const int strings = std::clamp(int(f.Strings), 1, kMaxStrings);
    const double s = DiagramScale(rect, strings);

    // 1-2. Background and, on screen, the frame.
    canvas.fillRect(rect, kWhite);
    const QColor lineColour = highlight ? kHighlight : (print ? kBlack : kSilver);
    if (!print)
        DrawFrame(canvas, rect, Scaled(2, s, 1), lineColour);

    // 3. Caption.
    SelectFont(canvas, print ? Scaled(23, s, 8) : Scaled(17, s, 10), true, kBlack);
    DrawCenteredText(canvas, caption, X, Y + RoundHalfEven(8 * s), W);

    // 4. Grid size: at least five fret spaces, more when the fingering reaches further.
    int maxFret = 0;
    for (const int fret : f.Frets)
        maxFret = std::max(maxFret, fret);
    // No playable fingering spans more than 24 frets; the bound keeps a damaged record cheap.
    const int n = std::clamp(maxFret - f.FirstFret + 1, 5, 24);
    const int d = Scaled(18, s, print ? 2 : 8);
    const int h = std::max(RoundHalfEven(120 * s / n), 3);
    const int gw = (strings - 1) * d;
    const int gh = n * h;
    const int L = X + (W - gw) / 2;
    const int T = Y + RoundHalfEven(56 * s);

    // 5-6. Strings with their open and unplayed marks.
    SelectFont(canvas, print ? Scaled(15, s, 7) : Scaled(12, s, 9), false, kBlack);
    const int markTop = T - RoundHalfEven(19 * s);
    for (int i = 0; i < strings; ++i) {
        const int x = L + i * d;
        DrawThinLine(canvas, x, T, x, T + gh, lineColour);
        canvas.setPen(kBlack);
        if (f.Frets[i] == -1)
            DrawCenteredText(canvas, QStringLiteral("x"), x - d / 2, markTop, d);
        else if (f.Frets[i] == 0)
            DrawCenteredText(canvas, QStringLiteral("o"), x - d / 2, markTop, d);
    }

    // 7. Frets; the top line is the nut when the diagram starts at the first fret.
    for (int j = 0; j <= n; ++j) {
        const int y = T + j * h;
        if (j == 0 && f.FirstFret == 1)
            DrawThickHorizontal(canvas, L, L + gw, y, Scaled(3, s, 2), lineColour);
        else
            DrawThinLine(canvas, L, y, L + gw, y, lineColour);
    }

    // 8. Fret number beside the first fret space of a diagram that starts higher up.
    canvas.setPen(kBlack);
    if (f.FirstFret > 1) {
        const int labelHeight = canvas.fontMetrics().height();
        const int top = T + h / 2 - labelHeight / 2;
        canvas.drawText(L - RoundHalfEven(25 * s), top + canvas.fontMetrics().ascent(),
                        QString::number(f.FirstFret));
    }

    // 9-11. Barre and dots, smoothed so that small dots stay round.
    const int r = Scaled(5, s, print ? 1 : 3);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(kBlack);
    const auto shown = [&](int fret) { return f.FirstFret <= fret && fret < f.FirstFret + n; };
    const auto fretCentre = [&](int fret) { return T + (fret - f.FirstFret) * h + h / 2; };
    if (shown(f.BarreFret)) {
        const int cy = fretCentre(f.BarreFret);
        const int left = L + f.BarreFrom * d - r;
        const int right = L + f.BarreTo * d + r;
        canvas.drawRoundedRect(PixelCentredBox(left, cy - r, right - left, 2 * r), r, r);
    }
    for (int i = 0; i < strings; ++i) {
        if (!shown(f.Frets[i]))
            continue;
        const int cx = L + i * d;
        const int cy = fretCentre(f.Frets[i]);
        canvas.drawEllipse(PixelCentredBox(cx - r, cy - r, 2 * r, 2 * r));
    }
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBrush(Qt::NoBrush);

    // 12. String numbers under the grid, on screen only.
    if (!print) {
        SelectFont(canvas, Scaled(11, s, 8), false, kGrayText);
        const int numberTop = Y + H - RoundHalfEven(21 * s);
        for (int i = 0; i < strings; ++i)
            DrawCenteredText(canvas, QString::number(strings - i), L + i * d - d / 2, numberTop, d);
    }
    canvas.restore();
}

void DrawMissing(QPainter& canvas, const QRect& rect, const QString& caption) {
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.fillRect(rect, kWhite);
    SelectFont(canvas, std::max(RoundHalfEven(rect.width() * 23.0 / 160.0), 8), true, kBlack);
    DrawCenteredText(canvas, caption, rect.x(), rect.y(), rect.width());
    SelectFont(canvas, std::max(rect.height() / 3, 12), false, kBlack);
    DrawCenteredText(canvas, QStringLiteral("?"), rect.x(), rect.y() + rect.height() / 3,
                     rect.width());
    canvas.restore();
}

void DrawDiagramMessage(QPainter& canvas, const QRect& rect, const QString& caption,
                        const QString& message) {
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.fillRect(rect, kWhite);
    DrawFrame(canvas, rect, 1, kSilver);
    SelectFont(canvas, 16, true, kBlack);
    DrawCenteredText(canvas, caption, rect.x(), rect.y() + 12, rect.width());
    SelectFont(canvas, 13, false, kGrayText);
    const QRect textRect = rect.adjusted(12, 48, -12, -48);
    if (textRect.width() > 0 && textRect.height() > 0)
        canvas.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message);
    canvas.restore();
}

QRect DeviceRect(const QRect& logical, qreal dpr) {
    const auto at = [dpr](int v) { return static_cast<int>(std::lround(v * dpr)); };
    const int left = at(logical.x());
    const int top = at(logical.y());
    return QRect(left, top, at(logical.x() + logical.width()) - left,
                 at(logical.y() + logical.height()) - top);
}

void PaintAtDeviceResolution(QPainter& canvas, const QRect& logical,
                             const std::function<void(QPainter&, const QRect&)>& draw) {
    const qreal dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    if (dpr == 1.0) {
        draw(canvas, logical);
        return;
    }
    // The painter's transform maps widget coordinates to device pixels by dpr (plus any
    // translation of its own); scaling it back leaves whole device pixels to the renderer.
    canvas.save();
    canvas.scale(1.0 / dpr, 1.0 / dpr);
    draw(canvas, DeviceRect(logical, dpr));
    canvas.restore();
}
