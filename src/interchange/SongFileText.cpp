#include "interchange/SongFileText.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"

#include <QStringDecoder>

namespace {

[[noreturn]] void NotText() {
    throw EAppError(Tr("Файл не является текстовым.", "The file is not a text file."));
}

[[noreturn]] void UnknownEncoding() {
    throw EAppError(Tr("Кодировка файла не распознана: сохраните его в UTF-8.",
                       "The file's encoding is not recognised: save it as UTF-8."));
}

[[noreturn]] void NotUtf16(qsizetype offset) {
    throw EAppError(Tr("Файл не является правильным текстом UTF-16 (байт %1).",
                       "The file is not valid UTF-16 text (byte %1).")
                        .arg(offset));
}

// The decoder would quietly turn a cut-off last byte or a surrogate without its partner into a
// replacement character; such a file is damaged, and the user is told where.
void CheckUtf16Units(QByteArrayView data, bool littleEndian) {
    constexpr qsizetype kMark = 2;
    const qsizetype units = (data.size() - kMark) / 2;
    if ((data.size() - kMark) % 2 != 0)
        NotUtf16(data.size() - 1);
    const auto unitAt = [&](qsizetype i) {
        const auto lo = uchar(data[kMark + 2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = uchar(data[kMark + 2 * i + (littleEndian ? 1 : 0)]);
        return char16_t(hi << 8 | lo);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (QChar::isLowSurrogate(unit))
            NotUtf16(kMark + 2 * i);
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= units || !QChar::isLowSurrogate(unitAt(i + 1)))
                NotUtf16(kMark + 2 * i);
            ++i;
        }
    }
}

// Control characters other than the line and page breaks and tabs a text may hold; C1
// controls count too, as no text file means them.
bool IsStrayControl(char16_t c) {
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != u'\v';
    return c >= 0x7F && c <= 0x9F;
}

void CheckIsText(const QString& text) {
    for (const QChar ch : text)
        if (IsStrayControl(ch.unicode()))
            NotText();
}

bool IsCyrillic(QChar ch) {
    return (ch.unicode() >= 0x0400 && ch.unicode() <= 0x045F) || ch.unicode() == 0x0490 ||
           ch.unicode() == 0x0491;
}

bool IsLatinLetter(QChar ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// Every byte but one means something in Windows-1251, so decoding alone proves nothing. Text in
// another 8-bit encoding gives itself away: Latin-1 and the like put Cyrillic letters inside
// Latin words ("cafй"), KOI8-R turns lower-case Russian into upper case.
bool LooksLikeRussianText(const QString& text) {
    qsizetype cyrillic = 0;
    qsizetype upper = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!IsCyrillic(ch))
            continue;
        ++cyrillic;
        if (ch.isUpper())
            ++upper;
        if ((i > 0 && IsLatinLetter(text[i - 1])) ||
            (i + 1 < text.size() && IsLatinLetter(text[i + 1])))
            return false;
    }
    return cyrillic > 0 && (cyrillic < 20 || upper * 2 <= cyrillic);
}

} // namespace

QString DecodeSongFileText(const QByteArray& bytes) {
    QByteArrayView data(bytes);
    // A byte-order mark settles the encoding.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        CheckUtf16Units(data, data.startsWith("\xFF\xFE"));
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                         : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        const QString text = utf16(data.sliced(2));
        if (utf16.hasError())
            UnknownEncoding();
        CheckIsText(text);
        return text;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // NUL bytes mean a binary file (or UTF-16 without its mark), whatever else the bytes are.
    if (data.contains('\0'))
        NotText();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (!utf8.hasError()) {
        CheckIsText(text);
        return text;
    }
    QStringDecoder cp1251("windows-1251", QStringDecoder::Flag::Stateless);
    if (!cp1251.isValid())
        UnknownEncoding();
    text = cp1251(data);
    CheckIsText(text);
    if (cp1251.hasError() || !LooksLikeRussianText(text))
        UnknownEncoding();
    return text;
}
