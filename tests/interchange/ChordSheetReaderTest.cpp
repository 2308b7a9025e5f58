/*
 * Feeds small plain-text song sheets to ReadChordSheet and compares the JSON song it returns with
 * the expected title, credits, key, capo and lyrics. A case passes the sheet and a fallback name,
 * checks that exactly one song came back, and then reads that song's members through the project
 * accessors. The expected lyrics carry chords as bracketed marks at the column where the sheet had
 * them, with lines joined by CRLF although the input uses LF. The cases share no state, so a new
 * one can go anywhere in its table.
 */
#include "interchange/ChordSheetReader.h"
#include "music/LyricText.h"
#include "project/SongbookProject.h"

#include <gtest/gtest.h>

// The main rule is column arithmetic: a chord is put before the lyric character that stands in the
// chord's own column. In the first case Dm starts at column 8, which is the third letter of the
// second word, so the mark splits that word. The other cases fix what counts as a chord line,
// which lines may be paired with it, and when the first line is a title instead of lyrics.
TEST(ReadChordSheet, PutsChordsOverLyricsIntoTheLine) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Title;
        const char* Lyrics;
        // Major keys count semitones from C (C 0, D 2, G 7) and minor keys lie 12 higher, so Em is
        // 4 + 12 = 16 and Am is 9 + 12 = 21. In these cases the key agrees with the first chord of
        // the sheet, and a sheet without chords gives 21.
        int Key;
        const char* Notation;
    };
    // When a chord lies beyond the lyrics, the line is padded to its column: F is at column 10 and
    // "la la" ends at 5, so five spaces come before the mark. Tabs are expanded first: in
    // "\tAm\tC" Am lands at 8 and ends at 10, and the next stop puts C at 16. A chord line with no
    // lyrics under it keeps its spacing by turning the width of a chord name into spaces, so "Am
    // C" gets four between the marks. A combining stress mark takes no column of its own, yet
    // stays with its vowel.
    const TCase cases[] = {
        {"chords over lyrics", "Am      Dm\nТекст песни с аккордами\n", "sheet",
         "[Am]Текст пе[Dm]сни с аккордами", 21, "B/Bb"},
        {"chords beyond the lyric line", "C   G     F\nla la\n", "sheet", "[C]la l[G]a     [F]", 0,
         "B/Bb"},
        {"a chord line alone becomes a line of marks", "Am  C\n\nla\nE7\n", "sheet",
         "[Am]    [C]\r\n\r\nla\r\n[E7]", 21, "B/Bb"},
        {"two chord lines in a row", "Am\nE\nla\n", "sheet", "[Am]\r\n[E]la", 21, "B/Bb"},
        {"tabs expand to eight columns", "\tAm\tC\nabcdefghijklmnopq\n", "sheet",
         "abcdefgh[Am]ijklmnop[C]q", 21, "B/Bb"},
        {"tab after text", "ab\tc\nAm\tC\nabcdefghij\n", "sheet", "ab      c\r\n[Am]abcdefgh[C]ij",
         21, "B/Bb"},
        {"heading and blank line give the title", "My Song\n\nEm  G\nla la la\n", "My Song",
         "[Em]la l[G]a la", 16, "B/Bb"},
        {"heading without blank line is lyrics", "My Song\nEm\nla\n", "sheet", "My Song\r\n[Em]la",
         16, "B/Bb"},
        {"a chord line is never the title", "Am\n\nla\n", "sheet", "[Am]\r\n\r\nla", 21, "B/Bb"},
        {"H means H/B", "Em   H7\nla la la\n", "sheet", "[Em]la la[H7] la", 16, "H/B"},
        {"bars dropped, repeats kept after the lyrics", "| Am | C | x2\nla la la la la la\n",
         "sheet", "la[Am] la l[C]a la la la x2", 21, "B/Bb"},
        {"repeats on a line of marks stay in place", "G D x2  N.C.\n\nla\n", "sheet",
         "[G]  [D]  x2  N.C.\r\n\r\nla", 7, "B/Bb"},
        {"section labels lose their brackets", "[Chorus]\nD  A\nla la\n[Am]\n", "sheet",
         "Chorus\r\n[D]la [A]la\r\n[Am]", 2, "B/Bb"},
        {"words that only look like chords", "A man\nAm I\nEm\n", "sheet", "A man\r\nAm I\r\n[Em]",
         16, "B/Bb"},
        {"no chords at all", "just words\nand more\n", "sheet", "just words\r\nand more", 21,
         "B/Bb"},
        {"a heading alone", "Only a heading\n\n", "Only a heading", "", 21, "B/Bb"},
        {"stress marks take no column", "  Am  Dm\nза\u0301мок на\u0301 горе\n", "sheet",
         "за\u0301[Am]мок [Dm]на\u0301 горе", 21, "B/Bb"},
        {"a chord over the end of a line with a stress mark", "Em    G\nпо\u0301ле\n", "sheet",
         "[Em]по\u0301ле  [G]", 16, "B/Bb"},
        {"slash chords and optional chords", "D/F#  (E7)\nla la la la\n", "sheet",
         "[D/F#]la la [(E7)]la la", 2, "B/Bb"},
        {"a section label is no title", "Вступление:\n\nAm  C\nla la\n", "sheet",
         "Вступление:\r\n\r\n[Am]la l[C]a", 21, "B/Bb"},
        {"nor a numbered label with chords", "Chorus 2: Am C\n\nla\n", "sheet",
         "Chorus 2: [Am]   [C]\r\n\r\nla", 21, "B/Bb"},
        {"nor a remark in parentheses", "(slowly)\n\nla\n", "sheet", "(slowly)\r\n\r\nla", 21,
         "B/Bb"},
        {"nor a tab staff", "e|--0--3--|\n\nla\n", "sheet", "e|--0--3--|\r\n\r\nla", 21, "B/Bb"},
        {"chords after a label become marks", "Проигрыш: Am  Dm\nla\n", "sheet",
         "Проигрыш: [Am]    [Dm]\r\nla", 21, "B/Bb"},
        {"a chord line stays apart from the label under it", "Am  C\nПрипев:\nla la\n", "sheet",
         "[Am]    [C]\r\nПрипев:\r\nla la", 21, "B/Bb"},
        {"a chord line over a tab staff stays a line of chords",
         "Am      C\ne|--0-----3--|\nB|--1-----0--|\n", "sheet",
         "[Am]        [C]\r\ne|--0-----3--|\r\nB|--1-----0--|", 21, "B/Bb"},
        {"brackets under chords stay text", "Am     C\nla [la] la\n", "sheet",
         "[Am]la \\[la][C] la", 21, "B/Bb"},
        {"inline chords of a line without a chord line stay", "I see [D]trees [F#m]green\n",
         "sheet", "I see [D]trees [F#m]green", 2, "B/Bb"},
    };
    for (const TCase& c : cases) {
        // The second argument is the name the song takes when the text offers no heading, which is
        // why so many rows expect "sheet" as the title.
        const TSongImport r = ReadChordSheet(QString::fromUtf8(c.Text), QStringLiteral("sheet"));
        // ASSERT stops the test here, because the lines below index Songs[0] and must not run on
        // an empty list.
        ASSERT_EQ(r.Songs.size(), 1u) << c.Name;
        const TJson& song = r.Songs[0];
        EXPECT_EQ(ReadStr(song, "title"), QString::fromUtf8(c.Title)) << c.Name;
        EXPECT_EQ(ReadStr(song, "lyrics"), QString::fromUtf8(c.Lyrics))
            << c.Name << ": " << ReadStr(song, "lyrics").toStdString();
        // The sheet has no field for key or notation, so both are worked out from its text: the H7
        // in one row is what turns the notation into H/B.
        EXPECT_EQ(SongKeyIndex(song), c.Key) << c.Name;
        EXPECT_EQ(SongNotation(song), QString::fromUtf8(c.Notation)) << c.Name;
    }
}

