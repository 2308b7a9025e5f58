#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TPdfDocument;
struct TLyricChordMarks;

/// Page size and margins of the PDF exports, in millimetres.
struct TPdfPageProfile {
    double WidthMM = 148;
    double HeightMM = 210;
    double LeftMarginMM = 12;
    double RightMarginMM = 12;
    double TopMarginMM = 12;
    double BottomMarginMM = 14;
    bool PageNumbers = true;
    /// Songs show their form: section labels bold, remarks italic, choruses indented beside a
    /// rule (the cover's "styledSections"). Off, songs print as they always did.
    bool StyledSections = false;
    /// The instrument the diagrams are drawn for (the cover's "instrument"); empty for the
    /// six-string guitar.
    QString Instrument;
    /// The lyrics-only edition (the cover's "lyricsOnly"): a song whose lines all fit half the
    /// column is set in two, split between paragraphs. Off, every song has one column.
    bool LyricsOnly = false;
};

/// The A5 portrait profile both exports use.
TPdfPageProfile DefaultPageProfile();

/// Millimetres to points (mm × 72 / 25.4), never rounded.
double MMToPoints(double mm);

/// Whether a profile leaves room for a song: at least 80 × 100 mm, margins not negative, at
/// least 50 mm of width and 60 mm of height between them, every value finite.
bool IsValidPageProfile(const TPdfPageProfile& Profile);

/// Throws "Invalid PDF page profile" unless IsValidPageProfile.
void CheckPageProfile(const TPdfPageProfile& Profile);

/// One lyric character of a row being built, with the chord set above it.
struct TRowCell {
    double X = 0;
    QString Text;  // one character, or empty for a chord at the end of a line
    QString Chord; // the chord text above this character, or empty
    bool Bold = false;
    bool Italic = false;
    /// The widths of Text and Chord as set, kept for the row's extent.
    double TextWidth = 0;
    double ChordWidth = 0;
};

/// Where a paragraph line or lyric row was placed, for keeping diagrams clear of it.
struct TTextArea {
    int Page = 0; // relative to the song's first page
    double Top = 0;
    double Bottom = 0;
    double Right = 0;
};

/// A planned diagram position for diagrams placed at the right.
struct TDiagramSlot {
    int Page = 0; // relative to the song's first page
    double X = 0;
    double Y = 0;
};

/// Thrown by a layout that only measures a song once the song grows past its MeasureLimit.
struct ESongMeasureLimit {};

/// The page flow of one song: a cursor moving down the pages of a document, starting a new
/// page (with the running title) when a block does not fit. Lengths are points, y downward.
/// The flow only ever writes on the last page of the document.
class TSongPdfLayout {
public:
    /// The height the running title takes at the top of a song's continuation page.
    static constexpr double RunningTitleHeight = 18;

    /// Starts a song at the end of Document. Throws "Invalid PDF page profile".
    TSongPdfLayout(TPdfDocument& Document, const TPdfPageProfile& Profile);

    /// Appends a page, draws the running title on continuation pages and records the page top.
    /// Throws "Too many PDF pages" when the document already holds 10 000 pages, and
    /// ESongMeasureLimit for a page beyond a positive PageLimit.
    void StartPage();
    /// Makes the first StartPage continue on the document's last page at StartY instead of
    /// adding a page, for a song that follows another on the same page. Needs a page.
    void ContinueOnLastPage(double StartY);
    /// Starts a new page unless a block of height H fits below Y.
    /// Throws "Content block exceeds page height" for a block no page can hold, and
    /// ESongMeasureLimit for a block reaching below a positive MeasureLimit.
    void EnsureSpace(double H);
    /// Records placed text on the current page.
    void AddTextArea(double Top, double Bottom, double Right);
    /// Draws S in "Segoe UI" as word-wrapped lines between Left and Right, advancing Y.
    void DrawParagraph(const QString& S, double Size, bool Bold, bool Italic, bool AlignRight,
                       double Left, double Right);
    /// The height the composition-date block will take (0 for an empty date).
    double DateBlockHeight(const QString& S);
    /// Appends one lyric character with the chord pending before it, wrapping a full row.
    /// Throws the translated "chord name too long" message for a cell wider than the column.
    void AddCell(const QString& Text, const QString& Chord);
    /// Draws the current row (chords above the characters) and advances Y. A row that begins
    /// where its line broke between words gets the chord row only when a chord stands in it.
    void FlushRow();
    /// The width the word of `Line` starting at `P` (its first character, `Chords` over it)
    /// takes when its cells are placed by AddCell from a row position whose ChordX lies
    /// `ChordOffset` to the right; chords inside the word count, so that it moves to a new row
    /// whole. Stops counting once the width is clearly past `Limit`.
    double WordWidth(const QString& Line, const TLyricChordMarks& Marks, qsizetype P,
                     const QString& Chords, double ChordOffset, double Limit);
    /// Rows flushed from now on stand beside a vertical rule at X, drawn on each page from the
    /// first such row to the last one, until EndRule.
    void BeginRule(double X);
    /// Draws what is left of the rule and stops it.
    void EndRule();
    /// Fills Slots with one position per chord for diagrams at the right: down the outer
    /// column of every page, then the inner column beside short lines, then on new pages.
    void PlanRightSlots();

    /// The page index relative to the song's first page of the page being written.
    int CurrentPage() const;

    TPdfDocument& Document;
    int FirstPage;
    double PageWidth;
    double LeftMargin;
    double RightMargin;
    double TopY;
    double BottomY;
    double Gap;
    /// When positive, the lowest Y a song being measured may reach before it is known to be
    /// too long to be measured further.
    double MeasureLimit = 0;
    /// When positive, the most pages a song being measured may take before it is known to be
    /// too long to be measured further.
    int PageLimit = 0;
    double DiagramWidth = 0;
    double DiagramHeight = 0;
    double TextLeft;
    double TextRight;
    double Y;
    double X;
    double ChordX;
    std::vector<TRowCell> Row;
    /// Whether the lyric line being laid out is blank, known once a line rather than a row.
    bool CurrentLineBlank = false;
    bool LineHasChords = false;
    /// Whether the current row begins where its lyric line broke between words.
    bool RowAfterWordBreak = false;
    /// The size of the current line's characters: smaller for a tab staff that must fit a row.
    double LyricSize = 11;
    /// How many of the next cells are set in the bold lyric face (a section label).
    qsizetype BoldCells = 0;
    /// The cells of the current line are set in the italic lyric face (a remark).
    bool ItalicLine = false;
    QString Title;
    bool HeaderPhase = false;
    std::vector<double> PageTops;
    std::vector<TTextArea> TextAreas;
    std::vector<TDiagramSlot> Slots;
    QStringList ChordTexts;
    QStringList ChordKeys;

private:
    /// Where the first page starts on the last page of the document; negative for a new page.
    double FContinueY = -1;
    /// The rule beside the rows (BeginRule): its X, negative without one, and its extent on the
    /// current page, FRuleTop negative before its first row there.
    double FRuleX = -1;
    double FRuleTop = -1;
    double FRuleBottom = -1;

    /// Draws the rule's part on the current page, if it has one.
    void DrawRulePart();

    /// How many characters from `Start` fit into `Width` side by side; `LastSpace` receives the
    /// position of the last space among them, or -1.
    qsizetype FittingLength(const QString& S, qsizetype Start, double Size, bool Bold, bool Italic,
                            double Width, qsizetype* LastSpace = nullptr);
    int WrappedLineLength(const QString& S, qsizetype Start, double Size, bool Bold, bool Italic,
                          double Width);
};
