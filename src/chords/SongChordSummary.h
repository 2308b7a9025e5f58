#pragma once

#include "chords/Instruments.h"
#include "project/JsonMembers.h"

#include <QString>

// A song's key and resolved chord list as plain JSON, for reports such as `info --json`.

/// The song's key as the key list names it in the song's notation ("Am", "Hm").
QString SongKeyName(const TJson& song);

/// An object with "keyName" (SongKeyName) and "chords": one object per entry of the song chord
/// list, {"name": display name, "key": chord key, "fingering": resolved ID or null,
/// "caption": the diagram caption, or the display name when the chord is missing}, resolved on
/// the instrument.
TJson SongChordSummary(const TJson& song, const TInstrument& instrument = GuitarInstrument());
