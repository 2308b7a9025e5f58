/*
 * Feeds ChordPro texts to ReadChordPro and checks the songs and notes that come back. Most tests
 * keep their texts in a table of cases, pass them through Read and compare the stored lyrics,
 * credits, key, notation, capo and chord fingerings with written-out values. Describe flattens a
 * whole import into one string, so a single comparison also catches a stray song, chord or blank
 * line. Notes are worded in the program's language, so tests that compare their text hold an
 * English TLanguageScope while reading. The later tests feed oversized or broken input and check
 * the limits on notes, songs and {define} lines.
 */
#include "interchange/ChordProReader.h"
#include "chords/GuitarChords.h"
#include "interchange/ChordProWriter.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The second argument stands in for a title, so an expected title of "file name" means that the
// text gave none.
TSongImport Read(const char* text) {
    return ReadChordPro(QString::fromUtf8(text), QStringLiteral("file name"));
}

// Gives the lyrics as stored, with \r\n between lines and an opening bracket that starts no chord
// still written as \[.
QString Lyrics(const TJson& song) {
    return ReadStr(song, "lyrics");
}

// Every song of an import as one text: "[title|authors|composer|date|capo]", the chords that
// get diagrams, the keys of the song's own fingerings, then the lyrics, line by line.
QString Describe(const TSongImport& r) {
    QStringList songs;
    for (const TJson& song : r.Songs) {
        QStringList chords;
        for (const TSongChord& chord : ResolveSongChords(song))
            chords << chord.Name;
        QStringList custom;
        // Begin and end come from two calls, which works because SongCustomDiagrams gives a
        // reference to one object; its address is taken the same way in later tests.
        for (auto it = SongCustomDiagrams(song).begin(); it != SongCustomDiagrams(song).end(); ++it)
            custom << QString::fromStdString(it.key());
        // The arg calls fill the markers from the lowest number up: four texts, then the capo as
        // %5, then the rest in one pass. The lyrics go in with that last pass, so a percent sign
        // in them, as in the grid line "| E7 % |", is not searched for markers. The \r\n is
        // replaced in the copy that Lyrics returns, so the song itself keeps its line ends.
        songs << QStringLiteral("[%1|%2|%3|%4|%5] chords: %6%7\n%8")
                     .arg(ReadStr(song, "title"), ReadStr(song, "authors"),
                          ReadStr(song, "composer"), ReadStr(song, "compositionDate"))
                     .arg(SongCapo(song))
                     .arg(chords.join(u' '),
                          custom.isEmpty() ? QString()
                                           : QStringLiteral(" own: ") + custom.join(u' '),
                          Lyrics(song).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    return songs.join(QLatin1String("\n==\n"));
}

} // namespace

// Each text is read under both program languages and must give the same song. Section headings
// therefore follow the script of the song: Latin lyrics get "Chorus:", Cyrillic ones get
// "Припев:", whichever language is set.
TEST(ReadChordPro, KeepsEveryLineAndChordOfTheFormat) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Song; ///< as Describe gives it
        // Only the number of notes is compared here, because their wording changes with the
        // language while the count must not.
        int Notes = 0;
    };
    // In the escapes case the title's \} and \{ become plain braces, while in the lyrics \[ keeps
    // its backslash so that the bracket is not taken for a chord later. A backslash at the line
    // end joins the next line and drops its leading blanks: "[C]one \" and "   more line" give
    // "[C]one more line". In the selector case "-guitar" applies, "-ukulele" does not, and "!"
    // reverses the choice, so {c-piano!: ours too} is printed and {c-guitar!: not for us} is not.
    const TCase cases[] = {
        {"a directive and lyrics on one line", "{title: S}\n{c: Note} [C]Trailing lyric",
         "[S||||0] chords: C\n(Note)\n[C]Trailing lyric"},
        {"a cue in braces before lyrics", "{title: S}\n{Spoken} [C]words here [G]now",
         "[S||||0] chords: C G\n{Spoken} [C]words here [G]now"},
        {"two directives on a line, then a cue", "{title: S}\n{c: A}{c: B}\n{c: C} {Aside} [D]la",
         "[S||||0] chords: D\n(A)\n(B)\n(C)\n{Aside} [D]la"},
        {"a cue alone in another script is text", "{title: S}\n{Припев}\nля",
         "[S||||0] chords: \n{Припев}\nля"},
        {"a second title after lyrics starts a song",
         "{title: One}\n[C]a\n{title: Two}\n{artist: B}\n[G]b",
         "[One||||0] chords: C\n[C]a\n==\n[Two|B|||0] chords: G\n[G]b"},
        {"titles before any lyrics are one song", "{title: X}\n{title: Y}\nla",
         "[Y||||0] chords: \nla"},
        {"blanks inside the braces", "{ title: X }\n{ c : note }\nla",
         "[X||||0] chords: \n(note)\nla"},
        {"escapes and a continued line",
         "{title: Caf\\u00E9 \\}\\{}\n\\[not a chord\\] \\{x\\} a\\\\b\n[C]one \\\n   more line",
         "[Café }{||||0] chords: C\n\\[not a chord] {x} a\\b\n[C]one more line"},
        {"comments are remarks",
         "{c: Note}\n{ci: (Already)}\n{cb: [x2]}\n{highlight: Hi}\n{gc: Capo}\n"
         "{comment_italic: It}\n{comment_box: Box}\n{guitar_comment: G}\n{c:}",
         "[file name||||0] chords: \n(Note)\n(Already)\n\\[x2]\n(Hi)\n(Capo)\n(It)\n(Box)\n(G)"},
        {"the subtitle under the heading", "{title: S}\n{subtitle: Sub}\n{su: Two}\n[C]la",
         "[S||||0] chords: C\n(Sub)\n(Two)\n\n[C]la"},
        {"section ends close the paragraph",
         "{soc}\n[C]ch\n{eoc}\n[G]verse\n{chorus}\n{chorus: Final}\n{sov}\nv\n{eov}\n\nw\n"
         "{sob: id=\"b1\"}\nb\n{eob}\n{start_of_outro}\nx\n{end_of_outro}",
         "[file name||||0] chords: C G\nChorus:\n[C]ch\n\n[G]verse\n(Chorus)\n"
         "(Chorus: Final)\nv\n\nw\nBridge:\nb\n\nOutro\nx"},
        {"labels in the song's Russian",
         "{soc}\n[C]при\n{eoc}\n{chorus}\n{chorus: label=\"Финал\"}\n{chorus: Припев "
         "2}\n{sob}\nб\n{eob}\n"
         "{start_of_intro}\n[Am]\n{end_of_intro}",
         "[file name||||0] chords: C Am\nПрипев:\n[C]при\n\n(Припев)\n(Припев: Финал)\n(Припев 2)\n"
         "Бридж:\nб\n\nВступление\n[Am]"},
        {"the artist line in the song's language",
         "{title: S}\n{artist: Band}\n{lyricist: Poet}\nля",
         "[S|Poet|||0] chords: \nИсполнитель: Band\n\nля"},
        {"grid chords get diagrams, attributes are not printed",
         "{start_of_grid shape=\"1+4x2+4\"}\n| Am . | C~G . |\n{end_of_grid}\n"
         "{start_of_grid 4x4}\n| D |\n{eog}\n{sog: label=\"Intro\"}\n| E7 % |\n{eog}\nla",
         "[file name||||0] chords: Am C G D E7\n| [Am] . | [C]~[G] . |\n\n| [D] |\n\nIntro\n"
         "| [E7] % |\n\nla"},
        {"notation is left out, text blocks kept",
         "{title: S}\n{start_of_abc}\nX:1\nK:G\n{end_of_abc}\n{start_of_ly}\n{c d}\n"
         "{end_of_ly}\n{start_of_svg}\n<svg/>\n{end_of_svg}\n{start_of_textblock}\n"
         "Text [x]\n{end_of_textblock}\nla",
         "[S||||0] chords: \nText \\[x]\n\nla", 1},
        {"markup is removed",
         "<b>Bold</b> [C]and <span color=\"red\">red</span> <i>it</i>\n{c: <i>soft</i>}",
         "[file name||||0] chords: C\nBold [C]and red it\n(soft)"},
        {"selectors choose the guitar",
         "{title-guitar: G}\n{title-ukulele: U}\n{capo-ukulele: 2}\n{capo-guitar!: 3}\n"
         "{c-guitar!: not for us}\n{c-guitar: for us}\n{c-piano!: ours too}\n"
         "{start_of_chorus-ukulele}\nuke only\n{c: uke}\n{end_of_chorus}\n"
         "{start_of_chorus-guitar}\n[C]ours\n{end_of_chorus-guitar}\nla",
         "[G||||0] chords: C\n(for us)\n(ours too)\nChorus:\n[C]ours\n\nla"},
        {"small things",
         "{title: \"Quoted\"}\n{capo: 0}\n{chord: Am base-fret 1 frets x 0 2 2 1 0}\n"
         "{chord: G}\n{meta: lyricist: Poet}\n{meta composer Music}\n"
         "{copyright: 1999 Someone}\n{year: 2001}\n[Am]la",
         "[Quoted|Poet|Music|1999 Someone|0] chords: Am own: Am\n[Am]la"},
        {"section labels in brackets are no chords",
         "[Chorus]\n[C]la\n [Verse 2] \n[G]x\n[Припев]\n[Куплет 1]\n[Intro]\n[Am]\n[Am] [C]",
         "[file name||||0] chords: C G Am\nChorus\n[C]la\nVerse 2\n[G]x\nПрипев\nКуплет 1\n"
         "Intro\n[Am]\n[Am] [C]"},
        {"style, layout and other programs' data are skipped quietly",
         "{title: S}\n{textfont: x}{chordcolour: red}{titlesize: 3}\n{new_page}\n{x_foo: 1}\n"
         "{album: A}\n{tag: t}\n{time: 4/4}\n{tempo: 90}\n{duration: 3:00}\n"
         "{arranger: Z}\n{sorttitle: s}\n{pagetype: a4}\n{key: C}\nla",
         "[S||||0] chords: \nla"},
        {"images are said once a file",
         "{title: S}\n{image: a.png}\nla\n{ns}\n{title: T}\n{image: b.png}\nlo",
         "[S||||0] chords: \nla\n==\n[T||||0] chords: \nlo", 1},
    };
    for (const TCase& c : cases)
        for (const bool english : {false, true}) {
            // Made before the text is read, since the notes are finished strings by the time Read
            // returns.
            const TLanguageScope language(english);
            const TSongImport r = Read(c.Text);
            EXPECT_EQ(Describe(r), QString::fromUtf8(c.Song))
                << c.Name << (english ? " (en)" : " (ru)");
            EXPECT_EQ(r.Notes.size(), c.Notes) << c.Name << ": " << r.Notes.join(' ').toStdString();
        }
}

