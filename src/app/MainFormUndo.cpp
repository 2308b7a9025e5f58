// Undo and redo of the changes the window makes to the book: the song-list commands, the book
// options and the editor's edits that a save puts into the book. Edits still in the editor
// keep the undo of their own fields until they reach the book.
#include "app/MainForm.h"

#include "app/BookOptions.h"
#include "app/BookUndo.h"
#include "app/EditorBinding.h"
#include "app/EditorTranspose.h"
#include "app/SongEditorPanel.h"
#include "interchange/SongTranspose.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

namespace {

/// A control with an undo of its own, which the book's undo keys must leave to it.
bool IsTextField(const QObject* target) {
    if (qobject_cast<const QLineEdit*>(target) || qobject_cast<const QAbstractSpinBox*>(target))
        return true;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(target))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(target))
        return !rich->isReadOnly();
    return false;
}

} // namespace

void TSongbookForm::BuildBookUndo() {
    BookUndo = new QUndoStack(this);
    BookUndo->setObjectName(QStringLiteral("BookUndo"));
    connect(BookUndo, &QUndoStack::indexChanged, this, &TSongbookForm::SyncBookDirty);
    connect(BookUndo, &QUndoStack::cleanChanged, this, &TSongbookForm::SyncBookDirty);
    for (const TBookOption& option : BookOptions()) {
        auto* box = findChild<QCheckBox*>(QLatin1String(option.CheckName));
        if (!box)
            continue;
        connect(box, &QCheckBox::clicked, this,
                [this, &option, box] { BookOptionClick(option, box); });
    }
}

TBookUndoTarget TSongbookForm::UndoTarget() {
    return {&FBook, [this](int current) { ShowBookChange(current); }};
}

void TSongbookForm::PushBookCommand(TBookCommand* command) {
    BookUndo->push(command);
}

void TSongbookForm::ShowBookChange(int current) {
    if (current == kKeepCurrentItem) {
        ShowBookOptions();
        // The open cover shows the options too: unedited, it stays unedited.
        if (FCurrent < 0 && !FItemDirty)
            RecordBaseline();
        // The song's draft sets its sections off as the print will.
        if (FCurrent >= 0)
            RefreshPreview();
        UpdateCaption();
        return;
    }
    FCurrent = current;
    LoadCurrentItem();
    // A song the filter hides would leave no line highlighted: the filter gives way.
    if (FCurrent >= 0 && BookListRow(FCurrent) < 0) {
        ClearSongFilter();
        RebuildBookList();
    }
}

void TSongbookForm::SyncBookDirty() {
    if (!BookUndo)
        return;
    FBookDirty = !BookUndo->isClean();
    UpdateCaption();
}

void TSongbookForm::ResetBookUndo(bool saved) {
    BookUndo->clear();
    // Set both ways: clearing an empty stack leaves its saved mark where it was.
    if (saved)
        BookUndo->setClean();
    else
        BookUndo->resetClean(); // a new book is unsaved until it is saved
    SyncBookDirty();
}

void TSongbookForm::ShowBookOptions() {
    const bool wasLoading = FLoading;
    FLoading = true;
    for (const TBookOption& option : BookOptions())
        if (auto* box = findChild<QCheckBox*>(QLatin1String(option.CheckName)))
            box->setChecked(option.Read(BookCover(FBook)));
    ShowBookInstrument();
    FLoading = wasLoading;
}

bool TSongbookForm::BookOptionIsStep() {
    if (FLoading || !FCreated || !FBook.is_object())
        return false;
    if (FCurrent < 0) {
        // With the cover open the option is one of its fields: it reaches the book with the
        // cover's other edits.
        Changed();
        return false;
    }
    return true;
}

void TSongbookForm::BookOptionClick(const TBookOption& option, QCheckBox* box) {
    if (!BookOptionIsStep())
        return;
    const QString caption = box->text().remove(u'&');
    PushBookCommand(new TBookOptionCommand(UndoTarget(), option, box->isChecked(), caption));
}

bool TSongbookForm::BookUndoKey(QKeyEvent* event, const QObject* target) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool undo = event->key() == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redo =
        (event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event->key() == Qt::Key_Y && mods == Qt::ControlModifier);
    if ((!undo && !redo) || IsTextField(target))
        return false;
    if (undo)
        UndoBook();
    else
        RedoBook();
    return true;
}

void TSongbookForm::UndoBook() {
    if (!BookUndo->canUndo())
        return;
    const int index = BookUndo->index();
    const auto* command = static_cast<const TBookCommand*>(BookUndo->command(index - 1));
    if (command->OpensItem()) {
        if (!ConfirmLeaveItem())
            return;
        // Answered "save": the edit just put into the book is now the last step; it is not
        // taken back in the same keystroke.
        if (BookUndo->index() != index)
            return;
    }
    const QString description = command->Description();
    BookUndo->undo();
    SetStatus(Tr("Отменено: %1", "Undone: %1").arg(description));
}

void TSongbookForm::RedoBook() {
    if (!BookUndo->canRedo())
        return;
    const int index = BookUndo->index();
    const auto* command = static_cast<const TBookCommand*>(BookUndo->command(index));
    if (command->OpensItem()) {
        if (!ConfirmLeaveItem())
            return;
        // A save pushed a step and dropped the steps that could be redone.
        if (BookUndo->index() != index || !BookUndo->canRedo())
            return;
    }
    const QString description = command->Description();
    BookUndo->redo();
    SetStatus(Tr("Повторено: %1", "Redone: %1").arg(description));
}

void TSongbookForm::TransposeSongStep(int steps, int capo, const char* russian,
                                      const char* english) {
    if (FCurrent < 0 || !FBook.is_object())
        return;
    const bool unsavedEdits = FItemDirty;
    TransposeEditor(*SongPanel, FUseH, steps, capo);
    TJson& stored = BookSongs(FBook).at(std::size_t(FCurrent));
    TJson before = stored;
    if (unsavedEdits) {
        // The edits in the editor are moved with the song but stay the editor's own: the
        // leave-song question still asks about them.
        TransposeSong(stored, steps);
        if (capo >= 0)
            SetSongCapo(stored, capo);
    } else {
        // The editor held the book's song, so what it holds now is the book's song moved.
        stored = ItemFromEditor();
        FItemDirty = false;
        RecordBaseline();
    }
    if (stored == before)
        return;
    PushBookCommand(new TReplaceItemCommand(UndoTarget(), FCurrent, std::move(before), true,
                                            FCurrent, russian, english, EditorTitleText()));
    UpdateCaption();
}
