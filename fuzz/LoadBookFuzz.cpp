// libFuzzer target for the project file reader: any bytes must either load as a version-4 book or
// be refused with the program's own error, never crash, hang or exhaust memory. A book that loads
// must survive its own text form unchanged.
#include "platform/AppError.h"
#include "project/SongbookProject.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TJson book;
    try {
        book = ParseBookBytes(bytes);
    } catch (const EAppError&) {
        return 0;
    }
    if (book.at("version") != 4 || !book.at("songs").is_array() || !book.at("cover").is_object())
        std::abort();
    // Loading again moves nothing any more: the written form is a fixed point.
    const QByteArray once = BookFileBytes(ParseBookBytes(BookFileBytes(book)));
    if (BookFileBytes(ParseBookBytes(once)) != once || CloneJSON(book) != book)
        std::abort();
    for (const TJson& song : BookSongs(book)) {
        const int key = SongKeyIndex(song);
        const int width = SongDiagramWidthMMClamped(song);
        if (key < 0 || key > 23 || width < 14 || width > 30)
            std::abort();
    }
    return 0;
}
