#pragma once

#include "chords/GuitarChords.h"

#include <QString>

// The chord shapes a ChordPro file defines with {define} or {chord}.

/// A {define} as read, resolved against the song's chord spelling when the song ends.
struct TChordProDefine {
    QString Name;
    TFretArray Frets;
    qsizetype Line = 0;
};

/// Reads a {define} value: "Am base-fret 1 frets x 0 2 2 1 0 [fingers ...]", or the older
/// positional form "Am 1 x 0 2 2 1 0". Frets count from the base fret (0 means 1) and are
/// stored as absolute frets, -1 for a muted string ("x", "-1", "N", "-"). False when the name,
/// `strings` strings (six on the guitar) or a base fret of 1 to 24 are missing, or a fret lands
/// above 24.
bool ReadChordProDefine(const QString& value, TChordProDefine& define, int strings = 6);
