// Finding songs by a piece of their title, authors or lyrics.
#include "project/SongSearch.h"
#include "project/SongbookProject.h"

#include <gtest/gtest.h>

#include <functional>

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

TJson BookOf(std::initializer_list<TJson> songs) {
    TJson book = NewBook();
    BookSongs(book) = TJson::array();
    for (const TJson& song : songs)
        BookSongs(book).push_back(song);
    return book;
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
    const TJson book =
        BookOf({Song("Ёлочка", "Р. Кудашева", "Л. Бекман", "В [Am]лесу родилась ёлочка"),
                Song("Yesterday", "Lennon", "McCartney", "[F]Yesterday, all my [Em]troubles"),
                Song("Кино", "Цой", "old composer", "Группа [Am]крови", true)});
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

// The cache folds again only what changed, but must never answer with a song's old text.
TEST(SongSearch, CachedTextsFollowEveryChangeOfTheBook) {
    // The last two songs have the same members.
    TJson book = BookOf({Song("Один", "", "", "[Am]раз"), Song("Два", "", "", "[C]два"),
                         Song("Два", "", "", "[C]два")});
    TSongSearchCache cache;
    cache.Update(book);
    EXPECT_EQ(cache.Texts(), BookSearchTexts(book));

    const std::function<void(TJson&)> changes[] = {
        [](TJson& s) { SetMember(s[1], "lyrics", "новые слова"); },
        [](TJson& s) { std::swap(s[0], s[2]); },
        [](TJson& s) { s.erase(s.begin()); },
        [](TJson& s) { s.push_back(Song("Три", "Автор", "Композитор", "три", true)); },
        [](TJson& s) { s.back()["sameAuthor"] = false; },  // the composer counts again
        [](TJson& s) { SetMember(s[0], "title", "1:x"); }, // a key built from the parts
        [](TJson& s) { s[0]["title"] = 7; },               // a number read as its text
        [](TJson& s) { s = TJson::array(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i](BookSongs(book));
        cache.Update(book);
        EXPECT_EQ(cache.Texts(), BookSearchTexts(book)) << "change " << i;
    }
}

} // namespace
