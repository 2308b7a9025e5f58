#include "interchange/SongCapo.h"

#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A pitch reader of its own, so that the check does not lean on the code it checks: a letter
// of the B/Bb system and any number of sharps and flats.
int PitchOf(QStringView name) {
    static const QString letters = QStringLiteral("C D EF G A B");
    int pitch = int(letters.indexOf(name.front()));
    for (const QChar sign : name.sliced(1)) {
        if (sign == u'#')
            ++pitch;
        else if (sign == u'b')
            --pitch;
        else
            break;
    }
    return (pitch % 12 + 12) % 12;
}

// Root and slash bass of every chord mark, in order, as pitch classes (bass -1 when none).
std::vector<std::pair<int, int>> MarkPitches(const QString& lyrics) {
    static const QRegularExpression mark(
        QStringLiteral("\\[([A-G][#b]*)[^/\\]]*(?:/([A-G][#b]*))?\\]"));
    std::vector<std::pair<int, int>> pitches;
    for (const QRegularExpressionMatch& m : mark.globalMatch(lyrics))
        pitches.push_back({PitchOf(m.captured(1)), m.hasCaptured(2) ? PitchOf(m.captured(2)) : -1});
    return pitches;
}

TJson SongIn(int keyIndex, const char* lyrics) {
    TJson song = NewSong();
    song["keyIndex"] = keyIndex;
    song["notation"] = "B/Bb";
    song["lyrics"] = lyrics;
    song["diagrams"] = {{"Eb", "a-major-6"}};
    return song;
}

} // namespace

TEST(FindEasyCapo, SongsInBarreKeysMoveToOpenShapesAndSoundTheSame) {
    const struct {
        const char* Key;
        int KeyIndex;
        const char* Lyrics;
    } songs[] = {
        {"Eb", 3, "[Eb]Ой, [Ab]то не [Bb7]вечер,\r\n[Cm]то не [Fm]вечер, [Eb/G]мне [Bb]малым-мало"},
        {"F", 5, "[F]la [Bb]la [C]la [Dm]la\r\n[Gm]la [C7]la [F]la [Gm]la"},
        {"Bb", 10, "[Bb]la [Eb]la [F]la [Gm]la\r\n[Cm]la [F7]la [Bb]la"},
        {"Ab", 8, "[Ab]la [Db]la [Eb]la [Fm]la\r\n[Bbm]la [Eb7]la [Ab]la"},
        {"B", 11, "[B]la [E]la [F#]la [G#m]la\r\n[C#m]la [F#7]la [B]la (x2)"},
        {"C#", 1, "[C#]la [F#]la [G#]la [A#m]la\r\n[D#m]la [G#7]la [C#]la"},
    };
    for (const auto& s : songs) {
        TJson song = SongIn(s.KeyIndex, s.Lyrics);
        const TCapoChoice choice = FindEasyCapo(song);
        ASSERT_FALSE(choice.Unchanged) << s.Key;
        EXPECT_GE(choice.Capo, 1) << s.Key;
        EXPECT_LE(choice.Capo, kMaxSearchedCapo) << s.Key;
        EXPECT_LT(choice.Difficulty, choice.CurrentDifficulty) << s.Key;

        const TJson before = song;
        ApplyCapoChoice(song, choice);
        EXPECT_EQ(SongCapo(song), choice.Capo) << s.Key;
        EXPECT_EQ(SongKeyIndex(song), choice.KeyIndex) << s.Key;
        EXPECT_EQ((SongKeyIndex(song) + choice.Capo) % 12, s.KeyIndex % 12) << s.Key;
        // What the player fingers, raised by the capo, is what was written before.
        const auto original = MarkPitches(ReadStr(before, "lyrics"));
        const auto moved = MarkPitches(ReadStr(song, "lyrics"));
        ASSERT_EQ(moved.size(), original.size()) << s.Key;
        ASSERT_FALSE(moved.empty());
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_EQ((moved[i].first + choice.Capo) % 12, original[i].first) << s.Key << ' ' << i;
            if (original[i].second >= 0) {
                EXPECT_EQ((moved[i].second + choice.Capo) % 12, original[i].second) << s.Key;
            }
        }
        EXPECT_EQ(ChordShapesDifficulty(ReadStr(song, "lyrics"), false), choice.Difficulty);
        EXPECT_EQ(song["diagrams"], before["diagrams"]) << s.Key;
    }
    // E flat goes to D shapes on the 1st fret: Bm is the one chord left that is not open (C
    // shapes on the 3rd fret cost as much, with F, and the lower fret wins the tie).
    const TCapoChoice eFlat = FindEasyCapo(SongIn(3, songs[0].Lyrics));
    EXPECT_EQ(eFlat.Capo, 1);
    EXPECT_EQ(eFlat.KeyIndex, 2);
    EXPECT_EQ(eFlat.Difficulty, 2);
    EXPECT_EQ(eFlat.Barres, 1);
}

