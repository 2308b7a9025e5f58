#pragma once

#include "project/JsonMembers.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The cover editor's A5 preview without the window: the size of its paint box for a given
// width, the painting itself, and the decoded cover image kept between refreshes together with
// a copy scaled for the page, so that neither a refresh nor a resize works on the full picture.

/// The paint box for a scroll box `clientWidth` pixels wide: at least 100 pixels wide, and as
/// high as an A5 page (148 : 210) of the width less two margins, plus the two margins.
QSize CoverPreviewBoxSize(int clientWidth, int margin);

/// The page inside a paint box of `boxSize`: `margin` pixels from the left and top edges, as
/// wide as the box less two margins (at least 1), in the A5 proportion.
QRect CoverPreviewPage(const QSize& boxSize, int margin);

/// The decoded cover image of the preview, and copies of it scaled for the page.
class TCoverPreviewArtwork {
public:
    /// Decodes `imageData` (DecodeCoverImage) unless it is the text decoded last time, in which
    /// case the earlier image, or the earlier error, is given again. Throws EAppError; the image
    /// is then null. An empty text gives a null image.
    const QImage& Decode(const QString& imageData);

    /// True when `imageData` is the text decoded last, so that Decode returns at once.
    bool Holds(const QString& imageData) const;

    /// Takes `image` as what `imageData` decodes to, when the caller has it already (a picture
    /// just taken from a file).
    void Remember(const QString& imageData, const QImage& image);

    /// Forgets the image.
    void Clear();

    /// The decoded image as stored; null without one.
    const QImage& Image() const { return FImage; }

    /// The image at a size that covers `page` with its proportions kept, never larger than the
    /// image itself: every layout draws the picture at most that large, so it can be drawn
    /// from this copy with the same look. The copy is made once per page size, and from an
    /// intermediate copy while the page stays within it, so a resize stays quick.
    const QImage& ForPage(const QSize& page);

private:
    QString FData; ///< the text decoded last (its data is shared, so comparing is cheap)
    bool FDecoded = false;
    QString FError; ///< the message of the last decoding, empty when it succeeded
    QImage FImage;
    QImage FMaster; ///< a reduced copy, at least as large as every copy made from it
    QImage FScaled;
    QSize FScaledPage;
};

/// Paints the preview into a paint box of `boxSize`: the box in `face`, then, with a cover,
/// the cover (DrawCover) on the page of CoverPreviewPage with the image from `artwork`, and a
/// one-pixel silver outline just outside the page.
void PaintCoverPreview(QPainter& canvas, const QSize& boxSize, int margin, const TJson* cover,
                       TCoverPreviewArtwork& artwork, const QColor& face);
