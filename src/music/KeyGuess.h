#pragma once

#include "music/Transposition.h"

#include <QList>

#include <optional>

// Guessing a song's key from its chords, for songs that do not name one: imported files and
// new songs.

/// The key (0..23) of a song with these chords in playing order: of the keys whose tonic chord
/// is the first or the last chord, the one whose scale holds the most of the song's distinct
/// chords (the first chord's key on a tie); minor when that tonic chord is minor. A chord is
/// held when its root, third and fifth are notes of the scale; in a minor key the major
/// dominant (E in A minor) counts too. Nullopt for no chords.
std::optional<int> GuessKeyFromChords(const QList<TChordSymbol>& chords);
