#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/AppError.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TFontFace;
class TPdfStreamPool;
struct TPdfStreamJob;

/// A real number as the PDF writer writes it: the picture "0.###" with "." whatever the locale,
/// the value's shortest decimal form rounded to thousandths with halves away from zero, no
/// exponent, no "-0". Non-finite values are written as 0 so that the file stays readable.
QString FormatPdfNumber(double value);

/// Appends FormatPdfNumber(value) to an ASCII buffer without an intermediate string.
void AppendPdfNumber(QByteArray& out, double value);

/// Appends a 16-bit value as exactly four upper-case hexadecimal digits.
void AppendPdfHex4(QByteArray& out, unsigned value);

/// The family with every space removed, then "-Bold" and/or "-Italic": a font's name in the
/// file and its key in the document.
QString PdfFontName(const QString& Family, bool Bold, bool Italic);

/// "U+" and a code point in at least four upper-case hexadecimal digits (U+00E9, U+1F600).
QString CodePointText(char32_t Code);

/// "Unsupported character: " and CodePointText(Code).
QString UnsupportedCharacterText(char32_t Code);

/// Raised when no face of a font (its fallbacks included) has a glyph for a character; callers
/// that know where the character came from can say so.
class EUnsupportedCharacter : public EAppError {
public:
    explicit EUnsupportedCharacter(char32_t Code)
        : EAppError(UnsupportedCharacterText(Code)), FCode(Code) {}
    /// The character's code point (a lone surrogate stands for itself).
    char32_t Code() const noexcept { return FCode; }

private:
    char32_t FCode;
};

/// Characters the screen does not show and that therefore take no room in print either: the
/// soft hyphen, the zero-width space and joiners, the word joiner and a byte-order mark.
constexpr bool IsInvisibleCharacter(char32_t Code) {
    return Code == 0x00AD || (Code >= 0x200B && Code <= 0x200D) || Code == 0x2060 || Code == 0xFEFF;
}

/// One glyph a font has handed out: its id, its advance width in 1/1000 em and the character
/// (a code point, also outside the Basic Multilingual Plane) that first produced it.
struct TPdfGlyph {
    int Glyph;
    int Width;
    char32_t Unicode;
};

/// One installed TrueType face as the PDF writer embeds it: whole file, glyph ids as character
/// codes, and a record of every glyph used so that the file can carry widths and a ToUnicode map.
class TPdfFont {
public:
    /// Opens the face for a family (substituted through the font service), weight 400/700 and
    /// roman/italic. Throws "Font embedding is restricted: " + Family when the face forbids
    /// embedding, "Cannot read TrueType font: " + Family when it has no usable file.
    TPdfFont(const QString& Family, bool Bold, bool Italic);
    ~TPdfFont();
    TPdfFont(const TPdfFont&) = delete;
    TPdfFont& operator=(const TPdfFont&) = delete;

    /// The advance width of S at font size Size (points when Size is in points).
    double Width(const QString& S, double Size);
    /// Four upper-case hex digits (the glyph id) per UTF-16 code unit of S.
    /// Throws "Unsupported character: U+XXXX" for a code unit the face has no glyph for.
    QByteArray Encode(const QString& S);
    /// Writes Encode(S) to Out, which has room for four characters per code unit, and returns
    /// the end. Throws as Encode does.
    char* EncodeTo(char* Out, const QString& S);

    /// Opens an installed face of exactly this family to stand in for characters another face
    /// lacks, embedded as a subset of the glyphs used; null when the family is not installed or
    /// forbids embedding.
    static std::unique_ptr<TPdfFont> OpenFallback(const QString& Family, bool Bold, bool Italic);

    /// Whether the face has a glyph for a character (a code point); records nothing.
    bool Covers(char32_t Code) const;
    /// The glyph id of a character (a code point), recording its width and character as
    /// measuring or drawing does. Throws "Unsupported character: U+XXXX" without a glyph.
    int Glyph(char32_t Code);
    /// The advance width in 1/1000 em of a glyph handed out by Glyph, Width or Encode.
    int GlyphWidth(int Glyph) const { return FWidths[size_t(Glyph)]; }

    /// The complete font file of the face.
    const QByteArray& Data() const;
    /// Whether the file carries only the glyphs used (a fallback face) rather than the whole face.
    bool IsSubset() const { return FSubset; }
    /// How many glyphs have been handed out so far; a subset changes whenever this does.
    int UsedGlyphCount() const { return FUsedCount; }
    /// The font file as it goes into the PDF: the whole face, or for a fallback face a subset of
    /// the glyphs used so far, built again only when more glyphs have been used.
    QByteArray EmbeddedData() const;
    /// The font's name in the file: Name, for a subset behind a six-letter tag and "+" that
    /// stands for the glyphs it holds.
    QString EmbeddedName() const;
    /// Every glyph used so far, ordered by glyph id.
    std::vector<TPdfGlyph> UsedGlyphs() const;
    /// The file the face was read from.
    QString FilePath() const;