// Covers how directives become members of the song and which values are filled in when the text is
// silent. A missing key is taken from the first chord, [Em] giving 16, and is 21, A minor, when
// there are no chords either. A missing title becomes the file name.
TEST(ReadChordPro, FillsTheSongMembersFromDirectives) {
    const TLanguageScope english(true);
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Title;
        const char* Authors;
        const char* Composer;
        // True when one name serves for words and music. The name then stands in the authors and
        // the composer stays empty, as with lyricist A and composer A, or with an artist alone.
        bool SameAuthor;
        // Semitones above C, with 12 added for a minor key: F# is 6, Cm is 12, Dm is 2 + 12 = 14
        // and Am is 9 + 12 = 21.
        int Key;
        // How the song names the two notes below C. Under "H/B" the B and Bb of the "B/Bb" naming
        // are written H and B, so a stated H/B turns [Bbm] into [Bm] and [B7] into [H7]. An H
        // chord in the text is enough to select it, and a B beside it is then left as it is.
        const char* Notation;
        // Compared with the \r\n line ends the song stores, unlike the texts given to Describe.
        const char* Lyrics;
        int Capo = 0;
    };
    const TCase cases[] = {
        {"all credits", "{title: Song}\n{lyricist: Words}\n{composer: Music}\n{key: Dm}\n[Dm]la\n",
         "Song", "Words", "Music", false, 14, "B/Bb", "[Dm]la"},
        {"short names, no blank after the colon", "{t:Song}\n{st:Sub}\n{key:F#}\n[F#]la", "Song",
         "", "", false, 6, "B/Bb", "(Sub)\r\n\r\n[F#]la"},
        {"one name for words and music", "{title: S}\n{lyricist: A}\n{composer: A}\nla", "S", "A",
         "", true, 21, "B/Bb", "la"},
        {"artist alone is the one author", "{title: S}\n{artist: Band}\nla", "S", "Band", "", true,
         21, "B/Bb", "la"},
        {"artist beside a lyricist is kept as a line",
         "{title: S}\n{artist: Band}\n{lyricist: Poet}\nla", "S", "Poet", "", false, 21, "B/Bb",
         "Artist: Band\r\n\r\nla"},
        {"capo is the song's capo, not a line", "{title: S}\n{capo: 2}\n[C]la", "S", "", "", false,
         0, "B/Bb", "[C]la", 2},
        {"capo without a colon", "{title: S}\n{capo 12}\n[C]la", "S", "", "", false, 0, "B/Bb",
         "[C]la", 12},
        {"capo through meta", "{title: S}\n{meta: capo 5}\n[C]la", "S", "", "", false, 0, "B/Bb",
         "[C]la", 5},
        {"no title: the file name", "[Am]la", "file name", "", "", false, 21, "B/Bb", "[Am]la"},
        {"key guessed from the first chord", "{title: S}\n[Em]a [C]b", "S", "", "", false, 16,
         "B/Bb", "[Em]a [C]b"},
        {"H chords mean H/B", "{title: S}\n[Am]a [H7]b [B]c", "S", "", "", false, 21, "H/B",
         "[Am]a [H7]b [B]c"},
        {"stated notation turns B/Bb chords into H/B",
         "{title: S}\n{key: Bbm}\n{x_notation: H/B}\n[Bbm]a [B7]b", "S", "", "", false, 22, "H/B",
         "[Bm]a [H7]b"},
        {"key names in words", "{title: S}\n{key: C minor}\nla", "S", "", "", false, 12, "B/Bb",
         "la"},
        {"meta and the date",
         "{title: S}\n{meta: composer Someone}\n{x_composition_date: 1990}\nla", "S", "", "Someone",
         false, 21, "B/Bb", "la"},
        {"unclosed brace reads to the line end", "{title: Open\n[Am]la", "Open", "", "", false, 21,
         "B/Bb", "[Am]la"},
        {"spaces before the colon and around", "  {title : Spaced }  \nla", "Spaced", "", "", false,
         21, "B/Bb", "la"},
    };
    for (const TCase& c : cases) {
        const TSongImport r = Read(c.Text);
        // Must hold before Songs[0] is touched. A failed ASSERT leaves the whole test, so the
        // cases after it are not run, whereas a failed EXPECT lets them go on.
        ASSERT_EQ(r.Songs.size(), 1u) << c.Name;
        const TJson& song = r.Songs[0];
        EXPECT_EQ(ReadStr(song, "title"), QString::fromUtf8(c.Title)) << c.Name;
        EXPECT_EQ(ReadStr(song, "authors"), QString::fromUtf8(c.Authors)) << c.Name;
        EXPECT_EQ(ReadStr(song, "composer"), QString::fromUtf8(c.Composer)) << c.Name;
        EXPECT_EQ(SongSameAuthor(song), c.SameAuthor) << c.Name;
        EXPECT_EQ(SongKeyIndex(song), c.Key) << c.Name;
        EXPECT_EQ(SongNotation(song), QString::fromUtf8(c.Notation)) << c.Name;
        EXPECT_EQ(Lyrics(song), QString::fromUtf8(c.Lyrics)) << c.Name;
        EXPECT_EQ(SongCapo(song), c.Capo) << c.Name;
        // A song without a capo has no "capo" member at all; SongCapo reads 0 for it. Checking
        // both tells a missing member from a stored zero.
        EXPECT_EQ(HasMember(song, "capo"), c.Capo > 0) << c.Name;
        EXPECT_TRUE(r.Notes.isEmpty()) << c.Name << ": " << r.Notes.join(' ').toStdString();
    }
}

