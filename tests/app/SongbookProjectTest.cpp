#include "app/SongbookProject.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SongbookProject, LoadedBookIsStableThroughTheTextForm) {
    // Loading moves "version" to the end, so the first reload may reorder; after that it is fixed.
    const QByteArray once = BookFileBytes(ParseBookBytes(BookFileBytes(NewBook())));
    EXPECT_EQ(BookFileBytes(ParseBookBytes(once)), once);
}
