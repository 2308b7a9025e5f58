/*
 * Checks that a project can have one holder at a time, using real lock files in a temporary
 * folder. A lock is taken by constructing the object and given up by destroying it, so the braces
 * and the reset() mark how long it is held. The contenders are first a second lock in the same
 * process, then the program itself, started to import a song.
 */
#include "project/ProjectLock.h"

#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProjectLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
    TLanguageScope FEnglish{true};
};

} // namespace

TEST_F(ProjectLockTest, LockFileLiesBesideTheRealFileAndGoesAway) {
    const QString project = Path("book.cbk");
    ASSERT_TRUE(WriteFileBytes(project, "{}"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("links"));
    ASSERT_TRUE(QFile::link(project, Path("links/alias.cbk")));
    // The link is resolved before the name is built: links/alias.cbk gives .book.cbk.lock beside
    // book.cbk, so both paths meet at one lock.
    EXPECT_EQ(ProjectLockPath(Path("links/alias.cbk")), Path(".book.cbk.lock"));
    {
        const TProjectLock lock(project);
        EXPECT_TRUE(QFileInfo::exists(Path(".book.cbk.lock")));
    }
    EXPECT_FALSE(QFileInfo::exists(Path(".book.cbk.lock")));
    EXPECT_EQ(ReadFileBytes(project), QByteArray("{}"));
}

TEST_F(ProjectLockTest, SecondHolderWaitsThenGivesUpWithTheSongbooksName) {
    const QString project = Path("book.cbk");
    auto first = std::make_unique<TProjectLock>(project);
    // Through a link the same project is locked too.
    ASSERT_TRUE(QFile::link(project, Path("alias.cbk")));
    for (const QString& name : {project, Path("alias.cbk")}) {
        try {
            const TProjectLock second(name, 100);
            ADD_FAILURE() << "two holders at once through " << name.toStdString();
        } catch (const EAppError& e) {
            // The message names the path as the caller gave it, so the pass through the link
            // expects alias.cbk.
            EXPECT_EQ(e.Message(), QStringLiteral("The songbook \"%1\" is being changed by another "
                                                  "program.")
                                       .arg(QFileInfo(name).fileName()));
        }
    }
    TLanguageScope russian(false);
    try {
        const TProjectLock second(project, 50);
        ADD_FAILURE() << "two holders at once";
    } catch (const EAppError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Песенник «book.cbk» сейчас изменяет другая программа."));
    }
    first.reset();
    // Throws, and so fails the test, if reset() did not release the lock.
    const TProjectLock after(project, 100); // free again
}

TEST_F(ProjectLockTest, CommandWaitsForTheHolderAndThenDoesItsWork) {
    const QString project = Path("book.cbk");
    const QString song = Path("song.cho");
    ASSERT_TRUE(WriteFileBytes(song, "{title: Late}\n[Am]la\n"));
    QProcess command;
    {
        // Taken before the start, or the import could finish first.
        const TProjectLock held(project);
        command.start(QStringLiteral(CANTILOOM_BINARY), {QStringLiteral("import"), project, song});
        ASSERT_TRUE(command.waitForStarted());
        // While the lock is held the command cannot have written anything.
        EXPECT_FALSE(command.waitForFinished(500));
        EXPECT_FALSE(QFileInfo::exists(project));
    }
    // The lock ended with the block above, so the waiting import can go on.
    ASSERT_TRUE(command.waitForFinished(30000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(project));
}
