#include "export/SongImageExport.h"

#include "diagrams/ChordDrawing.h"
#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "music/LyricParagraphs.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "platform/Pipeline.h"
#include "platform/PngStreamWriter.h"
#include "project/SongbookProject.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace {

// Fixed quantities in pixels of the 300 dpi image.
constexpr int kMargin = 118;          // 10 mm on all four sides
constexpr int kGap = 35;              // 3 mm between diagrams, and between diagrams and text
constexpr int kAfterTitle = 35;       // 3 mm
constexpr int kAfterAuthors = 47;     // 4 mm
constexpr int kBeforeDate = 47;       // 4 mm
constexpr int kHeadingLineExtra = 12; // 1 mm after each heading or date line
constexpr int kChordSpacing = 18;     // 1.5 mm from one chord to the next on a row

// Row heights of the lyrics: 16, 12 and 26 pt; lyric characters of a chord row stand 10 pt low.
constexpr int kTextRow = 67;
constexpr int kBlankRow = 50;
constexpr int kChordRow = 108;
constexpr int kChordRowLyricOffset = 42;

// No image of the largest size shows more characters than this (each needs far more than
// 40 pixels); the bound keeps text of characters without width from growing the list forever.
constexpr size_t kMaxTextItems = size_t(kSongImageMaxPixels / 40);
// No heading or date piece in a 1512 px line holds more characters; the bound keeps measuring
// cheap for text of characters without width.
constexpr qsizetype kMaxPieceLength = 400;

