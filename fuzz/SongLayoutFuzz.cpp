// libFuzzer target for the song layouts: any title, credits, date and lyrics must be laid out for
// the PNG image and composed as PDF pages, or be refused with the program's own error, without a
// crash, a hang or an image larger than the limit. No file is written.
#include "FuzzSupport.h"
#include "export/SongImageExport.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // Byte 0 picks the options, the rest is split at the first three NUL bytes into title,
    // credits, date and lyrics (UTF-8, invalid sequences as the reader would replace them).
    const std::uint8_t options = data[0];
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');
    static const char* const kPlacements[] = {"bottom", "right", "left", "none"};
    TJson song = NewSong();
    song["title"] = QString::fromUtf8(parts.value(0)).toStdString();
    song["authors"] = QString::fromUtf8(parts.value(1)).toStdString();
    song["composer"] = QString::fromUtf8(parts.value(1)).toStdString();
    song["compositionDate"] = QString::fromUtf8(parts.value(2)).toStdString();
    QByteArray lyrics;
    for (int i = 3; i < parts.size(); ++i)
        lyrics += parts[i] + '\n';
    song["lyrics"] = QString::fromUtf8(lyrics).toStdString();
    song["notation"] = options & 1 ? "H/B" : "B/Bb";
    song["sameAuthor"] = bool(options & 2);
    song["showBassNote"] = bool(options & 4);
    song["diagramPlacement"] = kPlacements[(options >> 3) & 3];
    song["diagramWidthMM"] = 14 + (options >> 5) * 2;

    try {
        const TSongImageLayout layout = LayoutSongImage(song);
        if (layout.Height < kSongImageMinHeight ||
            qint64(layout.Width) * layout.Height > kSongImageMaxPixels)
            std::abort();
    } catch (const EAppError&) {
    }
    try {
        const TPdfPageProfile profile = DefaultPageProfile();
        TPdfDocument document(MMToPoints(profile.WidthMM), MMToPoints(profile.HeightMM));
        AddSongPages(&document, song, profile, 1);
        if (document.PageCount() < 1)
            std::abort();
    } catch (const EAppError&) {
    }
    return 0;
}