// The same sheet is read with a different line in the middle. An accepted line sets the capo and
// vanishes from the lyrics; a refused one leaves the capo at 0 and stays as sung text, so no words
// are lost either way.
TEST(ReadChordSheet, ACapoLineSetsTheCapoAndLeavesTheLyrics) {
    // The fret may be an Arabic or Roman number from 1 to 12, with an optional colon, dash,
    // preposition, ordinal ending or word for fret, in any letter case. The whole line has to fit
    // that pattern: "Capo 3 and a half" has a good number but trailing words, "My capo 3" has a
    // leading one, and IIII is not a valid Roman numeral.
    const std::pair<const char*, int> lines[] = {
        {"Capo 3", 3},
        {"Capo: 3", 3},
        {"capo 2 fret", 2},
        {"Capo on 4", 4},
        {"Capo: 3rd fret", 3},
        {"CAPO 1st fret.", 1},
        {"Capo at 12th fret", 12},
        {"Capo IV", 4},
        {"Capo: xii", 12},
        {"  Capo - 5  ", 5},
        {"Каподастр 2", 2},
        {"Каподастр: 2 лад", 2},
        {"каподастр на 5 ладу", 5},
        {"Каподастр на 2-м ладу", 2},
        {"Каподастр: 3-й лад", 3},
        {"КАПОДАСТР: VII ЛАД", 7},
        // Anything else is a lyric line.
        {"Capo 13", 0},
        {"Capo 0", 0},
        {"Capo IIII", 0},
        {"Capo 3 and a half", 0},
        {"My capo 3", 0},
        {"Capo", 0},
    };
    for (const auto& [line, fret] : lines) {
        // The heading and its blank line come first so that the tested line is never a candidate
        // for the title, and the chord line after it shows that pairing still works once the capo
        // line is taken out.
        const QString text =
            QStringLiteral("Song\n\n%1\nAm C\nla la\n").arg(QString::fromUtf8(line));
        const TSongImport r = ReadChordSheet(text, QStringLiteral("sheet"));
        ASSERT_EQ(r.Songs.size(), 1u) << line;
        const TJson& song = r.Songs[0];
        EXPECT_EQ(SongCapo(song), fret) << line;
        EXPECT_EQ(ReadStr(song, "title"), "Song") << line;
        const QString lyrics = ReadStr(song, "lyrics");
        // Fret 0 marks the refused lines. For those the original line must come back unchanged
        // above the lyrics, while an accepted line leaves neither text nor an empty line behind.
        EXPECT_EQ(lyrics, fret > 0 ? QStringLiteral("[Am]la [C]la")
                                   : QString::fromUtf8(line) + QStringLiteral("\r\n[Am]la [C]la"))
            << line;
    }
    // A capo line is never the title, and only the first one is taken.
    const TSongImport r =
        ReadChordSheet(QStringLiteral("Capo 2\n\nAm\nla\nCapo 4\n"), QStringLiteral("sheet"));
    ASSERT_EQ(r.Songs.size(), 1u);
    // With the capo line at the top followed by a blank line, the layout is that of a heading, yet
    // the title falls back to the given name.
    EXPECT_EQ(ReadStr(r.Songs[0], "title"), "sheet");
    EXPECT_EQ(SongCapo(r.Songs[0]), 2);
    // The blank line after the first capo line goes with it, so the lyrics open with the chord.
    // The later capo line no longer has any effect on the fret and is kept as text.
    EXPECT_EQ(ReadStr(r.Songs[0], "lyrics"), "[Am]la\r\nCapo 4");
}