// Font size in points to character height in pixels: an integer multiply-divide rounding halves
// away from zero.
int PointsToPixels(int points) {
    const qint64 scaled = qint64(points) * 300;
    return int(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

QFont ItemFont(const QString& name, int size, TFontStyles style) {
    QFont font(name);
    // Where the named face is missing, fall back to a face of the same kind.
    font.setStyleHint(name == SongMonoFamily ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(std::max(PointsToPixels(size), 1));
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

[[noreturn]] void RaiseTooLarge() {
    throw EAppError(
        Tr("Песня слишком велика для одного изображения.", "The song is too large for one image."));
}

// A font of the layout with its metrics taken on the measuring bitmap.
struct TMeasureFont {
    TMeasureFont(const QString& name, int size, TFontStyles style, const QImage& device)
        : Name(name), Size(size), Style(style), Metrics(ItemFont(name, size, style), &device) {}

    QString Name;
    int Size;
    TFontStyles Style;
    QFontMetrics Metrics;

    int Width(const QString& text) const { return Metrics.horizontalAdvance(text); }
};

// The end of the longest piece of `text` from `start` that is no wider than `limit` (`start`
// when not even one character fits). Widths grow with the piece, so the end is found by
// doubling and then halving the length rather than by measuring every length in turn.
qsizetype FittingEnd(const QString& text, qsizetype start, const TMeasureFont& font, int limit) {
    const qsizetype last = std::min(text.size(), start + kMaxPieceLength);
    const auto whole = [&](qsizetype end) { // never between the two halves of a surrogate pair
        return end > 0 && end < text.size() && text[end].isLowSurrogate() &&
                       text[end - 1].isHighSurrogate()
                   ? end + 1
                   : end;
    };
    const auto fits = [&](qsizetype end) {
        return font.Width(text.mid(start, end - start)) <= limit;
    };
    qsizetype good = start;
    qsizetype bad = -1;
    for (qsizetype step = 1; good < last; step *= 2) {
        const qsizetype probe = whole(std::min(good + step, last));
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
    }
    while (bad >= 0) {
        const qsizetype middle = whole(good + (bad - good) / 2);
        if (middle <= good || middle >= bad)
            break;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

// Breaks a heading or date text into pieces no wider than `limit` and hands each to `place` as
// soon as it is found: a piece that does not hold the rest of the text ends after its last space,
// or, without a space, after the characters that fit (at least one). Placing refuses a song that
// grows too tall, which ends the breaking too, so a huge title is refused after its first screens
// rather than after all of it has been measured.
template <typename TPlace>
void BreakText(const QString& text, const TMeasureFont& font, int limit, TPlace&& place) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = FittingEnd(text, start, font, limit);
        if (end < text.size()) {
            // Only this piece is searched: a text without spaces must not be scanned back to
            // its beginning for every piece.
            const qsizetype inPiece =
                QStringView(text).sliced(start, end - start).lastIndexOf(u' ');
            const qsizetype lastSpace = inPiece >= 0 ? start + inPiece : -1;
            if (end == start)
                end = start + CharLengthAt(text, start);
            if (lastSpace > start)
                end = lastSpace + 1;
        }
        place(text.mid(start, end - start));
        start = end;
    }
}

// The layout phase: one set of state per export.
class TSongImageLayouter {
public:
    TSongImageLayouter(const TJson& song, bool styledSections, const TInstrument& instrument)
        : FSong(song), FStyled(styledSections), FInstrument(instrument),
          FMeasure(1, 1, QImage::Format_RGB888),
          FTitleFont(SongSansFamily, SongTitleSize, fsBold, FMeasure),
          FAuthorFont(SongSansFamily, SongAuthorSize, fsItalic, FMeasure),
          FLyricFont(SongMonoFamily, SongLyricSize, 0, FMeasure),
          FLabelFont(SongMonoFamily, SongLyricSize, fsBold, FMeasure),
          FRemarkFont(SongMonoFamily, SongLyricSize, fsItalic, FMeasure),
          FChordFont(SongMonoFamily, SongChordSize, 0, FMeasure),
          FDateFont(SongSansFamily, SongDateSize, fsItalic, FMeasure) {}

    TSongImageLayout Run();

private:
    void AddText(const QString& text, const TMeasureFont& font, int x, int y);
    void LayoutHeadingLine(const QString& text, const TMeasureFont& font);
    void LayoutLyricLine(const QString& line, int size);
    void LayoutLyrics(QStringList lines);
    void AddRule(int left, int top, int bottom);
    const TMeasureFont& LyricFontOfSize(int size);
    void PlaceCharacter(QStringView c, const QString& chord);
    void NewRow();
    void AdvanceTo(int y);
    int LyricWidth(QStringView c);
    int WordRight(const QString& line, const TLyricChordMarks& marks, qsizetype p,
                  const QString& chords, int textX, int chordX);
    void LayoutDiagrams(const QList<TSongChord>& chords, const QString& placement);

    const TJson& FSong;
    bool FStyled;
    const TInstrument& FInstrument;
    QImage FMeasure;
    TMeasureFont FTitleFont, FAuthorFont, FLyricFont, FLabelFont, FRemarkFont, FChordFont,
        FDateFont;
    QHash<char32_t, int> FLyricWidths;
    std::map<int, TMeasureFont> FTabFonts;       // the smaller faces of tab staves, by size
    const TMeasureFont* FCellFont = &FLyricFont; // the face of the current line's characters
    TSongImageLayout FLayout;

    int FY = 0;         // top of the current row
    int FLeft = 0;      // text column
    int FRight = 0;     // text column, exclusive
    int FTextX = 0;     // x of the next lyric character
    int FChordX = 0;    // leftmost x where the next chord may start
    int FRowHeight = 0; // height of the current row
    int FLineRowHeight = 0;
    bool FChordLine = false;
    bool FRowAfterWordBreak = false; // the row begins where its line broke between words
    bool FRowChord = false;          // a chord stands in the row
    size_t FRowFirstItem = 0;        // the row's first item in FLayout.Items
    qsizetype FLabelCells = 0;       // the next cells that are a section label, set bold
    bool FRemarkLine = false;        // the current line is a remark, set italic
    int FTextTop = 0;
    int FTextBottom = 0;
    int FDiagramWidth = 0;
    int FDiagramHeight = 0;
};

// Moves the current y on, refusing as soon as the text alone is taller than the largest image
// allows, so that a huge song never builds millions of items before it is rejected.
void TSongImageLayouter::AdvanceTo(int y) {
    FY = y;
    if (qint64(kSongImageWidth) * (qint64(FY) + kMargin) > kSongImageMaxPixels)
        RaiseTooLarge();
}

void TSongImageLayouter::AddText(const QString& text, const TMeasureFont& font, int x, int y) {
    if (text.isEmpty())
        return;
    if (FLayout.Items.size() >= kMaxTextItems)
        RaiseTooLarge();
    TPrintItem item;
    item.Bounds = {x, y, x, y};
    item.Text = text;
    item.FontName = font.Name;
    item.Size = font.Size;
    item.Style = font.Style;
    FLayout.Items.push_back(std::move(item));
}

void TSongImageLayouter::LayoutHeadingLine(const QString& text, const TMeasureFont& font) {
    const int lineHeight = font.Metrics.height() + kHeadingLineExtra;
    BreakText(text, font, kSongImageWidth - 2 * kMargin, [&](const QString& piece) {
        AddText(piece, font, kMargin, FY);
        AdvanceTo(FY + lineHeight);
    });
}

int TSongImageLayouter::LyricWidth(QStringView c) {
    if (c.isEmpty())
        return 0;
    if (FCellFont != &FLyricFont)
        return FCellFont->Width(c.toString()); // tab staves are few and short

    const char32_t code = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
    auto found = FLyricWidths.constFind(code);
    if (found == FLyricWidths.constEnd())
        found = FLyricWidths.insert(code, FLyricFont.Width(c.toString()));
    return *found;
}

// Where the word whose first character is at `p` (`chords` over it) ends when its cells are
// placed by PlaceCharacter from `textX`, the chords of the row pushed right of `chordX`; chords
// inside the word count, so that it moves to a new row whole. Stops counting once the word is
// wider than the column: such a word never moves to a new row whole.
int TSongImageLayouter::WordRight(const QString& line, const TLyricChordMarks& marks, qsizetype p,
                                  const QString& chords, int textX, int chordX) {
    int x = textX;
    int right = textX;
    ForEachWordCell(line, marks, p, chords, [&](QStringView c, const QString& chord) {
        const int cw = LyricWidth(c);
        int kw = 0;
        if (!chord.isEmpty()) {
            kw = FChordFont.Width(chord);
            x = std::max(x, chordX);
            chordX = x + kw + kChordSpacing;
        }
        right = std::max(right, x + std::max(cw, kw));
        x += cw;
        return right - textX <= FRight - FLeft;
    });
    return right;
}

void TSongImageLayouter::NewRow() {
    // Words moved down at a break bring their chords with them; a continuation row without any
    // leaves no empty chord row above its text.
    if (FChordLine && FRowAfterWordBreak && !FRowChord && FRowHeight == kChordRow) {
        for (size_t i = FRowFirstItem; i < FLayout.Items.size(); ++i) {
            FLayout.Items[i].Bounds.Top -= kChordRowLyricOffset;
            FLayout.Items[i].Bounds.Bottom -= kChordRowLyricOffset;
        }
        FRowHeight = FLineRowHeight;
    }
    AdvanceTo(FY + FRowHeight);
    FTextX = FChordX = FLeft;
    FRowHeight = FLineRowHeight;
    FRowAfterWordBreak = false;
    FRowChord = false;
    FRowFirstItem = FLayout.Items.size();
}

// Places one lyric character (possibly empty) with the chord written before it (possibly
// empty). Only a character that carries a chord is moved right, so that chords on one row keep
// their distance.
void TSongImageLayouter::PlaceCharacter(QStringView c, const QString& chord) {
    const TMeasureFont* font = FCellFont;
    if (FLabelCells > 0) {
        --FLabelCells;
        font = &FLabelFont;
    } else if (FRemarkLine) {
        font = &FRemarkFont;
    }
    const int cw = font == FCellFont ? LyricWidth(c) : c.isEmpty() ? 0 : font->Width(c.toString());
    const int kw = chord.isEmpty() ? 0 : FChordFont.Width(chord);
    if (!chord.isEmpty())
        FTextX = std::max(FTextX, FChordX);
    const int w = std::max(cw, kw);
    if (FTextX + w > FRight && FTextX > FLeft) {
        NewRow();
        FRowAfterWordBreak = c == u" ";
    }
    // The blanks a line breaks at end the row above: the next row starts with its word, in
    // line with the rows of the other lines.
    if (FTextX == FLeft && FRowAfterWordBreak && c == u" " && chord.isEmpty())
        return;
    if (w > FRight - FLeft)
        throw EChordTooLong();
    const int lyricY = FY + (FChordLine ? kChordRowLyricOffset : 0);
    if (!chord.isEmpty()) {
        AddText(chord, FChordFont, FTextX, FY);
        FChordX = FTextX + kw + kChordSpacing;
        FRowChord = true;
    }
    AddText(c.toString(), *font, FTextX, lyricY);
    FTextX += cw;
    if (FChordLine)
        FRowHeight = kChordRow;
}

const TMeasureFont& TSongImageLayouter::LyricFontOfSize(int size) {
    if (size == SongLyricSize)
        return FLyricFont;
    auto found = FTabFonts.find(size);
    if (found == FTabFonts.end())
        found = FTabFonts.try_emplace(size, SongMonoFamily, size, 0, FMeasure).first;
    return found->second;
}

void TSongImageLayouter::LayoutLyricLine(const QString& line, int size) {
    const TLyricChordMarks marks(line);
    FCellFont = &LyricFontOfSize(size);
    FTextX = FChordX = FLeft;
    // A tab staff printed smaller keeps its lines as close as its size.
    FLineRowHeight = TrimBlank(line).isEmpty()
                         ? kBlankRow
                         : (kTextRow * size + SongLyricSize / 2) / SongLyricSize;
    FRowHeight = FLineRowHeight;
    FChordLine = marks.Any;
    FRowAfterWordBreak = false;
    FRowChord = false;
    FRowFirstItem = FLayout.Items.size();
    ForEachLyricCell(
        line, marks,
        [&](qsizetype p, const QString& chords) {
            if (FTextX > FLeft && WordRight(line, marks, p, chords, FTextX, FChordX) > FRight &&
                WordRight(line, marks, p, chords, FLeft, FLeft) <= FRight) {
                NewRow();
                FRowAfterWordBreak = true;
            }
        },
        [&](QStringView c, const QString& chord) { PlaceCharacter(c, chord); });
    NewRow();
}

void TSongImageLayouter::LayoutLyrics(QStringList lines) {
    // A break at the very end of the text adds no empty line here.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line = ExpandLyricTabs(line);
    std::vector<TLyricParagraphLine> read;
    if (FStyled) {
        read = ReadLyricParagraphs(lines);
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i] = read[size_t(i)].Text;
    }
    const int left = FLeft;
    const int indent = MMToPixels(SongChorusIndentMM);
    // A staff fits when its characters, placed one by one, fit the column (a chorus's narrower).
    const std::vector<int> sizes = LyricLineSizes(lines, [&](const QString& line, int size) {
        const size_t at = size_t(&line - lines.constData());
        const TMeasureFont& font = LyricFontOfSize(size);
        int width = 0;
        for (qsizetype p = 0; p < line.size(); p += CharLengthAt(line, p))
            width += font.Width(line.mid(p, CharLengthAt(line, p)));
        return width <= FRight - left - (!read.empty() && read[at].Chorus ? indent : 0);
    });
    int chorusTop = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!read.empty()) {
            const TLyricParagraphLine& r = read[size_t(i)];
            if (!r.Chorus && chorusTop >= 0) {
                AddRule(left, chorusTop, FY);
                chorusTop = -1;
            }
            if (r.Chorus && chorusTop < 0)
                chorusTop = FY;
            FLeft = left + (r.Chorus ? indent : 0);
            FLabelCells = r.LabelLength;
            FRemarkLine = r.Role == TLyricLineRole::Remark;
        }
        try {
            LayoutLyricLine(lines[i], sizes[size_t(i)]);
        } catch (const EChordTooLong&) {
            throw EAppError(ChordTooLongInSong(ReadStr(FSong, "title"), int(i + 1)));
        }
    }
    if (chorusTop >= 0)
        AddRule(left, chorusTop, FY);
    FLeft = left;
    FLabelCells = 0;
    FRemarkLine = false;
    FCellFont = &FLyricFont;
}

// The rule beside a chorus whose rows run from `top` to `bottom`, in the text column starting at
// `left`: it ends at the last row's lyrics, not at the room below them.
void TSongImageLayouter::AddRule(int left, int top, int bottom) {
    const int x = left + MMToPixels(SongChorusIndentMM - SongChorusRuleGapMM);
    const int width = std::max(1, int(std::lround(SongChorusRuleWidth * 300 / 72)));
    TPrintItem item;
    item.Bounds = {x - width / 2, top, x - width / 2 + width, bottom - MMToPixels(1.5)};
    item.Rule = true;
    FLayout.Items.push_back(std::move(item));
}

void TSongImageLayouter::LayoutDiagrams(const QList<TSongChord>& chords, const QString& placement) {
    const bool beside = placement == QLatin1String("left") || placement == QLatin1String("right");
    const int columns =
        beside ? 1 : std::max((kSongImageWidth - 2 * kMargin + kGap) / (FDiagramWidth + kGap), 1);
    for (qsizetype n = 0; n < chords.size(); ++n) {
        const TSongChord& chord = chords[n];
        int x = kMargin + int(n % columns) * (FDiagramWidth + kGap);
        if (placement == QLatin1String("left"))
            x = kMargin;
        else if (placement == QLatin1String("right"))
            x = kSongImageWidth - kMargin - FDiagramWidth;
        const qint64 y64 = beside
                               ? FTextTop + qint64(n) * (FDiagramHeight + kGap)
                               : FTextBottom + kGap + qint64(n / columns) * (FDiagramHeight + kGap);
        if (qint64(kSongImageWidth) * (y64 + FDiagramHeight + kMargin) > kSongImageMaxPixels)
            RaiseTooLarge();
        const int y = int(y64);

        TPrintItem item;
        item.Bounds = {x, y, x + FDiagramWidth, y + FDiagramHeight};
        item.Diagram = true;
        item.Missing = !chord.Found;
        item.Text = chord.Found ? chord.Caption : chord.Name;
        if (chord.Found)
            item.Fingering = chord.Fingering;
        FLayout.Items.push_back(std::move(item));
    }
}

TSongImageLayout TSongImageLayouter::Run() {
    // 1. Set-up: diagram size and the song chord list, none when diagrams are hidden.
    const QString placement = SongDiagramPlacement(FSong);
    // The song's width is a six-string diagram's; other instruments keep its string spacing.
    const int sixStringWidth = MMToPixels(SongDiagramWidthMMClamped(FSong));
    FDiagramWidth = int(std::lround(
        double(sixStringWidth) * NominalDiagramWidth(FInstrument.Strings) / kNominalDiagramWidth));
    FDiagramHeight =
        (sixStringWidth * kNominalDiagramHeight + kNominalDiagramWidth / 2) / kNominalDiagramWidth;
    QList<TSongChord> chords;
    if (placement != QLatin1String("hidden"))
        chords = ResolveSongChords(FSong, FInstrument);

    // 2. Heading: title, then the author lines, each broken to the full width.
    FY = kMargin;
    LayoutHeadingLine(ExpandTabs(ReadStr(FSong, "title")), FTitleFont);
    AdvanceTo(FY + kAfterTitle);
    const QString authors = ExpandTabs(TrimBlank(ReadStr(FSong, "authors")));
    const QString composer = ExpandTabs(TrimBlank(ReadStr(FSong, "composer")));
    if (SongSameAuthor(FSong)) {
        if (!authors.isEmpty())
            LayoutHeadingLine(Tr("Слова и музыка: ", "Words and music: ") + authors, FAuthorFont);
    } else {
        if (!authors.isEmpty())
            LayoutHeadingLine(Tr("Слова: ", "Words: ") + authors, FAuthorFont);
        if (!composer.isEmpty())
            LayoutHeadingLine(Tr("Музыка: ", "Music: ") + composer, FAuthorFont);
    }
    if (const int capo = SongCapo(FSong); capo > 0)
        LayoutHeadingLine(CapoLine(capo), FAuthorFont);
    AdvanceTo(FY + kAfterAuthors);
    FTextTop = FY;

    // 3. Text column, narrowed by a diagram column beside it.
    FLeft = kMargin;
    FRight = kSongImageWidth - kMargin;
    if (!chords.isEmpty() && placement == QLatin1String("left"))
        FLeft += FDiagramWidth + kGap;
    else if (!chords.isEmpty() && placement == QLatin1String("right"))
        FRight -= FDiagramWidth + kGap;

    // 4. Lyrics.
    LayoutLyrics(SplitLyricLines(ReadStr(FSong, "lyrics")));

    // 5. Date and place, right-aligned in the text column.
    const QString date = ExpandTabs(TrimBlank(ReadStr(FSong, "compositionDate")));
    if (!date.isEmpty()) {
        AdvanceTo(FY + kBeforeDate);
        const int lineHeight = FDateFont.Metrics.height() + kHeadingLineExtra;
        BreakText(date, FDateFont, FRight - FLeft, [&](const QString& piece) {
            const QString trimmed = TrimBlankRight(piece);
            AddText(trimmed, FDateFont, FRight - FDateFont.Width(trimmed), FY);
            AdvanceTo(FY + lineHeight);
        });
    }
    FTextBottom = FY;

    // 6. Diagrams.
    LayoutDiagrams(chords, placement);

    // 7. Height, checked before any image of that size exists.
    int contentBottom = FTextBottom;
    for (const TPrintItem& item : FLayout.Items)
        if (item.Diagram)
            contentBottom = std::max(contentBottom, item.Bounds.Bottom);
    const qint64 height = qint64(contentBottom) + kMargin;
    if (qint64(kSongImageWidth) * height > kSongImageMaxPixels)
        RaiseTooLarge();
    FLayout.Height = std::max(kSongImageMinHeight, int(height));
    return std::move(FLayout);
}

// ---- Paint ----

void CheckImageSize(const TSongImageLayout& layout) {
    if (layout.Width <= 0 || layout.Height <= 0 ||
        qint64(layout.Width) * layout.Height > kSongImageMaxPixels)
        RaiseTooLarge();
}

// A white 24-bit image with the 300 dpi record: the whole image or one band of it. Fonts are
// measured on it, so every band has the same resolution as the whole image would.
QImage NewSongImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        throw EAppError(Tr("Недостаточно памяти для изображения песни.",
                           "Not enough memory for the song image."));
    image.setDotsPerMeterX(kSongImageDotsPerMeter);
    image.setDotsPerMeterY(kSongImageDotsPerMeter);
    return image;
}

