// The start-up read on a thread of its own must give what the plain open gives: the same book
// and stamp, and for a file that cannot be opened the same message, in the language set after
// the read began.
#include "project/BookPreload.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

/// The message OpenBook throws for `path`, or "" when it opens.
QString OpenMessage(const std::function<TJson()>& open) {
    try {
        open();
    } catch (const std::exception& e) {
        return ErrorMessage(e);
    }
    return QString();
}

TEST(BookPreload, GivesTheBookAndStampOfThePlainOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.cbk");
    TJson book = NewBook();
    SetMember(BookSongs(book)[0], "title", QStringLiteral("Ёлочка"));
    WriteBookFile(path, book);
    TBookPreload preload(path);
    TFileStamp stamp;
    EXPECT_EQ(JsonText(preload.Take(stamp)), JsonText(OpenBook(path)));
    EXPECT_TRUE(stamp.Exists);
    EXPECT_EQ(stamp, FileStampOf(path));
}

TEST(BookPreload, AFileThatCannotBeOpenedGetsTheMessageOfThePlainOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath("empty.cbk"), ""));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("cut.cbk"), "{\"format\":\"Cantiloom\",\"cover\":{"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("other.cbk"), "{\"name\":\"other program\"}"));
    ASSERT_TRUE(
        WriteFileBytes(dir.filePath("newer.cbk"),
                       "{\"format\":\"Cantiloom\",\"version\":99,\"cover\":{},\"songs\":[]}"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.cbk"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.cbk")).constData(), 0600), 0);
    for (const bool english : {false, true}) {
        for (const char* name : {"absent.cbk", "empty.cbk", "cut.cbk", "other.cbk", "newer.cbk",
                                 "folder.cbk", "fifo.cbk"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            // The read begins before the language is known, as at the program's start.
            TLanguageScope language(!english);
            TBookPreload preload(path);
            UseEnglish = english;
            TFileStamp stamp;
            const QString message = OpenMessage([&] { return preload.Take(stamp); });
            EXPECT_FALSE(message.isEmpty()) << name;
            EXPECT_EQ(message, OpenMessage([&] { return OpenBook(path); })) << name;
            EXPECT_TRUE(message.contains(QString::fromLatin1(name))) << message.toStdString();
        }
    }
}

} // namespace