// The capo line is looked through when deciding whether the first line is a heading: what counts
// is the blank line that follows the pair.
TEST(ReadChordSheet, AHeadingWithTheCapoUnderItStillNamesTheSong) {
    struct TCase {
        const char* Text;
        const char* Title;
        int Capo;
        const char* Lyrics;
    };
    // In the last row the first capo line is taken out, but the second one then stands between the
    // heading and the blank line. The first line therefore loses its role as title, and both it
    // and "Capo 4" end up in the lyrics with the blank line kept.
    const TCase cases[] = {
        {"Road Home\nCapo 2\n\nAm C\nla la\n", "Road Home", 2, "[Am]la [C]la"},
        {"Дорога\nКаподастр: 3 лад\n\nAm\nла\n", "Дорога", 3, "[Am]ла"},
        // Without the blank line the heading is a lyric line, as before.
        {"Road Home\nCapo 2\nAm C\nla la\n", "sheet", 2, "Road Home\r\n[Am]la [C]la"},
        // A second capo line is not part of the heading.
        {"Road Home\nCapo 2\nCapo 4\n\nAm\nla\n", "sheet", 2, "Road Home\r\nCapo 4\r\n\r\n[Am]la"},
    };
    for (const TCase& c : cases) {
        const TSongImport r = ReadChordSheet(QString::fromUtf8(c.Text), QStringLiteral("sheet"));
        ASSERT_EQ(r.Songs.size(), 1u) << c.Text;
        EXPECT_EQ(ReadStr(r.Songs[0], "title"), QString::fromUtf8(c.Title)) << c.Text;
        EXPECT_EQ(SongCapo(r.Songs[0]), c.Capo) << c.Text;
        EXPECT_EQ(ReadStr(r.Songs[0], "lyrics"), QString::fromUtf8(c.Lyrics)) << c.Text;
    }
}