// Extra rows above and below a text's bounding box, for the smoothing of its edges and an
// underline just below the glyphs.
constexpr int kInkRoom = 8;

// Rows painted above and below each band and then dropped. Smoothed shapes (large glyphs are
// filled as outlines, the diagram dots) come out a shade different in the few rows next to an
// edge of the canvas that cuts them (up to three seen); with this margin the cut lies far from
// every kept row, and the kept rows match the whole image exactly.
constexpr int kBandOverlap = 16;

// The layout split into horizontal bands of the image, each with the items that may put ink
// into it or its overlap, in paint order. A diagram draws only inside its box; text may reach
// past its line (accents, italics, stacked marks), so its reach is that of its shaped glyphs.
class TSongBands {
public:
    TSongBands(const TSongImageLayout& layout, int bandHeight, int overlap);

    int Count() const { return int(FBands.size()); }
    /// The first row of the image that band `band` paints (its overlap included, never above
    /// the image).
    int PaintedTop(int band) const { return std::max(0, band * FBandHeight - FOverlap); }
    /// The row after the last one it paints (never below the image).
    int PaintedBottom(int band) const {
        return int(std::min<qint64>(FLayout.Height, qint64(band + 1) * FBandHeight + FOverlap));
    }

    /// Paints band `band` onto `rows`, exactly PaintedBottom - PaintedTop rows tall and as wide
    /// as the layout: the edges of the canvas are the edges of the painted rows.
    void Paint(int band, QImage& rows) const;

private:
    // The rows [first, last] a text item may touch, its font's metrics cached per text.
    struct TFontReach {
        QString Name;
        int Size;
        TFontStyles Style;
        QFontMetrics Metrics;
        QHash<QString, std::pair<int, int>> Reach; // text -> rows relative to its top
    };
    std::pair<int, int> TextReach(const TPrintItem& item);

