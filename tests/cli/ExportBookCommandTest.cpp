/*
 * Exports small songbooks with the built program and examines the results with outside tools: qpdf
 * checks the structure, pdfinfo gives page count, sheet size and title, and pdftotext gives the
 * printed words. SetUp writes a two-song project; tests that need other settings load it, change
 * the copy and save it under a new name, so the first file stays as it was. Several layout
 * settings are tried both as a command-line option and as a member of the project's cover. Many
 * expectations rest on page arithmetic: cover, contents, then the songs. The tools must be
 * installed for the tests to run.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small book exported by `cantiloom export-book`.
class ExportBookCommandTest : public ::testing::Test {
protected:
    // A new book already holds one song, which is filled in here, and one more is added. The page
    // counts in the tests below depend on there being exactly two short songs.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        TJson book = NewBook();
        BookCover(book)["title"] = "Песни у костра";
        TJson& songs = BookSongs(book);
        songs[0]["title"] = "Осенняя дорога";
        songs[0]["lyrics"] = "[Am]Над рекой [Dm]туман ложится";
        TJson second = NewSong();
        second["title"] = "Second song";
        songs.push_back(second);
        // Saved before the cover is damaged below; the same object is then changed and written
        // again, so in the other order every test would start from a broken picture.
        WriteBookFile(Project(), book);
        // The same book with a damaged image in a layout that shows it.
        BookCover(book)["imageMode"] = "image";
        BookCover(book)["imageData"] = "bm90IGEgcG5n";
        WriteBookFile(Path("damaged.cbk"), book);
    }

    QString Project() const { return FDir.filePath("book.cbk"); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(ExportBookCommandTest, WritesTheSongbookWithItsContents) {
    const QString pdf = Path("book.pdf");
    const TProcessResult r = RunCantiloom({"--lang", "en", "export-book", Project(), pdf});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_EQ(RunProcess("qpdf", {"--check", pdf}).ExitCode, 0);
    const TProcessResult text = RunProcess("pdftotext", {"-layout", pdf, "-"});
    // pdftotext ends each page with a form feed, so element 1 is the second page, the contents.
    // With fewer pages value(1) gives an empty string and the checks below fail without reading
    // past the end.
    const QString contents = QString::fromUtf8(text.Out).split(QLatin1Char('\f')).value(1);
    EXPECT_TRUE(contents.contains("Contents")) << contents.toStdString();
    // A contents line is the title, a row of dots and the page number. The cover is page 1 and the
    // contents page 2, so the songs stand on 3 and 4.
    EXPECT_TRUE(contents.contains(QRegularExpression("Осенняя дорога +\\.+ +3\\n")))
        << contents.toStdString();
    EXPECT_TRUE(contents.contains(QRegularExpression("Second song +\\.+ +4\\n")))
        << contents.toStdString();
}

TEST_F(ExportBookCommandTest, WrongUsageExitsWithTwo) {
    // One case lacks the output path and the other has one too many.
    const QStringList cases[] = {
        {"export-book", Project()},
        {"export-book", Project(), Path("a.pdf"), Path("b.pdf")},
    };
    for (const QStringList& args : cases) {
        const TProcessResult r = RunCantiloom(args);
        EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains("export-book")) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("a.pdf")));
}

TEST_F(ExportBookCommandTest, FailureIsReportedInTheChosenLanguageAndKeepsTheOldFile) {
    const QString target = Path("keep.pdf");
    // The target already exists, so the test can tell a failed export that leaves the old file
    // alone from one that empties or replaces it. The bytes are compared after all the failures.
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    const struct {
        QStringList Args;
        const char* Message;
    } cases[] = {
        {{"--lang", "en", "export-book", Path("damaged.cbk"), target},
         "Could not export the songbook: The cover picture is damaged or not an image.\n"},
        {{"--lang", "ru", "export-book", Path("damaged.cbk"), target},
         "Не удалось экспортировать песенник: Файл обложки повреждён или не является "
         "изображением.\n"},
        // A project that cannot be opened is named, with the reason.
        {{"--lang", "en", "export-book", Path("missing.cbk"), target},
         "Could not open the songbook \"missing.cbk\": No such file or directory\n"},
        // The system's reason too is in the chosen language, whatever the locale.
        {{"--lang", "ru", "export-book", Path("missing.cbk"), target},
         "Не удалось открыть песенник «missing.cbk»: Нет такого файла или папки\n"},
        // A missing folder shows in the whole path.
        {{"--lang", "ru", "export-book", Project(), Path("no-such-folder/book.pdf")},
         "Не удалось экспортировать песенник: Не удалось записать файл «"},
    };
    for (const auto& c : cases) {
        const TProcessResult r = RunCantiloom(c.Args);
        EXPECT_EQ(r.ExitCode, 1) << c.Args.join(' ').toStdString();
        // Only the beginning is compared, because the last message stops where the path of the
        // temporary folder starts, and that differs from run to run. The English run after the
        // loop looks for this path.
        EXPECT_TRUE(QString::fromUtf8(r.Err).startsWith(QString::fromUtf8(c.Message)))
            << r.Err.toStdString();
    }
    const TProcessResult r =
        RunCantiloom({"--lang", "en", "export-book", Project(), Path("no-such-folder/book.pdf")});
    EXPECT_TRUE(QString::fromUtf8(r.Err).contains(Path("no-such-folder/book.pdf")))
        << r.Err.toStdString();
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ExportBookCommandTest, RefusesOutputsItDoesNotWriteAndLeavesThemIntact) {
    const QByteArray project = ReadFileBytes(Project());
    ASSERT_TRUE(WriteFileBytes(Path("notes.txt"), "my notes\n"));
    // The link has the right extension, so it passes the check that stops the other outputs and is
    // caught only by comparing it with the project it points to. That is why it exits with 1 and
    // not 2.
    ASSERT_TRUE(QFile::link(Project(), Path("link.pdf")));
    // The second case is the project again, spelled with "/./" in its path. Neither spelling gets
    // past the extension check, so both are usage errors.
    const struct {
        QString Output;
        int Code;
        const char* Message;
    } cases[] = {
        {Project(), 2, "The file format is chosen by its extension: .pdf"},
        {FDir.path() + "/./book.cbk", 2, "The file format is chosen by its extension: .pdf"},
        {Path("notes.txt"), 2, "The file format is chosen by its extension: .pdf"},
        {Path("link.pdf"), 1,
         "Could not export the songbook: The file \"link.pdf\" is the project itself."},
    };
    for (const auto& c : cases) {
        const TProcessResult r = RunCantiloom({"--lang", "en", "export-book", Project(), c.Output});
        EXPECT_EQ(r.ExitCode, c.Code) << c.Output.toStdString();
        EXPECT_TRUE(r.Err.startsWith(c.Message)) << r.Err.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(Project()), project);
    EXPECT_EQ(ReadFileBytes(Path("notes.txt")), QByteArray("my notes\n"));
    // The link itself must survive too: a writer that renames a finished file over its target
    // would leave the project intact but turn the link into a plain file.
    EXPECT_TRUE(QFileInfo(Path("link.pdf")).isSymLink());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());

    // export-song guards the project the same way.
    const TProcessResult song =
        RunCantiloom({"--lang", "ru", "export-song", Project(), "1", Path("link.pdf")});
    EXPECT_EQ(song.ExitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(song.Err).contains("это сам проект")) << song.Err.toStdString();
    EXPECT_EQ(ReadFileBytes(Project()), project);
}

TEST_F(ExportBookCommandTest, BrokenPictureIsReportedByOurMessageOnly) {
    // A real PNG cut in half: the decoder's own complaints never reach the terminal.
    QImage picture(64, 64, QImage::Format_RGB888);
    // The picture is encoded in memory so that its first half starts as a real PNG does. The
    // decoder then begins its work and fails on missing data, which is when it would print
    // messages of its own.
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    TJson book = LoadBook(Project());
    BookCover(book)["imageMode"] = "image";
    BookCover(book)["imageData"] = png.left(png.size() / 2).toBase64().toStdString();
    WriteBookFile(Path("cut.cbk"), book);
    const TProcessResult r =
        RunCantiloom({"--lang", "en", "export-book", Path("cut.cbk"), Path("cut.pdf")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.startsWith("Could not export the songbook: The cover picture is damaged or "
                                 "not an image."))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains("libpng")) << r.Err.toStdString();
    // Exactly one line break means that our message is the only line, so a complaint that does not
    // name libpng would be noticed as well.
    EXPECT_EQ(r.Err.count('\n'), 1) << r.Err.toStdString();
}

TEST_F(ExportBookCommandTest, BookletComesFromTheOptionOrTheProject) {
    // The project's option counts only when it is a real true.
    TJson book = LoadBook(Project());
    // Both files come from one object: the first is saved with the member set to true, then the
    // member is overwritten with the text "true" for the second. The second must print as a plain
    // book of four pages.
    SetCoverBookletPrint(BookCover(book), true);
    WriteBookFile(Path("booklet.cbk"), book);
    BookCover(book)["bookletPrint"] = "true";
    WriteBookFile(Path("odd.cbk"), book);

    // Sizes are in points. A plain page is A5 upright, 419.528 wide; a booklet side is A4 on its
    // side, 841.89 wide, and holds two such pages. Four book pages therefore make two PDF pages.
    const struct {
        QStringList Args;
        int Pages;
        const char* Size;
    } cases[] = {
        // Cover, contents and two songs: one A4 sheet, front and back.
        {{"export-book", "--booklet", Project()}, 2, "841.89 x 595.276"},
        {{"export-book", Project(), "--booklet"}, 2, "841.89 x 595.276"},
        {{"export-book", Path("booklet.cbk")}, 2, "841.89 x 595.276"},
        {{"export-book", Project()}, 4, "419.528 x 595.276"},
        {{"export-book", Path("odd.cbk")}, 4, "419.528 x 595.276"},
    };
    for (const auto& c : cases) {
        const QString pdf = Path("out.pdf");
        // Removes the result of the previous case, so a run that writes nothing cannot pass on an
        // old file.
        QFile::remove(pdf);
        const TProcessResult r = RunCantiloom(c.Args + QStringList{pdf});
        ASSERT_EQ(r.ExitCode, 0) << c.Args.join(' ').toStdString() << r.Err.toStdString();
        const QString info = QString::fromUtf8(RunProcess("pdfinfo", {pdf}).Out);
        // The line break after the number keeps an expected 2 from matching 20.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(c.Pages))))
            << c.Args.join(' ').toStdString() << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +") + c.Size)))
            << c.Args.join(' ').toStdString() << info.toStdString();
    }
    // A ChordPro file has no sheets to impose.
    const TProcessResult cho =
        RunCantiloom({"--lang", "en", "export-book", "--booklet", Project(), Path("book.cho")});
    // The refusal is a usage error and comes before anything is written, so no file may appear.
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("A booklet is written as PDF only.")) << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("book.cho")));
    // Only export-book knows the option.
    const TProcessResult song =
        RunCantiloom({"export-song", "--booklet", Project(), "1", Path("song.pdf")});
    EXPECT_EQ(song.ExitCode, 2);
    EXPECT_FALSE(QFile::exists(Path("song.pdf")));
}

TEST_F(ExportBookCommandTest, CompactLetsTheSongsShareAPageAndCombinesWithTheBooklet) {
    TJson book = LoadBook(Project());
    SetCoverCompactLayout(BookCover(book), true);
    WriteBookFile(Path("compact.cbk"), book);

    const struct {
        QStringList Args;
        int Pages;
        const char* SecondSongPage; // in the contents
    } cases[] = {
        // Cover, contents, and both short songs on the third page.
        {{"export-book", "--compact", Project()}, 3, "3"},
        {{"export-book", Path("compact.cbk")}, 3, "3"},
        {{"export-book", Project()}, 4, "4"},
        // Three pages padded to four: one A4 sheet, front and back (pages side by side).
        {{"export-book", "--compact", "--booklet", Project()}, 2, "3"},
    };
    for (const auto& c : cases) {
        const QString pdf = Path("out.pdf");
        QFile::remove(pdf);
        // The language is fixed for every case and the output path goes last, after the options
        // and the project.
        const TProcessResult r =
            RunCantiloom(QStringList{"--lang", "en"} + c.Args + QStringList{pdf});
        ASSERT_EQ(r.ExitCode, 0) << c.Args.join(' ').toStdString() << r.Err.toStdString();
        const QString info = QString::fromUtf8(RunProcess("pdfinfo", {pdf}).Out);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(c.Pages))))
            << c.Args.join(' ').toStdString() << info.toStdString();
        const QString text = QString::fromUtf8(RunProcess("pdftotext", {"-layout", pdf, "-"}).Out);
        // Ends with a word boundary and not a line break, because on a booklet sheet two pages lie
        // side by side and text of the other page may follow the number on the same line.
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("Second song +\\.+ +%1\\b").arg(c.SecondSongPage))))
            << c.Args.join(' ').toStdString() << text.toStdString();
    }
    const TProcessResult cho =
        RunCantiloom({"--lang", "en", "export-book", "--compact", Project(), Path("book.cho")});
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("Saving paper applies to PDF only.")) << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("book.cho")));
}

TEST_F(ExportBookCommandTest, SpreadsStartALongSongOnALeftHandPageAndNoteThePageTurns) {
    TJson book = LoadBook(Project());
    // With this set, the cover and the contents are each followed by a blank page, so the songs
    // start on page 5.
    BookCover(book)["duplexPrint"] = true;
    TJson song = NewSong();
    song["title"] = "Long song";
    std::string lyrics;
    // Forty lines do not fit on one page, so the song takes two, and whether they face each other
    // depends on the page it starts on.
    for (int i = 1; i <= 40; ++i)
        lyrics += "line " + std::to_string(i) + "\n";
    song["lyrics"] = lyrics;
    BookSongs(book).push_back(song);
    WriteBookFile(Path("long.cbk"), book);
    // Set only after long.cbk is saved, so that file needs the --spreads option while spreads.cbk
    // carries the setting itself.
    SetCoverSpreadLayout(BookCover(book), true);
    WriteBookFile(Path("spreads.cbk"), book);

    // Odd pages are on the right. The short songs take 5 and 6, so the long one would run from 7
    // to 8, over the leaf: one turn. Spreads move it to 8 and 9, which face each other. With
    // --compact the short songs share page 5, and the long one already falls on 6 and 7.
    const struct {
        QStringList Args;
        const char* LongSongPage; // in the contents: cover, blank, contents, blank, 5, 6, …
        const char* Note;
    } cases[] = {
        {{"--lang", "en", "export-book", Path("long.cbk")}, "7", "Page turns inside songs: 1\n"},
        {{"--lang", "en", "export-book", "--spreads", Path("long.cbk")},
         "8",
         "Page turns inside songs: 0\n"},
        {{"--lang", "ru", "export-book", Path("spreads.cbk")},
         "8",
         "Перелистываний внутри песен: 0\n"},
        {{"--lang", "en", "export-book", "--spreads", "--compact", "--index", Path("long.cbk")},
         "6",
         "Page turns inside songs: 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const QString pdf = Path("out.pdf");
        const TProcessResult r = RunCantiloom(c.Args + QStringList{pdf});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        // The export succeeds and still writes to the error stream. The whole stream is compared,
        // so this note must be the only thing there.
        EXPECT_EQ(QString::fromUtf8(r.Err), QString::fromUtf8(c.Note));
        const QString text = QString::fromUtf8(RunProcess("pdftotext", {"-layout", pdf, "-"}).Out);
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("Long song +\\.+ +%1\\b").arg(c.LongSongPage))))
            << text.toStdString();
    }
    const TProcessResult cho =
        RunCantiloom({"--lang", "en", "export-book", "--spreads", Project(), Path("book.cho")});
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("Songs on facing pages apply to PDF only."))
        << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("book.cho")));
}

TEST_F(ExportBookCommandTest, IndexComesFromTheOptionWithOrWithoutTheBooklet) {
    // A booklet sheet holds four pages, so five are padded to eight: two sheets, each with two
    // sides, give four PDF pages. The plain book has four as well, so the count alone cannot show
    // the index and its heading is looked for below.
    const struct {
        QStringList Options;
        int Pages;
    } cases[] = {
        // Cover, contents, two songs, then the index.
        {{"--index"}, 5},
        {{"--booklet", "--index"}, 4}, // five A5 pages: two A4 sheets
        {{}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Options.join(' ').toStdString());
        const QString pdf = Path("out.pdf");
        QFile::remove(pdf);
        const TProcessResult r = RunCantiloom(QStringList{"--lang", "en", "export-book"} +
                                              c.Options + QStringList{Project(), pdf});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        const QString info = QString::fromUtf8(RunProcess("pdfinfo", {pdf}).Out);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(c.Pages))))
            << info.toStdString();
        // Viewers show the cover title.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Песни у костра\n"))))
            << info.toStdString();
        const QString text = QString::fromUtf8(RunProcess("pdftotext", {pdf, "-"}).Out);
        // Works in both directions: the heading must be there when the option is given and must
        // not be there otherwise. The fixed English language makes the word predictable.
        EXPECT_EQ(text.contains(QStringLiteral("Index")), c.Options.contains("--index"));
    }
    const TProcessResult cho =
        RunCantiloom({"--lang", "en", "export-book", "--index", Project(), Path("book.cho")});
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("The alphabetical index is written as PDF only."))
        << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("book.cho")));
}

TEST_F(ExportBookCommandTest, CharacterNoFaceHasIsPrintedAsABoxWithAWarningOnTheErrorStream) {
    TJson book = LoadBook(Project());
    BookSongs(book)[0]["lyrics"] = "[Am]Down \U0001F53B\n\uE000 up";
    WriteBookFile(Path("odd.cbk"), book);
    for (const bool english : {true, false}) {
        const QString pdf = Path("odd.pdf");
        const TProcessResult r = RunCantiloom(
            {"--lang", english ? "en" : "ru", "export-book", Path("odd.cbk"), pdf, "--booklet"});
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        // Compares the whole stream, so the order counts as well: first the warning about the
        // character, then the note on page turns.
        EXPECT_EQ(QString::fromUtf8(r.Err),
                  english ? "No glyph for U+E000 in the song \"Осенняя дорога\", lyrics line 2: "
                            "printed as □.\nPage turns inside songs: 0\n"
                          : "Нет знака для символа U+E000 в песне «Осенняя дорога», строка текста "
                            "2: напечатан □.\nПерелистываний внутри песен: 0\n");
        EXPECT_TRUE(r.Out.isEmpty());
        const TProcessResult text = RunProcess("pdftotext", {pdf, "-"});
        // Spaces are removed first, so the check does not depend on how pdftotext separates the
        // box from the word after it.
        EXPECT_TRUE(QString::fromUtf8(text.Out).remove(' ').contains("□up"))
            << text.Out.toStdString();
    }
}

} // namespace

namespace {

// A song a player needs three pages for: many chord rows, tab staves and a column of diagrams.
TJson ChordedSong() {
    // Each of the six verses has a heading, a row of chords alone, four sung lines and a
    // two-string tab. Some chords stand in the middle of a word, so printing without them has to
    // join the word again. The sung lines are numbered from 0 to 3.
    TJson song = NewSong();
    song["title"] = "Долгая песня";
    song["diagramPlacement"] = "bottom";
    QString lyrics;
    for (int verse = 1; verse <= 6; ++verse) {
        lyrics += QStringLiteral("Куплет %1:\n[Am] [Dm] [E7] [Am]\n").arg(verse);
        for (int line = 0; line < 4; ++line)
            lyrics +=
                QStringLiteral("[Am]Над ре[Dm]кой ту[G]ман [C]ложит[F]ся, строка %1\n").arg(line);
        lyrics += QStringLiteral("e|--0--3--|\nB|--1-----|\n\n");
    }
    SetMember(song, "lyrics", lyrics);
    return song;
}

} // namespace

TEST_F(ExportBookCommandTest, LyricsOnlyPrintsNoChordNameOrDiagramOnFewerPages) {
    TJson book = LoadBook(Project());
    BookSongs(book)[0] = ChordedSong();
    WriteBookFile(Path("chorded.cbk"), book);
    // Switched on after chorded.cbk is saved, so the two projects differ in this setting alone.
    SetCoverLyricsOnly(BookCover(book), true);
    WriteBookFile(Path("singers.cbk"), book);

    // Reads the page count from pdfinfo's report, or gives -1 when the report has none. The count
    // of the book with chords is the bound that both lyrics-only books must stay under.
    const auto pagesOf = [&](const QString& pdf) {
        const QString info = QString::fromUtf8(RunProcess("pdfinfo", {pdf}).Out);
        const QRegularExpressionMatch m = QRegularExpression("Pages: +(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    ASSERT_EQ(RunCantiloom({"export-book", Path("chorded.cbk"), Path("chorded.pdf")}).ExitCode, 0);
    const int chordedPages = pagesOf(Path("chorded.pdf"));
    // The option and the project's member print the same book.
    for (const QStringList& args :
         {QStringList{"export-book", "--lyrics-only", Path("chorded.cbk"), Path("a.pdf")},
          QStringList{"export-book", Path("singers.cbk"), Path("b.pdf")}}) {
        const TProcessResult r = RunCantiloom(args);
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        const QString pdf = args.last();
        EXPECT_EQ(RunProcess("qpdf", {"--check", pdf}).ExitCode, 0);
        const QString text = QString::fromUtf8(RunProcess("pdftotext", {pdf, "-"}).Out);
        // In the source this is "ре[Dm]кой ту[G]ман": the words must come out whole, with no gap
        // where a chord stood.
        EXPECT_TRUE(text.contains("Над рекой туман ложится, строка 3")) << text.toStdString();
        EXPECT_TRUE(text.contains("Куплет 6:")) << text.toStdString();
        // No chord name (diagram captions are chord names too), no staff, no stray bracket.
        EXPECT_FALSE(text.contains(QRegularExpression("\\b(Am|Dm|E7|G|C|F)\\b")))
            << text.toStdString();
        // The square brackets would come from chord marks, the other two from the tab lines.
        for (const char* gone : {"[", "]", "--0--", "|"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
        EXPECT_LT(pagesOf(pdf), chordedPages);
    }
    // Equal bytes mean that the PDF depends on the book and its settings, and not on the names of
    // the project or output file or on the moment of export.
    EXPECT_EQ(ReadFileBytes(Path("a.pdf")), ReadFileBytes(Path("b.pdf")));
    // A ChordPro file keeps its chords: the option is refused for it.
    const TProcessResult cho =
        RunCantiloom({"--lang", "en", "export-book", "--lyrics-only", Project(), Path("book.cho")});
    EXPECT_EQ(cho.ExitCode, 2);
    EXPECT_TRUE(cho.Err.startsWith("A lyrics-only songbook is written as PDF only."))
        << cho.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("book.cho")));
}

TEST_F(ExportBookCommandTest, BookWithoutTheNewMembersPrintsAsWithThemOff) {
    // A book saved before the options existed has neither member; written off, they change
    // nothing, while setting sections off does change the print.
    TJson book = LoadBook(Project());
    // Holds headings in two languages and repeat marks in two forms, so the section styling has
    // something to change; on plain text the last comparison of this test could not tell on from
    // off.
    SetMember(BookSongs(book)[0], "lyrics",
              "Verse 1\n[Am]la la\n\nПрипев:\n[Dm]Ой, то не вечер\n(2 раза)\n[x2]");
    // A reference into the book: every change below goes into the next file written and stays for
    // the ones after it, so the order of the changes and writes decides what each file holds.
    TJson& cover = BookCover(book);
    // Removed explicitly, so old.cbk lacks the member even if a new book is created with it.
    RemoveMember(cover, "styledSections");
    WriteBookFile(Path("old.cbk"), book);
    SetMember(cover, "styledSections", TJson(false));
    SetMember(cover, "lyricsOnly", TJson(false));
    WriteBookFile(Path("off.cbk"), book);
    SetMember(cover, "styledSections", "true"); // only a JSON true turns it on
    WriteBookFile(Path("text.cbk"), book);
    SetCoverStyledSections(cover, true);
    WriteBookFile(Path("on.cbk"), book);
    for (const char* name : {"old", "off", "text", "on"}) {
        const TProcessResult r = RunCantiloom(
            {"export-book", Path(QString(name) + ".cbk"), Path(QString(name) + ".pdf")});
        ASSERT_EQ(r.ExitCode, 0) << name << r.Err.toStdString();
    }
    const QByteArray old = ReadFileBytes(Path("old.pdf"));
    EXPECT_EQ(old, ReadFileBytes(Path("off.pdf")));
    EXPECT_EQ(old, ReadFileBytes(Path("text.pdf")));
    // Shows that the comparison can detect the setting at all; without it, the equalities above
    // would also hold if the styling never reached the page.
    EXPECT_NE(old, ReadFileBytes(Path("on.pdf")));
}
