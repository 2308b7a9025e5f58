/*
 * Turns the section directives of a ChordPro song into the pieces the song receives: a kind, a
 * heading and converted body lines. The kind taken from a directive's name is the key for both the
 * heading table and the notation test. Grid lines keep their layout while their chords gain
 * brackets, and text whose brackets are mere drawing gets them escaped. The functions share no
 * changing state, only constant tables and patterns built on first use. Kinds are compared
 * case-sensitively, so names must arrive in lower case.
 */
#include "interchange/ChordProSections.h"

#include "music/LyricText.h"
#include "music/Transposition.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

QString ChordProSectionKind(const QString& name, bool start) {
    static const QHash<QString, QString> shortStarts = {
        {QStringLiteral("soc"), QStringLiteral("chorus")},
        {QStringLiteral("sov"), QStringLiteral("verse")},
        {QStringLiteral("sob"), QStringLiteral("bridge")},
        {QStringLiteral("sot"), QStringLiteral("tab")},
        {QStringLiteral("sog"), QStringLiteral("grid")}};
    static const QHash<QString, QString> shortEnds = {
        {QStringLiteral("eoc"), QStringLiteral("chorus")},
        {QStringLiteral("eov"), QStringLiteral("verse")},
        {QStringLiteral("eob"), QStringLiteral("bridge")},
        {QStringLiteral("eot"), QStringLiteral("tab")},
        {QStringLiteral("eog"), QStringLiteral("grid")}};
    const QLatin1String prefix = start ? QLatin1String("start_of_") : QLatin1String("end_of_");
    // Whatever follows the prefix is accepted as a kind, so "start_of_pre_chorus" gives
    // "pre_chorus" although no table holds it.
    if (name.startsWith(prefix))
        return name.mid(prefix.size());
    // value() yields an empty string for a name outside the chosen table, so "eoc" with start set
    // is no section.
    return (start ? shortStarts : shortEnds).value(name);
}

QString EscapeChordBrackets(const QString& line) {
    QString escaped = line;
    escaped.replace(QStringLiteral("["), QStringLiteral("\\["));
    return escaped;
}

bool IsNotationSection(const QString& kind) {
    return kind == QLatin1String("abc") || kind == QLatin1String("ly") ||
           kind == QLatin1String("svg") || kind == QLatin1String("musicxml");
}

TLabelText ChordProSectionHeading(const QString& kind) {
    static const QHash<QString, TLabelText> known = {
        {QStringLiteral("chorus"), {QStringLiteral("Припев:"), QStringLiteral("Chorus:")}},
        {QStringLiteral("bridge"), {QStringLiteral("Бридж:"), QStringLiteral("Bridge:")}},
        {QStringLiteral("intro"), {QStringLiteral("Вступление"), QStringLiteral("Intro")}},
        {QStringLiteral("outro"), {QStringLiteral("Концовка"), QStringLiteral("Outro")}},
        {QStringLiteral("solo"), {QStringLiteral("Соло"), QStringLiteral("Solo")}},
        {QStringLiteral("interlude"), {QStringLiteral("Проигрыш"), QStringLiteral("Interlude")}},
        {QStringLiteral("intermezzo"),
         {QStringLiteral("Интермеццо"), QStringLiteral("Intermezzo")}}};
    if (const auto found = known.constFind(kind); found != known.constEnd())
        return *found;
    QString heading = kind;
    heading.replace(u'_', u' ');
    // Indexing the first character needs a non-empty string. An unlisted kind has no translation
    // and fills both languages alike: "pre_chorus" becomes "Pre chorus".
    if (!heading.isEmpty())
        heading[0] = heading[0].toUpper();
    return {heading, heading};
}

bool IsGridShape(const QString& value) {
    static const QRegularExpression shape(QStringLiteral("^[0-9+x ]+$"));
    return shape.match(value).hasMatch();
}

QString ChordProGridLine(const QString& line) {
    QString out;
    qsizetype p = 0;
    while (p < line.size()) {
        // Blanks are copied one by one, which keeps the spacing between the grid's cells.
        if (IsBlankChar(line[p])) {
            out += line[p++];
            continue;
        }
        qsizetype end = p;
        while (end < line.size() && !IsBlankChar(line[end]))
            ++end;
        // A cell may hold several chords joined by "~", so each part is tested alone and the
        // separators are put back between them.
        const QStringList parts = line.mid(p, end - p).split(u'~');
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (k > 0)
                out += u'~';
            out +=
                LooksLikeChord(parts[k]) ? u'[' + parts[k] + u']' : EscapeChordBrackets(parts[k]);
        }
        p = end;
    }
    return out;
}

bool HasCyrillicLetter(const QString& text) {
    for (const QChar ch : text)
        if (ch.script() == QChar::Script_Cyrillic && ch.isLetter())
            return true;
    return false;
}
