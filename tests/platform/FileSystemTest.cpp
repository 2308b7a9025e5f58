/*
 * Tests file naming, atomic replacement, file identity and size-limited reading against the real
 * file system, mostly in temporary folders. The fixture prepares a target with known content; its
 * tests write through WriteFileAtomically and then look at the target, its neighbours and any
 * temporary file left behind. What needs a signal or a change of user runs in a forked child,
 * which reports by its exit status or through a pipe. Before forking, those tests count the
 * threads in /proc/self/task and skip when there is more than one, so they assume Linux.
 */
#include "platform/FileSystem.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// A folder holding one existing file, `target`, whose bytes must survive every failed write.
class AtomicWrite : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    QString FTarget;
    const QByteArray FOld = QByteArray("old content\n");

    // A failed assertion here makes GoogleTest skip the test body, so the tests can rely on the
    // folder and the old file being there.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FTarget = FDir.filePath(QStringLiteral("book.cbk"));
        ASSERT_TRUE(WriteFileBytes(FTarget, FOld));
    }

    /// The message WriteFileAtomically raises for `target`; empty when it succeeds.
    static QString WriteError(const QString& target, const QByteArray& bytes) {
        try {
            WriteFileAtomically(target, bytes);
        } catch (const EAppError& e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

TEST(FileNames, GuidIsInRegistryFormAndNeverRepeats) {
    // 32 hex digits, 4 hyphens and 2 braces make the 38 characters that the length check of
    // temporary names counts on. Lower-case digits do not match.
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = NewGuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewGuidString());
}

TEST(FileNames, TemporaryNameIsTargetDotGuidDotTmp) {
    const QString target = QStringLiteral("/some/folder/Мой песенник.cbk");
    const QString temp = TemporaryNameFor(target);
    // One dot, the 38 characters of the GUID and 4 for the extension: a suffix of 43 in all.
    ASSERT_EQ(temp.size(), target.size() + 1 + 38 + 4);
    EXPECT_TRUE(temp.startsWith(target + QLatin1Char('.')));
    EXPECT_TRUE(temp.endsWith(QStringLiteral("}.tmp")));
}

TEST_F(AtomicWrite, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
    WriteFileAtomically(FTarget, "new");
    EXPECT_EQ(ReadFileBytes(FTarget), QByteArray("new"));
    const QString fresh = FDir.filePath(QStringLiteral("fresh.png"));
    WriteFileAtomically(fresh, QByteArray(3 << 20, 'x'));
    EXPECT_EQ(ReadFileBytes(fresh).size(), 3 << 20);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(AtomicWrite, TargetThatIsAFolderFailsWithTheSystemMessage) {
    const QString folder = FDir.filePath(QStringLiteral("folder.cbk"));
    // The inner folder keeps the target from being empty, and its survival shows that nothing in
    // the way was deleted to make room.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    // The message carries the bare file name here, while a missing folder is reported with the
    // whole path.
    EXPECT_EQ(WriteError(folder, "new"),
              QStringLiteral("Не удалось записать файл «folder.cbk»: ") + SystemErrorText(EISDIR));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inner")).isDir());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_EQ(ReadFileBytes(FTarget), FOld);
}

TEST_F(AtomicWrite, LongLegalNamesAreWrittenThroughAShortTemporaryName) {
    // Names up to the file system's limit work although target + ".{GUID}.tmp" would not fit.
    for (const int length : {200, 211, 212, 240, 255}) {
        // Four letters are left out for the extension, so the whole name has the given length in
        // bytes. With the 43 bytes of the suffix, 212 gives exactly 255 and is the longest that
        // still fits; 240 and 255 need a shortened name.
        const QString name = QString(length - 4, QLatin1Char('b')) + QStringLiteral(".pdf");
        const QString target = FDir.filePath(name);
        const QString temp = TemporaryNameFor(target);
        // A rename is atomic only within one file system, so the shortened name too must stay in
        // the target's folder.
        EXPECT_EQ(QFileInfo(temp).path(), FDir.path());
        EXPECT_LE(QFile::encodeName(QFileInfo(temp).fileName()).size(), 255) << length;
        EXPECT_EQ(WriteError(target, "new"), QString()) << length;
        EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
    }
    // Cyrillic counts in bytes: 120 letters are 240 bytes.
    const QString cyrillic = FDir.filePath(QString(120, QChar(0x0416)) + QStringLiteral(".pdf"));
    EXPECT_EQ(WriteError(cyrillic, "new"), QString());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(AtomicWrite, SuccessfulWriteRemovesOnlyStaleTemporariesOfItsOwnTarget) {
    const QString guid = QStringLiteral("{0123ABCD-0000-1111-2222-333344445555}");
    const QString longName = QString(230, QLatin1Char('c')) + QStringLiteral(".pdf");
    // The short temporary name of the long target, as a killed write would have left it.
    const QString longTemp = QFileInfo(TemporaryNameFor(FDir.filePath(longName))).fileName();
    // Dropping the last 43 characters leaves the shortened base, whatever it looks like; the fixed
    // GUID then makes a name that some earlier write could have used.
    const QString longStale =
        longTemp.left(longTemp.size() - 43) + QLatin1Char('.') + guid + QStringLiteral(".tmp");
    // A leftover goes only when its name is exactly the target's, a dot, an upper-case GUID and
    // .tmp, and the file is old enough. Each row marked false breaks one of these conditions: age,
    // letter case, target name or ending. The age limit itself is not pinned down, only that 0
    // seconds is too young and 120 is enough.
    const struct {
        QString Name;
        int AgeSeconds;
        bool Removed;
    } cases[] = {
        {QStringLiteral("book.cbk.") + guid + QStringLiteral(".tmp"), 120, true},
        {QStringLiteral("book.cbk.{FFFFFFFF-0000-1111-2222-333344445555}.tmp"), 3600, true},
        {QStringLiteral("book.cbk.{0123ABCD-0000-1111-2222-333344445556}.tmp"), 0, false},
        {QStringLiteral("book.cbk.{0123abcd-0000-1111-2222-333344445555}.tmp"), 120, false},
        {QStringLiteral("other.cbk.") + guid + QStringLiteral(".tmp"), 120, false},
        {QStringLiteral("xbook.cbk.") + guid + QStringLiteral(".tmp"), 120, false},
        {QStringLiteral("book.cbk.") + guid + QStringLiteral(".tmp.keep"), 120, false},
        {longStale, 120, true},
    };
    // Sets both file times back by the given seconds. A link is aged itself, not what it points
    // to: /nonexistent is not there, so following it would fail.
    const auto age = [](const QString& path, int seconds) {
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times,
                           AT_SYMLINK_NOFOLLOW) == 0;
    };
    for (const auto& c : cases) {
        const QString path = FDir.filePath(c.Name);
        ASSERT_TRUE(WriteFileBytes(path, "left over"));
        ASSERT_TRUE(age(path, c.AgeSeconds));
    }
    // A link and a folder with a stale temporary's name are not ours to remove.
    const QString link =
        FDir.filePath(QStringLiteral("book.cbk.{0123ABCD-0000-1111-2222-333344445557}.tmp"));
    ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(link).constData()), 0);
    // Without the ageing the link might be spared for its youth, and the check would prove nothing
    // about links.
    ASSERT_TRUE(age(link, 120));
    const QString folder =
        FDir.filePath(QStringLiteral("book.cbk.{0123ABCD-0000-1111-2222-333344445558}.tmp"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(age(folder, 120));

    WriteFileAtomically(FTarget, "new");
    // The clean-up covers one target per write, so the long name needs a write of its own before
    // its leftover can go.
    WriteFileAtomically(FDir.filePath(longName), "new");
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(FDir.filePath(c.Name)), !c.Removed) << c.Name.toStdString();
    // exists() follows links and would be false for this dangling one even while it is still
    // there.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(FileIdentity, SameFileByInodeOrByCanonicalPath) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.cbk"));
    const QString b = dir.filePath(QStringLiteral("b.cbk"));
    ASSERT_TRUE(WriteFileBytes(a, "a"));
    // Both files hold the same byte, so a comparison by content would wrongly take them for one
    // file.
    ASSERT_TRUE(WriteFileBytes(b, "a"));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
    ASSERT_TRUE(QFile::link(a, dir.filePath(QStringLiteral("link.pdf"))));
    // A hard link has a canonical path of its own and is recognised only by its inode.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.pdf"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("folder-link"))));
    const struct {
        QString Other;
        bool Same;
    } cases[] = {
        {a, true},
        {dir.filePath(QStringLiteral("sub/../a.cbk")), true},
        {dir.filePath(QStringLiteral("./a.cbk")), true},
        {dir.filePath(QStringLiteral("link.pdf")), true},
        {dir.filePath(QStringLiteral("hard.pdf")), true},
        {dir.filePath(QStringLiteral("folder-link/a.cbk")), true},
        {b, false},
        {dir.filePath(QStringLiteral("a.pdf")), false},
        {dir.filePath(QStringLiteral("sub/a.cbk")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameFile(a, c.Other), c.Same) << c.Other.toStdString();
        EXPECT_EQ(IsSameFile(c.Other, a), c.Same) << c.Other.toStdString();
    }
    // Two names of a file that does not exist yet, through a linked folder.
    EXPECT_TRUE(IsSameFile(dir.filePath(QStringLiteral("new.pdf")),
                           dir.filePath(QStringLiteral("folder-link/new.pdf"))));
    EXPECT_THROW(RefuseSameFile(a, dir.filePath(QStringLiteral("link.pdf"))), EAppError);
    EXPECT_NO_THROW(RefuseSameFile(a, b));
    EXPECT_NO_THROW(RefuseSameFile(QString(), b)); // a book never saved has no file to protect
}

TEST(FileIdentity, InterruptedWriteRemovesItsTemporaryFile) {
    // A child writes a large file and is stopped by SIGTERM while the temporary file exists:
    // the handler removes it and the process still ends by the signal.
    const int threads = int(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
    // fork copies only the calling thread, so a lock held by another one would stay locked in the
    // child forever.
    if (threads != 1)
        GTEST_SKIP() << "fork needs a single-threaded test process, this one has " << threads;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.pdf"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveTemporariesOnSignals();
        try {
            // Writing 256 MiB over and over keeps a temporary file present for much of the time,
            // which makes it likely that the signal lands during a write. If a write fails
            // instead, the child exits normally and the signal check below fails.
            for (;;)
                WriteFileAtomically(target, QByteArray(256 << 20, 'x'));
        } catch (...) {
        }
        ::_exit(0);
    }
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
        seen = !TempFilesIn(dir.path()).isEmpty();
        if (!seen)
            ::usleep(500);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the child has been signalled and reaped, so a failure here leaves no
    // process behind.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
}

TEST_F(AtomicWrite, ReadOnlyFolderFailsWithTheSystemMessageAndLeavesTheOldFile) {
    // Creating and renaming files depends on the folder's write bit, not on the mode of book.cbk.
    // 0555 still lets other users enter, so the child below fails for the missing write permission
    // and not on the way in. The bit comes back before the checks, so that QTemporaryDir can
    // delete the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0555), 0);
    QString message;
    if (::geteuid() != 0) {
        message = WriteError(FTarget, "new");
    } else {
        // Root writes into read-only folders anyway; the write is made by a child that gives up
        // root first. Only a single-threaded parent lets the child run ordinary code safely.
        const int threads = int(QDir(QStringLiteral("/proc/self/task"))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                    .size());
        if (threads != 1) {
            ::chmod(QFile::encodeName(FDir.path()).constData(), 0700);
            GTEST_SKIP() << "running as root in a process with " << threads << " threads";
        }
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Exit status 3 means root could not be given up, 4 that the pipe write failed, 0 that
            // the message was sent.
            int code = 3;
            // The group goes first: once the user id is no longer root, the process may not change
            // its group.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                const QByteArray text = WriteError(FTarget, "new").toUtf8();
                code = ::write(pipeFds[1], text.constData(), size_t(text.size())) < 0 ? 4 : 0;
            }
            ::_exit(code);
        }
        ::close(pipeFds[1]);
        // The parent closed its write end above; while it stayed open, read would never report the
        // end and the loop would not finish.
        QByteArray text;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        message = QString::fromUtf8(text);
    }
    ::chmod(QFile::encodeName(FDir.path()).constData(), 0700);
    EXPECT_TRUE(message.endsWith(SystemErrorText(EACCES))) << message.toStdString();
    EXPECT_EQ(ReadFileBytes(FTarget), FOld);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST(ReadWholeFile, RefusesMissingFilesFoldersPipesAndFilesAboveTheLimit) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    try {
        ReadWholeFile(missing, 100);
        FAIL();
    } catch (const EAppError& e) {
        EXPECT_TRUE(e.Message().endsWith(SystemErrorText(ENOENT))) << e.Message().toStdString();
    }
    EXPECT_THROW(ReadWholeFile(dir.path(), 100), EAppError);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(ReadWholeFile(fifo, 100), EAppError); // and does not wait for a writer
    const QString file = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteFileBytes(file, "12345"));
    // The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4, with a type of its
    // own that callers can tell from other errors.
    EXPECT_EQ(ReadWholeFile(file, 5), QByteArray("12345"));
    EXPECT_THROW(ReadWholeFile(file, 4), EFileTooLarge);
}