// One text with the usual sections in a row, to check what stands between them. The blank line
// comes from the end of a section, not from its start, so "(Chorus)" is followed directly by
// "Bridge:". A label given in the directive replaces the built-in heading and gets no colon.
TEST(ReadChordPro, KeepsSectionsAndCommentsReadable) {
    const TLanguageScope english(true);
    const TSongImport r = Read("# a comment of the file\n"
                               "{title: S}\n"
                               "{c: Intro}\n"
                               "{soc}\n[C]Chorus line\n{eoc}\n"
                               "{start_of_verse: Verse 2}\n[G]verse\n{end_of_verse}\n"
                               "{start_of_chorus label=\"Final\"}\nx\n{end_of_chorus}\n"
                               "{chorus}\n"
                               "{sob}\nb\n{eob}\n"
                               "{sot}\ne|--[0]--|\n{eot}\n"
                               "{start_of_grid}\n| Am . | C . |\n{end_of_grid}\n"
                               "[*Rit.]end\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    // The bracket in the tab line is stored as \[0] so that it does not turn into a chord, while
    // the chords of the grid gain brackets of their own. The annotation [*Rit.] stays untouched,
    // and the line starting with # leaves nothing behind.
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("(Intro)\r\nChorus:\r\n[C]Chorus line\r\n\r\n"
                                                 "Verse 2\r\n[G]verse\r\n\r\nFinal\r\nx\r\n\r\n"
                                                 "(Chorus)\r\nBridge:\r\nb\r\n\r\n"
                                                 "e|--\\[0]--|\r\n\r\n| [Am] . | [C] . |\r\n\r\n"
                                                 "[*Rit.]end"));
}

