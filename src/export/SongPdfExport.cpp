#include "export/SongPdfExport.h"

#include "export/SongLyricColumns.h"
#include "export/SongPdfCompactFlow.h"

#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "music/ChordMarks.h"
#include "music/LyricParagraphs.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr double kPageNumberSize = 9;
constexpr double kDateLineHeight = SongDateSize + 5;
// The tallest lyric row (a line with chords), and the rows of a line without chords.
constexpr double kChordRowHeight = 26;
constexpr double kTextRowHeight = 16;
constexpr double kBlankRowHeight = 12;

/// True for a line that is only a section label ("Припев:", "Verse 2"), chord marks aside.
bool IsLabelOnlyLine(const QString& line) {
    const QString text = TrimBlank(LyricsWithoutChords(line));
    return !text.isEmpty() && SectionLabelLength(text) == text.size();
}

// The composition of one song on top of the page flow.
class TSongComposer {
public:
    TSongComposer(TPdfDocument& document, const TJson& song, const TPdfPageProfile& profile,
                  TSongFlow* flow = nullptr)
        : FLayout(document, profile), FDocument(document), FSong(song), FProfile(profile),
          FFlow(flow) {}

    void Run(int firstPageNumber);

private:
    void SetUp();
    void TitleBlock();
    void Lyrics();
    void LyricLine(const QString& line, int size, bool last, double dateHeight);
    // Sets the layout up for line i of a song whose sections are set off.
    void SetOffLine(const std::vector<TLyricParagraphLine>& read, qsizetype i, double textLeft);
    // The first line of each column of a lyrics-only song set in two, empty for one column.
    std::vector<TLyricColumn> PlanColumns(const QStringList& lines, qsizetype last,
                                          const std::vector<int>& sizes,
                                          const std::vector<TLyricParagraphLine>& read,
                                          double dateHeight);
    void DateBlock();
    void Diagrams();
    void PageNumbers(int firstPageNumber);
    void ReportFlow();

    TSongPdfLayout FLayout;
    TPdfDocument& FDocument;
    const TJson& FSong;
    const TPdfPageProfile& FProfile;
    // Set when the song follows others on shared pages; null for a song of its own pages.
    TSongFlow* FFlow;
    QString FPlacement;
    bool FSide = false;
    // Where the text being laid out comes from, for a message that leads the user to it.
    TSongTextPart FPart = TSongTextPart::Title;
    int FLine = 0;
    std::shared_ptr<const TSongReading> FReading;
    QList<TSongChord> FChords;
};

void TSongComposer::Run(int firstPageNumber) {
    const QString title = ReadStr(FSong, "title");
    const TMissingCharacterPlace place(FDocument, [this, title](char32_t code) {
        return UnsupportedCharacterInSong(code, title, FPart, FLine);
    });
    try {
        SetUp();
        if (FFlow && FFlow->ContinuePage)
            FLayout.ContinueOnLastPage(FFlow->StartY);
        TitleBlock();
        Lyrics();
        DateBlock();
        Diagrams();
        if (FFlow)
            ReportFlow();
        PageNumbers(firstPageNumber);
    } catch (const ESongMeasureLimit&) {
        // Longer than a page: how much longer does not matter.
        FFlow->TooTall = true;
        ReportFlow();
    } catch (const EChordTooLong&) {
        throw EAppError(ChordTooLongInSong(title, FLine));
    }
}

