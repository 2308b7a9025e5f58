#include "export/SongPdfLayout.h"

#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"

#include <algorithm>
#include <cmath>

namespace {

/// A document never grows beyond this many pages, whatever a song or a book asks for.
constexpr int MaxPdfPages = 10000;

/// Lengths within this much of a limit still count as fitting (rounding of summed widths).
constexpr double Tolerance = 0.001;

/// The profile, once it has passed the check (for use in member initialisers).
const TPdfPageProfile& Checked(const TPdfPageProfile& Profile) {
    CheckPageProfile(Profile);
    return Profile;
}

} // namespace

TPdfPageProfile DefaultPageProfile() {
    return TPdfPageProfile{};
}

double MMToPoints(double mm) {
    return mm * 72 / 25.4;
}

bool IsValidPageProfile(const TPdfPageProfile& Profile) {
    const double values[] = {Profile.WidthMM,       Profile.HeightMM,    Profile.LeftMarginMM,
                             Profile.RightMarginMM, Profile.TopMarginMM, Profile.BottomMarginMM};
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return Profile.WidthMM >= 80 && Profile.HeightMM >= 100 && Profile.LeftMarginMM >= 0 &&
           Profile.RightMarginMM >= 0 && Profile.TopMarginMM >= 0 && Profile.BottomMarginMM >= 0 &&
           Profile.WidthMM - Profile.LeftMarginMM - Profile.RightMarginMM >= 50 &&
           Profile.HeightMM - Profile.TopMarginMM - Profile.BottomMarginMM >= 60;
}

void CheckPageProfile(const TPdfPageProfile& Profile) {
    if (!IsValidPageProfile(Profile))
        throw EAppError(Tr("Недопустимые размеры страницы PDF", "Invalid PDF page profile"));
}

TSongPdfLayout::TSongPdfLayout(TPdfDocument& Document, const TPdfPageProfile& Profile)
    : Document(Document), FirstPage(Document.PageCount()),
      PageWidth(MMToPoints(Checked(Profile).WidthMM)), LeftMargin(MMToPoints(Profile.LeftMarginMM)),
      RightMargin(MMToPoints(Profile.RightMarginMM)), TopY(MMToPoints(Profile.TopMarginMM)),
      BottomY(MMToPoints(Profile.HeightMM - Profile.BottomMarginMM)), Gap(MMToPoints(3)),
      TextLeft(LeftMargin), TextRight(PageWidth - RightMargin), Y(TopY), X(TextLeft),
      ChordX(TextLeft) {}

int TSongPdfLayout::CurrentPage() const {
    return Document.PageCount() - FirstPage - 1;
}

void TSongPdfLayout::ContinueOnLastPage(double StartY) {
    FirstPage = Document.PageCount() - 1;
    Document.SelectPage(FirstPage);
    FContinueY = StartY;
}

void TSongPdfLayout::StartPage() {
    if (FContinueY >= 0) {
        Y = FContinueY;
        FContinueY = -1;
        PageTops.push_back(Y);
        return;
    }
    if (HeaderPhase && !PageTops.empty())
        PageTops.back() = BottomY;
    DrawRulePart();
    if (PageLimit > 0 && Document.PageCount() - FirstPage >= PageLimit)
        throw ESongMeasureLimit{};
    // Refused before the page is added, so the document itself never exceeds the limit.
    if (Document.PageCount() >= MaxPdfPages)
        throw EAppError(Tr("Слишком много страниц PDF", "Too many PDF pages"));
    Document.NewPage();
    Y = TopY;
    if (Document.PageCount() > FirstPage + 1) {
        // The running heading is the longest start of the title that fits the line.
        const QString running = Title.left(
            FittingLength(Title, 0, 9, true, false, PageWidth - LeftMargin - RightMargin));
        Document.Text(LeftMargin, Y, running, SongSansFamily, 9, true, false);
        Y += RunningTitleHeight;
    }
    PageTops.push_back(Y);
}

void TSongPdfLayout::EnsureSpace(double H) {
    if (MeasureLimit > 0 && Y + H > MeasureLimit + Tolerance)
        throw ESongMeasureLimit{};
    if (H > BottomY - TopY - 20)
        throw EAppError(Tr("Блок содержимого выше страницы", "Content block exceeds page height"));
    if (Y + H > BottomY + Tolerance)
        StartPage();
}

void TSongPdfLayout::AddTextArea(double Top, double Bottom, double Right) {
    TextAreas.push_back({CurrentPage(), Top, Bottom, Right});
}

