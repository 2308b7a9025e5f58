/*
 * Runs the export-song command as a user would and judges it by exit code, error stream and the
 * files it leaves behind. The fixture writes a project whose song 1 is small and whose song 2 is
 * too long for a single image, and the tests pick between them by song number. Exit code 0 means
 * the file was written, 1 that the export failed, and 2 that the arguments were wrong. Failures
 * must also leave an existing target file as it was.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a fresh fixture for each test, so file names such as a.png or s.pdf cannot
// clash between tests.
class ExportSongCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // usable directory.
        ASSERT_TRUE(FDir.isValid());
        TJson book = NewBook();
        TJson& songs = BookSongs(book);
        songs[0]["title"] = "First";
        songs[0]["lyrics"] = "[Am]la la\r\n[Dm]la";
        // Song 2 exists for the failure case: 700 lines do not fit into one image. It also fixes
        // the book at two songs, which makes number 3 the first invalid one.
        TJson big = NewSong();
        std::string lyrics;
        for (int i = 0; i < 700; ++i)
            lyrics += "la\r\n";
        big["lyrics"] = lyrics;
        songs.push_back(big);
        WriteBookFile(Project(), book);
    }

    QString Project() const { return FDir.filePath("book.cbk"); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(ExportSongCommandTest, WritesTheSongAsPngChosenByTheExtension) {
    // The upper-case name checks that the exporter is chosen without regard to the case of the
    // extension.
    for (const QString name : {"song.png", "SONG2.PNG"}) {
        const TProcessResult r = RunCantiloom({"export-song", Project(), "1", Path(name)});
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        const QImage image(Path(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.width(), 1748);
        // The height is bounded only from below, so changes in fonts or spacing pass as long as
        // the image stays taller than 472 pixels, while the width has to match exactly.
        EXPECT_GT(image.height(), 472);
    }
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ExportSongCommandTest, WrongUsageExitsWithTwoAndWritesNothing) {
    const QStringList cases[] = {
        {"export-song", Project(), "1"},                  // missing output
        {"export-song", Project(), "0", Path("a.png")},   // numbers start at 1
        {"export-song", Project(), "one", Path("a.png")}, // not a number
        {"export-song", Project(), "3", Path("a.png")},   // the book has two songs
        {"export-song", Project(), "1", Path("a.jpg")},   // no exporter for the extension
    };
    for (const QStringList& args : cases) {
        const TProcessResult r = RunCantiloom(args);
        // Wrong arguments give 2 and a failed export gives 1, so a script can tell the two apart;
        // keep the codes distinct.
        EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.Err.isEmpty()) << args.join(' ').toStdString();
    }
    // Three of the cases name a.png, so one check after the loop catches a write by any of them.
    EXPECT_FALSE(QFile::exists(Path("a.png")));
    EXPECT_FALSE(QFile::exists(Path("a.jpg")));
}

TEST_F(ExportSongCommandTest, FailureIsReportedInTheChosenLanguageAndKeepsTheOldFile) {
    const QString target = Path("keep.png");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    // The cases share one target and run in turn; its bytes are compared once, after the last of
    // them. The third fails while opening the project, before there is a song to export.
    const struct {
        QStringList Args;
        const char* Message;
    } cases[] = {
        {{"--lang", "en", "export-song", Project(), "2", target},
         "Could not export the song: The song is too large for one image."},
        {{"--lang", "ru", "export-song", Project(), "2", target},
         "Не удалось экспортировать песню: Песня слишком велика для одного изображения."},
        {{"--lang", "en", "export-song", Path("missing.cbk"), "1", target},
         "Could not open the songbook \"missing.cbk\": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        // The language is passed explicitly, so the expected text does not depend on the default
        // of the machine that runs the tests.
        const TProcessResult r = RunCantiloom(c.Args);
        EXPECT_EQ(r.ExitCode, 1) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.Err).contains(QString::fromUtf8(c.Message)))
            << r.Err.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ExportSongCommandTest, CharacterNoFaceHasIsPrintedAsABoxWithAWarningOnTheErrorStream) {
    TJson book = LoadBook(Project());
    // U+E000 lies in Unicode's private use area, which has no standard characters, so ordinary
    // fonts are not expected to have a glyph for it.
    BookSongs(book)[0]["lyrics"] = "la \uE000";
    WriteBookFile(Path("odd.cbk"), book);
    const TProcessResult r =
        RunCantiloom({"--lang", "en", "export-song", Path("odd.cbk"), "1", Path("odd.pdf")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The whole stream is compared, so a repeated warning or any other output fails the test. The
    // exit code stays 0, because a replaced character does not stop the export.
    EXPECT_EQ(QString::fromUtf8(r.Err),
              "No glyph for U+E000 in the song \"First\", lyrics line 1: printed as □.\n");
    EXPECT_TRUE(QFile::exists(Path("odd.pdf")));
}

} // namespace

// The fixture lives in the unnamed namespace closed above, but its name remains visible in the
// rest of this source file.
TEST_F(ExportSongCommandTest, LyricsOnlyLeavesTheChordsOutOfPdfAndPng) {
    ASSERT_EQ(
        RunCantiloom({"export-song", "--lyrics-only", Project(), "1", Path("s.pdf")}).ExitCode, 0);
    const QString text = QString::fromUtf8(RunProcess("pdftotext", {Path("s.pdf"), "-"}).Out);
    // Finding the lyrics first shows that text was extracted at all; otherwise the missing chords
    // below would prove nothing.
    EXPECT_TRUE(text.contains("la la")) << text.toStdString();
    EXPECT_FALSE(text.contains("Am") || text.contains("Dm")) << text.toStdString();
    // The image loses its chord rows and its diagram column.
    ASSERT_EQ(RunCantiloom({"export-song", Project(), "1", Path("chorded.png")}).ExitCode, 0);
    // Here the option follows the file names, while the PDF run puts it before them; both
    // positions must work.
    ASSERT_EQ(
        RunCantiloom({"export-song", Project(), "1", Path("sung.png"), "--lyrics-only"}).ExitCode,
        0);
    const QImage chorded(Path("chorded.png"));
    const QImage sung(Path("sung.png"));
    ASSERT_FALSE(chorded.isNull() || sung.isNull());
    // Columns are scanned from right to left and the first one with a pixel darker than mid-grey
    // ends the search. A blank image gives -1.
    const auto inkRight = [](const QImage& image) {
        // The rightmost column holding ink: the diagram column stands at the right.
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return x;
        return -1;
    };
    // The 100 pixel gap rules out small layout shifts: if the chorded ink ends at column 1600, the
    // other image has to end before column 1500.
    EXPECT_LT(inkRight(sung), inkRight(chorded) - 100);
    // A ChordPro file keeps the song whole.
    const TProcessResult cho = RunCantiloom(
        {"--lang", "en", "export-song", "--lyrics-only", Project(), "1", Path("s.cho")});
    // The .cho extension is valid by itself; only its combination with --lyrics-only is refused,
    // and that counts as wrong usage.
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("A lyrics-only song is written as PDF or PNG only."))
        << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("s.cho")));
}
