// Finding one's way in the songbook PDF: bookmarks, links, the title and the alphabetical index.
#include "book/BookPdfNavigation.h"
#include "book/BookPdfExport.h"
#include "book/BookPdfIndex.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the lyrics as text, unlike the helper of the same name in the export tests; both sit in
// unnamed namespaces, so the two can be linked into one program.
TJson SongOf(const QString& title, const QString& lyrics) {
    TJson song = NewSong();
    SetMember(song, "title", title);
    SetMember(song, "lyrics", lyrics);
    return song;
}

/// A song of `lines` lyric lines that starts with `first`.
TJson SongOfLines(const QString& title, const QString& first, int lines) {
    QString lyrics = first;
    for (int i = 1; i < lines; ++i)
        lyrics += QStringLiteral("\r\nline %1").arg(i);
    return SongOf(title, lyrics);
}

// Takes the songs by value so that they can be moved into the book one after another; a caller
// that has finished with its vector passes it with std::move.
TJson BookOfSongs(std::vector<TJson> songs, bool duplex = false) {
    TJson book = NewBook();
    BookCover(book)["duplexPrint"] = duplex;
    BookSongs(book) = TJson::array();
    for (TJson& song : songs)
        BookSongs(book).push_back(std::move(song));
    return book;
}

/// The text of every page (layout kept).
QStringList PageTexts(const QString& pdf) {
    const TProcessResult r = RunProcess("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QStringList pages = QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
    // split() returns at least one piece even for empty output, so there is something to remove
    // when the tool failed; the result is then an empty list.
    pages.removeLast(); // after the last form feed
    return pages;
}

/// The zero-based pages whose text starts with `heading`.
QList<int> PagesHeaded(const QStringList& pages, const QString& heading) {
    // Matches the beginning of the page, so "Contents (continued)" is found along with "Contents".
    // Add 1 to a result before comparing it with a printed page number.
    QList<int> found;
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p].trimmed().startsWith(heading))
            found << p;
    return found;
}

/// "entry → page number" of the lines with leaders on the given pages ("Title ....... 12").
QMap<QString, int> NumberedEntries(const QStringList& pages, const QList<int>& which) {
    // The title is matched lazily up to its last character before the dots: "Alpha ....... 5"
    // gives "Alpha" and 5. A wrapped title has its leaders on the last line, so that part alone
    // becomes the key. Of two equal keys the later one stays, so the songs in a test need
    // different titles.
    static const QRegularExpression line(QStringLiteral("^\\s*(.*?\\S)\\s*\\.{3,}\\s*(\\d+)\\s*$"));
    QMap<QString, int> entries;
    for (const int p : which)
        for (const QString& text : pages[p].split(QLatin1Char('\n'))) {
            const auto m = line.match(text);
            if (m.hasMatch())
                entries.insert(m.captured(1), m.captured(2).toInt());
        }
    return entries;
}

// Export checks the structure of the file with qpdf on the way, so tests using it cover validity
// too. It writes to one fixed name: anything needed from an earlier export has to be read before
// the next call.
class BookNavigation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Export(const TJson& book, const TBookExportOptions& options = {},
                   const QString& project = QString()) {
        const QString target = FDir.filePath(QStringLiteral("book.pdf"));
        ExportBookPDF(&book, target, DefaultPageProfile(), options, project);
        const TProcessResult check = RunProcess("qpdf", {"--check", target});
        EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
        return target;
    }

    QTemporaryDir FDir;
    TLanguageScope FLanguage{true};
};

TEST_F(BookNavigation, BookmarksOpenTheContentsEverySongAndTheIndex) {
    // Songs of one, three and one pages, one without a title; double-sided, so that blank pages
    // stand between the contents and the first song.
    const TJson book = BookOfSongs({SongOfLines("Alpha", "first", 3),
                                    SongOfLines("  ", "second", 110), SongOfLines("Gamma", "x", 3)},
                                   true);
    for (const bool english : {true, false}) {
        TLanguageScope language(english);
        // qpdf gives the target of a bookmark as a page position counted from 1, so it can be
        // compared with the page list directly.
        const QJsonObject json = QpdfJson(Export(book, {.Index = true}));
        const QJsonArray outline = json[QStringLiteral("outlines")].toArray();
        QStringList titles;
        QList<int> pages;
        for (const auto& item : outline) {
            titles << item.toObject()[QStringLiteral("title")].toString();
            pages << item.toObject()[QStringLiteral("destpageposfrom1")].toInt();
        }
        // Cover, blank, contents, blank, Alpha 5, Untitled 6-9, Gamma 10, index 11.
        if (english)
            EXPECT_EQ(titles, (QStringList{"Contents", "Alpha", "Untitled", "Gamma", "Index"}));
        else
            EXPECT_EQ(titles, (QStringList{"Содержание", "Alpha", "Без названия", "Gamma",
                                           "Алфавитный указатель"}));
        EXPECT_EQ(pages, (QList<int>{3, 5, 6, 10, 11}));
        // /UseOutlines asks a reader to open the document with the bookmark panel showing. The
        // check looks it up in object 1, so it relies on the exporter writing the document catalog
        // first.
        EXPECT_EQ(ObjectValue(json, QStringLiteral("1 0 R"))[QStringLiteral("/PageMode")],
                  QStringLiteral("/UseOutlines"));
    }
}

