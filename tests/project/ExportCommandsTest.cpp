/*
 * Checks the parts of an export that surround the drawing: the proposed file name, the copy of the
 * book that is exported, and the text listing the warnings. Names start from a title, which is
 * cleaned, shortened to a byte limit and replaced by a fallback if nothing is left; the booklet
 * suffix and the extension come after that. BookForExport puts the item in the editor into a copy,
 * so the stored book is compared before and after.
 */
#include "project/ExportCommands.h"

#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DefaultExportName, MakesATitleAFileName) {
    struct TCase {
        QString Title;
        QString Expected;
    };
    // Blanks, dots and control characters at the end are dropped, while forbidden or control
    // characters inside become underscores: the tab in "Tab here" turns into one, the two control
    // characters closing that title vanish. A leading dot stays. The fallback needs an empty
    // result, so "?" gives "_".
    const TCase cases[] = {
        {"Song one", "Song one"},
        {"  \t Песня у костра \r\n", "Песня у костра"},
        {"A/B:C?D\"E*F<G>H\\I|J", "A_B_C_D_E_F_G_H_I_J"},
        {QStringLiteral("Tab\there") + QChar(1) + QChar(31), "Tab_here"},
        {QStringLiteral("In") + QChar(1) + QStringLiteral("side"), "In_side"},
        {"Wait...", "Wait"},
        {"Wait . . .", "Wait"},
        {"...", "Song"},
        {" . . ", "Song"},
        {"", "Song"},
        {"?", "_"},
        {"Сверхъестественное", "Сверхъестественное"},
        {"Emoji 🎸", "Emoji 🎸"},
        {".hidden", ".hidden"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DefaultExportName(c.Title, "Song"), c.Expected) << c.Title.toStdString();
}

TEST(DefaultExportName, LongTitlesAreCutToANameTheFileSystemTakes) {
    // The temporary name written first ("." + GUID + ".tmp") must fit the 255-byte limit too.
    struct TCase {
        QString Title;
        int LeastBytes; // cut no shorter than needed
    };
    // The name may take 255 - 43 - 4 = 208 bytes, which is 104 of the two-byte Ж. The third title
    // is cut among its blanks, and trimming them leaves 150. In the last, 1 + 51 * 4 = 205 bytes
    // still fit.
    const TCase cases[] = {
        {QString(300, QChar(u'Ж')), 200},
        {QString(300, QLatin1Char('a')), 200},
        {QString(150, QLatin1Char('a')) + QString(100, QLatin1Char(' ')) + "end", 150},
        {QStringLiteral("x") + QStringLiteral("🎸").repeated(120), 197},
    };
    for (const TCase& c : cases) {
        const QString name = DefaultExportName(c.Title, "Song");
        // The 4 bytes are for the extension with its dot, the 43 for what the temporary name adds.
        EXPECT_LE(name.toUtf8().size() + 4 + 43, 255) << c.Title.size();
        EXPECT_GE(name.toUtf8().size(), c.LeastBytes) << c.Title.size();
        EXPECT_TRUE(c.Title.startsWith(name));
        EXPECT_FALSE(name.back().isHighSurrogate()) << "no half characters";
        EXPECT_FALSE(name.endsWith(QLatin1Char(' ')));
    }
}

