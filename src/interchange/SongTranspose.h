#pragma once

#include "project/JsonMembers.h"

// Transposing a whole song object.

/// Moves the song by `steps` semitones: its key, and every chord of its lyrics spelled as the
/// new key wants in the song's notation. Diagram choices and custom fingerings stay as they
/// are, so a chord that comes back after transposing back finds its choice again. A multiple of
/// 12 changes nothing.
void TransposeSong(TJson& song, int steps);