    /// The family without spaces, then "-Bold" and/or "-Italic": the font's name in the file
    /// and its key in the document.
    QString Name;

private:
    TPdfFont(std::unique_ptr<TFontFace> Face, const QString& Family, bool Bold, bool Italic);
    int GlyphIndex(char16_t Ch);
    /// Records a glyph met for the first time through Code.
    void Register(int Glyph, char32_t Code);

    std::unique_ptr<TFontFace> FFace;
    // Character → glyph, filled lazily; 0 means not looked up yet (glyph 0 is never cached).
    std::vector<quint16> FCharGlyph;
    // Glyph → width in 1/1000 em and the first character, indexed by glyph id; -1 = unused.
    std::vector<int> FWidths;
    std::vector<char32_t> FUnicode;
    // Characters outside the Basic Multilingual Plane → glyph, rare enough for a map.
    std::unordered_map<char32_t, int> FAstralGlyph;
    bool FSubset = false;
    int FUsedCount = 0;
    // The last subset built and the glyph count it was built for.
    mutable QByteArray FSubsetData;
    mutable int FSubsetCount = -1;
};

/// Gives the finished message for a character no face has, naming where the text comes from;
/// an empty message reports nothing (the place is reported where the same text is printed too).
using TMissingCharacterDescriber = std::function<QString(char32_t Code)>;

/// One placed image in the form it is embedded: 8-bit RGB samples, top row first, no padding.
struct TPdfBitmap {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
    /// The image Pixels points into when its rows needed no conversion (else null): a large
    /// picture is then held once, not copied.
    QImage Storage;
};

/// One page of a document placed on a sheet of an imposed file: the page's top-left corner at X
/// points from the sheet's left edge and Y points below its top edge.
struct TPdfPlacement {
    int Page = 0; ///< zero-based index of the document page
    double X = 0;
    double Y = 0;
};

/// How the pages of a document are printed onto larger sheets, for example two A5 pages side
/// by side on A4. Every sheet side becomes one page of the file; a side without placements is a
/// blank page. The same document page may be placed any number of times.
struct TPdfImposition {
    double Width = 0;  ///< sheet width in points
    double Height = 0; ///< sheet height in points
    std::vector<std::vector<TPdfPlacement>> Sheets;
};

/// One bookmark of a document's outline: the title a viewer lists in its side panel and the
/// zero-based page it opens, at the top.
struct TPdfBookmark {
    QString Title;
    int Page = 0;
};

/// A rectangle on a page that opens another page when it is clicked or tapped. It has no border
/// of its own: the text under it shows what it leads to. Positions are points from the page's
/// top-left corner, y downward, like the drawing's.
struct TPdfLink {
    int Page = 0; ///< zero-based page the rectangle lies on
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    int Target = 0; ///< zero-based page it opens, at the top
};

/// The in-memory PDF builder: pages of one size, text in embedded TrueType fonts, lines,
/// circles and images. Positions are points from the page's top-left corner, y downward.
class TPdfDocument {
public:
    /// Page size in points, used for every page. No page exists yet.
    TPdfDocument(double Width, double Height);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    /// Appends a page, selects it and returns its zero-based index.
    int NewPage();
    /// Selects an existing page for the following drawing; throws for an index out of range.
    void SelectPage(int Index);
    /// The number of pages.
    int PageCount() const { return int(FPages.size()); }
    /// While suspended, Text, Line and Circle draw nothing and measuring works as always, so that
    /// a layout can be tried out for its size before it is drawn.
    void SuspendDrawing(bool Suspended) { FDrawingSuspended = Suspended; }
    /// Draws what follows (Text, Line, Circle) Scale times its size, positions taken from the
    /// page's top-left corner: a layout set in its own larger units lands on the real page
    /// smaller. Measuring is not scaled. 1 draws everything exactly as given.
    void SetDrawingScale(double Scale) { FScale = Scale; }
    /// Removes the pages from index Count on, which a layout added while it only measured, and
    /// selects the last remaining page. Throws for a count outside 0 … PageCount.
    void DropPagesFrom(int Count);
    /// Tells the document that a page is drawn completely, so that its content (and the fonts
    /// and images placed so far) are compressed on other cores while later pages are laid out.
    /// Drawing on the page again stays possible; it is then compressed again when saved.
    /// Throws for an index out of range.
    void FinishPage(int Index);