TEST(FindEasyCapo, EasySongsAndTiesKeepWhatTheSongHas) {
    // Open shapes already, or no chords at all: nothing to gain.
    for (const char* lyrics : {"[Am]la [Dm]la [E7]la [C]la [G]la", "", "[Chorus] x2"}) {
        const TCapoChoice choice = FindEasyCapo(SongIn(21, lyrics));
        EXPECT_TRUE(choice.Unchanged) << lyrics;
        EXPECT_EQ(choice.Capo, 0) << lyrics;
        EXPECT_EQ(choice.Steps, 0) << lyrics;
        TJson song = SongIn(21, lyrics);
        const TJson before = song;
        ApplyCapoChoice(song, choice);
        EXPECT_EQ(song, before);
    }
    // A song played in A shapes with the capo on the 2nd fret stays as it is.
    TJson capoTwo = SongIn(9, "[A]la [D]la [E]la");
    SetSongCapo(capoTwo, 2);
    EXPECT_TRUE(FindEasyCapo(capoTwo).Unchanged);
    // B flat shapes over the 1st fret sound B: G shapes over the 4th fret are open.
    TJson capoOne = SongIn(10, "[Bb]la [Eb]la [F]la [Gm]la");
    SetSongCapo(capoOne, 1);
    const TCapoChoice choice = FindEasyCapo(capoOne);
    EXPECT_EQ(choice.Capo, 4);
    EXPECT_EQ(choice.Steps, -3);
    ApplyCapoChoice(capoOne, choice);
    EXPECT_EQ(ReadStr(capoOne, "lyrics"), "[G]la [C]la [D]la [Em]la");
    EXPECT_EQ(SongCapo(capoOne), 4);
}

TEST(FindEasyCapo, HarderShapesCostMoreAndUnknownChordsMost) {
    // Open, a barre higher up, a chord the library has no fingering for.
    EXPECT_EQ(ChordShapesDifficulty("[C]a [Am]b [G7]c [Dm]d", false), 0);
    EXPECT_GT(ChordShapesDifficulty("[Bm]a", false), 0);
    EXPECT_GT(ChordShapesDifficulty("[Cdim7]a", false), ChordShapesDifficulty("[Bm]a", false));
    // Every chord played counts, in any mark; text in brackets that is no chord counts nothing.
    EXPECT_EQ(ChordShapesDifficulty("[Bm]a [Bm]b", false),
              2 * ChordShapesDifficulty("[Bm]a", false));
    EXPECT_EQ(ChordShapesDifficulty("[Bm F#m]a", false),
              ChordShapesDifficulty("[Bm]a [F#m]b", false));
    EXPECT_EQ(ChordShapesDifficulty("[Chorus] [x2] [(Am)]", false), 0);
    // H/B reads H as B natural: Hm is the B minor barre, B is B flat.
    EXPECT_EQ(ChordShapesDifficulty("[Hm]a", true), ChordShapesDifficulty("[Bm]a", false));
}