TEST(ExportFileNames, SongAndBookProposals) {
    EXPECT_EQ(SongExportFileName("Wait...", "pdf"), "Wait.pdf");
    EXPECT_EQ(SongExportFileName("  ", "png"), "Song.png");
    EXPECT_EQ(SongExportFileName("Дом: лето", "png"), "Дом_ лето.png");

    struct TCase {
        QString Title;
        QString Project;
        QString Expected;
    };
    // The title is tried first, then the project's file name without its last extension, then
    // "Songbook". "....cbk" leaves three dots, which are stripped to nothing.
    const TCase cases[] = {
        {"Песни двора", "/home/u/book.cbk", "Песни двора.pdf"},
        {"  ", "/home/u/My songs.v2.cbk", "My songs.v2.pdf"},
        {"", "", "Songbook.pdf"},
        {"", "/home/u/....cbk", "Songbook.pdf"},
        {"A|B?", "", "A_B_.pdf"},
        {" Title. ", "/x/y.cbk", "Title.pdf"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BookExportFileName(c.Title, c.Project), c.Expected) << c.Title.toStdString();
}

TEST(ExportFileNames, BookletNameSaysSoInTheInterfaceLanguage) {
    {
        TLanguageScope english(true);
        EXPECT_EQ(BookExportFileName("Песни двора", "", true), "Песни двора (booklet).pdf");
        EXPECT_EQ(BookExportFileName("", "", true), "Songbook (booklet).pdf");
        EXPECT_EQ(BookExportFileName("Wait...", "", true), "Wait (booklet).pdf")
            << "the title's trailing dots go before the suffix is added";
    }
    TLanguageScope russian(false);
    EXPECT_EQ(BookExportFileName("Песни двора", "", true), "Песни двора (брошюра).pdf");
    EXPECT_EQ(BookExportFileName("Песни двора", "", false), "Песни двора.pdf");
    // The suffix and extension take 21 bytes in UTF-8 and the temporary name 43, which leaves the
    // title 191 bytes, or 95 of these two-byte letters.
    const QString longName = BookExportFileName(QString(300, QChar(u'ж')), "", true);
    EXPECT_TRUE(longName.endsWith(" (брошюра).pdf")) << "the suffix survives a long title";
    EXPECT_LE(longName.toUtf8().size() + 43, 255) << "room for the temporary name";
}

namespace {

TJson BookWithSongs(int count) {
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    // Drops whatever songs a new book starts with, so that it holds exactly count of them; songs
    // is a reference, so the book itself changes.
    songs = TJson::array();
    for (int i = 0; i < count; ++i) {
        TJson song = NewSong();
        SetMember(song, "title", QStringLiteral("Song %1").arg(i + 1));
        songs.push_back(std::move(song));
    }
    SetMember(BookCover(book), "title", "Stored title");
    return book;
}

QStringList Titles(const TJson& book) {
    QStringList titles;
    for (const TJson& song : BookSongs(book))
        titles << ReadStr(song, "title");
    return titles;
}

} // namespace

TEST(BookForExport, TakesTheEditorsItemAndLeavesTheBookAlone) {
    const TJson book = BookWithSongs(3);
    // The text taken here is compared again after all cases, which would reveal a change made
    // through a shared part of the book.
    const std::string stored = JsonText(book);

    TJson editedSong = NewSong();
    SetMember(editedSong, "title", "Edited");
    struct TCase {
        int Current;
        TJson Item;
        QString CoverTitle;
        QStringList Titles;
    };
    TJson editedCover = BookCover(book);
    SetMember(editedCover, "title", "Edited cover");
    // Current is -1 for the cover and otherwise the index of a song. Index 3 is one past the last
    // song, so the item is ignored and the copy equals the book.
    const TCase cases[] = {
        {-1, editedCover, "Edited cover", {"Song 1", "Song 2", "Song 3"}},
        {0, editedSong, "Stored title", {"Edited", "Song 2", "Song 3"}},
        {2, editedSong, "Stored title", {"Song 1", "Song 2", "Edited"}},
        {3, editedSong, "Stored title", {"Song 1", "Song 2", "Song 3"}},
    };
    for (const TCase& c : cases) {
        const TJson copy = BookForExport(book, c.Current, c.Item);
        EXPECT_EQ(ReadStr(BookCover(copy), "title"), c.CoverTitle) << c.Current;
        EXPECT_EQ(Titles(copy), c.Titles) << c.Current;
        // The members stay in their stored order, so the copy writes like the book.
        std::vector<std::string> keys, copyKeys;
        for (auto it = book.begin(); it != book.end(); ++it)
            keys.push_back(it.key());
        for (auto it = copy.begin(); it != copy.end(); ++it)
            copyKeys.push_back(it.key());
        // SetMember moves a replaced member to the end, so a copy that exchanged its cover that
        // way could fail here.
        EXPECT_EQ(copyKeys, keys) << c.Current;
    }
    EXPECT_EQ(JsonText(book), stored) << "the stored book is untouched";
}

TEST(ExportWarningsText, ListsAtMostTenPlacesThenHowManyMore) {
    QStringList warnings;
    for (int i = 1; i <= 12; ++i)
        warnings << QStringLiteral("place %1").arg(i);
    // Ten warnings are listed whole without a closing line; the eleventh brings it in, counting
    // what was left out: 11 - 10 = 1.
    const struct {
        int Count;
        bool English;
        QString Text;
    } cases[] = {
        {1, true, "place 1"},
        {10, true, warnings.mid(0, 10).join('\n')},
        {11, true, warnings.mid(0, 10).join('\n') + "\n…and 1 more"},
        {12, false, warnings.mid(0, 10).join('\n') + "\n…и ещё 2"},
    };
    for (const auto& c : cases) {
        const TLanguageScope language(c.English);
        EXPECT_EQ(ExportWarningsText(warnings.mid(0, c.Count)), c.Text) << c.Count;
    }
}
