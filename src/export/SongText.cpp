#include "export/SongText.h"

#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"

namespace {

/// The song's title in the quotes of the interface language, "Untitled" for a blank one.
QString QuotedSongTitle(const QString& Title) {
    const QString title = TrimBlank(Title).isEmpty() ? Tr("Без названия", "Untitled") : Title;
    return Tr(QStringLiteral("«") + title + QStringLiteral("»"),
              QLatin1Char('"') + title + QLatin1Char('"'));
}

/// "в песне «X», строка текста N" / "in the song "X", lyrics line N".
QString InSongLyricsLine(const QString& Title, int Line) {
    return Tr("в песне ", "in the song ") + QuotedSongTitle(Title) +
           Tr(", строка текста %1", ", lyrics line %1").arg(Line);
}

} // namespace

QString ChordTooLongInSong(const QString& Title, int Line) {
    return Tr("Название аккорда слишком длинное для строки ",
              "The chord name is too long for the line ") +
           InSongLyricsLine(Title, Line);
}

QString UnsupportedCharacterInSong(char32_t Code, const QString& Title, TSongTextPart Part,
                                   int Line) {
    const QString quoted = QuotedSongTitle(Title);
    QString where;
    switch (Part) {
    case TSongTextPart::Title:
        where = Tr("в названии песни ", "in the title of the song ") + quoted;
        break;
    case TSongTextPart::Credits:
        where = Tr("в авторах песни ", "in the authors of the song ") + quoted;
        break;
    case TSongTextPart::Lyrics:
        where = InSongLyricsLine(Title, Line);
        break;
    case TSongTextPart::Date:
        where =
            Tr("в дате и месте написания песни ", "in the date and place of the song ") + quoted;
        break;
    case TSongTextPart::Diagrams:
        where = Tr("в аккордовой диаграмме песни ", "in a chord diagram of the song ") + quoted;
        break;
    }
    return Tr("Нет знака для символа ", "No glyph for ") + CodePointText(Code) + QLatin1Char(' ') +
           where + Tr(": напечатан □.", ": printed as □.");
}
