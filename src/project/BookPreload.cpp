#include "project/BookPreload.h"

#include "platform/AppError.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"

TBookPreload::TBookPreload(const QString& path)
    : FPath(path), FRead(std::async(std::launch::async, [path] {
          // Nothing here makes a message: the language is not known yet on this thread.
          TRead read;
          try {
              read.Stamp = FileStampOf(path);
              read.Parsed = ReadBookTreeQuietly(path, read.Tree);
          } catch (...) {
              read.Parsed = false;
          }
          return read;
      })) {}

TJson TBookPreload::Take(TFileStamp& stamp) {
    TRead read = FRead.get();
    if (read.Parsed) {
        try {
            TJson book = BookFromTree(std::move(read.Tree));
            stamp = read.Stamp;
            return book;
        } catch (const EAppError&) {
            // Told below, with the words every open uses.
        }
    }
    // Whatever went wrong is read once more here, where the messages are made.
    stamp = FileStampOf(FPath);
    return OpenBook(FPath);
}
