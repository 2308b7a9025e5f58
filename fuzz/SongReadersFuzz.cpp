// libFuzzer target for the song file readers: any bytes are either refused as text with the
// program's own error or read as ChordPro and as a chord sheet, never crashing, hanging or
// running out of memory. Every song read has a valid key and notation, writes as ChordPro and
// reads back as exactly one song, and transposing it by an octave changes nothing.
#include "interchange/ChordProReader.h"
#include "interchange/ChordProWriter.h"
#include "interchange/ChordSheetReader.h"
#include "interchange/SongFileText.h"
#include "music/Transposition.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckSongs(const TSongImport& imported) {
    for (const TJson& song : imported.Songs) {
        const int key = ReadInt(song, "keyIndex", -1);
        const QString notation = ReadStr(song, "notation");
        if (key < 0 || key > 23 ||
            (notation != QLatin1String("H/B") && notation != QLatin1String("B/Bb")))
            std::abort();
        const QString lyrics = ReadStr(song, "lyrics");
        if (TransposeLyrics(lyrics, 12, SongUseH(song), false) != lyrics)
            std::abort();
        TransposeLyrics(lyrics, 5, SongUseH(song), true);
        const TSongImport back = ReadChordPro(ChordProSongText(song), QStringLiteral("x"));
        if (back.Songs.size() != 1 || SongKeyIndex(back.Songs[0]) != key ||
            SongNotation(back.Songs[0]) != notation)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QString text = DecodeSongFileText(bytes);
        LooksLikeChordPro(text);
        CheckSongs(ReadChordPro(text, QStringLiteral("fallback")));
        CheckSongs(ReadChordSheet(text, QStringLiteral("fallback")));
    } catch (const EAppError&) {
        return 0;
    }
    return 0;
}