TEST_F(AtomicWrite, ThroughALinkTheLinkedFileIsReplacedAndTheLinkStays) {
    // Absolute and relative links, and a link to a link in another folder.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString absolute = FDir.filePath(QStringLiteral("absolute.cbk"));
    const QString relative = FDir.filePath(QStringLiteral("elsewhere/relative.cbk"));
    const QString chained = FDir.filePath(QStringLiteral("chained.cbk"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(FTarget).constData(), QFile::encodeName(absolute).constData()),
        0);
    // A relative link is resolved from the folder it lies in, so this one leads from elsewhere
    // back to book.cbk. The chained link reaches it in two steps, and the second must start from
    // elsewhere, not from the folder of the first link.
    ASSERT_EQ(::symlink("../book.cbk", QFile::encodeName(relative).constData()), 0);
    ASSERT_EQ(::symlink("elsewhere/relative.cbk", QFile::encodeName(chained).constData()), 0);
    int round = 0;
    for (const QString& link : {absolute, relative, chained}) {
        SCOPED_TRACE(link.toStdString());
        const QByteArray content = "round " + QByteArray::number(++round);
        WriteFileAtomically(link, content);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReadFileBytes(FTarget), content);
        EXPECT_EQ(ReadFileBytes(link), content);
    }
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    // Checked in both folders, since a temporary file could be left beside the link or beside the
    // file it leads to.
    EXPECT_TRUE(TempFilesIn(FDir.filePath(QStringLiteral("elsewhere"))).isEmpty());

    // A link to a file not there yet makes that file.
    const QString dangling = FDir.filePath(QStringLiteral("new-link.cbk"));
    ASSERT_EQ(::symlink("made-through-link.cbk", QFile::encodeName(dangling).constData()), 0);
    WriteFileAtomically(dangling, "new");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(ReadFileBytes(FDir.filePath(QStringLiteral("made-through-link.cbk"))), "new");
}

