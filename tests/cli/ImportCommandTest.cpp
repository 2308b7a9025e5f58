/*
 * Drives the import command, which adds songs from ChordPro files, plain text sheets and other
 * projects to a project, creating it if needed. The tests treat an import as all or nothing:
 * either the songs of all given files arrive, or the project keeps its exact bytes and no song is
 * listed. They also cover size limits, ten imports running at once, and a round trip through the
 * ChordPro export. The fixture provides just an empty directory, and the tests write their own
 * input into it.
 */
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Write(const QString& name, const QByteArray& bytes) {
        // The ASSERT macros need a function returning void, so a failed write is recorded with
        // EXPECT and the test carries on.
        EXPECT_TRUE(WriteFileBytes(FDir.filePath(name), bytes));
        return FDir.filePath(name);
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(ImportCommandTest, CreatesTheProjectAndPrintsOneLinePerSong) {
    const QString pro = Write("two.cho", "{title: One}\n[Am]a\n{ns}\n{title: Two}\n{foo}\n[C]b\n");
    const QString sheet = Write("Sheet.txt", "Em   H7\nla la la\n");
    const QString project = Path("new.cbk");
    TProcessResult r = RunCantiloom({"--lang", "en", "import", project, pro, sheet});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // Numbers run on across the input files. The sheet has no title of its own, so its file name
    // without the extension is used.
    EXPECT_EQ(r.Out, "1. One  (two.cho)\n2. Two  (two.cho)\n3. Sheet  (Sheet.txt)\n");
    EXPECT_EQ(QString::fromUtf8(r.Err), pro + ": line 5: unknown directive {foo} skipped\n");
    TJson book = LoadBook(project);
    ASSERT_EQ(BookSongs(book).size(), 3u);
    // In the sheet H7 starts at column 5, counted from 0, which is the space after the second
    // "la". The chord goes in at that column, giving "la la[H7] la".
    EXPECT_EQ(ReadStr(BookSongs(book)[2], "lyrics"), QStringLiteral("[Em]la la[H7] la"));
    EXPECT_EQ(SongNotation(BookSongs(book)[2]), QStringLiteral("H/B"));

    // A second import appends, also the songs of another project.
    r = RunCantiloom({"--lang", "en", "import", project, pro, project});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("4. One  (two.cho)\n5. Two  (two.cho)\n6. One  (new.cbk)\n"));
    // The project is also one of its own sources: 3 songs, plus 2 from two.cho, plus the 3 it held
    // before this run, make 8. Songs added in the same run must not be read back in.
    EXPECT_EQ(BookSongs(LoadBook(project)).size(), 8u);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ImportCommandTest, AFileThatFailsLeavesTheProjectUntouched) {
    const QString project = Path("book.cbk");
    WriteBookFile(project, NewBook());
    const QByteArray before = ReadFileBytes(project);
    const QString good = Write("good.cho", "{title: Good}\nla");
    // The length has to be given because the data starts with a zero byte; without it QByteArray
    // would stop there and be empty.
    const QString binary = Write("bad.txt", QByteArray("\x00\x01\x02\x03", 4));
    // Song separators alone do not make a song, so this file is refused instead of adding blank
    // entries.
    const QString empty = Write("empty.cho", "{new_song}\n{new_song}\n");
    QFile huge(Path("huge.cho"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Growing the file fills it with zero bytes. The refusal expected below is about size, not
    // about being no text file, so the size has to be judged before the content.
    ASSERT_TRUE(huge.resize(100LL * 1024 * 1024));
    huge.close();

    // The good file comes first, so its song is already read when the others fail, and still it
    // must not be saved. The command also has to go on after the first bad file, as all four
    // refusals are expected.
    const TProcessResult r = RunCantiloom({"--lang", "en", "import", project, good, binary, empty,
                                           huge.fileName(), Path("none.cho")});
    EXPECT_EQ(r.ExitCode, 1);
    // Song lines are a promise that the songs were saved, so a failed run prints none.
    EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
    const QString err = QString::fromUtf8(r.Err);
    // Each refusal names its file and says what is wrong with it.
    for (const char* expected :
         {"Could not import the file \"bad.txt\": the file is not a text file\n",
          "Could not import the file \"empty.cho\": the file holds no song\n",
          "Could not import the file \"huge.cho\": the file is too large",
          "Could not import the file \"none.cho\": No such file or directory\n"})
        EXPECT_TRUE(err.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                               << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("The project was not changed.\n")));
    EXPECT_EQ(ReadFileBytes(project), before);

    // A project that is not one is never overwritten.
    const QString text = Write("notes.txt", "my notes");
    // The target exists but is no project, which is a failure with code 1. A missing target with
    // the wrong extension is wrong usage and gives 2, as WrongUsage checks.
    EXPECT_EQ(RunCantiloom({"import", text, good}).ExitCode, 1);
    EXPECT_EQ(ReadFileBytes(text), QByteArray("my notes"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ImportCommandTest, AnImportThatWouldMakeTheProjectTooLargeToOpenSavesNothing) {
    const QString project = Path("book.cbk");
    ASSERT_EQ(
        RunCantiloom({"import", project, Write("one.cho", "{title: Kept}\n[Am]la\n")}).ExitCode, 0);
    // Taken after the first import, so the comparisons below also show that the song "Kept"
    // survives both refusals.
    const QByteArray before = ReadFileBytes(project);

    // Each file keeps within the per-file limits; together, 27 of them hold more values than
    // a project may.
    QByteArray many;
    // 27 files of 10000 songs make 270000 songs, so about 16 values per song are enough to pass
    // the 4194304 values tested below.
    for (int i = 0; i < 10000; ++i)
        many += "{title: S" + QByteArray::number(i) + "}\nla\n{new_song}\n";
    const QString file = Write("many.cho", many);
    QStringList args = {"--lang", "en", "import", project};
    // The same path is passed 27 times; the test relies on repeated files being read again and not
    // merged into one.
    for (int i = 0; i < 27; ++i)
        args << file;
    TProcessResult r = RunCantiloom(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.isEmpty());
    // The figures are captured instead of spelled out, so a new field in the song format does not
    // break the test. The anchors make this message the whole error output.
    static const QRegularExpression refusal(QStringLiteral(
        "^Could not import the songs: The songbook would become too large to open again "
        "\\((\\d+) MB / (\\d+) values\\); nothing was saved.\n$"));
    const QRegularExpressionMatch m = refusal.match(QString::fromUtf8(r.Err));
    ASSERT_TRUE(m.hasMatch()) << r.Err.toStdString();
    // Group 2 is the number of values, and 4 << 20 is 4194304.
    EXPECT_GT(m.captured(2).toLongLong(), qint64(4) << 20);
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    // Unchanged bytes are not the whole point: the project must also still open and show its song.
    r = RunCantiloom({"info", project});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("Kept"));

    // Tabs count as the spaces they become: a 5 MB sheet of tabs would be 40 MB of text.
    const QString tabs = Write("tabs.txt", QByteArray("la\t\t\t\t\t\t\t\t\t\n").repeated(500000));
    r = RunCantiloom({"--lang", "en", "import", project, tabs});
    EXPECT_EQ(r.ExitCode, 1);
    // Unlike the refusal above, which concerns the whole project, this one comes from the limit
    // for a single file and therefore names it.
    EXPECT_TRUE(QString::fromUtf8(r.Err).startsWith(QStringLiteral(
        "Could not import the file \"tabs.txt\": the file is too large for a song file")))
        << r.Err.toStdString();
    EXPECT_EQ(ReadFileBytes(project), before);
}

TEST_F(ImportCommandTest, TenImportsAtOnceAllArrive) {
    // Each command reads, adds and writes back; without taking turns most of them wrote over
    // the others' songs.
    const QString project = Path("big.cbk");
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    // Counting starts at 1 because NewBook already brings one song, so the book holds 300. The
    // bulk makes each read and write take longer, and the ten commands are more likely to overlap.
    for (int i = 1; i < 300; ++i)
        songs.push_back(NewSong());
    WriteBookFile(project, book);
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < 10; ++i) {
        const QString song = Write(QStringLiteral("s%1.cho").arg(i),
                                   QStringLiteral("{title: Song %1}\n[Am]la\n").arg(i).toUtf8());
        auto process = std::make_unique<QProcess>();
        // start returns without waiting for the command to end, so the ten overlap; the waiting is
        // left to the next loop. RunCantiloom hands back a finished result and would run them one
        // by one.
        process->start(QStringLiteral(CANTILOOM_BINARY), {QStringLiteral("import"), project, song});
        running.push_back(std::move(process));
    }
    for (const auto& process : running) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const TJson after = LoadBook(project);
    // 300 songs plus one from each of the ten commands; a lost update would make the count
    // smaller.
    ASSERT_EQ(BookSongs(after).size(), 310u);
    QStringList titles;
    for (std::size_t i = 300; i < 310; ++i)
        titles << ReadStr(BookSongs(after)[i], "title");
    // The commands may finish in any order, so the titles are sorted before comparing. Sorting as
    // text works because the numbers have one digit; "Song 10" would come before "Song 2".
    titles.sort();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(titles[i], QStringLiteral("Song %1").arg(i));
    // The lock file beside the project must be gone once the last command has ended.
    EXPECT_FALSE(QFileInfo::exists(Path(".big.cbk.lock")));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(ImportCommandTest, WrongUsage) {
    const QString good = Write("good.cho", "{title: Good}\nla");
    const QStringList cases[] = {
        {"import", Path("book.cbk")}, // no file
        {"import"},
        {"import", Path("typo.cho"), good}, // a new project must be a .cbk
    };
    for (const QStringList& args : cases) {
        const TProcessResult r = RunCantiloom(args);
        EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.Err.isEmpty());
    }
    // Refused arguments must not leave a new, empty project behind.
    EXPECT_FALSE(QFile::exists(Path("typo.cho")));
    EXPECT_FALSE(QFile::exists(Path("book.cbk")));
}

TEST_F(ImportCommandTest, ExportsToChordProAndReadsItBack) {
    const QString project = Path("book.cbk");
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    songs[0]["title"] = "Ёлка";
    // The stored lyrics use H7 and CRLF line ends. The exported file has B7 and a plain line feed,
    // and the import must turn both back, since the lyrics are compared for equality at the end.
    songs[0]["lyrics"] = "[Am]В лесу [H7]родилась\r\n[E]ёлочка";
    songs[0]["authors"] = "Р. Кудашёва";
    songs.push_back(NewSong());
    songs[1]["title"] = "Second";
    songs[1]["lyrics"] = "[C]la";
    songs[1]["keyIndex"] = 0;
    WriteBookFile(project, book);

    TProcessResult r = RunCantiloom({"export-book", project, Path("all.cho")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = RunCantiloom({"export-song", project, "1", Path("one.cho")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(ReadFileBytes(Path("one.cho")).startsWith("{title: Ёлка}\n"));
    EXPECT_TRUE(ReadFileBytes(Path("one.cho")).contains("[Am]В лесу [B7]родилась\n"));

    // Importing into a project that does not exist yet leaves only the songs from the file in it,
    // so positions match those in the original book.
    r = RunCantiloom({"import", Path("back.cbk"), Path("all.cho")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const TJson back = LoadBook(Path("back.cbk"));
    ASSERT_EQ(BookSongs(back).size(), 2u);
    // Only these five members are compared. Notation has to survive together with the lyrics,
    // because it decides whether the B7 in the file is read back as H7.
    for (size_t i = 0; i < 2; ++i)
        for (const char* member : {"title", "authors", "lyrics", "keyIndex", "notation"})
            EXPECT_EQ(BookSongs(back)[i][member], BookSongs(book)[i][member]) << i << member;
    // A .txt file can be imported, but it is not an export format, so asking for one is wrong
    // usage.
    EXPECT_EQ(RunCantiloom({"export-book", project, Path("all.txt")}).ExitCode, 2);
}

} // namespace
