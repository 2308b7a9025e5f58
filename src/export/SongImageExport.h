#pragma once

#include "chords/GuitarChords.h"
#include "project/JsonMembers.h"

#include <QImage>
#include <QString>

#include <vector>

// One song as one PNG image: a sheet as wide as an A5 page (148 mm) at 300 dpi, as tall as the
// song needs. The work has two phases: the layout measures every piece of text and places it,
// then the paint phase paints the items in order. The export paints and encodes the image in
// horizontal bands, so that its memory does not grow with the song; every band shows exactly
// the pixels of the same rows of the whole image.

/// Width of the song image in pixels (148 mm at 300 dpi).
inline constexpr int kSongImageWidth = 1748;
/// The smallest image height in pixels (40 mm).
inline constexpr int kSongImageMinHeight = 472;
/// The largest image, in pixels (width x height).
inline constexpr qint64 kSongImageMaxPixels = 80'000'000;
/// Pixels per metre of the image's physical size record (300 dpi).
inline constexpr int kSongImageDotsPerMeter = 11811;
/// Rows of the image the export paints and encodes at a time.
inline constexpr int kSongImageBandHeight = 256;

/// Font styles of a laid-out text; combine with |.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
/// A set of TFontStyle values.
using TFontStyles = unsigned;

/// A laid-out box. For text only Left and Top count (the text's top-left corner, Right = Left,
/// Bottom = Top); for a diagram right and bottom are exclusive.
struct TItemBounds {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

/// One laid-out element of the image: a piece of text or a chord diagram.
struct TPrintItem {
    TItemBounds Bounds;
    QString Text;     ///< the text; for a diagram its caption
    QString FontName; ///< "Segoe UI" or "Consolas"; empty for a diagram
    int Size = 0;     ///< font size in points; 0 for a diagram
    TFontStyles Style = 0;
    bool Diagram = false;
    bool Rule = false;    ///< a black bar filling its box, such as the rule beside a chorus
    bool Missing = false; ///< a diagram whose chord has no fingering
    TFingering Fingering; ///< the fingering of a diagram that is not missing
};

/// The result of the layout phase.
struct TSongImageLayout {
    int Width = kSongImageWidth;
    int Height = kSongImageMinHeight; ///< the final image height, at least the minimum
    std::vector<TPrintItem> Items;    ///< in paint order
};

/// Millimetres to pixels at 300 dpi, rounded to nearest with halves to even.
int MMToPixels(double mm);

/// Lays out the song object (only read). Throws EAppError with a message in the interface
/// language when a chord or character is wider than the text column or when the image would
/// exceed the largest size; the check happens before any image is allocated.
/// With styledSections the song's sections are set off as in the PDF (ReadLyricParagraphs).
/// The diagrams are drawn for the instrument with that ID (empty: the six-string guitar).
TSongImageLayout LayoutSongImage(const TJson& song, bool styledSections = false,
                                 const QString& instrument = QString());

/// Paints a layout onto a new white 24-bit image of its size, with the 300 dpi record set.
/// Throws EAppError when the image cannot be allocated.
QImage PaintSongImage(const TSongImageLayout& layout);

/// The PNG file of a layout, painted and encoded `bandHeight` rows at a time (at least 1).
/// Throws EAppError when the image is too large, memory runs out or encoding fails.
QByteArray EncodeSongPNG(const TSongImageLayout& layout, int bandHeight = kSongImageBandHeight);

/// Lays out, paints and writes the song as a PNG file through a temporary file, so that on any
/// failure (EAppError) the target is left as it was and no temporary file remains. With
/// styledSections the song's sections are set off.
void ExportSongPNG(const TJson& song, const QString& target, bool styledSections = false,
                   const QString& instrument = QString());