TEST_F(AtomicWrite, ReplacedFileKeepsItsPermissionBits) {
    const QByteArray name = QFile::encodeName(FTarget);
    // 0664 and 0755 hold bits that a file created with 0666 does not get under the common umask
    // 022, so the old bits have to be carried over on purpose.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0755)}) {
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        WriteFileAtomically(FTarget, "content");
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    // A new file gets the usual bits for the user's umask.
    const mode_t mask = ::umask(022);
    const QString fresh = FDir.filePath(QStringLiteral("fresh.pdf"));
    WriteFileAtomically(fresh, "x");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // 0666 without the bits of umask 022 is 0644. The test sets the umask itself so that the
    // result does not hang on the user's setting.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
}

TEST_F(AtomicWrite, HardLinksSplitAsTheReadmeSays) {
    // An atomic replace gives the name a new file; the other name keeps the old content.
    const QString other = FDir.filePath(QStringLiteral("hard.cbk"));
    ASSERT_EQ(::link(QFile::encodeName(FTarget).constData(), QFile::encodeName(other).constData()),
              0);
    WriteFileAtomically(FTarget, "new");
    EXPECT_EQ(ReadFileBytes(FTarget), "new");
    EXPECT_EQ(ReadFileBytes(other), FOld);
}

TEST_F(AtomicWrite, MissingFolderIsNamedWithTheWholePath) {
    TLanguageScope english(true);
    const QString target = FDir.filePath(QStringLiteral("no-such-folder/book.pdf"));
    try {
        WriteFileAtomically(target, "x");
        FAIL() << "wrote into a missing folder";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(target), SystemErrorText(ENOENT)));
        EXPECT_EQ(e.Reason(), SystemErrorText(ENOENT));
    }
}

