#include "music/LyricText.h"

#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "pdf/PdfDocument.h"

#include <QRegularExpression>

bool IsBlankChar(QChar ch) {
    return ch.unicode() <= 0x20;
}

QStringView TrimBlankView(QStringView s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlankChar(s[from]))
        ++from;
    while (to > from && IsBlankChar(s[to - 1]))
        --to;
    return s.sliced(from, to - from);
}

QString TrimBlank(const QString& s) {
    return TrimBlankView(s).toString();
}

QString TrimBlankRight(const QString& s) {
    qsizetype to = s.size();
    while (to > 0 && IsBlankChar(s[to - 1]))
        --to;
    return s.left(to);
}

QStringList SplitLyricLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text[p] != u'\r' && text[p] != u'\n')
            continue;
        lines << text.mid(start, p - start);
        if (text[p] == u'\r' && p + 1 < text.size() && text[p + 1] == u'\n')
            ++p;
        start = p + 1;
    }
    lines << text.mid(start);
    return lines;
}

namespace {

/// Expands the tabs of s; `skip(p)` gives the end of a piece at p that takes no columns and is
/// copied as it is (a chord mark), or p when there is none.
template <typename TSkip> QString ExpandTabsWith(const QString& s, TSkip&& skip) {
    if (!s.contains(u'\t'))
        return s;
    QString out;
    out.reserve(s.size() + 8 * TabColumns);
    qsizetype column = 0;
    for (qsizetype p = 0; p < s.size();) {
        if (const qsizetype end = skip(p); end > p) {
            out += QStringView(s).sliced(p, end - p);
            p = end;
            continue;
        }
        if (s[p] == u'\t') {
            const qsizetype spaces = TabColumns - column % TabColumns;
            out += QString(spaces, u' ');
            column += spaces;
            ++p;
            continue;
        }
        const qsizetype length = CharLengthAt(s, p);
        out += QStringView(s).sliced(p, length);
        if (TakesColumn(s, p, length))
            ++column;
        p += length;
    }
    return out;
}

} // namespace

QString ExpandTabs(const QString& text) {
    return ExpandTabsWith(text, [](qsizetype p) { return p; });
}

QString ExpandLyricTabs(const QString& line) {
    if (!line.contains(u'\t'))
        return line;
    const TLyricChordMarks marks(line);
    return ExpandTabsWith(line, [&](qsizetype p) -> qsizetype {
        if (line[p] == u'\\' && p + 1 < line.size() && line[p + 1] == u'[')
            return p + 1; // shows as "[": its one column is the bracket's
        const qsizetype close = marks.CloseAt[size_t(p)];
        return close >= 0 ? close + 1 : p;
    });
}

qsizetype CharLengthAt(const QString& s, qsizetype p) {
    return p + 1 < s.size() && s[p].isHighSurrogate() && s[p + 1].isLowSurrogate() ? 2 : 1;
}

bool TakesColumn(const QString& s, qsizetype p, qsizetype length) {
    const char32_t code =
        length == 2 ? QChar::surrogateToUcs4(s[p], s[p + 1]) : char32_t(s[p].unicode());
    if (IsInvisibleCharacter(code))
        return false;
    const QChar::Category category = QChar::category(code);
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing;
}

qsizetype TextColumns(const QString& s) {
    qsizetype columns = 0;
    for (qsizetype p = 0; p < s.size();) {
        const qsizetype length = CharLengthAt(s, p);
        columns += TakesColumn(s, p, length) ? 1 : 0;
        p += length;
    }
    return columns;
}

qsizetype TColumnWalker::IndexAt(qsizetype column) {
    while (FPos < FText.size()) {
        const qsizetype length = CharLengthAt(FText, FPos);
        if (TakesColumn(FText, FPos, length)) {
            if (FColumn == column)
                return FPos;
            ++FColumn;
        }
        FPos += length;
    }
    return FText.size() + (column - FColumn);
}

TLyricChordMarks::TLyricChordMarks(QStringView line) : CloseAt(size_t(line.size()), -1) {
    ForEachChordMark(line, [&](qsizetype open, qsizetype close) {
        CloseAt[size_t(open)] = close;
        Any = true;
    });
}