    const TSongImageLayout& FLayout;
    int FBandHeight;
    int FOverlap;
    std::vector<std::vector<quint32>> FBands;
    QImage FMeasure;
    std::vector<TFontReach> FFonts;
};

TSongBands::TSongBands(const TSongImageLayout& layout, int bandHeight, int overlap)
    : FLayout(layout), FBandHeight(bandHeight), FOverlap(overlap), FMeasure(NewSongImage(1, 1)) {
    FBands.resize(size_t((layout.Height + bandHeight - 1) / bandHeight));
    if (FBands.size() == 1) {
        // One band holds everything: there is no reach to shape.
        FBands[0].resize(layout.Items.size());
        std::iota(FBands[0].begin(), FBands[0].end(), quint32(0));
        return;
    }
    for (size_t i = 0; i < layout.Items.size(); ++i) {
        const TPrintItem& item = layout.Items[i];
        int first = item.Bounds.Top;
        int last = item.Bounds.Bottom - 1;
        if (!item.Diagram && !item.Rule) {
            const auto [above, below] = TextReach(item);
            first = item.Bounds.Top + above;
            last = item.Bounds.Top + below;
        }
        // The bands whose painted rows, overlap included, meet the item's rows.
        first = std::max(first - overlap, 0);
        last = std::min(qint64(last) + overlap, qint64(layout.Height) - 1);
        for (int b = first / bandHeight; first <= last && b <= last / bandHeight; ++b)
            FBands[size_t(b)].push_back(quint32(i));
    }
    FMeasure = QImage();
    FFonts.clear();
}

