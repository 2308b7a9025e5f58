/*
 * Transposes the chords, key and capo of the song in the editor. The chords change through a text
 * edit, and the two combo boxes join its edit block as custom undo items, so one undo or redo
 * moves all of them.
 */
#include "app/EditorTranspose.h"

#include "app/EditorBinding.h"
#include "app/SongEditorPanel.h"
#include "music/Transposition.h"

#include <QAbstractUndoItem>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A drop-down's part of a transposition (the key, the capo) inside the lyrics' undo history.
class TComboUndo : public QAbstractUndoItem {
public:
    TComboUndo(QComboBox* combo, int before, int after)
        : FCombo(combo), FBefore(before), FAfter(after) {}
    void undo() override {
        if (FCombo)
            FCombo->setCurrentIndex(FBefore);
    }
    void redo() override {
        if (FCombo)
            FCombo->setCurrentIndex(FAfter);
    }

private:
    // Turns null when the combo is destroyed, so an undo history that outlives it does nothing.
    QPointer<QComboBox> FCombo;
    int FBefore;
    int FAfter;
};

} // namespace

void TransposeEditor(TSongEditorPanel& editor, bool useH, int steps, int capo) {
    const int key = editor.KeyCombo->currentIndex();
    const int newKey = TransposeKeyIndex(key, steps);
    const QString moved = TransposeLyricsInKey(LyricsText(*editor.Lyrics), steps, useH, newKey);
    QTextCursor cursor = editor.Lyrics->textCursor();
    const int caret = cursor.selectionStart();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(moved);
    // The document takes ownership of the item. With no key selected (-1), undo selects entry 21
    // instead.
    editor.Lyrics->document()->appendUndoItem(
        new TComboUndo(editor.KeyCombo, key < 0 ? 21 : key, newKey));
    const int oldCapo = editor.CapoCombo->currentIndex();
    if (capo >= 0)
        editor.Lyrics->document()->appendUndoItem(
            new TComboUndo(editor.CapoCombo, std::max(0, oldCapo), capo));
    cursor.endEditBlock();
    cursor.setPosition(std::min(caret, editor.Lyrics->document()->characterCount() - 1));
    editor.Lyrics->setTextCursor(cursor);
    // Appending an undo item does not run its redo, so the combos are set here for the first time.
    editor.KeyCombo->setCurrentIndex(newKey);
    if (capo >= 0)
        editor.CapoCombo->setCurrentIndex(capo);
}
