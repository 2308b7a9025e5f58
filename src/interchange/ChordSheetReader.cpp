#include "interchange/ChordSheetReader.h"

#include "interchange/ChordSheetHeading.h"

#include "music/LyricText.h"
#include "music/Transposition.h"
#include "project/SongbookProject.h"

#include <vector>

namespace {

struct TChordAtColumn {
    qsizetype Column;
    QString Text;
};

// Signs chord lines carry besides chords: kept as marks (repeats, no chord) or dropped (bars).
bool IsRepeatMark(const QString& word) {
    return word == QLatin1String("N.C.") || word == QLatin1String("NC") || IsRepeatSign(word);
}

bool IsBarSign(const QString& word) {
    for (const QChar ch : word)
        if (ch != u'|' && ch != u'-' && ch != u'/' && ch != u'%' && ch != u':')
            return false;
    return true;
}

// A chord, also in parentheses as an optional one: "(E7)".
bool IsChordWord(const QString& word) {
    if (word.size() > 2 && word.front() == u'(' && word.back() == u')')
        return LooksLikeChord(QStringView(word).sliced(1, word.size() - 2));
    return LooksLikeChord(word);
}

// The words of a chord line with their columns; false when a word is not one a chord line holds.
bool ChordLineWords(const QString& line, std::vector<TChordAtColumn>& words) {
    words.clear();
    bool anyChord = false;
    qsizetype p = 0;
    while (p < line.size()) {
        if (IsBlankChar(line[p])) {
            ++p;
            continue;
        }
        qsizetype end = p;
        while (end < line.size() && !IsBlankChar(line[end]))
            ++end;
        const QString word = line.mid(p, end - p);
        if (IsChordWord(word)) {
            anyChord = true;
            words.push_back({p, word});
        } else if (IsRepeatMark(word)) {
            words.push_back({p, word});
        } else if (RepeatCountStart(QStringView(line).sliced(p)) == 0) {
            // "> 2 раза", "- 3 times": the count closes the line, kept as one mark.
            words.push_back({p, TrimBlank(line.mid(p))});
            break;
        } else if (!IsBarSign(word)) {
            return false;
        }
        p = end;
    }
    return anyChord;
}

// Brackets of a lyric line that chords are put into are text: no chord may land inside them.
QString EscapeBrackets(QStringView text) {
    QString escaped = text.toString();
    escaped.replace(QStringLiteral("["), QStringLiteral("\\["));
    return escaped;
}

// The lyric line with each chord written as a mark before the character under it; a line too
// short for the last chords is filled with spaces up to them. Repeat marks (x2, N.C.) are no
// chords: on a line of their own they stand at their columns as text, after lyrics at the end.
QString MergeChords(const std::vector<TChordAtColumn>& words, const QString& lyric) {
    std::vector<TChordAtColumn> chords;
    QStringList repeats;
    QString padded = lyric;
    const bool alone = TrimBlank(lyric).isEmpty();
    for (const TChordAtColumn& word : words) {
        if (IsChordWord(word.Text)) {
            chords.push_back(word);
        } else if (alone) {
            if (padded.size() < word.Column)
                padded += QString(word.Column - padded.size(), u' ');
            padded.replace(word.Column, word.Text.size(), word.Text);
        } else {
            repeats << word.Text;
        }
    }
    // The chord line's columns are the lyric's screen columns, which combining marks (stress
    // marks over vowels) do not take.
    if (!chords.empty()) {
        const qsizetype end = TColumnWalker(padded).IndexAt(chords.back().Column);
        if (end > padded.size())
            padded += QString(end - padded.size(), u' ');
    }
    QString result;
    qsizetype copied = 0;
    TColumnWalker columns(padded); // the chords come from left to right
    for (const TChordAtColumn& chord : chords) {
        const qsizetype at = columns.IndexAt(chord.Column);
        result += EscapeBrackets(QStringView(padded).sliced(copied, at - copied));
        result += u'[' + chord.Text + u']';
        copied = at;
    }
    result += EscapeBrackets(QStringView(padded).sliced(copied));
    if (!repeats.isEmpty())
        result = TrimBlankRight(result) + u' ' + repeats.join(u' ');
    return result;
}

// "[Chorus]" or "[Verse 2]" alone on a line: a section label, not a chord.
bool SectionLabel(const QString& line, QString& label) {
    const QString trimmed = TrimBlank(line);
    if (trimmed.size() < 3 || trimmed.front() != u'[' || trimmed.back() != u']')
        return false;
    label = trimmed.mid(1, trimmed.size() - 2);
    return !label.contains(u'[') && !label.contains(u']') && !IsChordWord(TrimBlank(label));
}

// "Припев:", "Verse 2", "Intro: Am C G": a section label of its own words, with or without a
// number and a colon, and the chords after it when there are any (`chords` gets them, at their
// columns in the line; the label text ends at `labelEnd`).
bool SectionLabelLine(const QString& line, std::vector<TChordAtColumn>& chords,
                      qsizetype& labelEnd) {
    labelEnd = SectionLabelLength(line);
    if (labelEnd == 0)
        return false;
    chords.clear();
    if (TrimBlank(line.mid(labelEnd)).isEmpty())
        return true;
    // Only chords may follow the label; their columns stay those of the whole line.
    const QString rest = QString(labelEnd, u' ') + line.mid(labelEnd);
    return ChordLineWords(rest, chords);
}

} // namespace

bool IsChordLine(const QString& line) {
    std::vector<TChordAtColumn> words;
    return ChordLineWords(ExpandTabs(line), words);
}

TSongImport ReadChordSheet(const QString& text, const QString& fallbackTitle) {
    QStringList lines = SplitLyricLines(text);
    // Eight columns a tab can make a small file of tabs many times its size: the file limit
    // holds for the text as expanded, before it is kept anywhere.
    qint64 expandedBytes = 0;
    for (QString& line : lines) {
        line = ExpandTabs(line);
        expandedBytes += Utf8Length(line) + 1;
        if (expandedBytes > kMaxImportFileBytes)
            RaiseImportFileTooLarge();
    }

    TImportedSong song;
    qsizetype i = ReadSheetHeading(lines, song);

    std::vector<TChordAtColumn> chords;
    std::vector<TChordAtColumn> next;
    QString label;
    qsizetype labelEnd = 0;
    // A chord line goes into the line under it only when that is a lyric line: not another
    // chord line, not a label, not a tab staff.
    const auto lyricAt = [&](qsizetype k) {
        return k < lines.size() && !TrimBlank(lines[k]).isEmpty() &&
               !ChordLineWords(lines[k], next) && !SectionLabel(lines[k], label) &&
               !SectionLabelLine(lines[k], next, labelEnd) && !IsTabStaffLine(lines[k]);
    };
    for (; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The first capo line sets the capo and leaves the lyrics; a later one stays as written.
        if (song.Capo == 0) {
            song.Capo = CapoLineFret(line);
            if (song.Capo > 0)
                continue;
        }
        if (ChordLineWords(line, chords)) {
            song.Lines << MergeChords(chords, lyricAt(i + 1) ? lines[++i] : QString());
        } else if (SectionLabel(line, label)) {
            song.Lines << label;
        } else if (SectionLabelLine(line, chords, labelEnd) && !chords.empty()) {
            // "Intro: Am C G": the chords become marks over the space after the label.
            song.Lines << MergeChords(chords, line.left(labelEnd));
        } else {
            // Brackets of a line that gets no chords stay as written: a sheet may already
            // hold inline chords.
            song.Lines << line;
        }
    }
    TSongImport result;
    AddImportedSong(result, song, fallbackTitle);
    return result;
}
