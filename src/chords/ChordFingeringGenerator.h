#pragma once

#include "chords/GuitarChords.h"

#include <QList>
#include <QString>

// Fingerings worked out from the notes of a chord, for chords the built-in library lacks and for
// every chord on the other instruments. The generator tries every voicing in the instrument's
// tuning within a hand's span of frets, from the open position up to fret 12, keeps those a
// guitarist can play and that sound the chord, and ranks them in a fixed order, so the same chord
// always gets the same fingerings with the same IDs.

/// The prefix of every generated fingering ID ("gen-Gsus4-3x0013").
inline constexpr const char* kGeneratedIDPrefix = "gen-";

/// True for an ID the generator made.
bool IsGeneratedID(const QString& id);

/// The generated fingerings of a chord key, best first, at most six; empty when the key is not
/// a chord the generator understands. On the ukulele the shapes every player learns lead.
/// Answers are kept per key and shared by every thread.
QList<TFingering> GeneratedVariants(const QString& key,
                                    const TInstrument& instrument = GuitarInstrument());

/// The same answer worked out afresh, without the kept answers (for measuring the work).
QList<TFingering> GenerateFingerings(const QString& key,
                                     const TInstrument& instrument = GuitarInstrument());

/// The generated fingering a stored ID names: true when `id` is a generated ID of this key
/// whose frets are a voicing the generator accepts for the chord, even if it is no longer among
/// the best six.
bool GeneratedFingeringByID(const QString& key, const QString& id, TFingering& result,
                            const TInstrument& instrument = GuitarInstrument());