// Covers the two ends of the size range: text that holds nothing but white space, and lines far
// longer than a real song has.
TEST(ReadChordSheet, EmptyTextGivesNoSongAndHugeLinesAreBounded) {
    // Spaces and tabs alone count as blank, and the result is an empty list, not one song named
    // after the fallback.
    EXPECT_TRUE(ReadChordSheet(QStringLiteral("\n \n\t\n"), QStringLiteral("x")).Songs.empty());
    // The loop builds a chord line of 500,000 characters with 200,000 chord names, set over a
    // lyric line of 1,048,576 letters. The work of placing marks has to stay close to linear in
    // the line length, or this test would become very slow.
    QString chords;
    for (int i = 0; i < 100000; ++i)
        chords += QLatin1String("Am C ");
    const TSongImport r =
        ReadChordSheet(chords + u'\n' + QString(1 << 20, u'a'), QStringLiteral("x"));
    ASSERT_EQ(r.Songs.size(), 1u);
    // The marks are added to the lyric letters, so the result must be longer than the lyric line
    // alone.
    EXPECT_GT(ReadStr(r.Songs[0], "lyrics").size(), 1 << 20);
    // A tab at a column that is a multiple of 8 grows to eight spaces, and here that holds for
    // each tab in turn, which gives exactly eight times the length.
    EXPECT_EQ(ExpandTabs(QString(1 << 20, u'\t')).size(), 8 << 20);
}

