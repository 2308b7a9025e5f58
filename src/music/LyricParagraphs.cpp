#include "music/LyricParagraphs.h"

#include "music/ChordMarks.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"

#include <algorithm>

namespace {

/// "N.C.", "NC" and the like: no chord is played, which is a chord mark and no remark.
bool IsNoChordMark(QStringView text) {
    QString letters;
    for (const QChar ch : text)
        if (ch.isLetterOrNumber())
            letters += ch.toUpper();
    return letters == QLatin1String("NC");
}

/// Calls `visit(word)` for each blank-separated word of the text without the signs around it
/// (a "#" at its end stays: "F#"); stops when it returns false.
template <typename TVisit> void ForEachBareWord(QStringView text, TVisit&& visit) {
    for (const QStringView raw : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        qsizetype from = 0;
        qsizetype to = raw.size();
        while (from < to && !raw[from].isLetterOrNumber())
            ++from;
        while (to > from && !raw[to - 1].isLetterOrNumber() && raw[to - 1] != u'#')
            --to;
        if (!visit(raw.sliced(from, to - from)))
            return;
    }
}

/// Whether a word of the text is a chord symbol written as a word ("Am", "(G)").
bool HasChordWord(QStringView text) {
    bool found = false;
    ForEachBareWord(text, [&](QStringView word) {
        found = !word.isEmpty() && LooksLikeChord(word);
        return !found;
    });
    return found;
}

} // namespace

bool IsRemarkLine(const QString& line) {
    const QStringView text = TrimBlankView(line);
    if (text.size() < 2)
        return false;
    QStringView inner;
    if (text.front() == u'(' && text.back() == u')') {
        bool marks = false;
        ForEachChordMark(text, [&](qsizetype, qsizetype) { marks = true; });
        inner = text.sliced(1, text.size() - 2);
        // "(Am  G)" is a row of chords to play, not a remark.
        if (marks || (HoldsOnlyChordWords(inner.toString()) && HasChordWord(inner)))
            return false;
    } else if (text.back() != u']') {
        return false;
    } else if (text.startsWith(u"\\[")) {
        inner = text.sliced(2, text.size() - 3);
        // A second bracket inside would make the line more than one remark.
        if (inner.contains(u'[') || inner.contains(u']'))
            return false;
    } else if (text.front() == u'[') {
        inner = text.sliced(1, text.size() - 2);
        if (inner.contains(u'[') || inner.contains(u']'))
            return false;
        // The whole line is one mark: a remark when it is no chord (useH: "H7" is a chord too).
        if (ChordMarkKind(inner, true) != TMarkKind::Other || IsNoChordMark(inner))
            return false;
    } else {
        return false;
    }
    return std::any_of(inner.begin(), inner.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString RemarkAsPrinted(const QString& remark) {
    QString text = remark;
    const qsizetype open = text.indexOf(u'[');
    if (open >= 0 && (open == 0 || text[open - 1] != u'\\'))
        text.insert(open, u'\\');
    return text;
}

bool HoldsOnlyChordWords(const QString& text) {
    bool only = true;
    ForEachBareWord(text, [&](QStringView word) {
        const bool letters =
            std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
        only = !letters || IsRepeatSign(word) || LooksLikeChord(word);
        return only;
    });
    return only;
}

std::vector<TLyricParagraphLine> ReadLyricParagraphs(const QStringList& lines) {
    std::vector<TLyricParagraphLine> read(size_t(lines.size()));
    bool chorus = false;
    bool paragraphStart = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        TLyricParagraphLine& r = read[size_t(i)];
        r.Text = line;
        if (TrimBlankView(line).isEmpty()) {
            r.Role = TLyricLineRole::Blank;
            chorus = false;
            paragraphStart = true;
            continue;
        }
        if (paragraphStart)
            chorus = StartsWithChorusLabel(line);
        paragraphStart = false;
        r.Chorus = chorus;
        if (IsRemarkLine(line)) {
            r.Role = TLyricLineRole::Remark;
            r.Text = RemarkAsPrinted(line);
            continue;
        }
        r.LabelLength = SectionLabelLength(line);
        if (r.LabelLength > 0 && TrimBlankView(QStringView(line).sliced(r.LabelLength)).isEmpty()) {
            r.Role = TLyricLineRole::Label;
            r.LabelLength = TrimBlankRight(line).size();
        }
    }
    return read;
}