qsizetype TSongPdfLayout::FittingLength(const QString& S, qsizetype Start, double Size, bool Bold,
                                        bool Italic, double Width, qsizetype* LastSpace) {
    // Summing the widths of single characters in order gives exactly the width of the growing
    // prefix (the document sums the same terms in the same order), in linear time; the sum stops
    // at the first character that no longer fits, so a huge text costs no more than one line.
    const qsizetype length = S.size();
    qsizetype i = Start;
    qsizetype lastSpace = -1;
    double prefix = 0;
    while (i < length) {
        // A surrogate pair is one character: measured together, never split over two lines.
        const qsizetype n = CharLengthAt(S, i);
        prefix += Document.TextWidth(S.mid(i, n), SongSansFamily, Size, Bold, Italic);
        if (prefix > Width)
            break;
        if (S[i] == QLatin1Char(' '))
            lastSpace = i;
        i += n;
    }
    if (LastSpace)
        *LastSpace = lastSpace;
    return i - Start;
}

int TSongPdfLayout::WrappedLineLength(const QString& S, qsizetype Start, double Size, bool Bold,
                                      bool Italic, double Width) {
    qsizetype lastSpace = -1;
    const qsizetype fitting = FittingLength(S, Start, Size, Bold, Italic, Width, &lastSpace);
    qsizetype count = fitting > 0 ? fitting : CharLengthAt(S, Start);
    if (Start + fitting < S.size() && lastSpace > Start)
        count = lastSpace - Start + 1;
    return int(count);
}

void TSongPdfLayout::DrawParagraph(const QString& S, double Size, bool Bold, bool Italic,
                                   bool AlignRight, double Left, double Right) {
    qsizetype start = 0;
    while (start < S.size()) {
        const int count = WrappedLineLength(S, start, Size, Bold, Italic, Right - Left);
        const QString line = TrimBlankRight(S.mid(start, count));
        EnsureSpace(Size + 5);
        const double width = Document.TextWidth(line, SongSansFamily, Size, Bold, Italic);
        const double lx = AlignRight ? Right - width : Left;
        Document.Text(lx, Y, line, SongSansFamily, Size, Bold, Italic);
        AddTextArea(Y, Y + Size + 5, lx + width);
        Y += Size + 5;
        start += count;
    }
}

double TSongPdfLayout::DateBlockHeight(const QString& S) {
    if (S.isEmpty())
        return 0;
    int lines = 0;
    for (qsizetype start = 0; start < S.size(); ++lines)
        start += WrappedLineLength(S, start, 10, false, true, TextRight - TextLeft);
    return MMToPoints(4) + 15.0 * lines;
}

void TSongPdfLayout::AddCell(const QString& Text, const QString& Chord) {
    const bool bold = BoldCells > 0;
    if (bold)
        --BoldCells;
    const double tw = Document.TextWidth(Text, SongMonoFamily, LyricSize, bold, ItalicLine);
    const double cw = Document.TextWidth(Chord, SongMonoFamily, SongChordSize, false, false);
    const double w = std::max(tw, cw);
    if (!Chord.isEmpty())
        X = std::max(X, ChordX);
    if (X + w > TextRight + Tolerance && !Row.empty()) {
        FlushRow();
        RowAfterWordBreak = Text == QLatin1String(" ");
    }
    // The blanks a line breaks at end the row above: the next row starts with its word, in
    // line with the rows of the other lines.
    if (Row.empty() && RowAfterWordBreak && Text == QLatin1String(" ") && Chord.isEmpty())
        return;
    if (w > TextRight - TextLeft)
        throw EChordTooLong();
    Row.push_back({X, Text, Chord, bold, ItalicLine, tw, cw});
    if (!Chord.isEmpty())
        ChordX = X + cw + MMToPoints(1.5);
    X += tw;
}