// Named sections get a translated heading when the name is a known one. Any other name is made
// into a heading from the directive itself: start_of_pre_chorus gives "Pre chorus" even with the
// Russian language set. Blocks of abc, ly and svg lose their content and leave one note, while a
// textblock is kept as text with its brackets escaped.
TEST(ReadChordPro, ReadsEveryOtherSectionAsLyricsUnderAHeading) {
    struct TCase {
        bool English;
        const char* Text;
        const char* Lyrics;
        int Notes = 0;
    };
    const TCase cases[] = {
        {true, "{start_of_intro}\n[Am]la\n{end_of_intro}", "Intro\r\n[Am]la"},
        {true, "{start_of_outro}\n[C]x\n{end_of_outro}\n[G]y", "Outro\r\n[C]x\r\n\r\n[G]y"},
        {true, "{start_of_solo}\n[E] [A]\n{end_of_solo}", "Solo\r\n[E] [A]"},
        {true, "{start_of_interlude}\n[D]\n{end_of_interlude}", "Interlude\r\n[D]"},
        {true, "{start_of_intermezzo}\n[D]\n{end_of_intermezzo}", "Intermezzo\r\n[D]"},
        {false, "{start_of_intro}\n[Am]ля\n{end_of_intro}", "Вступление\r\n[Am]ля"},
        {false, "{start_of_outro}\n[Am]ля\n{end_of_outro}", "Концовка\r\n[Am]ля"},
        {false, "{start_of_solo}\n[Am]ля\n{end_of_solo}", "Соло\r\n[Am]ля"},
        {false, "{start_of_interlude}\n[Am]ля\n{end_of_interlude}", "Проигрыш\r\n[Am]ля"},
        {false, "{start_of_intermezzo}\n[Am]ля\n{end_of_intermezzo}", "Интермеццо\r\n[Am]ля"},
        {true, "{start_of_intro: Вступ}\n[Am]la\n{end_of_intro}", "Вступ\r\n[Am]la"},
        {true, "{start_of_solo label=\"Guitar solo\"}\n[Am]\n{end_of_solo}", "Guitar solo\r\n[Am]"},
        {true, "{start_of_coda}\n[C]x\n{end_of_coda}", "Coda\r\n[C]x"},
        {false, "{start_of_pre_chorus}\n[C]x\n{end_of_pre_chorus}", "Pre chorus\r\n[C]x"},
        {true, "{start_of_abc}\nX:1 [K:G]\n{end_of_abc}\n[C]x", "[C]x", 1},
        {true, "{start_of_ly}\n[c d]\n{end_of_ly}\nx", "x", 1},
        {true, "{start_of_svg}\n<svg>[1]</svg>\n{end_of_svg}\nx", "x", 1},
        {true, "{start_of_textblock}\n[x]\n{end_of_textblock}", "\\[x]"},
        {true, "{gc: Capo on the fret}\n{guitar_comment: Softly}\n[C]x",
         "(Capo on the fret)\r\n(Softly)\r\n[C]x"},
    };
    for (const TCase& c : cases) {
        const TLanguageScope language(c.English);
        const TSongImport r = Read(c.Text);
        ASSERT_EQ(r.Songs.size(), 1u) << c.Text;
        EXPECT_EQ(Lyrics(r.Songs[0]), QString::fromUtf8(c.Lyrics)) << c.Text;
        EXPECT_EQ(r.Notes.size(), c.Notes) << c.Text << ": " << r.Notes.join(' ').toStdString();
    }
}