TEST(FindEasyCapo, ReportNamesCapoAndKeyInBothLanguages) {
    const struct {
        bool English;
        int Capo;
        int Key;
        bool UseH;
        const char* Text;
    } cases[] = {
        {true, 3, 2, false, "Capo: 3rd fret, key: D"},
        {false, 3, 2, false, "Каподастр: 3-й лад, тональность: D"},
        {true, 0, 23, true, "No capo, key: Hm"},
        {false, 0, 10, false, "Без каподастра, тональность: Bb"},
    };
    for (const auto& c : cases) {
        const TLanguageScope language(c.English);
        EXPECT_EQ(CapoAndKeyText(c.Capo, c.Key, c.UseH), QString::fromUtf8(c.Text));
    }
    // What the search changed: the capo and the barre chords before and after.
    TCapoChoice moved;
    moved.Unchanged = false;
    moved.Capo = 2;
    moved.CurrentBarres = 1;
    moved.Barres = 0;
    TCapoChoice off = moved;
    off.Capo = 0;
    off.CurrentBarres = 3;
    off.Barres = 1;
    const struct {
        bool English;
        TCapoChoice Choice;
        const char* Text;
    } reports[] = {
        {false, moved, "Каподастр на 2-м ладу: баррэ 1 → 0"},
        {true, moved, "Capo on the 2nd fret: barre chords 1 → 0"},
        {false, off, "Без каподастра: баррэ 3 → 1"},
        {true, off, "No capo: barre chords 3 → 1"},
        {false, TCapoChoice{}, "Каподастр не упростит эту песню."},
        {true, TCapoChoice{}, "No capo makes this song easier."},
    };
    for (const auto& r : reports) {
        const TLanguageScope language(r.English);
        EXPECT_EQ(CapoChoiceReport(r.Choice, false), QString::fromUtf8(r.Text));
    }
}

TEST(FindEasyCapo, ShapeCostIsWhatTheHandDoes) {
    const struct {
        const char* Lyrics;
        int Cost;
    } cases[] = {
        {"[C]a [Am]b [G7]c [E]d", 0}, // open shapes
        {"[F]a", 2},                  // a partial barre at the 1st fret is no open shape
        {"[Bb]a", 2},                 // x x 3 3 3 1
        {"[Bm]a", 2},                 // no barre, but the 4th fret
        {"[C#m]a", 3},                // a full barre
        {"[Cadd9]a", 1},              // a generated open shape
        {"[G/B]a", 1},                // x 2 0 0 0 3, generated
        {"[Calt]a", 4},               // a chord without any shape
        {"[F]a [F]b [C]c", 4},        // every chord played counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChordShapesDifficulty(QString::fromUtf8(c.Lyrics), false), c.Cost) << c.Lyrics;
}

TEST(FindEasyCapo, NeverTradesOneBarreChordForMore) {
    // Em G D C A Bm: at the 2nd fret Dm F C Bb G Am, two barre chords for one; no capo helps.
    const TCapoChoice open = FindEasyCapo(SongIn(16, "[Em]a [G]b [D]c [C]d [A]e [Bm]f [Em]g"));
    EXPECT_TRUE(open.Unchanged);
    EXPECT_EQ(open.CurrentBarres, 1);
    // Bm G D A: at the 7th fret Em C G D, all open.
    TJson song = SongIn(23, "[Bm]a [G]b [D]c [A]d [Bm]e");
    const TCapoChoice choice = FindEasyCapo(song);
    ASSERT_FALSE(choice.Unchanged);
    EXPECT_EQ(choice.Capo, 7);
    EXPECT_EQ(choice.CurrentBarres, 1);
    EXPECT_EQ(choice.Barres, 0);
    EXPECT_LE(choice.Barres, choice.CurrentBarres);
    ApplyCapoChoice(song, choice);
    EXPECT_EQ(ReadStr(song, "lyrics"), "[Em]a [C]b [G]c [D]d [Em]e");
    // Every song of the other tests: a capo never adds a barre chord.
    for (const char* lyrics : {"[A]a [C#m]b [D]c [E]d [F#m]e", "[G]a [Bm]b [C]c [D]d",
                               "[E]a [G#m]b [A]c [B7]d", "[D]a [F#m]b [G]c [A]d [Bm]e"}) {
        const TCapoChoice c = FindEasyCapo(SongIn(0, lyrics));
        EXPECT_LE(c.Barres, c.CurrentBarres) << lyrics;
        EXPECT_LE(c.Difficulty, c.CurrentDifficulty) << lyrics;
    }
}