// The lines between the title and the first blank line may be credits, an artist or a capo. They
// are taken out of the lyrics when they are recognised; one line that reads like a sentence makes
// the whole block lyrics, title included.
TEST(ReadChordSheet, TheHeadingNamesTheSongAndFillsTheCredits) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Title;
        const char* Authors;
        const char* Composer;
        // True when words and music come from one name, in which case both text members hold that
        // name as well.
        bool SameAuthor;
        int Capo;
        const char* Lyrics;
    };
    // A bare artist name fills both authors and composer, but a named credit takes precedence:
    // with "Кино" and a music credit in one heading, the composer comes from the credit, the
    // authors stay empty and the artist line is still removed. In the first row the bars become
    // spaces, so F at 0 and C at 4 are four spaces apart, while the repeat note at the end follows
    // after a single space whatever gap it had.
    const TCase cases[] = {
        {"a label line never names the song",
         "Вступление: F | C | Dm | Gm | F | C    > 2 раза\n\nAm\nла\n", "sheet", "", "", false, 0,
         "Вступление: [F]    [C]    [Dm]     [Gm]     [F]    [C] > 2 раза\r\n\r\n[Am]ла"},
        {"a credit at the top is no title", "Музыка и слова - Эдмунд Шклярский.\n\nAm\nла\n",
         "sheet", "Эдмунд Шклярский", "Эдмунд Шклярский", true, 0, "[Am]ла"},
        {"credits under the title", "Дорога\nСлова: Иван Петров\nМуз. Пётр Иванов\n\nAm\nла\n",
         "Дорога", "Иван Петров", "Пётр Иванов", false, 0, "[Am]ла"},
        {"words and music by", "Road\nWords and music by Jane Doe\n\nAm\nla\n", "Road", "Jane Doe",
         "Jane Doe", true, 0, "[Am]la"},
        {"one line for both", "Road\nLyrics by A. Poet; music by B. Player\n\nAm\nla\n", "Road",
         "A. Poet", "B. Player", false, 0, "[Am]la"},
        {"слова и музыка without a colon", "Песня\nСлова и музыка Б. Окуджава\n\nAm\nла\n", "Песня",
         "Б. Окуджава", "Б. Окуджава", true, 0, "[Am]ла"},
        {"Music is sung, not a credit", "Music is my life\nAm\nla\n", "sheet", "", "", false, 0,
         "Music is my life\r\n[Am]la"},
        {"the artist under the title", "American Pie\nDon McLean\n\nG\nla\n", "American Pie",
         "Don McLean", "Don McLean", true, 0, "[G]la"},
        {"artist, capo and credit together",
         "Песня\nКино\nКаподастр: 2 лад\nМузыка: В. Цой\n\nAm\nла\n", "Песня", "", "В. Цой", false,
         2, "[Am]ла"},
        {"a lyric line under a heading is sung", "Road\nthe road goes on\n\nAm\nla\n", "sheet", "",
         "", false, 0, "Road\r\nthe road goes on\r\n\r\n[Am]la"},
        {"a sentence is no artist", "Road\nHello, Goodbye\n\nAm\nla\n", "sheet", "", "", false, 0,
         "Road\r\nHello, Goodbye\r\n\r\n[Am]la"},
        {"a plain heading still names the song", "Road Home\n\nAm\nla\n", "Road Home", "", "",
         false, 0, "[Am]la"},
        {"a title that starts like a label", "Solo Flight\n\nAm\nla\n", "Solo Flight", "", "",
         false, 0, "[Am]la"},
    };
    for (const TCase& c : cases) {
        // Adds the case name to any failure below it, so the checks need not repeat it.
        SCOPED_TRACE(c.Name);
        const TSongImport r = ReadChordSheet(QString::fromUtf8(c.Text), QStringLiteral("sheet"));
        ASSERT_EQ(r.Songs.size(), 1u);
        const TJson& song = r.Songs[0];
        EXPECT_EQ(ReadStr(song, "title"), QString::fromUtf8(c.Title));
        EXPECT_EQ(ReadStr(song, "authors"), QString::fromUtf8(c.Authors));
        EXPECT_EQ(ReadStr(song, "composer"), QString::fromUtf8(c.Composer));
        EXPECT_EQ(ReadBool(song, "sameAuthor", false), c.SameAuthor);
        EXPECT_EQ(SongCapo(song), c.Capo);
        EXPECT_EQ(ReadStr(song, "lyrics").toStdString(), c.Lyrics);
    }
}

