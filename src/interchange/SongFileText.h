#pragma once

#include <QByteArray>
#include <QString>

// Turning the bytes of a song file into text.

/// The text of a song file: UTF-8 (a byte-order mark is skipped), UTF-16 with its byte-order
/// mark, or else Windows-1251 when the bytes read as Russian text in it. Throws EAppError
/// (interface language) for a file that is not text (NUL and other control bytes) or is in
/// another encoding, and for UTF-16 with a cut-off last byte or a surrogate without its partner
/// (naming the byte offset in the file).
QString DecodeSongFileText(const QByteArray& bytes);
