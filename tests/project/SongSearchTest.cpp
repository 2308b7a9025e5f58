// Finding songs by a piece of their title, authors or lyrics.
#include "project/SongSearch.h"
#include "project/SongbookProject.h"

#include <gtest/gtest.h>

namespace {

TJson Song(const char* title, const char* authors, const char* composer, const char* lyrics,
           bool sameAuthor = false) {
    TJson song = NewSong();
    SetMember(song, "title", QString::fromUtf8(title));
    SetMember(song, "authors", QString::fromUtf8(authors));
    SetMember(song, "composer", QString::fromUtf8(composer));
    SetMember(song, "lyrics", QString::fromUtf8(lyrics));
    song["sameAuthor"] = sameAuthor;
    return song;
}

TEST(SongSearch, LyricsLoseTheirChordMarksButKeepEscapedBrackets) {
    const struct {
        const char* Lyrics;
        const char* Sung;
    } cases[] = {
        {"[Am]Ёлка [Dm]в лесу", "Ёлка в лесу"},
        {"Го[C]ри, го[G7]ри", "Гори, гори"},
        {"\\[x] \\[Am]", "[x] [Am]"},
        {"open [bracket\r\n[E]next", "open [bracket\r\nnext"},
        {"[Am][C]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LyricsWithoutChords(QString::fromUtf8(c.Lyrics)), QString::fromUtf8(c.Sung))
            << c.Lyrics;
}

TEST(SongSearch, FilterMatchesTitleAuthorsAndLyricsIgnoringCaseChordsAndYo) {
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    songs.push_back(Song("Ёлочка", "Р. Кудашева", "Л. Бекман", "В [Am]лесу родилась ёлочка"));
    songs.push_back(Song("Yesterday", "Lennon", "McCartney", "[F]Yesterday, all my [Em]troubles"));
    songs.push_back(Song("Кино", "Цой", "old composer", "Группа [Am]крови", true));
    const std::vector<QString> texts = BookSearchTexts(book);
    const struct {
        const char* Query;
        std::vector<int> Found;
    } cases[] = {
        {"", {0, 1, 2}},
        {"   ", {0, 1, 2}},
        {"елочка", {0}},          // "ё" as "е"
        {"ЁЛОЧКА", {0}},          // any case
        {"  бекман ", {0}},       // the composer; the query is trimmed
        {"lennon", {1}},          // the lyricist
        {"troubles", {1}},        // the lyrics
        {"all my troubles", {1}}, // a chord between the words does not split them
        {"Am", {}},               // chords are not text
        {"group", {}},
        {"old composer", {}}, // one author for words and music: the composer is not shown
        {"па кр", {2}},
        {"y", {1}}, // the Cyrillic "у" of "Группа" is another letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchingSongs(texts, QString::fromUtf8(c.Query)), c.Found) << c.Query;
}

TEST(SongSearch, AMatchNeverSpansTwoFields) {
    const QString text = SongSearchText(Song("Title", "Author", "", "lyrics"));
    EXPECT_EQ(MatchingSongs({text}, QStringLiteral("title author")), std::vector<int>{});
    EXPECT_EQ(MatchingSongs({text}, QStringLiteral("titleauthor")), std::vector<int>{});
}

} // namespace
