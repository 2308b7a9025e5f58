/*
 * Sizes and paints the A5 cover preview and keeps the decoded picture between repaints. Image text
 * goes through Decode, or comes with its image through Remember. Painting then asks ForPage for a
 * copy fitted to the page and hands it to DrawCover. Painting never decodes, so the artwork must
 * be loaded beforehand.
 */
#include "book/CoverPreview.h"

#include "book/CoverArtwork.h"
#include "book/CoverDrawing.h"
#include "platform/AppError.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeastBoxWidth = 100;
constexpr double kPageWidth = 148;
constexpr double kPageHeight = 210;
/// How much larger than the page the intermediate copy is made: a window can grow this much
/// before the full picture has to be scaled again.
constexpr double kMasterHeadroom = 2;

/// The size of `image` scaled by the factor that makes it cover `page`, at most its own size.
QSize CoveringSize(const QSize& image, const QSize& page, double headroom) {
    // The larger ratio wins, so both sides reach the page; rounding up below keeps a fraction from
    // leaving one side a pixel short.
    const double scale = headroom * std::max(double(page.width()) / image.width(),
                                             double(page.height()) / image.height());
    if (scale >= 1)
        return image;
    return QSize(std::max(1, int(std::ceil(image.width() * scale))),
                 std::max(1, int(std::ceil(image.height() * scale))));
}

} // namespace

QSize CoverPreviewBoxSize(int clientWidth, int margin) {
    const int width = std::max(kLeastBoxWidth, clientWidth);
    const int pageWidth = std::max(1, width - 2 * margin);
    // For a width of 300 and a margin of 12, the page is 276 wide and 276 * 210 / 148 = 391.6, so
    // 392 high, and the box 300 x 416. CoverPreviewPage must round the same way.
    return QSize(width, int(std::nearbyint(pageWidth * kPageHeight / kPageWidth)) + 2 * margin);
}

QRect CoverPreviewPage(const QSize& boxSize, int margin) {
    const int width = std::max(1, boxSize.width() - 2 * margin);
    return QRect(margin, margin, width, int(std::nearbyint(width * kPageHeight / kPageWidth)));
}

bool TCoverPreviewArtwork::Holds(const QString& imageData) const {
    // FDecoded tells a decoded empty text from a cleared state, as FData is empty in both.
    return FDecoded && (imageData.isSharedWith(FData) ||
                        (imageData.size() == FData.size() && imageData == FData));
}

const QImage& TCoverPreviewArtwork::Decode(const QString& imageData) {
    if (!Holds(imageData)) {
        Clear();
        FData = imageData;
        // Set before decoding, so that a text that fails is not decoded again on each refresh; its
        // kept message is thrown instead.
        FDecoded = true;
        try {
            FImage = DecodeCoverImage(imageData);
        } catch (const EAppError& error) {
            FError = error.Message();
        }
    }
    if (!FError.isEmpty())
        throw EAppError(FError);
    return FImage;
}

void TCoverPreviewArtwork::Remember(const QString& imageData, const QImage& image) {
    Clear();
    FData = imageData;
    FDecoded = true;
    FImage = image;
}

void TCoverPreviewArtwork::Clear() {
    FData.clear();
    FDecoded = false;
    FError.clear();
    FImage = QImage();
    FMaster = QImage();
    FScaled = QImage();
    FScaledPage = QSize();
}

const QImage& TCoverPreviewArtwork::ForPage(const QSize& page) {
    if (FImage.isNull() || page.isEmpty())
        return FImage;
    // The page size is the only key, so Clear must drop the scaled copies whenever the picture
    // changes. The returned reference holds until the next change of page size or picture.
    if (page == FScaledPage && !FScaled.isNull())
        return FScaled;
    const QSize wanted = CoveringSize(FImage.size(), page, 1);
    if (wanted == FImage.size()) {
        FScaled = FImage;
    } else {
        // Rebuilt only when too small: made for a 276 x 392 page, it serves pages up to about 552
        // x 784.
        if (FMaster.isNull() || FMaster.width() < wanted.width() ||
            FMaster.height() < wanted.height())
            FMaster = FImage.scaled(CoveringSize(FImage.size(), page, kMasterHeadroom),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        FScaled = FMaster.size() == wanted
                      ? FMaster
                      : FMaster.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    FScaledPage = page;
    return FScaled;
}

void PaintCoverPreview(QPainter& canvas, const QSize& boxSize, int margin, const TJson* cover,
                       TCoverPreviewArtwork& artwork, const QColor& face) {
    canvas.fillRect(QRect(QPoint(0, 0), boxSize), face);
    if (!cover || cover->is_null())
        return;
    const QRect page = CoverPreviewPage(boxSize, margin);
    DrawCover(canvas, page, cover, artwork.ForPage(page.size()));
    canvas.save();
    canvas.setPen(QPen(QColor(192, 192, 192), 0));
    canvas.setBrush(Qt::NoBrush);
    // drawRect strokes one pixel past the rectangle's right and bottom, so only the left and top
    // move outwards.
    canvas.drawRect(page.adjusted(-1, -1, 0, 0));
    canvas.restore();
}
