/*
 * Splits ChordPro text into directives and plain text, and escapes text for the way back.
 * Continued lines are joined first, since a directive is read from a single line. The directive
 * reader cuts out name, selector and value but leaves escapes in the value; the text functions
 * resolve them later, as lyrics or as plain text. The escaping functions near the end mirror this
 * reading, so a change to the accepted escapes must be made on both sides.
 */
#include "interchange/ChordProSyntax.h"

#include "music/LyricText.h"

#include <QRegularExpression>

namespace {

/// The instrument the book is printed for; directives selecting another one are not for it.
QString BookInstrument() {
    return QStringLiteral("guitar");
}

// "-" and "!" are admitted because the selector and its negation are still part of the name while
// it is scanned.
bool IsDirectiveNameChar(QChar ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'_' || ch == u'-' || ch == u'!';
}

int HexDigit(QChar ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch.unicode() - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch.unicode() - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch.unicode() - u'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" at p (text[p] is the backslash), or -1 when no such escape is there.
int UnicodeEscapeAt(const QString& text, qsizetype p) {
    // The escape takes six characters, so its last digit at p + 5 must lie inside the text.
    if (p + 5 >= text.size() || text[p + 1] != u'u')
        return -1;
    int unit = 0;
    for (qsizetype k = p + 2; k < p + 6; ++k) {
        const int digit = HexDigit(text[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

QString RemoveMarkup(const QString& text) {
    if (!text.contains(u'<'))
        return text;
    // The word boundary after the tag name keeps longer words in angle brackets: "<b>" is removed,
    // "<book>" stays.
    static const QRegularExpression tag(
        QStringLiteral("</?(?:b|big|i|s|sub|sup|small|tt|u|span|strike|strut|markup|font)\\b"
                       "[^<>]*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    QString plain = text;
    plain.remove(tag);
    return plain;
}

// The escapes resolved; "\[" stays escaped when the text is a lyric, where it keeps a bracket
// from opening a chord.
QString Unescape(const QString& text, bool lyric) {
    if (!text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar ch = text[p];
        if (ch != u'\\' || p + 1 >= text.size()) {
            out += ch;
            continue;
        }
        const QChar next = text[p + 1];
        if (next == u'[') {
            out += lyric ? QStringLiteral("\\[") : QStringLiteral("[");
            ++p;
        } else if (next == u']' || next == u'{' || next == u'}' || next == u'\\' || next == u'#') {
            out += next;
            ++p;
        } else if (const int unit = UnicodeEscapeAt(text, p); unit >= 0) {
            // One UTF-16 unit is added per escape, so a character beyond the basic plane is
            // written as two escapes in a row. Five positions are skipped here and the loop skips
            // the sixth.
            out += QChar(char16_t(unit));
            p += 5;
        } else {
            // An unknown escape keeps its backslash, and the next character is handled in its own
            // round. ChordProSectionLabel relies on this to find "\n" afterwards.
            out += ch;
        }
    }
    return out;
}

qsizetype LeadingBlanks(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && IsBlankChar(text[n]))
        ++n;
    return n;
}

bool WrappedIn(const QString& text, QChar open, QChar close) {
    // The minimum of two keeps a lone quote from counting as both its opening and its closing
    // mark.
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

} // namespace

bool ReadChordProDirective(const QString& line, qsizetype from, TChordProDirective& d,
                           qsizetype& end) {
    qsizetype close = from + 1;
    // A backslash takes the next character with it, so "\}" does not close the directive.
    while (close < line.size() && line[close] != u'}')
        close += line[close] == u'\\' ? 2 : 1;
    // A backslash at the very end can carry the scan one past the line. Without a closing brace
    // the rest of the line is the body, and end becomes the line's length.
    close = std::min(close, line.size());
    end = std::min(close + 1, line.size());
    const QString body = TrimBlank(line.mid(from + 1, close - from - 1));

    qsizetype p = 0;
    while (p < body.size() && body[p] != u':' && !IsBlankChar(body[p])) {
        if (!IsDirectiveNameChar(body[p]))
            return false;
        ++p;
    }
    QString name = body.left(p).toLower();
    // The mark is taken off before the selector is cut: "comment-piano!" gives the name "comment",
    // the selector "piano" and Negated set.
    d.Negated = name.endsWith(u'!');
    if (d.Negated)
        name.chop(1);
    const qsizetype dash = name.indexOf(u'-');
    d.Selector = dash < 0 ? QString() : name.mid(dash + 1);
    d.Name = dash < 0 ? name : name.left(dash);
    if (d.Name.isEmpty())
        return false;

    d.Value = TrimBlank(body.mid(p));
    // The colon is optional and may have blanks before it, so "title: X", "title : X" and "title
    // X" all give "X".
    if (d.Value.startsWith(u':'))
        d.Value = TrimBlank(d.Value.mid(1));
    if (WrappedIn(d.Value, u'"', u'"') || WrappedIn(d.Value, u'\'', u'\''))
        d.Value = d.Value.mid(1, d.Value.size() - 2);
    return true;
}

bool SelectsBookInstrument(const TChordProDirective& d) {
    if (d.Selector.isEmpty())
        return true;
    // For a guitar book "piano" gives false, "piano!" true and "guitar!" false.
    return (d.Selector == BookInstrument()) != d.Negated;
}

QStringList JoinContinuedLines(const QStringList& lines, std::vector<qsizetype>& firstLines) {
    QStringList joined;
    firstLines.clear();
    bool continues = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (continues) {
            // The leading blanks of a continuation are dropped, so a blank wanted at the join must
            // stand before the backslash. No entry is added to firstLines, which keeps it parallel
            // to the joined lines, with numbers counted from 1.
            joined.back() += QStringView(line).sliced(LeadingBlanks(line));
        } else {
            joined << line;
            firstLines.push_back(i + 1);
        }
        // An odd run of backslashes at the end of the file's line: the last one is not itself
        // escaped. Only this line is looked at, so a flood of backslash lines stays linear.
        qsizetype slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == u'\\')
            ++slashes;
        // One backslash continues the line; two are an escaped backslash and leave it complete.
        continues = slashes % 2 == 1;
        if (continues)
            joined.back().chop(1);
    }
    return joined;
}

QString LyricFromChordPro(const QString& text) {
    return RemoveMarkup(Unescape(text, true));
}

QString ChordProPlainText(const QString& text) {
    return RemoveMarkup(Unescape(text, false));
}

QString ChordProValueText(const QString& text, bool lyric) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar ch = text[p];
        if (ch == u'\\') {
            const bool bracket = lyric && p + 1 < text.size() && text[p + 1] == u'[';
            // In a lyric "\[" is already an escaped bracket and passes unchanged. Any other
            // backslash is doubled, so that reading gives back a single one.
            out += bracket ? QStringLiteral("\\[") : QStringLiteral("\\\\");
            p += bracket ? 1 : 0;
        } else if (ch == u'}') {
            out += QStringLiteral("\\}");
        } else if ((ch == u'"' || ch == u'\'') && (p == 0 || p + 1 == text.size())) {
            // Only a quote at either end could be taken for wrapping and stripped by
            // ReadChordProDirective, so inner quotes stay readable.
            out += ch == u'"' ? QStringLiteral("\\u0022") : QStringLiteral("\\u0027");
        } else {
            out += ch;
        }
    }
    return out;
}

QString CommentRemark(const QString& text) {
    const QString trimmed = TrimBlank(text);
    if (trimmed.isEmpty() || WrappedIn(trimmed, u'(', u')'))
        return trimmed;
    if (trimmed.startsWith(QLatin1String("\\[")) && trimmed.endsWith(u']'))
        return trimmed;
    // The added backslash keeps the bracketed remark from being read as a chord: "[Softly]"
    // becomes "\[Softly]".
    if (WrappedIn(trimmed, u'[', u']'))
        return u'\\' + trimmed;
    return u'(' + trimmed + u')';
}

QString ChordProSectionLabel(const QString& value) {
    static const QRegularExpression attribute(
        QStringLiteral("(?:^|\\s)([a-z_-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|(\\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    bool anyAttribute = false;
    for (const QRegularExpressionMatch& m : attribute.globalMatch(value)) {
        anyAttribute = true;
        if (m.captured(1).toLower() == QLatin1String("label")) {
            // The value sits in one of three groups, for double quotes, single quotes or none. A
            // start of -1 marks a group that took no part, so label="" still returns an empty
            // label. Unquoted, label=Verse 1 gives just "Verse".
            for (int group = 2; group <= 4; ++group)
                if (m.capturedStart(group) >= 0)
                    return ChordProPlainText(m.captured(group))
                        .replace(QLatin1String("\\n"), QLatin1String(" "));
        }
    }
    // Attributes without a label mean the section has none; a value without attributes is itself
    // the label.
    return anyAttribute ? QString() : ChordProPlainText(value);
}

QString ChordProLyricLine(const QString& line) {
    QString out;
    out.reserve(line.size() + 4);
    for (qsizetype p = 0; p < line.size(); ++p) {
        if (line[p] != u'\\') {
            out += line[p];
        } else if (p + 1 < line.size() && line[p + 1] == u'[') {
            out += QStringLiteral("\\[");
            ++p;
        } else {
            out += QStringLiteral("\\\\");
        }
    }
    // A brace is escaped even after leading blanks, where it would still open a directive, but "#"
    // only in the first column. So "  {x}" becomes "  \{x}". The index test covers an empty or
    // blank line.
    const qsizetype first = LeadingBlanks(out);
    if (first < out.size() && out[first] == u'{')
        out.insert(first, u'\\');
    else if (out.startsWith(u'#'))
        out.prepend(u'\\');
    return out;
}