TEST_F(BookNavigation, EveryContentsLineLinksToItsSongsFirstPage) {
    // A title long enough to wrap gives two lines, both links; 60 songs fill two contents pages.
    std::vector<TJson> songs;
    // Songs 1, 8, 15 and so on have 70 lines and fill more than one page, so page numbers cannot
    // be mistaken for song numbers. Song 2 gets the title that wraps.
    for (int i = 0; i < 60; ++i)
        songs.push_back(SongOfLines(
            i == 1 ? QStringLiteral("A very long title that surely wraps onto a second line of "
                                    "the contents column")
                   : QStringLiteral("Song %1").arg(i + 1),
            QStringLiteral("la"), i % 7 == 0 ? 70 : 3));
    const TJson book = BookOfSongs(std::move(songs));
    const QString pdf = Export(book);
    const QStringList texts = PageTexts(pdf);
    const QList<int> contents = PagesHeaded(texts, QStringLiteral("Contents"));
    ASSERT_GE(contents.size(), 2);
    // Counted from zero: the contents follow the cover of this one-sided book, and the next check
    // asks that their pages have no gap between them.
    EXPECT_EQ(contents.front(), 1);
    EXPECT_EQ(contents.back(), contents.front() + contents.size() - 1);
    const QMap<QString, int> numbers = NumberedEntries(texts, contents);

    const QList<TFoundLink> links = QpdfLinks(QpdfJson(pdf));
    // 59 titles of one line and one title of two lines make 61 links. Fatal, because links[1] and
    // links[2] are read at the end.
    ASSERT_EQ(links.size(), 61);
    QList<int> targets;
    for (const TFoundLink& link : links) {
        EXPECT_TRUE(contents.contains(link.Page));
        // Link targets count from zero, printed page numbers from 1.
        targets << link.Target + 1;
    }
    // In book order, as the contents list them: the long title twice.
    QList<int> expected;
    for (int i = 0; i < 60; ++i) {
        // The long title's number stands on its last line, wherever the title wrapped.
        int page = numbers.value(QStringLiteral("Song %1").arg(i + 1));
        // The long title has no "Song 2" entry, so value() gave 0 above. The search runs for i ==
        // 1 alone and finds the key made from the title's last line.
        for (auto it = numbers.begin(); i == 1 && it != numbers.end(); ++it)
            if (it.key().endsWith(QStringLiteral("contents column")))
                page = it.value();
        ASSERT_GT(page, 0) << i;
        expected << page;
        if (i == 1)
            expected << page;
        // The printed number is the page the song's title is on.
        EXPECT_TRUE(texts[page - 1].trimmed().startsWith(
            i == 1 ? QStringLiteral("A very long") : QStringLiteral("Song %1").arg(i + 1)))
            << i;
    }
    // Comparing whole lists checks the order of the links as well as their targets.
    EXPECT_EQ(targets, expected);
    // The two lines of the long title touch: one tap target.
    EXPECT_DOUBLE_EQ(links[1].Rect[1], links[2].Rect[3]);
}