// Items given through {meta} reach the same members as the directives of those names. Those with
// no place in the song are dropped without a note, even the unknown "frobnicate", which as a
// directive of its own does earn one. A {meta} with nothing in it is accepted too.
TEST(ReadChordPro, MetaFillsTheSongsMembersAndSkipsOtherDataQuietly) {
    const TSongImport r = Read("{meta: title Meta title}\n{meta: artist Band}\n"
                               "{meta: key Dm}\n{meta: album Album}\n{meta: tempo 120}\n"
                               "{meta: sorttitle x}\n{meta: comment not a lyric}\n{meta}\n"
                               "{meta: frobnicate 3}\n[Dm]la\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    EXPECT_EQ(ReadStr(song, "title"), QStringLiteral("Meta title"));
    EXPECT_EQ(ReadStr(song, "authors"), QStringLiteral("Band"));
    EXPECT_EQ(SongKeyIndex(song), 14);
    EXPECT_EQ(Lyrics(song), QStringLiteral("[Dm]la"));
    EXPECT_TRUE(r.Notes.isEmpty()) << r.Notes.join(' ').toStdString();
}

// A {transpose} moves the chords after it by that many semitones, and a stated key moves as well:
// F, 5, raised by 2 is G, 7. The count wraps at the octave, so E moved by -5 is 4 - 5 = -1, which
// is B. An empty {transpose} ends the shift, and a shift of 12 changes no name. Annotations such
// as [*riff] and [N.C.] are left alone, but a chord in parentheses moves.
TEST(ReadChordPro, TransposeMovesTheChordsThatFollow) {
    struct TCase {
        const char* Text;
        const char* Lyrics;
        // The key after the shift. If the text states none, it comes from the first chord as it
        // ends up: [Am] moved by 2 in H/B becomes [Hm], 11 + 12 = 23. A chord ahead of the first
        // {transpose} leaves the key unmoved, as in the [C] case.
        int Key;
        const char* Notation;
    };
    // In the last case the chords are still read with B as the note below C, although H/B is
    // stated: [B7] raised by 1 is [C7]. The H/B naming applies to the result, so [Am] raised by 1
    // is written [Bm].
    const TCase cases[] = {
        {"{key: C}\n{transpose: 2}\n[C]a [G7]b [Am/E]c", "[D]a [A7]b [Bm/F#]c", 2, "B/Bb"},
        {"{key: D}\n{transpose: +1}\n[D]a [A]b", "[Eb]a [Bb]b", 3, "B/Bb"},
        // Chords off the key are named for the key they land in: Bb, F and F# in G.
        {"{key: F}\n{transpose: 2}\n[F]a [Ab]b [Eb]c [C/E]d [B]e", "[G]a [Bb]b [F]c [D/F#]d [C#]e",
         7, "B/Bb"},
        {"{key: Bb}\n{transpose: -5}\n[Bb]a [Gb]b [E]c", "[F]a [Db]b [B]c", 5, "B/Bb"},
        {"[C]a\n{transpose: -1}\n[C]b\n{transpose}\n[C]c", "[C]a\r\n[B]b\r\n[C]c", 0, "B/Bb"},
        {"{transpose: 12}\n[C]a [*riff] [N.C.]", "[C]a [*riff] [N.C.]", 0, "B/Bb"},
        {"{transpose: 2}\n[Am]a [H7]b [(E7)]c", "[Hm]a [C#7]b [(F#7)]c", 23, "H/B"},
        {"{key: Am}\n{x_notation: H/B}\n{transpose: 1}\n[Am]a [B7]b", "[Bm]a [C7]b", 22, "H/B"},
    };
    for (const TCase& c : cases) {
        const TSongImport r = Read(c.Text);
        ASSERT_EQ(r.Songs.size(), 1u) << c.Text;
        EXPECT_EQ(Lyrics(r.Songs[0]), QString::fromUtf8(c.Lyrics)) << c.Text;
        EXPECT_EQ(SongKeyIndex(r.Songs[0]), c.Key) << c.Text;
        EXPECT_EQ(SongNotation(r.Songs[0]), QString::fromUtf8(c.Notation)) << c.Text;
        EXPECT_TRUE(r.Notes.isEmpty()) << c.Text;
    }

    const TLanguageScope english(true);
    // Neither a word nor a number out of range changes the chords. Each bad directive is reported
    // by its own line, and [C] stays [C].
    const TSongImport bad = Read("{transpose: up}\n{transpose: 1000}\n[C]a");
    EXPECT_EQ(bad.Notes,
              QStringList({"line 1: transposition {transpose: up} could not be read",
                           "line 2: transposition {transpose: 1000} could not be read"}));
    EXPECT_EQ(Lyrics(bad.Songs.at(0)), QStringLiteral("[C]a"));
}

// Annotations and [N.C.] are no chords, so they must not reach the diagrams. The parentheses of
// [(E7)] are kept in the lyrics but dropped from the chord's name.
TEST(ReadChordPro, AnnotationsStayAsWrittenAndGetNoDiagram) {
    const TSongImport r = Read("{title: S}\n[*riff]Intro [Am]la [N.C.] [(E7)]x\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    EXPECT_EQ(Lyrics(song), QStringLiteral("[*riff]Intro [Am]la [N.C.] [(E7)]x"));
    QStringList names;
    for (const TSongChord& chord : ResolveSongChords(song))
        names << chord.Name;
    EXPECT_EQ(names, QStringList({"Am", "E7"}));
    // Checks the way back as well: the writer must put out the line exactly as it was read,
    // without escaping the brackets of the annotations.
    EXPECT_TRUE(
        ChordProSongText(song).contains(QStringLiteral("\n[*riff]Intro [Am]la [N.C.] [(E7)]x\n")));
}

// A bracket alone on its line may hold a section name or a chord, and the content decides.
// [Chorus] loses its brackets and becomes plain text, so it gets no diagram, while [Am] on a line
// of its own remains a chord.
TEST(ReadChordPro, ASectionNameInBracketsAloneOnItsLineIsALabel) {
    const TSongImport r = Read("{title: S}\n[Verse 2]\n[C]la [G]la\n[Chorus]\n[Bridge]\n"
                               "[Припев]\n[Am]\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    EXPECT_EQ(Lyrics(song), QStringLiteral("Verse 2\r\n[C]la [G]la\r\nChorus\r\nBridge\r\n"
                                           "Припев\r\n[Am]"));
    QStringList names;
    for (const TSongChord& chord : ResolveSongChords(song))
        names << chord.Name;
    EXPECT_EQ(names, QStringList({"C", "G", "Am"}));
}

// Separators in a row, even with a blank line between them, add no song.
TEST(ReadChordPro, SplitsSongsAndSkipsEmptyOnes) {
    const TSongImport r = Read("{title: One}\n[Am]a\n{new_song}\n{ns}\n\n{new_song}\n"
                               "{title: Two}\nb\n{ns}\n[C]only lyrics\n");
    ASSERT_EQ(r.Songs.size(), 3u);
    EXPECT_EQ(ReadStr(r.Songs[0], "title"), QStringLiteral("One"));
    EXPECT_EQ(ReadStr(r.Songs[1], "title"), QStringLiteral("Two"));
    // The title does not carry over from the song before: after {ns} the third song falls back to
    // the file name, not to "Two".
    EXPECT_EQ(ReadStr(r.Songs[2], "title"), QStringLiteral("file name"));
    EXPECT_EQ(Lyrics(r.Songs[2]), QStringLiteral("[C]only lyrics"));
}

// Font settings and x_ directives are passed over without a note, while a name the reader does not
// know is reported with its line. The chord inside the left-out notation block must not count
// either, or the key would not fall back to 21.
TEST(ReadChordPro, SkipsUnknownDirectivesWithANote) {
    const TLanguageScope english(true);
    const TSongImport r = Read("{title: S}\n{textfont: Serif}\n{frobnicate: 3}\n{x_private: 1}\n"
                               "{key: Q}\n{start_of_ly}\n[x] raw\n{end_of_ly}\nla\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_EQ(r.Notes,
              QStringList(
                  {QStringLiteral("line 3: unknown directive {frobnicate} skipped"),
                   QStringLiteral("line 6: notation {start_of_ly} is not printed and was left out"),
                   QStringLiteral("line 5: key \"Q\" not recognised")}));
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("la"));
    EXPECT_EQ(SongKeyIndex(r.Songs[0]), 21);

    // A flood of unknown directives gives a bounded list of notes.
    QString flood = QStringLiteral("{title: S}\n");
    // The names all differ, so the notes are 1000 different texts and none can be a repeat of
    // another.
    for (int i = 0; i < 1000; ++i)
        flood += QStringLiteral("{what%1}\n").arg(i);
    const TSongImport many = ReadChordPro(flood, QStringLiteral("f"));
    EXPECT_EQ(many.Notes.size(), kMaxImportNotes);
    // MoreNotes counts the notes that were not kept, so the kept and the uncounted ones together
    // still make 1000.
    EXPECT_EQ(many.MoreNotes, 1000 - kMaxImportNotes);
}