void TSongPdfLayout::FlushRow() {
    // A tab staff printed smaller keeps its lines as close as its size.
    double rowHeight = 16 * LyricSize / SongLyricSize;
    double chordOffset = 0;
    if (Row.empty() || CurrentLineBlank)
        rowHeight = 12;
    // Words moved down at a break bring their chords with them; a continuation row without any
    // leaves no empty chord row above its text.
    const bool rowChords = !RowAfterWordBreak ||
                           std::any_of(Row.begin(), Row.end(),
                                       [](const TRowCell& cell) { return !cell.Chord.isEmpty(); });
    if (LineHasChords && !Row.empty() && rowChords) {
        chordOffset = 10;
        rowHeight = 26;
    }
    EnsureSpace(rowHeight);
    for (const TRowCell& cell : Row)
        Document.Text(cell.X, Y, cell.Chord, SongMonoFamily, SongChordSize, false, false);
    double right = TextLeft;
    for (const TRowCell& cell : Row) {
        Document.Text(cell.X, Y + chordOffset, cell.Text, SongMonoFamily, LyricSize, cell.Bold,
                      cell.Italic);
        right = std::max({right, cell.X + cell.TextWidth, cell.X + cell.ChordWidth});
    }
    if (right > TextLeft)
        AddTextArea(Y, Y + rowHeight, right);
    if (FRuleX >= 0) {
        // From the top of the row's first text to just below its lyrics.
        if (FRuleTop < 0)
            FRuleTop = Y;
        FRuleBottom = Y + chordOffset + LyricSize + 2;
    }
    Y += rowHeight;
    Row.clear();
    X = TextLeft;
    ChordX = TextLeft;
    RowAfterWordBreak = false;
}

double TSongPdfLayout::WordWidth(const QString& Line, const TLyricChordMarks& Marks, qsizetype P,
                                 const QString& Chords, double ChordOffset, double Limit) {
    // Offsets from the word's start, summed in the order AddCell sums them, so that a word
    // without chords inside measures exactly its text.
    double x = 0;
    double chordX = ChordOffset;
    double width = 0;
    ForEachWordCell(Line, Marks, P, Chords, [&](QStringView text, const QString& chord) {
        const double tw =
            Document.TextWidth(text.toString(), SongMonoFamily, LyricSize, false, false);
        double cw = 0;
        if (!chord.isEmpty()) {
            cw = Document.TextWidth(chord, SongMonoFamily, SongChordSize, false, false);
            x = std::max(x, chordX);
            chordX = x + cw + MMToPoints(1.5);
        }
        width = std::max(width, x + std::max(tw, cw));
        x += tw;
        // A point of slack keeps the caller's own comparison exact near the limit.
        return width <= Limit + 1;
    });
    return width;
}

void TSongPdfLayout::BeginRule(double RuleX) {
    FRuleX = RuleX;
    FRuleTop = -1;
}

void TSongPdfLayout::EndRule() {
    DrawRulePart();
    FRuleX = -1;
}

void TSongPdfLayout::DrawRulePart() {
    if (FRuleX >= 0 && FRuleTop >= 0)
        Document.Line(FRuleX, FRuleTop, FRuleX, FRuleBottom, SongChorusRuleWidth);
    FRuleTop = -1;
}

void TSongPdfLayout::PlanRightSlots() {
    const size_t n = size_t(ChordTexts.size());
    const size_t pages = PageTops.size();
    double slotY = 0;
    const auto hasRoom = [&] { return Slots.size() < n && BottomY >= slotY + DiagramHeight; };
    const auto addSlot = [&](int page, double x) {
        Slots.push_back({page, x, slotY});
        slotY += DiagramHeight + Gap;
    };

    const double x1 = PageWidth - RightMargin - DiagramWidth;
    for (size_t p = 0; p < pages; ++p) {
        slotY = PageTops[p];
        while (hasRoom())
            addSlot(int(p), x1);
    }

    const double x2 = PageWidth - RightMargin - 2 * DiagramWidth - Gap;
    if (x2 - Gap >= TextLeft) {
        for (size_t p = 0; p < pages; ++p) {
            slotY = PageTops[p];
            while (hasRoom()) {
                double free = slotY;
                for (const TTextArea& a : TextAreas)
                    if (a.Page == int(p) && a.Right + Gap > x2 &&
                        a.Top < slotY + DiagramHeight + Gap && a.Bottom + Gap > slotY)
                        free = std::max(free, a.Bottom + Gap);
                if (free > slotY + Tolerance)
                    slotY = free;
                else
                    addSlot(int(p), x2);
            }
        }
    }

    while (Slots.size() < n) {
        StartPage();
        const int p = CurrentPage();
        slotY = PageTops[size_t(p)];
        const size_t before = Slots.size();
        while (hasRoom())
            addSlot(p, x1);
        // A diagram taller than an empty page would otherwise add pages without end.
        if (Slots.size() == before)
            throw EAppError(
                Tr("Блок содержимого выше страницы", "Content block exceeds page height"));
    }
}