    /// The advance width of S in points in the given face; creates the font on first use. A
    /// character the face lacks is measured in the first face of its fallback chain that has it
    /// (a surrogate pair counts as one character); invisible characters measure nothing. A
    /// character no face has stands as "□" from DejaVu Sans and is reported through the
    /// describer; without one (or without any face that has "□") it throws
    /// EUnsupportedCharacter.
    double TextWidth(const QString& S, const QString& Family, double Size, bool Bold, bool Italic);
    /// Draws S with the top of a box one font size tall at Y and its left edge at X, each
    /// character from the face TextWidth measures it in; invisible characters are not drawn.
    void Text(double X, double Y, const QString& S, const QString& Family, double Size, bool Bold,
              bool Italic);
    /// A straight stroked line of the given thickness in points, black, or with Gray between 0
    /// (black) and 1 (white) in that shade.
    void Line(double X1, double Y1, double X2, double Y2, double Thickness, double Gray = 0);
    /// A filled circle, or one stroked with a 0.5 point line.
    void Circle(double X, double Y, double Radius, bool Filled);
    /// Places an image stretched to the box; transparency is composited over white.
    /// Throws "Invalid PDF bitmap" for a null or empty image and "PDF bitmap is too large"
    /// above 60 000 000 pixels.
    void BitmapImage(double X, double Y, double Width, double Height, const QImage& Bitmap);

    /// The title viewers show instead of the file name. Every file carries a document
    /// information dictionary with the program as its creator; the title joins it when not empty.
    void SetTitle(const QString& Title) { FTitle = Title; }
    const QString& Title() const { return FTitle; }
    /// Adds a bookmark at the end of the outline; a file with bookmarks opens with the outline
    /// shown. Throws "PDF page index out of range (N)" for a page that does not exist.
    void AddBookmark(const QString& Title, int Page);
    const std::vector<TPdfBookmark>& Bookmarks() const { return FBookmarks; }
    /// Adds a link from a rectangle of one page to another page. Throws "PDF page index out of
    /// range (N)" when either page does not exist.
    void AddLink(const TPdfLink& Link);
    const std::vector<TPdfLink>& Links() const { return FLinks; }

    /// Writes the document as a PDF 1.4 file, replacing FileName in one step. Every stream is
    /// compressed (on all cores) before anything is written; a failure to compress one throws
    /// what the first failing stream in the file's order threw, and writes nothing. No thread of
    /// the document runs any more once a save returns or throws. The compressed streams are kept
    /// for the next save, so saves of one document must not run on two threads at once.
    void Save(const QString& FileName) const;
    /// The complete file image that Save writes.
    QByteArray FileImage() const;
    /// Writes the document imposed onto sheets, replacing FileName in one step. Each page is
    /// written once as a Form XObject and only placed by the sheets, so fonts, images and
    /// drawing are not repeated. The sheets are not the document's pages, so the file carries
    /// the title but no bookmarks or links. Throws "PDF page index out of range (N)" for a
    /// placement of a page that does not exist and "Invalid PDF sheet size" for a sheet that is not
    /// positive.
    void Save(const QString& FileName, const TPdfImposition& Imposition) const;
    /// The complete file image that Save(FileName, Imposition) writes.
    QByteArray FileImage(const TPdfImposition& Imposition) const;

    /// Sets what names the place of a character no face has (see MissingCharacterWarnings) and
    /// returns the describer it replaces; an empty one makes such a character an error again.
    TMissingCharacterDescriber SetMissingCharacterDescriber(TMissingCharacterDescriber Describer);
    /// The messages of the describer for every character printed as "□", each message once, in
    /// the order they were first met.
    const QStringList& MissingCharacterWarnings() const { return FMissingWarnings; }

    /// The content stream of a page as drawn so far.
    const QByteArray& PageContent(int Index) const;
    /// The fonts created so far, in order of first use (index i is resource /Fi); a fallback
    /// face joins the list when a character is first measured or drawn in it.
    int FontCount() const { return int(FFonts.size()); }
    const TPdfFont& Font(int Index) const { return *FFonts.at(size_t(Index)); }
    /// The images placed so far (index j is resource /Imj).
    int ImageCount() const { return int(FImages.size()); }
    const TPdfBitmap& Image(int Index) const { return *FImages.at(size_t(Index)); }

private:
    /// One face of a route: the font it became in the document, or the face still waiting for
    /// its first character (fallbacks are embedded only once they are used).
    struct TRouteFace {
        QString Family;
        int Index = -1;                    // in FFonts once used
        std::unique_ptr<TPdfFont> Waiting; // opened, not yet used
        bool Tried = false;                // opened (or found missing) already
    };