TEST(FileIdentity, SignalIgnoredAtStartStaysIgnored) {
    // Shells start background jobs with SIGINT ignored; installing the clean-up must not undo
    // that. The child ignores SIGINT, installs the clean-up, and must survive a SIGINT; SIGTERM,
    // not ignored, still ends it.
    const int threads = int(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
    if (threads != 1)
        GTEST_SKIP() << "fork needs a single-threaded test process, this one has " << threads;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGINT, SIG_IGN);
        RemoveTemporariesOnSignals();
        ::raise(SIGINT);
        // Reached only if raise returned, so the byte itself is the proof of survival.
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(3);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child had died, its write end would be closed and read would return 0 instead of
    // hanging.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1); // the child lived through its own SIGINT
    ::close(ready[0]);
    ::kill(child, SIGINT);
    ::usleep(100000);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The parent sent SIGINT again and gave it 100 ms before SIGTERM; had SIGINT ended the child,
    // the status would name that signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(ReadWholeFile, TheReasonIsGivenInTheInterfaceLanguage) {
    // The system's own words follow the locale, which need not be the interface's.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteFileBytes(file, "1"));
    struct TCase {
        QString Path;
        const char* Russian;
        const char* English;
    };
    // The second path goes through an ordinary file, which the system reports as ENOTDIR and not
    // as a missing file.
    const TCase cases[] = {
        {dir.filePath(QStringLiteral("missing")), "Нет такого файла или папки",
         "No such file or directory"},
        {file + QStringLiteral("/inside"), "Часть пути не является папкой", "Not a directory"},
    };
    for (const TCase& c : cases)
        for (const bool english : {false, true}) {
            TLanguageScope language(english);
            try {
                ReadWholeFile(c.Path, 100);
                ADD_FAILURE() << c.English;
            } catch (const EAppError& e) {
                const QString expected = QString::fromUtf8(english ? c.English : c.Russian);
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": ") + expected))
                    << e.Message().toStdString();
            }
        }
}
