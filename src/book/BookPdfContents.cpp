// The table of contents of the songbook PDF: layout onto contents pages and drawing with dot
// leaders and page numbers, and the links from its lines to the songs. The alphabetical index
// is laid out and drawn the same way.
#include "book/BookPdfExport.h"

#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"
#include "project/SongbookProject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHeadingSize = 18;
constexpr double kEntrySize = 11;
constexpr double kFirstLineOffset = 34;
constexpr double kLineStep = 16;
constexpr double kSongSpacing = 5;
constexpr double kNumberReserve = 12;
constexpr double kLeaderGap = 6;
constexpr int kMaxLeaders = 1000;

double EntryWidth(TPdfDocument& document, const QString& s, bool italic = false) {
    return document.TextWidth(s, SongSansFamily, kEntrySize, false, italic);
}

} // namespace

QStringList WrapContentsCaption(TPdfDocument& Document, const QString& Text, double MaxWidth,
                                bool Italic) {
    QStringList pieces;
    const qsizetype length = Text.size();
    qsizetype start = 0;
    while (start < length) {
        // The document sums the widths of single characters, so adding them one by one gives
        // exactly the width of the growing piece, in linear time.
        qsizetype i = start;
        qsizetype lastSpace = -1;
        double width = 0;
        while (i < length) {
            const qsizetype n = CharLengthAt(Text, i); // a surrogate pair is one character
            width += EntryWidth(Document, Text.mid(i, n), Italic);
            if (width > MaxWidth)
                break;
            if (Text[i] == QLatin1Char(' '))
                lastSpace = i;
            i += n;
        }
        qsizetype end = i > start ? i : start + CharLengthAt(Text, start);
        if (i < length && lastSpace > start)
            end = lastSpace + 1;
        pieces << TrimBlankRight(Text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

int LayoutContents(TPdfDocument& Document, const TJson& Book, const TPdfPageProfile& Profile,
                   std::vector<TContentsLine>& Lines, bool WithIndex) {
    const TJson& songs = BookSongs(Book);
    if (songs.empty()) {
        Lines.clear();
        Lines.push_back(
            {Tr("В песеннике пока нет песен.", "There are no songs in this songbook yet."), 0, -1,
             MMToPoints(Profile.TopMarginMM) + kFirstLineOffset, false});
        return 1;
    }
    std::vector<TContentsEntry> entries;
    entries.reserve(songs.size());
    for (size_t i = 0; i < songs.size(); ++i)
        entries.push_back({ContentsTitle(songs[i]), int(i), false, ReadStr(songs[i], "title")});
    if (WithIndex)
        entries.push_back({Tr("Алфавитный указатель", "Index"), int(songs.size()), false, {}});
    return LayoutContentsEntries(Document, Profile, entries, Lines);
}

QString ContentsTitle(const TJson& Song) {
    const QString title = ExpandTabs(TrimBlank(ReadStr(Song, "title")));
    return title.isEmpty() ? Tr("Без названия", "Untitled") : title;
}

int LayoutContentsEntries(TPdfDocument& Document, const TPdfPageProfile& Profile,
                          const std::vector<TContentsEntry>& Entries,
                          std::vector<TContentsLine>& Lines) {
    Lines.clear();
    const double top = MMToPoints(Profile.TopMarginMM) + kFirstLineOffset;
    const double bottom = MMToPoints(Profile.HeightMM - Profile.BottomMarginMM);
    const double textWidth =
        MMToPoints(Profile.WidthMM - Profile.LeftMarginMM - Profile.RightMarginMM);
    const double captionWidth =
        textWidth - EntryWidth(Document, QStringLiteral("99999")) - kNumberReserve;

    int page = 0;
    double y = top;
    for (const TContentsEntry& entry : Entries) {
        // Named as the song's own pages name it, so that the title is reported once.
        const TMissingCharacterPlace place(Document, [&entry](char32_t code) {
            return UnsupportedCharacterInSong(code, entry.Title, TSongTextPart::Title);
        });
        const QStringList pieces =
            WrapContentsCaption(Document, entry.Caption, captionWidth, entry.Italic);
        const double blockHeight = kLineStep * double(pieces.size());
        // An entry that fits on one page is never split across two.
        if (bottom - top >= blockHeight && y + blockHeight > bottom) {
            ++page;
            y = top;
        }
        for (qsizetype j = 0; j < pieces.size(); ++j) {
            if (y + kLineStep > bottom) {
                ++page;
                y = top;
            }
            Lines.push_back(
                {pieces[j], page, entry.SongIndex, y, j == pieces.size() - 1, entry.Italic});
            y += kLineStep;
        }
        y += kSongSpacing;
    }
    return page + 1;
}

void DrawContents(TPdfDocument& Document, const TPdfPageProfile& Profile,
                  const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                  int FirstPage, int ContentsPages) {
    DrawContentsPages(Document, Profile, Lines, StartPages, FirstPage, ContentsPages,
                      Tr("Содержание", "Contents"),
                      Tr("Содержание (продолжение)", "Contents (continued)"));
}

void DrawContentsPages(TPdfDocument& Document, const TPdfPageProfile& Profile,
                       const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                       int FirstPage, int Pages, const QString& Heading,
                       const QString& ContinuedHeading) {
    const double x0 = MMToPoints(Profile.LeftMarginMM);
    const double xr = MMToPoints(Profile.WidthMM - Profile.RightMarginMM);

    for (int k = 0; k < Pages; ++k) {
        Document.SelectPage(FirstPage + k);
        // A long heading ("Алфавитный указатель (продолжение)") is set smaller to stay within
        // the margins.
        const QString& heading = k == 0 ? Heading : ContinuedHeading;
        const double width = Document.TextWidth(heading, SongSansFamily, kHeadingSize, true, false);
        const double size =
            width > xr - x0 ? std::max(1.0, kHeadingSize * (xr - x0) / width) : kHeadingSize;
        Document.Text(x0, MMToPoints(Profile.TopMarginMM), heading, SongSansFamily, size, true,
                      false);
    }

    const double dot = EntryWidth(Document, QStringLiteral("."));
    for (const TContentsLine& line : Lines) {
        if (line.Page < 0 || line.Page >= Pages)
            continue;
        Document.SelectPage(FirstPage + line.Page);
        Document.Text(x0, line.Y, line.Caption, SongSansFamily, kEntrySize, false, line.Italic);
        if (!line.LastLine || line.SongIndex < 0 || size_t(line.SongIndex) >= StartPages.size())
            continue;
        const QString number = QString::number(StartPages[size_t(line.SongIndex)]);
        const double nx = xr - EntryWidth(Document, number);
        const double lx = x0 + EntryWidth(Document, line.Caption, line.Italic) + kLeaderGap;
        // Clamped before the conversion, so that no width can overflow the count.
        const double room = std::trunc((nx - kLeaderGap - lx) / std::max(0.1, dot));
        const int count = int(std::clamp(room, 0.0, double(kMaxLeaders)));
        if (count > 0)
            Document.Text(lx, line.Y, QString(count, QLatin1Char('.')), SongSansFamily, kEntrySize,
                          false, false);
        Document.Text(nx, line.Y, number, SongSansFamily, kEntrySize, false, false);
    }
}

void LinkContentsLines(TPdfDocument& Document, const TPdfPageProfile& Profile,
                       const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                       int FirstPage) {
    const double x0 = MMToPoints(Profile.LeftMarginMM);
    const double xr = MMToPoints(Profile.WidthMM - Profile.RightMarginMM);
    // The whole line step, so that neighbouring entries' rectangles touch without overlapping
    // and a tap between two lines of one title still lands on it.
    const double above = (kLineStep - kEntrySize) / 2;
    for (const TContentsLine& line : Lines) {
        if (line.SongIndex < 0 || size_t(line.SongIndex) >= StartPages.size())
            continue;
        Document.AddLink({FirstPage + line.Page, x0, line.Y - above, xr - x0, kLineStep,
                          StartPages[size_t(line.SongIndex)] - 1});
    }
}