    /// One way a caller has named a font, the faces that serve it and, per character, which face
    /// and glyph it takes.
    struct TFontRoute {
        QString Family;
        bool Bold;
        bool Italic;
        std::vector<TRouteFace> Faces; // the chosen face first, then its fallback chain
        TRouteFace Placeholder;        // the face of "□" when the chain has no DejaVu Sans
        // Per BMP code unit: 0 = not looked up, RouteInvisible, else (font index + 1) << 16 |
        // glyph.
        std::vector<quint32> Bmp;
        std::unordered_map<char32_t, quint32> Astral;
    };
    static constexpr quint32 RouteInvisible = 0xFFFFFFFFu;
    /// Marks the entry of a character no face has: its glyph is the placeholder "□".
    static constexpr quint32 RouteMissing = 0x80000000u;

    TFontRoute& Route(const QString& Family, bool Bold, bool Italic);
    /// The cached entry of a character in a route, looked up on first use.
    quint32 RouteEntry(TFontRoute& Route, char32_t Code) {
        if (Code < 0x10000) {
            const quint32 entry = Route.Bmp[Code];
            return entry != 0 ? entry : ResolveEntry(Route, Code);
        }
        const auto it = Route.Astral.find(Code);
        return it != Route.Astral.end() ? it->second : ResolveEntry(Route, Code);
    }
    quint32 ResolveEntry(TFontRoute& Route, char32_t Code);
    /// The font of a face of a route, opened on first use; null when it is not installed.
    TPdfFont* FaceFont(TFontRoute& Route, TRouteFace& Face);
    /// The entry of a character in one face of a route (registering the face in the document
    /// on its first character), or 0 when the face lacks it.
    quint32 FaceEntry(TFontRoute& Route, TRouteFace& Face, char32_t Code);
    /// The entry of "□" standing for a character no face has; throws EUnsupportedCharacter
    /// for Code when no face has "□" either.
    quint32 PlaceholderEntry(TFontRoute& Route, char32_t Code);
    /// Reports a character printed as "□"; throws EUnsupportedCharacter without a describer.
    void ReportMissing(char32_t Code);
    /// Calls Use(font index + 1, glyph) for each visible character of S, a surrogate pair being
    /// one character.
    template <typename TUse> void ForEachGlyph(TFontRoute& Route, const QString& S, TUse&& Use);
    int RegisterFont(std::unique_ptr<TPdfFont> Font);
    QByteArray& SelectedPage();
    /// The file image; with an imposition the pages become forms placed on its sheets.
    QByteArray BuildFile(const TPdfImposition* Imposition) const;
    /// The file image from streams that are all compressed (or being compressed) already.
    QByteArray AssembleFile(const TPdfImposition* Imposition) const;
    /// The background compression, started on first use.
    TPdfStreamPool& Pool() const;
    /// Hands the fonts and images without a compression job yet to the pool.
    void SubmitFontsAndImages() const;
    /// The compression job of a stream, handed to the pool now when there is none.
    TPdfStreamJob& StreamJob(std::shared_ptr<TPdfStreamJob>& Job, const QByteArray& Bytes) const;

    std::vector<std::unique_ptr<TPdfFont>> FFonts;
    std::vector<std::unique_ptr<TFontRoute>> FRoutes;
    std::vector<std::unique_ptr<TPdfBitmap>> FImages;
    std::vector<QByteArray> FPages;
    int FPage = -1;
    qsizetype FPageRoom = 0; // the room a new page's content starts with
    // The streams handed to background compression, by page, font and image: a cache of the
    // compressed bytes that the file is assembled from. Drawing on a page drops its job.
    mutable std::unique_ptr<TPdfStreamPool> FPool;
    mutable std::vector<std::shared_ptr<TPdfStreamJob>> FPageJobs;
    mutable std::vector<std::shared_ptr<TPdfStreamJob>> FFontJobs;
    mutable std::vector<int> FFontJobGlyphs; // the glyph count a font's job was built for
    mutable std::vector<std::shared_ptr<TPdfStreamJob>> FImageJobs;
    QString FTitle;
    std::vector<TPdfBookmark> FBookmarks;
    std::vector<TPdfLink> FLinks;
    TMissingCharacterDescriber FDescribeMissing;
    QStringList FMissingWarnings;
    QSet<QString> FMissingSeen;
    double FWidth;
    double FHeight;
    bool FDrawingSuspended = false;
    double FScale = 1;
};

/// Names the place of the text drawn while it lives: sets a describer on the document and puts
/// the previous one back when it ends.
class TMissingCharacterPlace {
public:
    TMissingCharacterPlace(TPdfDocument& Document, TMissingCharacterDescriber Describer)
        : FDocument(Document),
          FPrevious(Document.SetMissingCharacterDescriber(std::move(Describer))) {}
    ~TMissingCharacterPlace() { FDocument.SetMissingCharacterDescriber(std::move(FPrevious)); }
    TMissingCharacterPlace(const TMissingCharacterPlace&) = delete;
    TMissingCharacterPlace& operator=(const TMissingCharacterPlace&) = delete;

private:
    TPdfDocument& FDocument;
    TMissingCharacterDescriber FPrevious;
};
