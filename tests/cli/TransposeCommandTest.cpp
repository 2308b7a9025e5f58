/*
 * Runs the transpose command on a one-song project and reads the file back to see what was stored.
 * The first test chains four runs on the same file, each starting from the key the one before
 * left, until the song is back in its first key. The second checks that wrong arguments and a
 * missing project change nothing and leave nothing behind.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class TransposeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        TJson book = NewBook();
        TJson& song = BookSongs(book)[0];
        song["title"] = "First";
        // The bracketed word that is no chord and the Windows line ending are there to be
        // preserved: only the chords may change.
        song["lyrics"] = "[Am]la [Dm]la [Chorus]\r\n[E7]la";
        song["keyIndex"] = 21;
        song["notation"] = "H/B";
        // A fingering chosen for E7, which has to outlive the runs in which the lyrics contain no
        // E7.
        song["diagrams"] = {{"E7", "e7-open"}};
        WriteBookFile(Project(), book);
    }

    QString Project() const { return FDir.filePath("book.cbk"); }
    // Loads the file anew on each call, so the checks see what was saved; a copy taken before a
    // run is out of date after it.
    TJson Song() const { return BookSongs(LoadBook(Project()))[0]; }

    QTemporaryDir FDir;
};

TEST_F(TransposeCommandTest, RewritesTheSongAndPrintsTheNewKey) {
    TProcessResult r = RunCantiloom({"transpose", Project(), "1", "2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // Two semitones up take key index 21, Am, to 23, which is written Hm because the song uses the
    // H/B notation.
    EXPECT_EQ(r.Out, "Hm\n");
    TJson song = Song();
    EXPECT_EQ(ReadStr(song, "lyrics"), QStringLiteral("[Hm]la [Em]la [Chorus]\r\n[F#7]la"));
    EXPECT_EQ(SongKeyIndex(song), 23);
    // E7 has become F#7 in the lyrics, yet the stored choice keeps its old name.
    EXPECT_EQ(song["diagrams"], TJson({{"E7", "e7-open"}}));

    // Down three into a flat key; a negative number is not taken for an option.
    r = RunCantiloom({"transpose", Project(), "1", "-3"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // Counted from the last result and not from the start: 23 - 3 = 20, G#m.
    EXPECT_EQ(r.Out, "G#m\n");
    song = Song();
    EXPECT_EQ(ReadStr(song, "lyrics"), QStringLiteral("[G#m]la [C#m]la [Chorus]\r\n[D#7]la"));
    // Into a flat key, and back where it started: the stored choice still fits.
    r = RunCantiloom({"--lang", "en", "transpose", Project(), "1", "+2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, "Bm\n"); // B flat minor in H/B
    EXPECT_EQ(ReadStr(Song(), "lyrics"), QStringLiteral("[Bm]la [Ebm]la [Chorus]\r\n[F7]la"));
    // The steps add up to zero, 2 - 3 + 2 - 1, so the original lyrics must return exactly.
    r = RunCantiloom({"transpose", Project(), "1", "-1"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(ReadStr(Song(), "lyrics"), QStringLiteral("[Am]la [Dm]la [Chorus]\r\n[E7]la"));
    EXPECT_EQ(Song()["diagrams"], TJson({{"E7", "e7-open"}}));
    // Four saves have taken place by now, and none may leave a temporary file beside the project.
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(TransposeCommandTest, WrongUsageLeavesTheProjectAlone) {
    const QByteArray before = ReadFileBytes(Project());
    // In order: no step given, song number 0 although counting starts at 1, a song past the end, a
    // full octave up and down, a step that is no number, and one argument too many.
    const QStringList cases[] = {
        {"transpose", Project(), "1"},           {"transpose", Project(), "0", "2"},
        {"transpose", Project(), "2", "2"},      {"transpose", Project(), "1", "12"},
        {"transpose", Project(), "1", "-12"},    {"transpose", Project(), "1", "up"},
        {"transpose", Project(), "1", "1", "x"},
    };
    for (const QStringList& args : cases) {
        const TProcessResult r = RunCantiloom(args);
        EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.Err.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_EQ(ReadFileBytes(Project()), before);

    const TProcessResult r =
        RunCantiloom({"--lang", "en", "transpose", FDir.filePath("missing.cbk"), "1", "1"});
    // The arguments are valid here and only the file is absent, hence 1 instead of 2.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.Err),
              QStringLiteral("Could not open the songbook \"missing.cbk\": No such file or "
                             "directory\n"));
    // A failed open must not leave a lock file next to a project that does not exist.
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(".missing.cbk.lock")));
}

} // namespace