std::pair<int, int> TSongBands::TextReach(const TPrintItem& item) {
    auto font = std::find_if(FFonts.begin(), FFonts.end(), [&](const TFontReach& f) {
        return f.Name == item.FontName && f.Size == item.Size && f.Style == item.Style;
    });
    if (font == FFonts.end()) {
        FFonts.push_back({item.FontName,
                          item.Size,
                          item.Style,
                          QFontMetrics(ItemFont(item.FontName, item.Size, item.Style), &FMeasure),
                          {}});
        font = FFonts.end() - 1;
    }
    auto found = font->Reach.constFind(item.Text);
    if (found == font->Reach.constEnd()) {
        // The glyphs as shaping places them: the font's own bounding box ignores marks stacked
        // above or below a letter. The text is drawn on its baseline, one ascent below its top.
        QTextLayout shaped(item.Text, ItemFont(item.FontName, item.Size, item.Style), &FMeasure);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        shaped.setTextOption(option);
        shaped.beginLayout();
        QTextLine line = shaped.createLine();
        if (line.isValid())
            line.setLineWidth(1e9);
        shaped.endLayout();
        qreal top = 0;
        qreal bottom = 0;
        for (const QGlyphRun& run : shaped.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                const QRectF box = raw.boundingRect(glyphs[g]).translated(positions[g]);
                top = std::min(top, box.top() - line.ascent());
                bottom = std::max(bottom, box.bottom() - line.ascent());
            }
        }
        const int ascent = font->Metrics.ascent();
        const int above = std::min(0, ascent + int(std::floor(top))) - kInkRoom;
        const int below =
            std::max(font->Metrics.height(), ascent + int(std::ceil(bottom))) + kInkRoom;
        found = font->Reach.insert(item.Text, {above, below});
    }
    return *found;
}