void TSongComposer::SetUp() {
    // The song's diagram width is that of a six-string diagram; other instruments keep its
    // string spacing and height, so their diagrams are narrower or wider.
    const TInstrument& instrument = InstrumentOrGuitar(FProfile.Instrument);
    const double sixStringWidth = MMToPoints(SongDiagramWidthMMClamped(FSong));
    FLayout.DiagramWidth = sixStringWidth * NominalDiagramWidth(instrument.Strings) / 160;
    FLayout.DiagramHeight = sixStringWidth * 205 / 160;
    FPlacement = SongDiagramPlacement(FSong);
    FReading = FFlow && FFlow->Reading ? FFlow->Reading : ReadSongForLayout(FSong, FProfile);
    FChords = FReading->Chords;
    for (const TSongChord& chord : FChords) {
        FLayout.ChordTexts << chord.Name;
        FLayout.ChordKeys << chord.Key;
    }
    FSide = !FChords.isEmpty() &&
            (FPlacement == QLatin1String("left") || FPlacement == QLatin1String("right"));
    FLayout.TextLeft = FLayout.LeftMargin;
    FLayout.TextRight = FLayout.PageWidth - FLayout.RightMargin;
    if (FFlow) {
        FLayout.MeasureLimit = FFlow->MeasureLimit;
        FLayout.PageLimit = FFlow->PageLimit;
    }
    if (FSide && FPlacement == QLatin1String("left"))
        FLayout.TextLeft += FLayout.DiagramWidth + FLayout.Gap;
    if (FSide && FPlacement == QLatin1String("right"))
        FLayout.TextRight -= FLayout.DiagramWidth + FLayout.Gap;
}

void TSongComposer::TitleBlock() {
    TSongPdfLayout& l = FLayout;
    const double left = l.LeftMargin;
    const double right = l.PageWidth - l.RightMargin;
    l.Title = ExpandTabs(ReadStr(FSong, "title"));
    l.HeaderPhase = true;
    l.StartPage();
    // The title and the author lines span the whole width, also above a side column.
    l.DrawParagraph(l.Title, SongTitleSize, true, false, false, left, right);
    l.Y += MMToPoints(3);

    const QString authors = ExpandTabs(TrimBlank(ReadStr(FSong, "authors")));
    const QString composer = ExpandTabs(TrimBlank(ReadStr(FSong, "composer")));
    FPart = TSongTextPart::Credits;
    const auto authorLine = [&](const QString& text) {
        l.DrawParagraph(text, SongAuthorSize, false, true, false, left, right);
    };
    if (SongSameAuthor(FSong)) {
        if (!authors.isEmpty())
            authorLine(Tr("Слова и музыка: ", "Words and music: ") + authors);
    } else {
        if (!authors.isEmpty())
            authorLine(Tr("Слова: ", "Words: ") + authors);
        if (!composer.isEmpty())
            authorLine(Tr("Музыка: ", "Music: ") + composer);
    }
    if (const int capo = SongCapo(FSong); capo > 0)
        authorLine(CapoLine(capo));
    l.Y += MMToPoints(4);
    l.EnsureSpace(kChordRowHeight);
    // A side column of diagrams starts below the title block.
    l.PageTops[size_t(l.CurrentPage())] = l.Y;
    l.HeaderPhase = false;
}