TEST_F(BookNavigation, IndexNumbersAndLinksAgreeWithTheContents) {
    const TJson book = BookOfSongs({
        SongOfLines("Yesterday", "[F]Yesterday, all my troubles seemed so far away", 3),
        SongOfLines("Кино", "[Am]Тёплое место, но улицы ждут;", 80),
        SongOfLines("Ёлочка", "В [C]лесу родилась ёлочка —", 3),
        SongOfLines("Blackbird", "[G]Blackbird singing in the dead of night", 40),
    });
    // Both exports use the same file name, so the contents pages of the book without an index are
    // counted before the second export replaces it.
    const QString plain = Export(book);
    const int contentsPages = PagesHeaded(PageTexts(plain), QStringLiteral("Contents")).size();
    const QString pdf = Export(book, {.Index = true});
    const QStringList texts = PageTexts(pdf);
    // The index adds a line of its own to the contents, which in this book must not cost another
    // contents page.
    EXPECT_EQ(PagesHeaded(texts, QStringLiteral("Contents")).size(), contentsPages);
    const QList<int> index = PagesHeaded(texts, QStringLiteral("Index"));
    // Counted from zero, the last page: the index follows the songs and fits one page here.
    ASSERT_EQ(index, QList<int>{int(texts.size()) - 1});

    const QMap<QString, int> contents =
        NumberedEntries(texts, PagesHeaded(texts, QStringLiteral("Contents")));
    const QMap<QString, int> listed = NumberedEntries(texts, index);
    // Titles, and first lines that differ from them: chords gone, closing punctuation gone.
    EXPECT_EQ(listed.keys(),
              (QStringList{"Blackbird", "Blackbird singing in the dead of night", "Yesterday",
                           "Yesterday, all my troubles seemed so far away", "Ёлочка",
                           "В лесу родилась ёлочка", "Кино", "Тёплое место, но улицы ждут"}));
    // The contents end with the index's own line and its first page.
    EXPECT_EQ(contents.value("Index"), index[0] + 1);
    EXPECT_GT(texts[PagesHeaded(texts, QStringLiteral("Contents")).last()].indexOf("Index"),
              texts[PagesHeaded(texts, QStringLiteral("Contents")).last()].indexOf("Blackbird"));
    // The index's own line is no song and is left out. value() gives 0 for a missing title, which
    // no page number equals, so an entry absent from the index fails here too.
    for (const QString& title : contents.keys()) {
        if (title == QLatin1String("Index"))
            continue;
        EXPECT_EQ(listed.value(title), contents.value(title)) << title.toStdString();
    }
    // A first line leads to the same page as the title of its song.
    EXPECT_EQ(listed.value("В лесу родилась ёлочка"), contents.value("Ёлочка"));
    EXPECT_EQ(listed.value("Тёплое место, но улицы ждут"), contents.value("Кино"));

    // The printed order: Latin first in English.
    const QString page = texts[index[0]];
    // Positions in the page text stand for the printed order. indexOf gives -1 for text it cannot
    // find, but the list of entries above has already shown that these are present.
    EXPECT_LT(page.indexOf("Yesterday,"), page.indexOf("В лесу"));
    EXPECT_LT(page.indexOf("Blackbird "), page.indexOf("Yesterday"));

    // Every index line links to the page its number shows.
    int indexLinks = 0;
    for (const TFoundLink& link : QpdfLinks(QpdfJson(pdf))) {
        // The contents pages have links too; this test counts those on the index page.
        if (link.Page != index[0])
            continue;
        ++indexLinks;
        EXPECT_TRUE(contents.values().contains(link.Target + 1)) << link.Target;
    }
    // Four songs, listed under both title and first line, give eight.
    EXPECT_EQ(indexLinks, 8);
}

