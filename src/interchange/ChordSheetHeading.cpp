#include "interchange/ChordSheetHeading.h"

#include "interchange/ChordSheetReader.h"
#include "music/LyricText.h"
#include "project/SongbookProject.h"

#include <QRegularExpression>

namespace {

/// The longest first line still taken for a heading.
constexpr qsizetype kMaxHeadingLength = 120;

/// The most words a line under the title may have to be taken for the artist's name.
constexpr qsizetype kMaxNameWords = 4;

constexpr auto kPatternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

/// Whom a credit names.
enum class TCredit { Both, Lyricist, Composer };

/// A name as credits write it, without the dashes, colons and closing full stop around it; an
/// initial keeps its full stop ("Б. Окуджава", "Words by J.").
QString CreditName(QString name) {
    static const QRegularExpression edges(QStringLiteral("^[\\s:\\-–—]+|[\\s:\\-–—]+$"));
    name.remove(edges);
    static const QRegularExpression initial(QStringLiteral("(?:^|[\\s.])\\w\\.$"), kPatternOptions);
    if (name.endsWith(u'.') && !initial.match(name).hasMatch())
        name.chop(1);
    return TrimBlank(name);
}

/// One credit such as "Слова: X" or "Music by X": whom it names and the name; false when the text
/// is no credit.
bool ParseCredit(const QString& text, TCredit& credit, QString& name) {
    // The word ends with a separator ("Слова:", "Music -"), or is one that needs none ("Music by",
    // "Сл.", "Слова и музыка"): "Music is my life" is no credit.
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*(?:(?<both>(?:музыка\\s+и\\s+слова|слова\\s+и\\s+музыка|"
            "(?:words|lyrics)\\s+(?:and|&)\\s+music|music\\s+(?:and|&)\\s+(?:words|lyrics))"
            "(?:\\s+by)?)|(?<words>слова|сл\\.|(?:lyrics|words)(?:\\s+by)?|lyricist)|"
            "(?<music>музыка|муз\\.|music(?:\\s+by)?|composer))"
            "(?<sep>\\s*[:\\-–—]|(?<=\\.|by|слова|музыка|music|lyrics|words)(?=\\s))\\s*(?<name>.+)"
            "$"),
        kPatternOptions);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const bool loose = !match.captured(QStringLiteral("sep"))
                            .contains(QRegularExpression(QStringLiteral("[:\\-–—]")));
    // Without a separator only the phrases that end in "by", a full stop or a pair of words
    // ("Слова и музыка X") are credits.
    const QString word =
        TrimBlank(match.captured(0).left(match.capturedStart(QStringLiteral("sep"))));
    if (loose && match.captured(QStringLiteral("both")).isEmpty() &&
        !word.endsWith(QLatin1String("by"), Qt::CaseInsensitive) && !word.endsWith(u'.'))
        return false;
    name = CreditName(match.captured(QStringLiteral("name")));
    if (name.isEmpty())
        return false;
    credit = !match.captured(QStringLiteral("both")).isEmpty()    ? TCredit::Both
             : !match.captured(QStringLiteral("words")).isEmpty() ? TCredit::Lyricist
                                                                  : TCredit::Composer;
    return true;
}

/// Whether the line is a name alone: no chord, no more than kMaxNameWords words, each starting
/// with a capital letter (joining words such as "and", "&", "и" aside), no sentence
/// punctuation. Lyric lines have lower-case words after the first.
bool IsNameLine(const QString& line) {
    const QString trimmed = TrimBlank(line);
    if (trimmed.isEmpty() || IsChordLine(trimmed) || trimmed.contains(u'['))
        return false;
    static const QRegularExpression punctuation(QStringLiteral("[.,!?;:…\"«»()]"));
    if (trimmed.contains(punctuation))
        return false;
    const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > kMaxNameWords)
        return false;
    static const QStringList joining = {
        QStringLiteral("and"),  QStringLiteral("&"),   QStringLiteral("и"),
        QStringLiteral("feat"), QStringLiteral("of"),  QStringLiteral("the"),
        QStringLiteral("van"),  QStringLiteral("von"), QStringLiteral("de")};
    bool named = false;
    for (const QString& word : words) {
        if (joining.contains(word))
            continue;
        if (!word.front().isUpper())
            return false;
        named = true;
    }
    return named;
}

/// Whether the line is a plain heading: not a label, a remark in parentheses, a line of chords,
/// a tab staff or a capo line.
bool IsHeading(const QString& line) {
    const QString trimmed = TrimBlank(line);
    return !trimmed.isEmpty() && trimmed.size() <= kMaxHeadingLength && !IsChordLine(line) &&
           !trimmed.contains(u'[') && !StartsWithSectionLabel(line) && !IsTabStaffLine(line) &&
           !(trimmed.startsWith(u'(') && trimmed.endsWith(u')')) && CapoLineFret(line) == 0;
}

void SetArtist(TImportedSong& song, const QString& artist) {
    if (!song.Authors.isEmpty() || !song.Composer.isEmpty())
        return;
    song.Authors = artist;
    song.Composer = artist;
    song.SameAuthor = true;
}

/// "# key: value" before the song: fills what it names; every other comment is dropped.
void ReadComment(const QString& line, TImportedSong& song) {
    static const QRegularExpression pair(QStringLiteral("^#+\\s*([\\w-]+)\\s*[:=]\\s*(.*)$"),
                                         kPatternOptions);
    const QRegularExpressionMatch match = pair.match(TrimBlank(line));
    if (!match.hasMatch())
        return;
    const QString key = match.captured(1).toLower();
    const QString value = TrimBlank(match.captured(2));
    if (value.isEmpty())
        return;
    if (key == QLatin1String("title"))
        song.Title = value;
    else if (key == QLatin1String("artist"))
        SetArtist(song, value);
    else if (key == QLatin1String("author") || key == QLatin1String("lyricist"))
        song.Authors = value;
    else if (key == QLatin1String("composer"))
        song.Composer = value;
    else if (key == QLatin1String("capo"))
        song.Capo = CapoLineFret(QStringLiteral("capo ") + value);
    else if (key == QLatin1String("key"))
        song.KeyIndex = ParseKeyName(value, false);
    if (!song.Authors.isEmpty() && song.Authors == song.Composer)
        song.SameAuthor = true;
}

} // namespace