void TSongBands::Paint(int band, QImage& rows) const {
    rows.fill(Qt::white);
    QPainter canvas(&rows);
    canvas.translate(0, -PaintedTop(band));
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setPen(Qt::black);
    // Consecutive items mostly share their font; select it only when it changes.
    QString fontName;
    int fontSize = -1;
    TFontStyles fontStyle = 0;
    int ascent = 0;
    for (const quint32 index : FBands[size_t(band)]) {
        const TPrintItem& item = FLayout.Items[index];
        const QRect box(item.Bounds.Left, item.Bounds.Top, item.Bounds.Right - item.Bounds.Left,
                        item.Bounds.Bottom - item.Bounds.Top);
        if (item.Rule) {
            canvas.fillRect(box, Qt::black);
            continue;
        }
        if (item.Diagram) {
            if (item.Missing)
                DrawMissing(canvas, box, item.Text);
            else
                DrawChordDiagram(canvas, box, item.Text, item.Fingering, false, true);
            continue;
        }
        if (item.FontName != fontName || item.Size != fontSize || item.Style != fontStyle) {
            fontName = item.FontName;
            fontSize = item.Size;
            fontStyle = item.Style;
            canvas.setFont(ItemFont(fontName, fontSize, fontStyle));
            ascent = canvas.fontMetrics().ascent();
        }
        canvas.drawText(item.Bounds.Left, item.Bounds.Top + ascent, item.Text);
    }
}

} // namespace