TEST_F(BookNavigation, TheIndexHeadingStaysWithinTheMarginsOnEveryPage) {
    // An inner scope switches to Russian for this test, where the continued heading carries the
    // word "(продолжение)" that the pattern below looks for.
    const TLanguageScope russian(false);
    std::vector<TJson> songs;
    for (int i = 0; i < 40; ++i)
        songs.push_back(
            SongOf(QStringLiteral("Песня %1").arg(i), QStringLiteral("Строка %1").arg(i)));
    const QString pdf = Export(BookOfSongs(std::move(songs)), {.Index = true});
    // With -bbox pdftotext writes the box of each word in points, so the right edge of a heading
    // can be measured without rendering the page.
    const TProcessResult r = RunProcess("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_EQ(r.ExitCode, 0);
    const TPdfPageProfile profile = DefaultPageProfile();
    // The right edge of the text area in points. A 148 mm page with a 12 mm margin would give 136
    // / 25.4 * 72 = 385.5.
    const double right = (profile.WidthMM - profile.RightMarginMM) / 25.4 * 72;
    static const QRegularExpression word(
        QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>\\(продолжение\\)<"));
    int continued = 0;
    // The call to it.next() inside the check is what moves the loop on; without it the loop would
    // not end.
    for (auto it = word.globalMatch(QString::fromUtf8(r.Out)); it.hasNext();) {
        ++continued;
        EXPECT_LE(it.next().captured(1).toDouble(), right + 0.5);
    }
    // Guards against a pattern that matches nothing, in which case the loop would have checked no
    // heading at all.
    EXPECT_GE(continued, 2); // the contents and the index both continue
}

TEST_F(BookNavigation, IndexOrderFollowsTheInterfaceLanguage) {
    const QStringList titles = {"яблоко", "Apple",     "«Кино»", "ёжик",     "Ель",
                                "10 лет", "2 друга",   "banana", "...и всё", "Елка",
                                "Über",   "\"Zebra\"", "ЕЛИ",    "Ω omega",  "жук"};
    std::vector<TJson> songs;
    // Without lyrics there is no first line to list, so a song gives just its title and the order
    // is easy to read.
    for (const QString& title : titles)
        songs.push_back(SongOf(title, QString()));
    const TJson book = BookOfSongs(std::move(songs));
    // Builds the entries anew on each call, so the order follows the language scope that is active
    // at that moment.
    const auto order = [&] {
        QStringList shown;
        for (const TContentsEntry& entry : AlphabeticalIndexEntries(book))
            shown << entry.Caption;
        return shown;
    };
    {
        TLanguageScope russian(false);
        // Numbers and punctuation, then Cyrillic (ё with е, any case), then Latin, then the rest;
        // opening quotation marks are not letters of the title.
        EXPECT_EQ(order(), (QStringList{"...и всё", "2 друга", "10 лет", "ёжик", "ЕЛИ", "Елка",
                                        "Ель", "жук", "«Кино»", "яблоко", "Apple", "banana", "Über",
                                        "\"Zebra\"", "Ω omega"}));
    }
    {
        TLanguageScope english(true);
        // English swaps the Latin and Cyrillic groups and changes nothing inside them; numbers
        // stay first and Greek last.
        EXPECT_EQ(order(), (QStringList{"...и всё", "2 друга", "10 лет", "Apple", "banana", "Über",
                                        "\"Zebra\"", "ёжик", "ЕЛИ", "Елка", "Ель", "жук", "«Кино»",
                                        "яблоко", "Ω omega"}));
    }
}

TEST(BookIndex, FirstLineIsTheFirstSungLineTrimmed) {
    const struct {
        const char* Lyrics;
        const char* Line;
    } cases[] = {
        {"[Am]Гори, гори, [E7]моя звезда,\r\nЗвезда любви", "Гори, гори, моя звезда"},
        {"\r\n  \r\n[Am] [Dm]\r\n  Tabs\there ;:—– ", "Tabs  here"},
        {"Ends with a dash –", "Ends with a dash"},
        {"Keeps the full stop.", "Keeps the full stop."},
        {"\\[x] literal", "[x] literal"},
        {"", ""},
        {"[Am]\r\n[C]", ""},
        // Notes to the player are no first line; a label before the words is dropped.
        {"Припев:\r\n[Am]Ой, то не вечер", "Ой, то не вечер"},
        {"Припев: [Am]Ой, то не [E]вечер,", "Ой, то не вечер"},
        {"Intro: [Am] [G]\r\nVerse 2\r\nFirst line", "First line"},
        {"(Припев)\r\nx2\r\n||: :||\r\ne|--0--3--|\r\nReal line", "Real line"},
        {":Am G (E7)\r\nWords", "Words"},
        {"Solo\r\nСоло 2.", ""},
        {"A day in the life", "A day in the life"},
        {"Am I blue", "Am I blue"},
        // Strumming patterns and chord charts are notes to the player too.
        {"Схема боя: (↓↑*↑)(↓↑*)\r\nAm Em - 3 раза\r\nВ траве сидел кузнечик",
         "В траве сидел кузнечик"},
        {"Бой: ↓ ↓↑ x ↑\r\n↓ ↓ ↑ ↑ ↓ ↑\r\nStrumming: D DU UDU\r\nWords", "Words"},
        {"Intro: G D Em C x2\r\nG | D | Em > 2 раза\r\nAm C (х2)\r\nWords", "Words"},
        {"Пой со мной 2 раза", "Пой со мной 2 раза"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexFirstLine(QString::fromUtf8(c.Lyrics)), QString::fromUtf8(c.Line))
            << c.Lyrics;
}

TEST(BookIndex, AFirstLineThatRepeatsTheTitleIsListedOnce) {
    TLanguageScope russian(false);
    // "yesterday," equals the title once case and the closing comma are set aside, and "елка"
    // equals "Ёлка" because ё and е count as one letter. Only the third song has a first line of
    // its own, so three songs give four entries.
    const TJson book = BookOfSongs({SongOf("Yesterday", "[F]yesterday,\r\nall my troubles"),
                                    SongOf("Ёлка", "елка"), SongOf("Other", "Different line")});
    QStringList shown;
    // The star marks entries set in italics, which here is the first line and none of the titles.
    // Titles and first lines are sorted together, so "Different line" comes before its own title
    // "Other".
    for (const TContentsEntry& entry : AlphabeticalIndexEntries(book))
        shown << entry.Caption + (entry.Italic ? "*" : "");
    EXPECT_EQ(shown, (QStringList{"Ёлка", "Different line*", "Other", "Yesterday"}));
}

TEST_F(BookNavigation, BookletCarriesTheIndexAndTheTitleButNoBookmarksOrLinks) {
    TJson book = BookOfSongs({SongOfLines("Song", "la la", 3)});
    SetMember(BookCover(book), "title", QStringLiteral("  Песни у костра "));
    // The options passed to Export ask just for a booklet, so the index can come only from this
    // setting in the book.
    SetCoverAlphabeticalIndex(BookCover(book), true); // from the project, not the command
    const QString pdf = Export(book, {.Booklet = true});
    const QJsonObject json = QpdfJson(pdf);
    // A side of a booklet sheet holds two book pages, placed for folding and not for reading, so
    // page targets are left out.
    EXPECT_TRUE(json[QStringLiteral("outlines")].toArray().isEmpty());
    EXPECT_TRUE(QpdfLinks(json).isEmpty());
    // The "u:" in front is how qpdf's JSON marks a Unicode text string; the title itself has lost
    // its outer spaces.
    EXPECT_EQ(QpdfInfo(json)[QStringLiteral("/Title")].toString(),
              QStringLiteral("u:Песни у костра"));
    // Joins the sides, as the index shares one with another book page and does not begin the text
    // there.
    const QString text = PageTexts(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Index"))) << text.toStdString();
    EXPECT_EQ(PageTexts(pdf).size(), 2); // cover, contents, song, index: one A4 sheet
}

TEST_F(BookNavigation, TitleIsTheCoverTitleElseTheProjectName) {
    // A cover title wins over the project and is trimmed. A title of spaces counts as none, and
    // the project's file name is used without folder and extension: "/home/me/Campfire 2024.cbk"
    // gives "Campfire 2024". With neither, the /Title entry is absent altogether, not present and
    // empty.
    const struct {
        const char* CoverTitle;
        const char* Project;
        const char* Title; // nullptr: no title
    } cases[] = {
        {"  My songs  ", "/x/ignored.cbk", "u:My songs"},
        {"   ", "/home/me/Campfire 2024.cbk", "u:Campfire 2024"},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        TJson book = BookOfSongs({SongOfLines("Song", "la", 2)});
        SetMember(BookCover(book), "title", QString::fromUtf8(c.CoverTitle));
        const QJsonObject info = QpdfInfo(QpdfJson(Export(book, {}, QString::fromUtf8(c.Project))));
        if (c.Title)
            EXPECT_EQ(info[QStringLiteral("/Title")].toString(), QString::fromUtf8(c.Title));
        else
            EXPECT_FALSE(info.contains(QStringLiteral("/Title")));
        // The version macro joins the text at compile time, so the expected value follows a new
        // version by itself.
        EXPECT_EQ(info[QStringLiteral("/Creator")].toString(),
                  QStringLiteral("u:Cantiloom " CANTILOOM_VERSION));
    }
}

TEST_F(BookNavigation, SongPdfCarriesTheSongTitle) {
    const QString target = FDir.filePath(QStringLiteral("song.pdf"));
    // A single song has no cover, so its own title, trimmed, becomes the document title; the
    // creator entry is the same as in a book.
    ExportSongPDF(SongOfLines(" Ёлочка ", "la", 3), target, DefaultPageProfile());
    const QJsonObject json = QpdfJson(target);
    EXPECT_EQ(QpdfInfo(json)[QStringLiteral("/Title")].toString(), QStringLiteral("u:Ёлочка"));
    EXPECT_EQ(QpdfInfo(json)[QStringLiteral("/Creator")].toString(),
              QStringLiteral("u:Cantiloom " CANTILOOM_VERSION));
    // A song on its own gets no bookmarks, in contrast to a book exported page by page.
    EXPECT_TRUE(json[QStringLiteral("outlines")].toArray().isEmpty());
}

} // namespace
