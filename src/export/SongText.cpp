/*
 * Builds a one-sentence warning in the interface language by joining the character's code, the
 * part of the song it came from and the quoted title.
 */
#include "export/SongText.h"

#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"

QString UnsupportedCharacterInSong(char32_t Code, const QString& Title, TSongTextPart Part,
                                   int Line) {
    const QString title = TrimBlank(Title).isEmpty() ? Tr("Без названия", "Untitled") : Title;
    const QString ru = QStringLiteral("«") + title + QStringLiteral("»");
    const QString en = QLatin1Char('"') + title + QLatin1Char('"');
    QString where;
    switch (Part) {
    case TSongTextPart::Title:
        where = Tr("в названии песни ", "in the title of the song ") + Tr(ru, en);
        break;
    case TSongTextPart::Credits:
        where = Tr("в авторах песни ", "in the authors of the song ") + Tr(ru, en);
        break;
    case TSongTextPart::Lyrics:
        where = Tr("в песне ", "in the song ") + Tr(ru, en) +
                Tr(", строка текста %1", ", lyrics line %1").arg(Line);
        break;
    case TSongTextPart::Date:
        where = Tr("в дате и месте написания песни ", "in the date and place of the song ") +
                Tr(ru, en);
        break;
    case TSongTextPart::Diagrams:
        where = Tr("в аккордовой диаграмме песни ", "in a chord diagram of the song ") + Tr(ru, en);
        break;
    }
    return Tr("Нет знака для символа ", "No glyph for ") + CodePointText(Code) + QLatin1Char(' ') +
           where + Tr(": напечатан □.", ": printed as □.");
}