void TSongComposer::Lyrics() {
    FPart = TSongTextPart::Date; // measured before the lyrics, to keep its last row with it
    const double dateHeight =
        FLayout.DateBlockHeight(ExpandTabs(TrimBlank(ReadStr(FSong, "compositionDate"))));
    const TSongReading& reading = *FReading;
    const QStringList& lines = reading.Lines;
    const qsizetype last = reading.Last;
    const std::vector<TLyricParagraphLine>& read = reading.Paragraphs;
    FPart = TSongTextPart::Lyrics;
    const double textLeft = FLayout.TextLeft;
    const double chorusIndent = MMToPoints(SongChorusIndentMM);
    const double column = FLayout.TextRight - FLayout.TextLeft;
    const std::vector<int> sizes = LyricLineSizes(lines, [&](const QString& line, int size) {
        // A staff within a chorus has the chorus's narrower column.
        const size_t at = size_t(&line - lines.constData());
        const double indent = !read.empty() && read[at].Chorus ? chorusIndent : 0;
        return FDocument.TextWidth(line, SongMonoFamily, size, false, false) <=
               column - indent + 0.001;
    });
    if (FFlow) {
        FFlow->Lines.clear();
        FFlow->PageRows.clear();
    }
    const double textRight = FLayout.TextRight;
    const std::vector<TLyricColumn> columns = PlanColumns(lines, last, sizes, read, dateHeight);
    const double columnWidth = (textRight - textLeft - MMToPoints(SongLyricColumnGapMM)) / 2;
    size_t columnAt = 0;
    double columnLeft = textLeft;
    double columnTop = FLayout.Y;
    double columnsBottom = FLayout.Y;
    for (qsizetype i = 0; i <= last; ++i) {
        FLine = int(i) + 1;
        if (columnAt < columns.size() && i == columns[columnAt].First) {
            // Each column begins at the top of its page's columns, the right one beside the
            // left one; the blank lines before a column are not printed.
            FLayout.EndRule();
            columnsBottom = std::max(columnsBottom, FLayout.Y);
            if (columnAt > 0 && !columns[columnAt].Right) {
                FLayout.StartPage();
                columnTop = FLayout.Y;
                columnsBottom = FLayout.Y;
            }
            FLayout.Y = columnTop;
            columnLeft = columns[columnAt].Right ? textRight - columnWidth : textLeft;
            FLayout.TextLeft = columnLeft;
            FLayout.TextRight = columnLeft + columnWidth;
            ++columnAt;
        }
        if (columnAt < columns.size() && i < columns[columnAt].First &&
            TrimBlank(lines[i]).isEmpty() &&
            std::all_of(lines.cbegin() + i, lines.cbegin() + columns[columnAt].First,
                        [](const QString& line) { return TrimBlank(line).isEmpty(); })) {
            if (FFlow)
                FFlow->Lines.push_back(TFlowLine());
            continue;
        }
        // A page broken early leaves the song's last page more than a row or two.
        if (FFlow && columns.empty() && i == FFlow->BreakBeforeLine &&
            FLayout.Y > FLayout.PageTops.back() + 0.001)
            FLayout.StartPage();
        if (!read.empty())
            SetOffLine(read, i, columnLeft);
        // A tab staff that fits on a page is not split over two.
        if (reading.TabStaff[size_t(i)] && (i == 0 || !reading.TabStaff[size_t(i - 1)])) {
            qsizetype end = i;
            while (end <= last && reading.TabStaff[size_t(end)])
                ++end;
            const double staffHeight =
                kTextRowHeight * sizes[size_t(i)] / SongLyricSize * (end - i);
            if (staffHeight < FLayout.BottomY - FLayout.TopY - 50)
                FLayout.EnsureSpace(staffHeight);
        }
        // A line that only names a section heads what follows it: it does not stay alone at
        // the foot of a page.
        if (i < last && !TrimBlank(lines[i + 1]).isEmpty() && reading.LabelOnly[size_t(i)]) {
            const bool nextChords = TLyricChordMarks(lines[i + 1]).Any;
            FLayout.EnsureSpace(
                (TLyricChordMarks(lines[i]).Any ? kChordRowHeight : kTextRowHeight) +
                (nextChords ? kChordRowHeight : kTextRowHeight));
        }
        const size_t rowsBefore = FLayout.TextAreas.size();
        // The plan of the columns keeps the date on the page of the last rows.
        if (columns.empty())
            LyricLine(lines[i], sizes[size_t(i)], i == last, dateHeight);
        else
            LyricLine(lines[i], sizes[size_t(i)], false, 0);
        if (FFlow) {
            TFlowLine placed;
            placed.Rows = int(FLayout.TextAreas.size() - rowsBefore);
            if (placed.Rows > 0)
                placed.Page = FLayout.TextAreas[rowsBefore].Page;
            FFlow->Lines.push_back(placed);
            for (size_t a = rowsBefore; a < FLayout.TextAreas.size(); ++a) {
                const size_t page = size_t(FLayout.TextAreas[a].Page);
                FFlow->PageRows.resize(std::max(FFlow->PageRows.size(), page + 1), 0);
                ++FFlow->PageRows[page];
            }
        }
    }
    FLayout.EndRule();
    if (!columns.empty())
        FLayout.Y = std::max(columnsBottom, FLayout.Y);
    FLayout.TextLeft = textLeft;
    FLayout.TextRight = textRight;
}