// Lines of the form "# name: value" are read as fields as long as no song text has come. After
// that a line starting with "#" is ordinary text.
TEST(ReadChordSheet, CommentLinesBeforeTheSongAreItsHeader) {
    // The source_url and fetched_at lines have no member to go to, and they must not leak into the
    // lyrics. The last line begins with "#" too, but comes after the first verse.
    const QString text = QStringLiteral(
        "# title: Amie\n# artist: Pure Prairie League\n# source_url: https://example.com/amie\n"
        "# fetched_at: 2024-01-01\n# capo: 2\n# key: D\n\n"
        "D            G\nI can see why you think\n# not a comment once the song has begun\n");
    const TSongImport r = ReadChordSheet(text, QStringLiteral("amie"));
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    EXPECT_EQ(ReadStr(song, "title"), "Amie");
    EXPECT_EQ(ReadStr(song, "authors"), "Pure Prairie League");
    EXPECT_EQ(ReadStr(song, "composer"), "Pure Prairie League");
    // One artist line sets both names and the flag, as an artist under a plain heading does.
    EXPECT_TRUE(ReadBool(song, "sameAuthor", false));
    EXPECT_EQ(SongCapo(song), 2);
    EXPECT_EQ(SongKeyIndex(song), 2);
    // G stands at column 13, the space after "why", so its mark comes before that space.
    EXPECT_EQ(ReadStr(song, "lyrics").toStdString(),
              "[D]I can see why[G] you think\r\n# not a comment once the song has begun");

    // Lyricist and composer by name; a heading that repeats the title is no lyric line, but a
    // first line that differs from it is sung.
    const TSongImport named = ReadChordSheet(
        QStringLiteral("# lyricist: A\n# composer: B\n# title: Road\nRoad\n\nAm\nla\n"),
        QStringLiteral("x"));
    ASSERT_EQ(named.Songs.size(), 1u);
    EXPECT_EQ(ReadStr(named.Songs[0], "authors"), "A");
    EXPECT_EQ(ReadStr(named.Songs[0], "composer"), "B");
    // Separate lyricist and composer lines give two names, so the flag stays off.
    EXPECT_FALSE(ReadBool(named.Songs[0], "sameAuthor", false));
    EXPECT_EQ(ReadStr(named.Songs[0], "lyrics"), "[Am]la");
    const TSongImport sung = ReadChordSheet(
        QStringLiteral("# title: Road\nOne line verse\n\nAm\nla\n"), QStringLiteral("x"));
    ASSERT_EQ(sung.Songs.size(), 1u);
    EXPECT_EQ(ReadStr(sung.Songs[0], "title"), "Road");
    // The title is already known from the header, so a first line that differs from it is kept
    // together with its blank line, even though its layout is that of a heading.
    EXPECT_EQ(ReadStr(sung.Songs[0], "lyrics"), "One line verse\r\n\r\n[Am]la");
}

// A label with a colon keeps its place at the start of the line, and the chords after it become
// marks spaced as they were, with the bars blanked out. "Am | " is five columns wide, hence the
// five spaces before the next mark.
TEST(ReadChordSheet, ChordChartsAfterALabelBecomeChordMarks) {
    struct TCase {
        const char* Text;
        const char* Lyrics;
    };
    // A repeat note is set one space after the last mark: the two spaces before "(x2)" in the last
    // row shrink to one.
    const TCase cases[] = {
        {"Вступление: Am | Em | Am | Em\n", "Вступление: [Am]     [Em]     [Am]     [Em]"},
        {"Intro: G D Em C x2\n", "Intro: [G]  [D]  [Em]   [C] x2"},
        {"Проигрыш: Am Em - 3 раза\n", "Проигрыш: [Am]   [Em] - 3 раза"},
        {"Кода: Am | Em  (x2)\n", "Кода: [Am]     [Em] (x2)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The added newline leaves a blank line under the chart, which is the layout of a heading.
        // The chart must still stay in the lyrics and not become the title.
        const TSongImport r =
            ReadChordSheet(QString::fromUtf8(c.Text) + QStringLiteral("\nla\n"), "x");
        ASSERT_EQ(r.Songs.size(), 1u);
        EXPECT_EQ(ReadStr(r.Songs[0], "lyrics").toStdString(),
                  std::string(c.Lyrics) + "\r\n\r\nla");
    }
}