// In the older form the number after the name is the base fret and the six frets follow without
// keywords. Frets are counted from the base, so with base 6 the frets 1 3 3 2 1 1 are 6+1-1=6,
// then 8, 8, 7, 6, 6. An open string stays 0 whatever the base, and a base of 0 reads like 1.
TEST(ReadChordPro, ReadsTheOlderPositionalDefines) {
    struct TCase {
        const char* Define;
        const char* Key;
        // Frets as counted from the nut, in the order the define lists the strings. A muted string
        // is -1, whether it was written as x, X, N, - or -1.
        TFretArray Frets;
    };
    const TCase cases[] = {
        {"{define: G 1 3 2 0 0 0 3}", "G", {3, 2, 0, 0, 0, 3}},
        {"{define C 0 x 3 2 0 1 0}", "C", {-1, 3, 2, 0, 1, 0}},
        {"{define: Bb 6 1 3 3 2 1 1}", "Bb", {6, 8, 8, 7, 6, 6}},
        {"{define: D 1 N N 0 2 3 2}", "D", {-1, -1, 0, 2, 3, 2}},
        {"{define: Dm: 1 - X 0 2 3 1}", "Dm", {-1, -1, 0, 2, 3, 1}},
        {"{define: E7 1 -1 x 0 1 0 0 fingers 0 0 0 1 0 0}", "E7", {-1, -1, 0, 1, 0, 0}},
        {"{define: A base-fret 0 frets - 0 2 2 2 0}", "A", {-1, 0, 2, 2, 2, 0}},
    };
    for (const TCase& c : cases) {
        // The joined string is a temporary that lasts until the call returns. That is long enough,
        // because Read makes its own QString of it.
        const TSongImport r = Read((std::string(c.Define) + "\n[" + c.Key + "]la\n").c_str());
        ASSERT_EQ(r.Songs.size(), 1u) << c.Define;
        EXPECT_TRUE(r.Notes.isEmpty()) << c.Define << ": " << r.Notes.join(' ').toStdString();
        const TJson& song = r.Songs[0];
        const QString key = QString::fromUtf8(c.Key);
        TFingering f;
        // The define is stored among the song's own fingerings and is also made the choice for its
        // chord, so both the choice and the set of fingerings have to be passed to find it again.
        ASSERT_TRUE(
            ResolveFingering(key, SongDiagramChoice(song, key), &SongCustomDiagrams(song), f))
            << c.Define;
        EXPECT_EQ(f.Frets, c.Frets) << c.Define;
    }
    // Each text must give exactly one note. Besides too few frets and a letter that is no fret, it
    // tries numbers at the edge of int: fret 2147483647 with base 2 would be 2147483647 + 2 - 1,
    // which does not fit, and 99999999999 does not fit even before the sum.
    for (const char* bad :
         {"{define: Q 1 x x}", "{define: Q 1 x 0 2 2 1 y}", "{define: Q 30 1 1 1 1 1 1}",
          // Numbers out of range are no fret: they neither wrap round nor read as another.
          "{define: Q base-fret 2 frets 2147483647 0 0 0 0 0}",
          "{define: Q base-fret 2 frets 25 0 0 0 0 0}",
          "{define: Q base-fret 99999999999 frets 1 0 0 0 0 0}",
          "{define: Q base-fret 2147483647 frets 1 0 0 0 0 0}",
          "{define: Q base-fret -2147483648 frets 1 0 0 0 0 0}",
          "{define: Q 1 99999999999 0 0 0 0 0}", "{define: Q 99999999999 1 0 0 0 0 0}"}) {
        EXPECT_EQ(Read(bad).Notes.size(), 1) << bad;
    }
}