std::vector<TLyricColumn> TSongComposer::PlanColumns(const QStringList& lines, qsizetype last,
                                                     const std::vector<int>& sizes,
                                                     const std::vector<TLyricParagraphLine>& read,
                                                     double dateHeight) {
    TSongPdfLayout& l = FLayout;
    // Only the singers' edition has them, and only without anything beside the rows.
    if (!FProfile.LyricsOnly || !FChords.isEmpty() || last < 0 || TrimBlank(lines[0]).isEmpty())
        return {};
    const double width = (l.TextRight - l.TextLeft - MMToPoints(SongLyricColumnGapMM)) / 2;
    const double chorusIndent = MMToPoints(SongChorusIndentMM);
    std::vector<TColumnParagraph> paragraphs;
    std::vector<qsizetype> firstLines;
    double gap = 0;
    bool inParagraph = false;
    for (qsizetype i = 0; i <= last; ++i) {
        const QString& line = lines[i];
        if (TrimBlank(line).isEmpty()) {
            gap += kBlankRowHeight;
            inParagraph = false;
            continue;
        }
        // Every line stays one row of text: no chords, no staff made smaller, no wrapping.
        if (TLyricChordMarks(line).Any || sizes[size_t(i)] != SongLyricSize)
            return {};
        const double indent = !read.empty() && read[size_t(i)].Chorus ? chorusIndent : 0;
        const QString shown = LyricsWithoutChords(line);
        const double lineWidth =
            std::max(FDocument.TextWidth(shown, SongMonoFamily, SongLyricSize, false, false),
                     FDocument.TextWidth(shown, SongMonoFamily, SongLyricSize, true, false));
        if (lineWidth + indent > width + 0.001)
            return {};
        if (!inParagraph) {
            TColumnParagraph paragraph;
            paragraph.GapBefore = gap;
            paragraphs.push_back(paragraph);
            firstLines.push_back(i);
            inParagraph = true;
            gap = 0;
        }
        paragraphs.back().Height += kTextRowHeight;
    }
    // A page broken early begins with the paragraph of the line it was asked before.
    if (FFlow && FFlow->BreakBeforeLine >= 0) {
        const auto after = std::upper_bound(firstLines.begin(), firstLines.end(),
                                            qsizetype(FFlow->BreakBeforeLine));
        if (after - firstLines.begin() > 1)
            paragraphs[size_t(after - firstLines.begin() - 1)].BreaksPage = true;
    }
    const double nextPages = l.BottomY - l.TopY - TSongPdfLayout::RunningTitleHeight;
    std::vector<TLyricColumn> columns =
        PlanLyricColumns(paragraphs, l.BottomY - l.Y, nextPages, dateHeight);
    for (TLyricColumn& column : columns)
        column.First = firstLines[size_t(column.First)];
    return columns;
}

void TSongComposer::SetOffLine(const std::vector<TLyricParagraphLine>& read, qsizetype i,
                               double textLeft) {
    TSongPdfLayout& l = FLayout;
    const TLyricParagraphLine& line = read[size_t(i)];
    const bool chorusStart = line.Chorus && (i == 0 || !read[size_t(i - 1)].Chorus);
    if (!line.Chorus)
        l.EndRule();
    // The chorus still ends at the right edge of the column.
    l.TextLeft = textLeft + (line.Chorus ? MMToPoints(SongChorusIndentMM) : 0);
    if (chorusStart)
        l.BeginRule(l.TextLeft - MMToPoints(SongChorusRuleGapMM));
    l.BoldCells = line.LabelLength;
    l.ItalicLine = line.Role == TLyricLineRole::Remark;
}

