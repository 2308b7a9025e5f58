#include "export/SongText.h"

#include "music/MusicTheory.h"

bool IsBlankChar(QChar ch) {
    return ch.unicode() <= 0x20;
}

QString TrimBlank(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlankChar(s[from]))
        ++from;
    while (to > from && IsBlankChar(s[to - 1]))
        --to;
    return s.mid(from, to - from);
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

qsizetype CharLengthAt(const QString& s, qsizetype p) {
    return p + 1 < s.size() && s[p].isHighSurrogate() && s[p + 1].isLowSurrogate() ? 2 : 1;
}

TLyricChordMarks::TLyricChordMarks(QStringView line) : CloseAt(size_t(line.size()), -1) {
    ForEachChordMark(line, [&](qsizetype open, qsizetype close) {
        CloseAt[size_t(open)] = close;
        Any = true;
    });
}