// A capo of 0 means no capo and is dropped without a note, whereas 13 and a word are reported.
// None of the three may leave a "capo" member or a line in the lyrics.
TEST(ReadChordPro, CapoOutsideOneToTwelveIsReportedAndSkipped) {
    const TLanguageScope english(true);
    const TSongImport r = Read("{title: S}\n{capo: 13}\n{capo: 0}\n{capo: two}\n[C]la");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_FALSE(HasMember(r.Songs[0], "capo"));
    EXPECT_EQ(Lyrics(r.Songs[0]), "[C]la");
    EXPECT_EQ(r.Notes, QStringList({"line 2: capo {capo: 13} skipped: the fret must be 1 to 12",
                                    "line 4: capo {capo: two} skipped: the fret must be 1 to 12"}));
}

// The keyword form of {define}, followed from the text to the fingering that is drawn. A define
// with all six strings muted is refused with a note, as is one that cannot be read, and the good
// ones around them still count.
TEST(ReadChordPro, DefinesBecomeTheSongsChosenFingerings) {
    const TSongImport r = Read("{title: S}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "{define: Bb base-fret 6 frets 1 3 3 2 1 1 fingers 1 3 4 2 1 1}\n"
                               "{define: Zz base-fret 1 frets x x x x x x}\n"
                               "{define: broken}\n"
                               "[Am]a [Bb]b\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    // Refers into r, so the import has to outlive the lookups below.
    const TJson& custom = SongCustomDiagrams(song);
    ASSERT_TRUE(custom.contains("Am"));
    ASSERT_TRUE(custom.contains("Bb"));
    EXPECT_FALSE(custom.contains("?Zz"));
    TFingering f;
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Bb"),
                                 SongDiagramChoice(song, QStringLiteral("Bb")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{6, 8, 8, 7, 6, 6}));
    // The prefix marks a fingering of the song's own, which shows that the answer came from the
    // define.
    EXPECT_TRUE(f.ID.startsWith(QLatin1String(kCustomIDPrefix)));
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Am"),
                                 SongDiagramChoice(song, QStringLiteral("Am")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{-1, 0, 2, 2, 1, 0}));
    EXPECT_EQ(r.Notes.size(), 2); // the mute chord and the unreadable define
}

