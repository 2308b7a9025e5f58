#include "platform/FileSystem.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString SystemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

/// A folder holding one existing file, `target`, whose bytes must survive every failed write.
class AtomicWrite : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    QString FTarget;
    const QByteArray FOld = QByteArray("old content\n");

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
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = NewGuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewGuidString());
}

TEST(FileNames, TemporaryNameIsTargetDotGuidDotTmp) {
    const QString target = QStringLiteral("/some/folder/Мой песенник.cbk");
    const QString temp = TemporaryNameFor(target);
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
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    EXPECT_EQ(WriteError(folder, "new"), SystemMessage(EISDIR));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inner")).isDir());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_EQ(ReadFileBytes(FTarget), FOld);
}

TEST_F(AtomicWrite, TemporaryFileThatCannotBeCreatedLeavesTheOldFile) {
    // The target's name fits the file system but the temporary name (44 characters longer)
    // does not: creating it fails for every user, root included.
    const QString target = FDir.filePath(QString(230, QLatin1Char('b')));
    ASSERT_TRUE(WriteFileBytes(target, FOld));
    const QString message = WriteError(target, "new");
    EXPECT_TRUE(message.endsWith(SystemMessage(ENAMETOOLONG))) << message.toStdString();
    EXPECT_EQ(ReadFileBytes(target), FOld);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(AtomicWrite, ReadOnlyFolderFailsWithTheSystemMessageAndLeavesTheOldFile) {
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
            int code = 3;
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                const QByteArray text = WriteError(FTarget, "new").toUtf8();
                code = ::write(pipeFds[1], text.constData(), size_t(text.size())) < 0 ? 4 : 0;
            }
            ::_exit(code);
        }
        ::close(pipeFds[1]);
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
    EXPECT_TRUE(message.endsWith(SystemMessage(EACCES))) << message.toStdString();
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
        EXPECT_TRUE(e.Message().endsWith(SystemMessage(ENOENT))) << e.Message().toStdString();
    }
    EXPECT_THROW(ReadWholeFile(dir.path(), 100), EAppError);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(ReadWholeFile(fifo, 100), EAppError); // and does not wait for a writer
    const QString file = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteFileBytes(file, "12345"));
    EXPECT_EQ(ReadWholeFile(file, 5), QByteArray("12345"));
    EXPECT_THROW(ReadWholeFile(file, 4), EFileTooLarge);
}