void TSongComposer::LyricLine(const QString& line, int size, bool last, double dateHeight) {
    TSongPdfLayout& l = FLayout;
    const TLyricChordMarks marks(line);
    const bool hasChords = marks.Any;
    l.CurrentLineBlank = TrimBlank(line).isEmpty();
    l.LineHasChords = hasChords;
    l.LyricSize = size;
    l.X = l.TextLeft;
    l.ChordX = l.TextLeft;
    ForEachLyricCell(
        line, marks,
        [&](qsizetype p, const QString& pending) {
            // A word that fits on a row is never split, not even at a chord inside it: it
            // starts a new row instead.
            if (l.Row.empty())
                return;
            const double column = l.TextRight - l.TextLeft;
            if (l.X + l.WordWidth(line, marks, p, pending, l.ChordX - l.X, l.TextRight - l.X) >
                    l.TextRight &&
                l.WordWidth(line, marks, p, pending, 0, column) <= column) {
                l.FlushRow();
                l.RowAfterWordBreak = true;
            }
        },
        [&](QStringView text, const QString& chord) { l.AddCell(text.toString(), chord); });

    // The song's last row and the date block stand on the same page; in a continuous flow the
    // diagram rows below the song too, or at least their first row when all would be too tall.
    const double limit = l.BottomY - l.TopY - 50;
    const double rowHeight = hasChords ? kChordRowHeight : kTextRowHeight;
    const double below =
        FFlow && last ? FlowBelowHeight(l, FlowDiagramSide(FPlacement, FSide), l.Y + rowHeight) : 0;
    double tail = dateHeight + below;
    if (tail >= limit)
        tail = dateHeight + std::min(below, l.Gap + l.DiagramHeight);
    if (last && !l.Row.empty() && tail > 0 && tail < limit)
        l.EnsureSpace(tail + rowHeight);
    // A blank line that does not fit on the page is dropped rather than starting a page.
    if (!l.Row.empty() || l.Y + kBlankRowHeight <= l.BottomY)
        l.FlushRow();
}

void TSongComposer::DateBlock() {
    TSongPdfLayout& l = FLayout;
    const QString date = ExpandTabs(TrimBlank(ReadStr(FSong, "compositionDate")));
    if (date.isEmpty())
        return;
    FPart = TSongTextPart::Date;
    l.EnsureSpace(MMToPoints(4) + kDateLineHeight);
    l.Y += MMToPoints(4);
    l.DrawParagraph(date, SongDateSize, false, true, true, l.TextLeft, l.TextRight);
}

void TSongComposer::Diagrams() {
    TSongPdfLayout& l = FLayout;
    if (FChords.isEmpty())
        return;
    FPart = TSongTextPart::Diagrams;
    const bool right = FSide && FPlacement == QLatin1String("right");
    // A continuous flow plans every position beforehand, as a right column does; measuring it
    // needs only the height of the rows below.
    const bool planned = right || FFlow;
    if (FFlow && FFlow->MeasureLimit > 0)
        return;
    if (FFlow)
        PlanFlowDiagramSlots(l, FlowDiagramSide(FPlacement, FSide));
    else if (right)
        l.PlanRightSlots();

    int pageIdx = 0;
    double dx = l.LeftMargin;
    double dy = 0;
    int col = 0;
    if (FSide) {
        dy = l.PageTops[0];
    } else {
        pageIdx = l.CurrentPage();
        dy = l.Y + l.Gap;
    }
    const double step = l.DiagramWidth + l.Gap;
    const int perRow =
        std::max(1, int((l.PageWidth - l.LeftMargin - l.RightMargin + l.Gap) / step));

    for (qsizetype k = 0; k < FChords.size(); ++k) {
        if (planned) {
            const TDiagramSlot& slot = l.Slots[size_t(k)];
            pageIdx = slot.Page;
            dx = slot.X;
            dy = slot.Y;
        } else {
            while (dy + l.DiagramHeight > l.BottomY) {
                ++pageIdx;
                col = 0;
                if (pageIdx >= FDocument.PageCount() - l.FirstPage)
                    l.StartPage();
                dy = l.PageTops[size_t(pageIdx)];
            }
            if (!FSide)
                dx = l.LeftMargin + col * step;
        }
        FDocument.SelectPage(l.FirstPage + pageIdx);
        const TSongChord& chord = FChords[k];
        DrawPdfChordDiagram(FDocument, dx, dy, l.DiagramWidth, chord.Caption, chord.Fingering,
                            !chord.Found);
        if (FSide) {
            dy += l.DiagramHeight + l.Gap;
        } else if (++col == perRow) {
            col = 0;
            dy += l.DiagramHeight + l.Gap;
        }
    }
}