// Input that is broken or very large must end in a plain result or an EAppError.
TEST(ReadChordPro, BadInputGivesABoundedResult) {
    // Unclosed brackets and braces stay text; a storm of empty songs adds nothing.
    const TSongImport r = Read("{title: [Am\n[Am la [C\n{\n{{{{\n}}}}\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_EQ(ReadStr(r.Songs[0], "title"), QStringLiteral("[Am"));
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("[Am la [C\r\n{\r\n{{{{\r\n}}}}"));

    QString storm;
    for (int i = 0; i < 100000; ++i)
        storm += QLatin1String("{new_song}\n");
    EXPECT_TRUE(ReadChordPro(storm, QStringLiteral("f")).Songs.empty());

    QString tooMany;
    // The <= makes one song more than the limit. Each has a title, which is enough to count as a
    // song even without lyrics, unlike the bare separators above.
    for (int i = 0; i <= kMaxImportedSongs; ++i)
        tooMany += QLatin1String("{title: x}\n{ns}\n");
    EXPECT_THROW(ReadChordPro(tooMany, QStringLiteral("f")), EAppError);

    // A line of a megabyte, of brackets or of text, is read in one go.
    const QString wide = QString(1 << 20, u'[');
    EXPECT_EQ(Lyrics(ReadChordPro(wide, QStringLiteral("f")).Songs.at(0)), wide);
    // Lines ending in backslashes join into one; each file line is looked at once.
    QString continued;
    // Each line is an "a" with three backslashes. The first two are an escaped backslash and the
    // third joins the next line, so every line adds the two characters "a\" and the whole makes 2
    // * 100000.
    for (int i = 0; i < 100000; ++i)
        continued += QLatin1String("a\\\\\\\n");
    const QString joined = Lyrics(ReadChordPro(continued, QStringLiteral("f")).Songs.at(0));
    EXPECT_FALSE(joined.contains(u'\n'));
    EXPECT_EQ(joined.size(), 2 * 100000);
    const QString braces = u'{' + QString(1 << 20, u'{');
    EXPECT_EQ(Lyrics(ReadChordPro(braces, QStringLiteral("f")).Songs.at(0)), braces);
}

// Blank lines and ordinary text may come before the directive that decides. Braces around other
// words do not count, and neither does {new_page} on its own.
TEST(LooksLikeChordPro, RecognisesDirectivesAtTheTop) {
    EXPECT_TRUE(LooksLikeChordPro(QStringLiteral("\n\n{title: x}\nla")));
    EXPECT_TRUE(LooksLikeChordPro(QStringLiteral("Some text\n{soc}\nla")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("Am  C\nla la\n")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("{not a directive}\nla")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("{new_page}\nla")));
}

TEST(ReadChordPro, DefineLinesAreBounded) {
    // Builds a text with the given number of equal {define} lines, so the limit is tested on lines
    // read and not on fingerings stored.
    const auto defines = [](int count) {
        QString text = QStringLiteral("{title: S}\n[Am]la\n");
        for (int i = 0; i < count; ++i)
            text += QLatin1String("{define: Am base-fret 1 frets x 0 2 2 1 0}\n");
        return text;
    };
    // Repeats of one fingering are stored once.
    const TSongImport r = ReadChordPro(defines(kMaxDefineLines), QStringLiteral("f"));
    ASSERT_EQ(r.Songs.size(), 1u);
    ASSERT_TRUE(SongCustomDiagrams(r.Songs[0]).contains("Am"));
    EXPECT_EQ(SongCustomDiagrams(r.Songs[0])["Am"].size(), 1u);
    // Has to stand before the try block, so that the English wording still applies when the
    // message is compared in the handler.
    TLanguageScope english(true);
    try {
        ReadChordPro(defines(kMaxDefineLines + 1), QStringLiteral("f"));
        // Reached only if nothing was thrown. The try block replaces EXPECT_THROW because the
        // message is checked as well.
        ADD_FAILURE() << "a file of too many {define} lines was read";
    } catch (const EAppError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The file holds more than 10000 {define} lines."));
    }
}

// Three defines hold two different fingerings, so two are stored. The third equals the first and
// adds none, but it still moves the choice back from the one at base fret 5.
TEST(ReadChordPro, ARepeatedDefineIsChosenAgainNotStoredTwice) {
    const TSongImport r = Read("{title: S}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "{define: Am base-fret 5 frets 1 3 3 1 1 1}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "[Am]a\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    const TJson& custom = SongCustomDiagrams(song);
    ASSERT_EQ(custom["Am"].size(), 2u);
    TFingering f;
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Am"),
                                 SongDiagramChoice(song, QStringLiteral("Am")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{-1, 0, 2, 2, 1, 0})); // the last define is the one drawn
}
