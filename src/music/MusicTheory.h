#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Note names in the two chord notation systems, the key list, the frequent chords of a key,
// and the chord markup in lyrics with its conversion between the systems.
//
// Notation flag `useH`: true selects the H/B system (H = B natural, B = B flat), false the
// B/Bb system (B = B natural, Bb = B flat).

/// The name of a pitch class (any integer, reduced modulo 12; 0 = C). `preferFlats` picks
/// the flat spelling ("Db") over the sharp one ("C#"); in H/B, 10 is always "B" and 11 "H".
QString PitchName(int pitch, bool useH, bool preferFlats);

/// Replaces the list by the 24 key names: index 0..11 the major keys on C..B, 12..23 the
/// minor keys. The index means the same key in both notations.
void FillKeyNames(QStringList& list, bool useH);

/// Replaces the list by the root names the chord dialog offers (unsorted, with the enharmonic
/// extras after the twelve pitch classes).
void FillRootNames(QStringList& list, bool useH);

/// Replaces the list by the nine frequent chords of the key `keyIndex` (0..23); any other
/// index leaves the list empty.
void FillFrequentChords(QStringList& list, int keyIndex, bool useH);

/// The chord symbol written in the target notation. Only the root changes; a symbol that does
/// not start with one of the letters A..H is returned as it is.
QString ConvertChordNotation(const QString& chord, bool fromH, bool toH);

/// As ConvertChordNotation, and the text after the first "/" is converted as a chord too.
QString ConvertSlashChordNotation(const QString& chord, bool fromH, bool toH);

/// The lyrics with the chord of every chord mark converted; all other text stays as it is.
QString ConvertLyricsNotation(const QString& lyrics, bool fromH, bool toH);

/// Calls `visit(open, close)` for each chord mark of the lyrics, left to right, with the
/// positions of its "[" and of the "]" that closes it. Follows the markup rules of every
/// reader of lyrics: a mark ends at the first "]" of its line; a "[" without one later in its
/// line is ordinary text; the pair "\[" is a literal bracket and never opens a mark.
/// Each character is looked at a bounded number of times, so the scan is linear even for
/// lines full of unmatched brackets.
template <typename TVisit> void ForEachChordMark(QStringView text, TVisit&& visit) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < n && text[i + 1] == u'[') {
            i += 2;
            continue;
        }
        if (c != u'[') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && text[j] != u']' && text[j] != u'\r' && text[j] != u'\n')
            ++j;
        if (j < n && text[j] == u']') {
            visit(i, j);
            i = j + 1;
        } else {
            // Every "[" up to the line end would stop at the same place, so none of them opens
            // a mark: go straight on from there.
            i = j;
        }
    }
}

/// The lyrics with the text of every chord mark replaced by `map(QString chordText)`; all
/// other text, escaped brackets and unclosed brackets are copied as they are.
template <typename TMap> QString MapChordMarks(const QString& lyrics, TMap&& map) {
    QString result;
    result.reserve(lyrics.size() + lyrics.size() / 16);
    const QStringView text(lyrics);
    qsizetype copied = 0;
    ForEachChordMark(text, [&](qsizetype open, qsizetype close) {
        result += text.sliced(copied, open + 1 - copied);
        result += map(text.sliced(open + 1, close - open - 1).toString());
        result += u']';
        copied = close + 1;
    });
    result += text.sliced(copied);
    return result;
}