void TSongComposer::PageNumbers(int firstPageNumber) {
    if (!FProfile.PageNumbers)
        return;
    for (int p = FLayout.FirstPage; p < FDocument.PageCount(); ++p)
        DrawPdfPageNumber(FDocument, FProfile, p, qint64(firstPageNumber) + p - FLayout.FirstPage);
}

void TSongComposer::ReportFlow() {
    const TSongPdfLayout& l = FLayout;
    TSongFlow& flow = *FFlow;
    // The heading is the song's first text; a song without any has it where it begins.
    flow.HeadingPage = l.FirstPage + (l.TextAreas.empty() ? 0 : l.TextAreas.front().Page);
    flow.EndY = l.Y;
    if (flow.MeasureLimit > 0)
        flow.EndY += FlowBelowHeight(l, FlowDiagramSide(FPlacement, FSide), l.Y);
    for (const TDiagramSlot& slot : l.Slots)
        if (slot.Page == l.CurrentPage())
            flow.EndY = std::max(flow.EndY, slot.Y + l.DiagramHeight);
    // The rows of the first page below the heading, blank lines aside.
    int rows = 0;
    flow.FourRowsY = l.PageTops.empty() ? l.Y : l.PageTops.front();
    for (const TTextArea& a : l.TextAreas)
        if (a.Page == 0 && !l.PageTops.empty() && a.Top >= l.PageTops.front() && rows++ < 4)
            flow.FourRowsY = a.Bottom;
    if (flow.TooTall && rows < 4)
        flow.FourRowsY = std::numeric_limits<double>::infinity();
}

} // namespace

std::shared_ptr<const TSongReading> ReadSongForLayout(const TJson& Song,
                                                      const TPdfPageProfile& Profile) {
    auto reading = std::make_shared<TSongReading>();
    TSongReading& r = *reading;
    if (SongDiagramPlacement(Song) != QLatin1String("hidden"))
        r.Chords = ResolveSongChords(Song, InstrumentOrGuitar(Profile.Instrument));
    QStringList& lines = r.Lines;
    lines = SplitLyricLines(ReadStr(Song, "lyrics"));
    r.Last = lines.size() - 1;
    while (r.Last >= 0 && TrimBlank(lines[r.Last]).isEmpty())
        --r.Last;
    for (QString& line : lines)
        line = ExpandLyricTabs(line);
    if (Profile.StyledSections) {
        r.Paragraphs = ReadLyricParagraphs(lines);
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i] = r.Paragraphs[size_t(i)].Text;
    }
    r.TabStaff.resize(size_t(lines.size()));
    r.LabelOnly.resize(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        r.TabStaff[size_t(i)] = IsTabStaffLine(lines[i]);
        // Asked only of a line that a line of text follows.
        r.LabelOnly[size_t(i)] =
            i < r.Last && !TrimBlank(lines[i + 1]).isEmpty() && IsLabelOnlyLine(lines[i]);
    }
    return reading;
}

void AddSongPages(TPdfDocument* Document, const TJson& Song, const TPdfPageProfile& Profile,
                  int FirstPageNumber) {
    CheckPageProfile(Profile);
    if (!Document)
        throw EAppError(QStringLiteral("PDF document is missing"));
    TSongComposer(*Document, Song, Profile).Run(FirstPageNumber);
}

void AddSongFlowPages(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                      TSongFlow& Flow) {
    CheckPageProfile(Profile);
    TSongComposer(Document, Song, Profile, &Flow).Run(0);
}

