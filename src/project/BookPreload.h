#pragma once

#include "platform/FileStamp.h"
#include "project/JsonMembers.h"

#include <QString>

#include <future>

/// A project file read and parsed on a thread of its own while the window is being built, so
/// that the program's start waits for the slower of the two instead of both.
class TBookPreload {
public:
    /// Starts reading `path` at once.
    explicit TBookPreload(const QString& path);

    /// The book, as OpenBook gives it, and the stamp the file had just before it was read.
    /// Throws what OpenBook throws, worded in the interface language of the moment. Call once.
    TJson Take(TFileStamp& stamp);

private:
    struct TRead {
        TFileStamp Stamp;
        TJson Tree;
        bool Parsed = false;
    };
    QString FPath;
    std::future<TRead> FRead;
};