namespace {

/// The section label a line starts with: group 1 is the section's name.
QRegularExpressionMatch MatchSectionLabel(const QString& line) {
    // "Пр.", "Ref." and "Rf." are how printed songbooks shorten the chorus.
    static const QRegularExpression label(
        QStringLiteral(
            "^\\s*(вступление|интро|предприпев|припев|куплет|проигрыш|инструментал|кода|концовка|"
            "бридж|соло|пр|intro|verse|chorus|bridge|solo|instrumental|outro|interlude|coda|"
            "refrain|pre-chorus|"
            "ref|rf)(\\s*\\d+)?\\s*[:.]?(?=\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return label.match(line);
}

} // namespace

qsizetype SectionLabelLength(const QString& line) {
    const QRegularExpressionMatch match = MatchSectionLabel(line);
    return match.hasMatch() ? match.capturedEnd() : 0;
}

bool StartsWithChorusLabel(const QString& line) {
    const QRegularExpressionMatch match = MatchSectionLabel(line);
    if (!match.hasMatch())
        return false;
    static const QStringList chorus = {QStringLiteral("припев"), QStringLiteral("пр"),
                                       QStringLiteral("chorus"), QStringLiteral("refrain"),
                                       QStringLiteral("ref"),    QStringLiteral("rf")};
    return chorus.contains(match.captured(1).toLower());
}

bool IsRepeatSign(QStringView word) {
    static const QRegularExpression repeat(QStringLiteral("^\\(?(x\\d+|\\d+x)\\)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return repeat.match(word.toString()).hasMatch();
}

qsizetype RepeatCountStart(QStringView line) {
    static const QRegularExpression count(
        QStringLiteral("(?:^|\\s)[>\\-–—(\\[]*\\s*(?:[xх×]\\s*\\d+|\\d+\\s*(?:[xх×]|раза?|times))"
                       "\\s*[)\\]!.]*\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = count.match(line);
    return match.hasMatch() ? match.capturedStart() : line.size();
}

bool IsStrummingLine(const QString& line) {
    static const QRegularExpression named(
        QStringLiteral(
            "^\\s*(?:схема\\s+боя|бой|ритм|strumming(?:\\s+pattern)?|strum|rhythm)\\s*:"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (named.match(line).hasMatch())
        return true;
    bool arrow = false;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        // The arrows block (←↑→↓ and their variants) and the down/up triangles some sheets use.
        if ((c >= 0x2190 && c <= 0x21FF) || c == 0x25B2 || c == 0x25BC || c == 0x2B06 ||
            c == 0x2B07) {
            arrow = true;
        } else if (!IsBlankChar(ch) && !QStringView(u"*xXхХ-.()|,").contains(ch)) {
            return false;
        }
    }
    return arrow;
}

namespace {

/// The staff of a line with the chord names written in it ("e|--0--|  - G", "e|--3--| [Am]")
/// taken out: the words that are chords or chord marks are dropped when the rest holds a bar.
QString StaffWithoutChordNames(QStringView text) {
    if (!text.contains(u' '))
        return text.toString();
    QString staff;
    QStringView repeat;
    bool chords = false;
    for (const QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringView bare = word.size() > 2 && word.front() == u'[' && word.back() == u']'
                                     ? word.sliced(1, word.size() - 2)
                                     : word;
        if (LooksLikeChord(bare)) {
            chords = true;
        } else if (IsRepeatSign(word)) {
            repeat = word;
        } else {
            staff += repeat; // a repeat sign inside the staff is part of it
            repeat = {};
            staff += word;
        }
    }
    if (!chords || !staff.contains(u'|'))
        return text.toString();
    return repeat.isEmpty() ? staff : staff + u' ' + repeat.toString();
}

} // namespace

bool IsTabStaffLine(const QString& line) {
    // The staff checked below is the line with words taken out, so it has no more dashes than
    // the line: most lyric lines are told apart here, before any word is matched.
    if (line.count(u'-') < 3)
        return false;
    const QString unchorded = StaffWithoutChordNames(TrimBlankView(line));
    QStringView text = unchorded;
    // A repeat written after the staff: "|--0--|  x2".
    if (const qsizetype blank = text.lastIndexOf(u' '); blank > 0) {
        if (!IsRepeatSign(text.sliced(blank + 1)))
            return false;
        text = TrimBlankView(text.sliced(0, blank));
    }
    // The string's name: "e|", "B|", "h|", "D#|"; the letter must be followed by the staff.
    bool named = false;
    if (text.size() > 1 && QStringLiteral("ABCDEFGHabcdefgh").contains(text.front()) &&
        QStringLiteral("|:-#").contains(text[1])) {
        text = text.sliced(1);
        if (text.front() == u'#')
            text = text.sliced(1);
        named = true;
    }
    static const QString kStaffSigns = QStringLiteral("-|0123456789hpbrst/\\~x()<>*.:^=");
    qsizetype dashes = 0;
    for (const QChar ch : text) {
        if (!kStaffSigns.contains(ch))
            return false;
        if (ch == u'-')
            ++dashes;
    }
    // A named string between bar lines is a staff however many notes crowd it ("B|--15b(17)
    // r15-(17)-(17)-(17)--|").
    const bool barred = named && text.size() > 1 && text.front() == u'|' && text.back() == u'|';
    return dashes >= 3 && (barred || dashes * 4 >= text.size());
}
