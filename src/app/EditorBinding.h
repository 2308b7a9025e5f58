#pragma once

#include "project/DraftPreview.h"
#include "project/JsonMembers.h"

#include <QString>

class QPlainTextEdit;
class TCoverEditorPanel;
class TSongEditorPanel;

// The binding between the editor panels and the stored song and cover objects, in both
// directions. Values that are absent or out of range load as the editor's defaults; the
// objects built from the editor always hold every member, in a fixed order.

/// The editor's working state that lives beside the song controls.
struct TSongWorkingCopies {
    /// Notation of the lyrics in the editor: true = H/B.
    bool UseH = true;
    /// The song's "diagrams" and "customDiagrams", edited by the diagram strip and chooser.
    TJson DiagramChoices = TJson::object();
    TJson CustomDiagrams = TJson::object();
};

/// The editor's working state that lives beside the cover controls.
struct TCoverWorkingCopies {
    QString ImageData;
    QString ImageName;
    /// The double-sided printing option, which stands in the contents panel.
    bool DuplexPrint = false;
    /// The A4 booklet option beside it; stored only when on.
    bool BookletPrint = false;
    /// The paper-saving page flow of the songbook; stored only when on.
    bool CompactLayout = false;
    /// The alphabetical index option under it; stored only when on.
    bool AlphabeticalIndex = false;
    /// Songs on facing pages; stored only when on.
    bool SpreadLayout = false;
    /// Sections set off in print; stored only when on.
    bool StyledSections = false;
    /// The lyrics-only edition; stored only when on.
    bool LyricsOnly = false;
    /// The instrument's ID; stored only when it is not the guitar.
    QString Instrument;
};

/// Fills the song controls from a stored song and returns the working copies. The notation is
/// applied before the key, so the key list is in the song's notation when the key is selected.
TSongWorkingCopies LoadSongIntoEditor(TSongEditorPanel& editor, const TJson& song);

/// A new song object from the controls and working copies, members in the stored order.
TJson SongFromEditor(const TSongEditorPanel& editor, const TSongWorkingCopies& copies);

/// Fills the cover controls from a stored cover and returns the working copies.
TCoverWorkingCopies LoadCoverIntoEditor(TCoverEditorPanel& editor, const TJson& cover);

/// A new cover object from the controls and working copies, members in the stored order.
TJson CoverFromEditor(const TCoverEditorPanel& editor, const TCoverWorkingCopies& copies);

/// The lyrics as stored: the editor's lines joined by CR LF, every character kept as typed.
QString LyricsText(const QPlainTextEdit& lyrics);

/// The diagram width the song editor stands for: its entry as a number (20 when it is not a
/// number), clamped to 14..30.
int SelectedDiagramWidthOf(const TSongEditorPanel& editor);

/// Switches the lyrics to the notation of the selected `NotationCombo` entry: converts the
/// chords of the lyrics, keeps the caret's character offset and the selected key, and refills
/// the key list. Returns false (changing nothing) when the selection is the notation in use.
bool SwitchEditorNotation(TSongEditorPanel& editor, bool& useH);

/// Puts "[" + the chord name without surrounding blanks + "]" at `position` of the lyrics as
/// typed text (undoable, and reported as an edit), leaving any selected text in place.
void InsertChordMark(QPlainTextEdit& lyrics, int position, const QString& chordName);

/// The preview's input from the song editor: texts as typed, the caret's lyrics line and
/// where the keyboard focus is.
TDraftPreviewInput DraftInputFromEditor(const TSongEditorPanel& editor);