void DrawPdfPageNumber(TPdfDocument& Document, const TPdfPageProfile& Profile, int Page,
                       qint64 Number) {
    Document.SelectPage(Page);
    const double y = MMToPoints(Profile.HeightMM) - MMToPoints(8);
    const QString text = QString::number(Number);
    const double width = Document.TextWidth(text, SongSansFamily, kPageNumberSize, false, false);
    Document.Text((MMToPoints(Profile.WidthMM) - width) / 2, y, text, SongSansFamily,
                  kPageNumberSize, false, false);
}

QStringList ExportSongPDF(const TJson& Song, const QString& FileName,
                          const TPdfPageProfile& Profile) {
    CheckPageProfile(Profile);
    TPdfDocument document(MMToPoints(Profile.WidthMM), MMToPoints(Profile.HeightMM));
    AddSongPages(&document, Song, Profile, 1);
    document.SetTitle(TrimBlank(ReadStr(Song, "title")));
    document.Save(FileName);
    return document.MissingCharacterWarnings();
}

void DrawPdfChordDiagram(TPdfDocument& Document, double X, double Y, double Width,
                         const QString& Caption, const TFingering& Fingering, bool Missing) {
    const int strings = std::clamp(int(Fingering.Strings), 1, kMaxStrings);
    const double s = Width / NominalDiagramWidth(strings);
    const double captionWidth = Document.TextWidth(Caption, SongSansFamily, 23 * s, true, false);
    Document.Text(X + (Width - captionWidth) / 2, Y + 8 * s, Caption, SongSansFamily, 23 * s, true,
                  false);
    if (Missing) {
        // The placeholder keeps its size whatever the diagram width.
        Document.Text(X + Width / 2 - 6, Y + Width / 2, QStringLiteral("?"), SongSansFamily, 18,
                      false, false);
        return;
    }

    const TFretArray& frets = Fingering.Frets;
    const int firstFret = Fingering.FirstFret;
    const int maxFret = std::max(0, *std::max_element(frets.begin(), frets.end()));
    const int rows = std::max(5, maxFret - firstFret + 1);
    const double stringGap = 18 * s;
    const double fretGap = 120 * s / rows; // the grid is always 120 s high
    const double left = X + (Width - (strings - 1) * stringGap) / 2;
    const double top = Y + 56 * s;
    const double dotR = 5 * s;
    const double markSize = 15 * s;
    const auto stringX = [&](int i) { return left + i * stringGap; };
    const auto fretY = [&](double fret) { return top + (fret - firstFret + 0.5) * fretGap; };
    const auto shown = [&](int fret) { return firstFret <= fret && fret < firstFret + rows; };

    for (int i = 0; i < strings; ++i) {
        Document.Line(stringX(i), top, stringX(i), top + rows * fretGap, 0.45);
        if (frets[size_t(i)] <= 0) {
            const QString mark = frets[size_t(i)] == 0 ? QStringLiteral("o") : QStringLiteral("x");
            const double markWidth =
                Document.TextWidth(mark, SongSansFamily, markSize, false, false);
            Document.Text(stringX(i) - markWidth / 2, top - 20 * s, mark, SongSansFamily, markSize,
                          false, false);
        }
    }
    for (int j = 0; j <= rows; ++j) {
        const double thickness = j == 0 && firstFret == 1 ? 1.0 : 0.45;
        Document.Line(left, top + j * fretGap, stringX(strings - 1), top + j * fretGap, thickness);
    }
    if (firstFret > 1)
        Document.Text(left - 25 * s, top, QString::number(firstFret), SongSansFamily, markSize,
                      false, false);
    if (shown(Fingering.BarreFret)) {
        const double by = fretY(Fingering.BarreFret);
        Document.Line(stringX(Fingering.BarreFrom), by, stringX(Fingering.BarreTo), by, 2 * dotR);
        Document.Circle(stringX(Fingering.BarreFrom), by, dotR, true);
        Document.Circle(stringX(Fingering.BarreTo), by, dotR, true);
    }
    for (int i = 0; i < strings; ++i)
        if (shown(frets[size_t(i)]))
            Document.Circle(stringX(i), fretY(frets[size_t(i)]), dotR, true);
}
