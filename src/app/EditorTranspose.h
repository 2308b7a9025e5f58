#pragma once

class TSongEditorPanel;

/// Moves the song in the editor by `steps` semitones: every chord of the lyrics (spelled in the
/// notation `useH` as the new key wants) and the key, and selects the capo `capo` unless it is
/// negative. All change in one undo step of the lyrics field, so Undo brings back the chords,
/// the key and the capo together. The edit is reported as usual through the fields' change
/// signals.
void TransposeEditor(TSongEditorPanel& editor, bool useH, int steps, int capo = -1);
