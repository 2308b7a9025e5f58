/*
 * Checks how raw file bytes become text: DecodeSongFileText is given byte strings in several
 * encodings and must either return the right characters or throw EAppError with a precise message.
 * The first test holds the accepted encodings, the second the refused input.
 */
#include "interchange/SongFileText.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DecodeSongFileText, ReadsUtf8Utf16AndRussianWindows1251) {
    struct TCase {
        const char* Name;
        // Rows with NUL bytes pass an explicit length, since a QByteArray built from a plain
        // literal ends at the first NUL.
        QByteArray Bytes;
        const char* Text;
    };
    // The byte order mark is dropped from the result. In the little-endian row 1f 04 reads as
    // U+041F. The Windows-1251 literal is split before the "1" because a hex escape would
    // otherwise take that digit in as well.
    const TCase cases[] = {
        {"UTF-8", "[Am]\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f", "[Am]Песня"},
        {"UTF-8 with BOM", "\xef\xbb\xbf\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\r\n", "Ёлка\r\n"},
        {"Windows-1251",
         "[Am]\xcf\xe5\xf1\xed\xff \xab\xb8\xeb\xea\xe0\xbb \x97 \xb9"
         "1",
         "[Am]Песня «ёлка» — №1"},
        {"UTF-16 LE with BOM", QByteArray("\xff\xfe\x1f\x04\x35\x04\x0a\x00", 8), "Пе\n"},
        {"UTF-16 BE with BOM", QByteArray("\xfe\xff\x04\x1f\x00\x41", 6), "ПA"},
        {"UTF-16 LE surrogate pair", QByteArray("\xff\xfe\x3d\xd8\x00\xde", 6), "\xf0\x9f\x98\x80"},
        {"plain ASCII with tabs", "Am\tC\r\nla\f", "Am\tC\r\nla\f"},
        {"empty", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeSongFileText(c.Bytes), QString::fromUtf8(c.Text)) << c.Name;
}

TEST(DecodeSongFileText, RefusesBinaryFilesAndOtherEncodings) {
    // The messages follow the interface language, so it is fixed to English while they are
    // compared.
    const TLanguageScope english(true);
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Message;
    };
    // Offsets count from the start of the file, mark included: in the five-byte row the mark takes
    // bytes 0 and 1, one letter takes 2 and 3, and the unpaired byte is number 4. The KOI8-R bytes
    // are also legal Windows-1251 but would give nonsense words, so valid bytes alone are not
    // enough for acceptance.
    const TCase cases[] = {
        {"NUL bytes", QByteArray("PK\x03\x04\x00\x00", 6), "The file is not a text file."},
        {"PNG header", QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10), "The file is not a text file."},
        {"control bytes", "abc\x01\x02", "The file is not a text file."},
        {"Latin-1",
         "caf\xe9 cr\xe8me br\xfbl\xe9"
         "e",
         "The file's encoding is not recognised: save it as UTF-8."},
        // UTF-16 cut short, and surrogates without their partners, at their byte offsets.
        {"UTF-16 LE of odd length", QByteArray("\xff\xfe\x41\x00\x42", 5),
         "The file is not valid UTF-16 text (byte 4)."},
        {"UTF-16 BE of odd length", QByteArray("\xfe\xff\x00", 3),
         "The file is not valid UTF-16 text (byte 2)."},
        {"UTF-16 lone high surrogate", QByteArray("\xff\xfe\x41\x00\x3d\xd8\x41\x00", 8),
         "The file is not valid UTF-16 text (byte 4)."},
        {"UTF-16 high surrogate at the end", QByteArray("\xfe\xff\x00\x41\xd8\x3d", 6),
         "The file is not valid UTF-16 text (byte 4)."},
        {"UTF-16 lone low surrogate", QByteArray("\xff\xfe\x00\xde\x41\x00", 6),
         "The file is not valid UTF-16 text (byte 2)."},
        {"KOI8-R",
         "\xf0\xd2\xc9\xd7\xc5\xd4 \xcb\xc1\xcb \xc4\xc5\xcc\xc1 \xde\xd4\xcf "
         "\xce\xcf\xd7\xcf\xc7\xcf \xd7 \xd6\xc9\xda\xce\xc9",
         "The file's encoding is not recognised: save it as UTF-8."},
    };
    for (const TCase& c : cases) {
        try {
            DecodeSongFileText(c.Bytes);
            // Reached only if nothing was thrown; without it, wrongly accepted input would pass
            // unnoticed.
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const EAppError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message)) << c.Name;
        }
    }
}
