// The alphabetical index of the songbook PDF: entries, their order and their pages.
#include "book/BookPdfIndex.h"

#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "music/LyricParagraphs.h"
#include "music/LyricText.h"
#include "music/Transposition.h"
#include "pdf/PdfDocument.h"
#include "project/SongSearch.h"
#include "project/SongbookProject.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

/// Characters that close a line of verse but not its words.
bool IsClosingPunctuation(QChar ch) {
    return ch == u',' || ch == u';' || ch == u':' || ch == QChar(0x2014) || ch == QChar(0x2013);
}

/// Whether a line, its chord marks removed, is sung text and not a note to the player: a
/// remark in parentheses ("(Припев)", "(x2)"), a tab staff, a strumming pattern, or a chord
/// chart (words that are only chords written as plain text, bars, dashes and a repeat count
/// such as "x2" or "- 3 раза").
bool IsSungText(const QString& line) {
    if (line.startsWith(u'(') && line.endsWith(u')'))
        return false;
    if (IsTabStaffLine(line) || IsStrummingLine(line))
        return false;
    return !HoldsOnlyChordWords(line.left(RepeatCountStart(line)));
}

/// Quotation marks that open a title: «Кино» is looked up under К, not among the punctuation.
bool IsOpeningQuote(QChar ch) {
    switch (ch.unicode()) {
    case u'"':
    case u'\'':
    case 0x00AB: // «
    case 0x00BB: // »
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x201A: // ‚
    case 0x201C: // “
    case 0x201D: // ”
    case 0x201E: // „
    case 0x2039: // ‹
    case 0x203A: // ›
        return true;
    default:
        return false;
    }
}

/// What an entry is sorted by: without opening quotes and blanks, folded like a search.
QString SortText(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && (IsOpeningQuote(text[start]) || IsBlankChar(text[start])))
        ++start;
    return FoldSearchText(text.mid(start));
}

/// 0 numbers and punctuation, 1 the interface language's script, 2 the other one of Cyrillic and
/// Latin, 3 any other script.
int ScriptGroup(const QString& sortText) {
    if (sortText.isEmpty() || !sortText[0].isLetter())
        return 0;
    const QChar::Script script = sortText[0].script();
    const bool cyrillic = script == QChar::Script_Cyrillic;
    if (!cyrillic && script != QChar::Script_Latin)
        return 3;
    return cyrillic != UseEnglish ? 1 : 2;
}

/// The collation of the interface language, made once per language.
const QCollator& IndexCollator() {
    static const auto make = [](const QLocale& locale) {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true); // "2 друга" before "10 лет"
        return collator;
    };
    static const QCollator russian = make(QLocale(QLocale::Russian, QLocale::Russia));
    static const QCollator english = make(QLocale(QLocale::English, QLocale::UnitedStates));
    return UseEnglish ? english : russian;
}

} // namespace

QString IndexFirstLine(const QString& Lyrics) {
    for (const QString& raw : SplitLyricLines(LyricsWithoutChords(Lyrics))) {
        QString line = TrimBlank(ExpandTabs(raw));
        // "Припев: Ой, то не вечер" is listed by its words; "Припев:" alone is passed over.
        line = TrimBlank(line.mid(SectionLabelLength(line)));
        if (!IsSungText(line))
            continue;
        while (!line.isEmpty() && (IsClosingPunctuation(line.back()) || IsBlankChar(line.back())))
            line.chop(1);
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

std::vector<TContentsEntry> AlphabeticalIndexEntries(const TJson& Book) {
    const TJson& songs = BookSongs(Book);
    std::vector<TContentsEntry> entries;
    entries.reserve(songs.size() * 2);
    for (size_t i = 0; i < songs.size(); ++i) {
        const QString title = ContentsTitle(songs[i]);
        const QString stored = ReadStr(songs[i], "title");
        entries.push_back({title, int(i), false, stored});
        const QString line = IndexFirstLine(ReadStr(songs[i], "lyrics"));
        // A first line that only repeats the title would list the song twice in one place.
        if (!line.isEmpty() && SortText(line) != SortText(title))
            entries.push_back({line, int(i), true, stored});
    }
    // The sort texts are made once, not at every comparison.
    struct TKeyed {
        int Group;
        QString Key;
        size_t Entry;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        QString key = SortText(entries[e].Caption);
        const int group = ScriptGroup(key);
        keyed.push_back({group, std::move(key), e});
    }
    const QCollator& collator = IndexCollator();
    std::stable_sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (a.Group != b.Group)
            return a.Group < b.Group;
        return collator.compare(a.Key, b.Key) < 0;
    });
    std::vector<TContentsEntry> sorted;
    sorted.reserve(entries.size());
    for (const TKeyed& k : keyed)
        sorted.push_back(std::move(entries[k.Entry]));
    return sorted;
}

TBookIndexPages AddAlphabeticalIndex(TPdfDocument& Document, const TJson& Book,
                                     const TPdfPageProfile& Profile,
                                     const std::vector<int>& StartPages) {
    TBookIndexPages index;
    if (BookSongs(Book).empty())
        return index;
    const int pages =
        LayoutContentsEntries(Document, Profile, AlphabeticalIndexEntries(Book), index.Lines);
    index.FirstPage = Document.PageCount();
    for (int k = 0; k < pages; ++k)
        Document.NewPage();
    DrawContentsPages(Document, Profile, index.Lines, StartPages, index.FirstPage, pages,
                      Tr("Алфавитный указатель", "Index"),
                      Tr("Алфавитный указатель (продолжение)", "Index (continued)"));
    for (int k = 0; k < pages; ++k)
        Document.FinishPage(index.FirstPage + k);
    return index;
}
