/*
 * Runs the built program's capo command on a songbook in a temporary folder and checks three
 * things: the exit code, the printed line and the project file left on disk. SetUp writes a fresh
 * two-song project for every test. The expectations then read that project back from disk, so they
 * see what the command saved and not a copy in memory. Exit code 0 covers a changed song as well
 * as one that no capo would simplify, 1 a project that cannot be opened, 2 wrong arguments.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A project whose first song is in E flat major and whose second is already easy.
class CapoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        TJson book = NewBook();
        TJson& songs = BookSongs(book);
        TJson& song = songs[0];
        song["title"] = "Flat";
        song["lyrics"] = "[Eb]la [Ab]la [Bb7]la [Cm]la";
        song["keyIndex"] = 3;
        song["notation"] = "B/Bb";
        // The choice is stored under the chord's name, so the auto test can see that moving the
        // chords leaves this entry under "Eb".
        song["diagrams"] = {{"Eb", "a-major-6"}};
        TJson easy = NewSong();
        easy["lyrics"] = "[Am]la [E7]la";
        songs.push_back(easy);
        WriteBookFile(Project(), book);
    }

    QString Project() const { return FDir.filePath("book.cbk"); }
    // Counts from zero, while the command counts songs from one: Song(0) is what "capo ... 1"
    // changed.
    TJson Song(int index = 0) const { return BookSongs(LoadBook(Project()))[size_t(index)]; }

    QTemporaryDir FDir;
};

TEST_F(CapoCommandTest, AFretSetsOrRemovesTheCapoAndLeavesTheChords) {
    TProcessResult r = RunCantiloom({"--lang", "en", "capo", Project(), "1", "2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, "Capo: 2nd fret, key: Eb\n");
    EXPECT_EQ(SongCapo(Song()), 2);
    EXPECT_EQ(ReadStr(Song(), "lyrics"), "[Eb]la [Ab]la [Bb7]la [Cm]la");

    // Without --lang these runs answer in Russian, which the expected text relies on.
    r = RunCantiloom({"capo", Project(), "1", "0"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("Без каподастра, тональность: Eb\n").toUtf8());
    // Fret 0 drops the member from the song; no zero is stored.
    EXPECT_FALSE(HasMember(Song(), "capo"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(CapoCommandTest, AutoMovesTheChordsToOpenShapesUnderTheCapo) {
    TProcessResult r = RunCantiloom({"--lang", "en", "capo", Project(), "1", "auto"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("Capo on the 1st fret: barre chords 4 → 1\n").toUtf8());
    TJson song = Song();
    // Each chord drops one semitone (Eb to D, Ab to G, Bb7 to A7, Cm to Bm) and the capo on fret 1
    // raises it back, so the song sounds as before. The key index moves with them, from 3 to 2.
    EXPECT_EQ(ReadStr(song, "lyrics"), "[D]la [G]la [A7]la [Bm]la");
    EXPECT_EQ(SongCapo(song), 1);
    EXPECT_EQ(SongKeyIndex(song), 2);
    EXPECT_EQ(song["diagrams"], TJson({{"Eb", "a-major-6"}}));

    // Once there, nothing is easier: it says so and leaves the file as it is.
    const QByteArray before = ReadFileBytes(Project());
    r = RunCantiloom({"capo", Project(), "1", "auto"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("Каподастр не упростит эту песню.\n").toUtf8());
    EXPECT_EQ(ReadFileBytes(Project()), before);

    // The report of the project names the capo of the songs that have one.
    r = RunCantiloom({"info", "--json", Project()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const TJson info = TJson::parse(r.Out.toStdString());
    EXPECT_EQ(info.at("songs")[0].at("capo"), 1);
    EXPECT_FALSE(info.at("songs")[1].contains("capo"));
}

TEST_F(CapoCommandTest, WrongUsageLeavesTheProjectAlone) {
    const QByteArray before = ReadFileBytes(Project());
    // The book has two songs, so 0 and 3 lie just outside the valid numbers; "Auto" shows that the
    // keyword is matched by case.
    const QStringList cases[] = {
        {"capo", Project(), "1"},         {"capo", Project(), "0", "2"},
        {"capo", Project(), "3", "2"},    {"capo", Project(), "1", "13"},
        {"capo", Project(), "1", "-1"},   {"capo", Project(), "1", "Auto"},
        {"capo", Project(), "1", "2.5"},  {"capo", Project(), "1", "2", "x"},
        {"capo", Project(), "x", "auto"},
    };
    for (const QStringList& args : cases) {
        const TProcessResult r = RunCantiloom(args);
        EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.Err.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_EQ(ReadFileBytes(Project()), before);

    const TProcessResult r =
        RunCantiloom({"--lang", "en", "capo", FDir.filePath("missing.cbk"), "1", "auto"});
    EXPECT_EQ(r.ExitCode, 1);
    // A project that cannot be opened is named with the reason, as in every command.
    EXPECT_TRUE(r.Err.startsWith("Could not open the songbook \"missing.cbk\": "))
        << r.Err.toStdString();
}

} // namespace