int CapoLineFret(const QString& line) {
    static const QRegularExpression capo(
        QStringLiteral("^(?:capo|каподастр)\\s*(?:[:\\-–—]\\s*)?(?:(?:on|at|на)\\s+)?"
                       "(\\d{1,2}|[ivx]{1,4})(?:\\s*-?\\s*(?:st|nd|rd|th|й|м|ом|ый|ий|ой))?"
                       "(?:\\s*(?:fret|лад|ладу|ладе))?\\s*\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = capo.match(TrimBlank(line));
    if (!match.hasMatch())
        return 0;
    const QString number = match.captured(1).toLower();
    static const QStringList roman = {
        QStringLiteral("i"),  QStringLiteral("ii"), QStringLiteral("iii"), QStringLiteral("iv"),
        QStringLiteral("v"),  QStringLiteral("vi"), QStringLiteral("vii"), QStringLiteral("viii"),
        QStringLiteral("ix"), QStringLiteral("x"),  QStringLiteral("xi"),  QStringLiteral("xii")};
    bool isNumber = false;
    int fret = number.toInt(&isNumber);
    if (!isNumber)
        fret = int(roman.indexOf(number)) + 1;
    return fret >= 1 && fret <= kMaxCapoFret ? fret : 0;
}

bool ReadCreditLine(const QString& line, TImportedSong& song) {
    // "Сл. X, муз. Y": each part must be a credit for the line to be one.
    static const QRegularExpression joint(
        QStringLiteral("\\s*[;,]\\s*(?=(?:музык|муз\\.|слов|сл\\.|music|words|lyrics))"),
        kPatternOptions);
    const QStringList parts = TrimBlank(line).split(joint, Qt::SkipEmptyParts);
    std::vector<std::pair<TCredit, QString>> credits;
    for (const QString& part : parts) {
        TCredit credit = TCredit::Both;
        QString name;
        if (!ParseCredit(part, credit, name))
            return false;
        credits.emplace_back(credit, name);
    }
    if (credits.empty())
        return false;
    for (const auto& [credit, name] : credits) {
        if (credit != TCredit::Composer)
            song.Authors = name;
        if (credit != TCredit::Lyricist)
            song.Composer = name;
    }
    song.SameAuthor = !song.Authors.isEmpty() && song.Authors == song.Composer;
    return true;
}

bool StartsWithSectionLabel(const QString& line) {
    const qsizetype end = SectionLabelLength(line);
    if (end == 0)
        return false;
    const QString label = TrimBlank(line.left(end));
    const QString rest = line.mid(end);
    return label.endsWith(u':') || label.endsWith(u'.') || TrimBlank(rest).isEmpty() ||
           IsChordLine(rest);
}

qsizetype ReadSheetHeading(const QStringList& lines, TImportedSong& song) {
    qsizetype i = 0;
    const auto blank = [&](qsizetype k) { return TrimBlank(lines[k]).isEmpty(); };
    for (; i < lines.size() && (blank(i) || TrimBlank(lines[i]).startsWith(u'#')); ++i)
        if (!blank(i))
            ReadComment(lines[i], song);
    // A credit at the very top names no song.
    for (; i < lines.size() && (blank(i) || ReadCreditLine(lines[i], song)); ++i) {
    }
    if (i >= lines.size())
        return i;
    // A title given by the comments is often repeated as the heading; any other line is sung.
    const bool repeatsTitle =
        !song.Title.isEmpty() && TrimBlank(lines[i]).compare(song.Title, Qt::CaseInsensitive) == 0;
    if (!repeatsTitle && (!song.Title.isEmpty() || !IsHeading(lines[i])))
        return i;
    // The heading block: the title, then capo (once), credit and name lines up to a blank line.
    qsizetype end = i + 1;
    TImportedSong scratch;
    int capoLines = 0;
    for (; end < lines.size() && !blank(end); ++end) {
        if (CapoLineFret(lines[end]) > 0) {
            if (++capoLines > 1)
                break;
        } else if (!ReadCreditLine(lines[end], scratch) && !IsNameLine(lines[end])) {
            break;
        }
    }
    if (end >= lines.size() || !blank(end))
        return repeatsTitle ? i + 1 : i;
    song.Title = TrimBlank(lines[i]);
    // Credits first: the artist only stands in for credits the sheet does not give.
    QStringList names;
    for (qsizetype k = i + 1; k < end; ++k) {
        if (const int fret = CapoLineFret(lines[k]); fret > 0) {
            if (song.Capo == 0)
                song.Capo = fret;
        } else if (!ReadCreditLine(lines[k], song)) {
            names << TrimBlank(lines[k]);
        }
    }
    for (const QString& name : names)
        SetArtist(song, name);
    return end + 1;
}
