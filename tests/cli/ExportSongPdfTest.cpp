/*
 * Exports a Russian song to PDF through the command line and examines the result with outside
 * programs, which must be installed: qpdf for the structure, pdftotext for the text and pdftoppm
 * for the look. The fixture's first song feeds this check. Its second holds a chord name too wide
 * for a line and serves the test of failed exports, where the message must be translated and the
 * old file kept.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A Russian song with chords, exported as PDF by the command line.
class ExportSongPdfCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        TJson book = NewBook();
        TJson& songs = BookSongs(book);
        // This reference points into the array, so the fields are filled in before push_back,
        // which may move the elements and leave it dangling.
        TJson& song = songs[0];
        song["title"] = "Осенняя дорога";
        song["authors"] = "Иван Петров";
        song["composer"] = "Пётр Иванов";
        song["compositionDate"] = "Ленинград, 1985";
        song["notation"] = "B/Bb";
        // The page test looks for ink between 100 and 136 mm from the left edge and so depends on
        // this placement.
        song["diagramPlacement"] = "right";
        // Chords stand in the middle of the lines, yet the test searches for whole lines such as
        // "Над рекой туман ложится,", so the PDF text must not be broken up at a chord.
        song["lyrics"] = "[Am]Над рекой [Dm]туман ложится,\r\n"
                         "[G]Листья кружат в [C]тишине.\r\n"
                         "\r\n"
                         "[Am]Ветер песню [E7]мне приносит\r\n"
                         "О [Dm]далёкой [E]стороне.\r\n\r\n";
        TJson tooWide = NewSong();
        // The 90-letter chord cannot fit the line. The title is left as NewSong sets it, and the
        // error messages quote it.
        tooWide["lyrics"] = "[" + std::string(90, 'A') + "]ля";
        songs.push_back(tooWide);
        WriteBookFile(Project(), book);
    }

    QString Project() const { return FDir.filePath("book.cbk"); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(ExportSongPdfCommandTest, WritesAValidPdfThatReadsAndLooksLikeASongSheet) {
    const QString pdf = Path("song.pdf");
    const TProcessResult r = RunCantiloom({"export-song", Project(), "1", pdf});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());

    const TProcessResult check = RunProcess("qpdf", {"--check", pdf});
    // qpdf returns 0 only when the check finds neither errors nor warnings.
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();

    // Title, credits, lyrics and date, in reading order; the chords stand on lines of their own.
    const TProcessResult text = RunProcess("pdftotext", {pdf, "-"});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    const QString shown = QString::fromUtf8(text.Out);
    // Each search starts where the last piece was found, so a piece that occurs only earlier in
    // the text counts as missing. That is how the reading order is tested.
    qsizetype at = 0;
    for (const char* piece :
         {"Осенняя дорога", "Слова: Иван Петров", "Музыка: Пётр Иванов", "Над рекой туман ложится,",
          "Листья кружат в тишине.", "Ветер песню мне приносит", "О далёкой стороне.",
          "Ленинград, 1985"}) {
        const qsizetype found = shown.indexOf(QString::fromUtf8(piece), at);
        EXPECT_GE(found, 0) << piece << "\n" << shown.toStdString();
        // After a miss the position stays put; storing -1 would make the next search start at the
        // last character and fail as well.
        if (found >= 0)
            at = found;
    }
    for (const char* chord : {"Am", "Dm", "E7"})
        EXPECT_TRUE(shown.contains(chord)) << chord;

    // One A5 page rendered at 36 dpi: ink at the title in the top left, ink in the diagram
    // column at the right, and a white bottom band apart from the page number.
    const TProcessResult render =
        RunProcess("pdftoppm", {"-r", "36", "-png", "-singlefile", pdf, Path("page")});
    ASSERT_EQ(render.ExitCode, 0) << render.Err.toStdString();
    // With -singlefile pdftoppm adds no page number to the given name, so the result is exactly
    // page.png.
    const QImage page(Path("page.png"));
    ASSERT_FALSE(page.isNull());
    // The exact sizes are 148 * 36 / 25.4 = 209.8 and 210 * 36 / 25.4 = 297.6 pixels, which become
    // 210 and 298.
    EXPECT_EQ(page.width(), 210);  // 148 mm at 36 dpi
    EXPECT_EQ(page.height(), 298); // 210 mm at 36 dpi
    // Counts pixels darker than level; x1 and y1 are exclusive, so 210 and 298 reach the last
    // column and row.
    const auto inkIn = [&](int x0, int y0, int x1, int y1, int level = 128) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += qGray(page.pixel(x, y)) < level;
        return ink;
    };
    // Converts millimetres to pixels at the rendering resolution and cuts off the fraction: px(12)
    // is 17 and px(207) is 293. Change the 36 together with the -r argument above.
    const auto px = [](double mm) { return int(mm * 36 / 25.4); };
    EXPECT_GT(inkIn(px(12), px(12), px(70), px(20)), 20);       // the title
    EXPECT_GT(inkIn(px(100), px(30), px(136), px(140)), 50);    // the diagram column
    EXPECT_EQ(inkIn(0, 0, 210, px(11)), 0);                     // the top margin
    // Level 250 counts even faint grey as ink in the last five rows, 293 to 297.
    EXPECT_EQ(inkIn(0, px(207), 210, 298, 250), 0);             // below the page number
    // The window is centred on 74 mm, half the page width. Level 200 lets the small digit count
    // even if smoothing turns its thin strokes grey at this low resolution.
    EXPECT_GT(inkIn(px(70), px(201), px(78), px(207), 200), 0); // the page number "1"
}

TEST_F(ExportSongPdfCommandTest, FailureIsReportedInTheChosenLanguageAndKeepsTheOldFile) {
    const QString target = Path("keep.pdf");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    const struct {
        const char* Language;
        // The quoted title is song data and stays Russian in the English message; only the words
        // and quotation marks around it change.
        const char* Message;
    } cases[] = {
        {"en", "Could not export the song: The chord name is too long for the line in the song "
               "\"Новая песня\", lyrics line 1\n"},
        {"ru", "Не удалось экспортировать песню: Название аккорда слишком длинное для строки в "
               "песне «Новая песня», строка текста 1\n"},
    };
    for (const auto& c : cases) {
        const TProcessResult r =
            RunCantiloom({"--lang", c.Language, "export-song", Project(), "2", target});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.Err).contains(QString::fromUtf8(c.Message)))
            << r.Err.toStdString();
    }
    // Both runs aim at this file, so neither may have emptied or replaced it before failing.
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

} // namespace
