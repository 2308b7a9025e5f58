#pragma once

#include <QString>

#include <cstdint>

// What a chord symbol asks a guitar voicing to sound: the notes it may play, the notes it must
// play and its bass. Read from the chord key, so both notations and every enharmonic spelling
// of the root arrive here in one canonical form.

/// The notes of a chord as pitch-class sets (bit p = pitch class p, 0 = C).
struct TChordSpelling {
    int Root = -1;              ///< pitch class of the root
    int Bass = -1;              ///< pitch class the lowest string must play (slash note or root)
    std::uint16_t Allowed = 0;  ///< every note a voicing may sound, the bass included
    std::uint16_t Required = 0; ///< the notes a voicing must sound
    /// The root, third, fifth and seventh: the notes that may sit right above the bass without
    /// muddying it (a sus note, a sixth or an added note there sounds like a cluster).
    std::uint16_t Core = 0;
};

/// Spells the chord of a chord key ("Gsus4", "F#m7b5", "E7/G#", "C6/9"). False for a key whose
/// quality is not one this program knows: such a chord gets no generated fingering.
bool SpellChord(const QString& key, TChordSpelling& spelling);