int MMToPixels(double mm) {
    return RoundHalfEven(mm * 300.0 / 25.4);
}

TSongImageLayout LayoutSongImage(const TJson& song, bool styledSections,
                                 const QString& instrument) {
    return TSongImageLayouter(song, styledSections, InstrumentOrGuitar(instrument)).Run();
}

QImage PaintSongImage(const TSongImageLayout& layout) {
    CheckImageSize(layout);
    const TSongBands bands(layout, layout.Height, 0);
    QImage image = NewSongImage(layout.Width, layout.Height);
    bands.Paint(0, image);
    return image;
}

QByteArray EncodeSongPNG(const TSongImageLayout& layout, int bandHeight) {
    CheckImageSize(layout);
    bandHeight = std::clamp(bandHeight, 1, layout.Height);
    const TSongBands bands(layout, bandHeight, kBandOverlap);
    const int bufferHeight = std::min(layout.Height, bandHeight + 2 * kBandOverlap);
    QImage buffers[2] = {NewSongImage(layout.Width, bufferHeight),
                         NewSongImage(layout.Width, bufferHeight)};
    QByteArray png;
    TPngStreamWriter writer(png, layout.Width, layout.Height, kSongImageDotsPerMeter);
    const auto paint = [&](int b) {
        // A canvas over the buffer exactly as tall as this band's painted rows.
        QImage& buffer = buffers[b % 2];
        QImage rows(buffer.bits(), buffer.width(), bands.PaintedBottom(b) - bands.PaintedTop(b),
                    buffer.bytesPerLine(), buffer.format());
        rows.setDotsPerMeterX(kSongImageDotsPerMeter);
        rows.setDotsPerMeterY(kSongImageDotsPerMeter);
        bands.Paint(b, rows);
    };
    const auto encode = [&](int b) {
        const QImage& buffer = buffers[b % 2];
        const int top = b * bandHeight;
        writer.WriteRows(buffer, top - bands.PaintedTop(b),
                         std::min(bandHeight, layout.Height - top));
    };
    RunPipelined(bands.Count(), paint, encode);
    writer.Finish();
    return png;
}

void ExportSongPNG(const TJson& song, const QString& target, bool styledSections,
                   const QString& instrument) {
    WriteFileAtomically(target, EncodeSongPNG(LayoutSongImage(song, styledSections, instrument)));
}
