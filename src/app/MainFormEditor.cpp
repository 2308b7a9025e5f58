// The editor of the current item (song or cover) and the draft preview.
#include "app/MainForm.h"

#include "app/CoverEditorPanel.h"
#include "app/EditorBinding.h"
#include "app/SongEditorPanel.h"
#include "diagrams/ChordDialog.h"
#include "interchange/SongCapo.h"
#include "interchange/SongImport.h"
#include "language/AppLanguage.h"
#include "music/MusicTheory.h"
#include "project/DraftPreview.h"
#include "project/SongbookProject.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

/// The serialised form in which an item is compared with its baseline.
QString ItemText(const TJson& item) {
    return QString::fromLatin1(JsonText(item));
}

} // namespace

void TSongbookForm::BuildEditorPanels() {
    // The preview follows the edits once the typing pauses; F5 still refreshes at once.
    PreviewTimer = new QTimer(this);
    PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    // Each start() begins the wait anew. Edits at 0, 200 and 350 ms therefore cause one refresh,
    // at about 750 ms.
    PreviewTimer->setSingleShot(true);
    PreviewTimer->setInterval(400);
    connect(PreviewTimer, &QTimer::timeout, this, &TSongbookForm::RefreshPreview);

    SongPanel = new TSongEditorPanel(EditorHost);
    CoverPanel = new TCoverEditorPanel(EditorHost);
    CoverPanel->hide();
    Editor = SongPanel;
    CoverEditor = CoverPanel;

    // These signals also fire when code fills the fields; Changed ignores them while FLoading is
    // set.
    for (QLineEdit* edit :
         {SongPanel->TitleEdit, SongPanel->AuthorsEdit, SongPanel->ComposerEdit,
          SongPanel->CompositionEdit, CoverPanel->CoverTitle, CoverPanel->CoverSubtitle,
          CoverPanel->CoverCompiler, CoverPanel->CoverPlaceYear})
        connect(edit, &QLineEdit::textChanged, this, &TSongbookForm::Changed);
    for (QComboBox* combo : {SongPanel->KeyCombo, SongPanel->CapoCombo, CoverPanel->CoverFont,
                             CoverPanel->CoverSize, CoverPanel->CoverAlignment})
        connect(combo, &QComboBox::currentIndexChanged, this, &TSongbookForm::Changed);
    connect(SongPanel->Lyrics, &QPlainTextEdit::textChanged, this, &TSongbookForm::Changed);
    // Slots run in the order of connection, so Changed runs before the guess. If the guess then
    // moves the key, the combo box's own signal calls Changed again and the new key is counted
    // too.
    connect(SongPanel->Lyrics, &QPlainTextEdit::textChanged, this, &TSongbookForm::GuessOpenKey);
    // A key set in any other way than by the guess (the user's choice, transposing, a capo
    // move, an undo) is the song's key from then on.
    connect(SongPanel->KeyCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading && !FGuessingKey)
            FKeyOpen = false;
    });
    // Picking the entry already shown emits activated but not currentIndexChanged. Without this
    // connection, confirming a guessed key would leave it open to further guesses.
    connect(SongPanel->KeyCombo, &QComboBox::activated, this, [this] { FKeyOpen = false; });
    connect(SongPanel->TitleEdit, &QLineEdit::textChanged, this, [this] {
        if (!FLoading && FCreated)
            UpdateCurrentListLine();
    });
    connect(SongPanel->NotationCombo, &QComboBox::currentIndexChanged, this,
            &TSongbookForm::NotationChange);
    connect(SongPanel->SameAuthorCheck, &QCheckBox::clicked, this, &TSongbookForm::SameAuthorClick);

    connect(SongPanel->Lyrics, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // The items' enabled states are worked out just before the menu appears, as nothing here
        // keeps them current in between.
        EditorMenuPopup();
        // A scroll area reports the menu position in viewport coordinates, so it is the viewport
        // that must map it to the screen.
        SongPanel->EditorMenu->popup(SongPanel->Lyrics->viewport()->mapToGlobal(pos));
    });
    connect(SongPanel->InsertChordItem, &QAction::triggered, this, &TSongbookForm::InsertChord);
    // Transposing goes through the fields' own change signals; nothing else to refresh here.
    connect(SongPanel->TransposeUpButton, &QToolButton::clicked, this, [this] {
        TransposeSongStep(1, -1, "транспонирование песни «%1» вверх", "transpose song “%1” up");
    });
    connect(SongPanel->TransposeDownButton, &QToolButton::clicked, this, [this] {
        TransposeSongStep(-1, -1, "транспонирование песни «%1» вниз", "transpose song “%1” down");
    });
    connect(SongPanel->FindCapoButton, &QPushButton::clicked, this, &TSongbookForm::FindCapoClick);
    for (QAction* item : {SongPanel->UndoItem, SongPanel->CutItem, SongPanel->CopyItem,
                          SongPanel->PasteItem, SongPanel->DeleteItem, SongPanel->SelectAllItem})
        connect(item, &QAction::triggered, this,
                [this, item] { EditCommand(item->data().toInt()); });

    // The draft preview is read-only text without a menu of its own.
    Preview->setReadOnly(true);
    Preview->setLineWrapMode(QTextEdit::NoWrap);
    // The document is filled again at every refresh, and an undo history of that would be of no
    // use in a read-only view.
    Preview->setUndoRedoEnabled(false);
    Preview->setContextMenuPolicy(Qt::PreventContextMenu);
    // Set the text margins while the lyrics are still empty: a later first change of the margin
    // would count as an edit of the lyrics (and an undo step).
    ApplyTextMargins();
}

void TSongbookForm::ArrangeEditorHeading() {
    // Either panel may still be null if the scale is applied before BuildEditorPanels has run.
    if (SongPanel)
        SongPanel->ArrangeAuthorsHead(Scaled(96));
    if (CoverPanel)
        CoverPanel->SetPpi(Scaled(96));
}

TJson TSongbookForm::ItemFromEditor() {
    // The cover image is not held in a field of the panel, so it is passed along with the other
    // working copies. Unlike EditorItemText, this result includes the image and is complete enough
    // to store or export.
    if (FCurrent < 0)
        return CoverFromEditor(*CoverPanel, CoverCopies(FCoverImageData));
    // The notation flag and the two sets of diagram data live in the form and are joined here with
    // what the panel's fields hold.
    return SongFromEditor(*SongPanel, TSongWorkingCopies{FUseH, FDiagramChoices, FCustomDiagrams});
}

void TSongbookForm::LoadCurrentItem() {
    // While this flag is set, the signals of the fields being filled neither mark the item as
    // edited, start the preview timer nor guess a key.
    FLoading = true;
    try {
        const TJson& item = CurrentItemObject();
        // The cover's text takes the book options from these check boxes, so they must be shown
        // before the baseline is recorded.
        ShowBookOptions();
        SongPanel->setVisible(FCurrent >= 0);
        CoverPanel->setVisible(FCurrent < 0);
        if (FCurrent < 0) {
            TCoverWorkingCopies copies = LoadCoverIntoEditor(*CoverPanel, item);
            FCoverImageData = std::move(copies.ImageData);
            FCoverImageName = std::move(copies.ImageName);
            UpdateCoverOptions();
            CoverPanel->LayoutFields();
            CoverPanel->CoverFields->verticalScrollBar()->setValue(0);
        } else {
            TSongWorkingCopies copies = LoadSongIntoEditor(*SongPanel, item);
            // The key stays open to guessing only if it is still the one a new song starts with
            // and the lyrics give no guess yet. A song whose chords already suggest a key keeps
            // the stored one. The notation comes from the loaded copies because FUseH still
            // belongs to the previous item at this point.
            FKeyOpen = SongPanel->KeyCombo->currentIndex() == kNewSongKeyIndex &&
                       !GuessKeyIndex(LyricsText(*SongPanel->Lyrics), copies.UseH);
            FUseH = copies.UseH;
            FDiagramChoices = std::move(copies.DiagramChoices);
            FCustomDiagrams = std::move(copies.CustomDiagrams);
        }
        FItemDirty = false;
        RecordBaseline();
    } catch (...) {
        // If the flag stayed set after a failed load, Changed would ignore every later edit.
        FLoading = false;
        throw;
    }
    FLoading = false;
    RebuildBookList();
    ApplyTextMargins();
    RefreshPreview();
    // The strip records default fingerings for new chords; those are no edit of the user's.
    RecordBaseline();
    // RefreshPreview scrolls to the line named by the draft; a newly opened item starts at the top
    // instead, so this has to come last.
    ScrollPreviewHome();
}

void TSongbookForm::Changed() {
    if (FLoading || !FCreated)
        return;
    // The item is compared with its baseline rather than simply marked, so typing a letter and
    // deleting it again leaves the item unedited. The image is compared on its own, because
    // EditorItemText leaves it out.
    FItemDirty =
        EditorItemText() != FBaseline || (FCurrent < 0 && FCoverImageData != FBaselineImage);
    UpdateCaption();
    PreviewTimer->start();
}

TCoverWorkingCopies TSongbookForm::CoverCopies(const QString& imageData) const {
    // The values are matched to the structure's fields by position, so their order must follow its
    // declaration. Besides the image they are options of the whole book, which are kept with the
    // cover.
    return {imageData,
            FCoverImageName,
            DuplexPrintCheck->isChecked(),
            BookletPrintCheck->isChecked(),
            CompactLayoutCheck->isChecked(),
            AlphabeticalIndexCheck->isChecked(),
            SpreadLayoutCheck->isChecked(),
            StyledSectionsCheck->isChecked(),
            LyricsOnlyCheck->isChecked(),
            SelectedInstrumentID()};
}

QString TSongbookForm::EditorItemText() {
    if (FCurrent >= 0)
        return ItemText(ItemFromEditor());
    // The image is left out, which spares serialising it at every keystroke. Changed and
    // RecordBaseline handle it separately and must go on doing so, or a new image would not count
    // as an edit.
    return ItemText(CoverFromEditor(*CoverPanel, CoverCopies(QString())));
}

void TSongbookForm::RecordBaseline() {
    FBaseline = EditorItemText();
    FBaselineImage = FCurrent < 0 ? FCoverImageData : QString();
}

void TSongbookForm::NotationChange() {
    if (FLoading || !FCreated)
        return;
    // The chords are converted before the notation they are read in changes, and the key
    // list is filled again: neither is a choice of key, and the guess waits for both.
    const bool keyOpen = std::exchange(FKeyOpen, false);
    const bool switched = SwitchEditorNotation(*SongPanel, FUseH);
    FKeyOpen = keyOpen;
    if (switched) {
        // By now the chords and FUseH are both in the new notation and FKeyOpen has its earlier
        // value, so the guess that was held back during the switch can be made.
        GuessOpenKey();
        Changed();
    }
}

void TSongbookForm::FindCapoClick() {
    // A combo box without a selection has the index -1, which is taken as capo 0.
    const TCapoChoice choice =
        FindEasyCapo(LyricsText(*SongPanel->Lyrics), SongPanel->KeyCombo->currentIndex(),
                     std::max(0, SongPanel->CapoCombo->currentIndex()), FUseH, BookInstrument());
    if (!choice.Unchanged) {
        TransposeSongStep(choice.Steps, choice.Capo, "каподастр для песни «%1»",
                          "capo for song “%1”");
        // The new shapes are the point: the strip and the preview show them at once.
        RefreshPreview();
    }
    // RefreshPreview writes its own status text, so the report has to follow it to stay visible.
    SetStatus(CapoChoiceReport(choice, FUseH));
}

void TSongbookForm::GuessOpenKey() {
    if (FLoading || !FCreated || !FKeyOpen || FCurrent < 0)
        return;
    const std::optional<int> key = GuessKeyIndex(LyricsText(*SongPanel->Lyrics), FUseH);
    // Without a guess the present key stays. A guess equal to it needs no change either.
    if (!key || *key == SongPanel->KeyCombo->currentIndex())
        return;
    // setCurrentIndex emits its signal before it returns, so the flag covers the handler that
    // would otherwise take this for the user's choice. The key remains open, and later lyrics may
    // move it again.
    FGuessingKey = true;
    SongPanel->KeyCombo->setCurrentIndex(*key);
    FGuessingKey = false;
}

void TSongbookForm::SameAuthorClick() {
    // The check box has already changed state when clicked arrives, so this reads the new state. A
    // ticked box disables the composer field but leaves its text alone.
    const bool composerApplies = !SongPanel->SameAuthorCheck->isChecked();
    SongPanel->ComposerEdit->setEnabled(composerApplies);
    SongPanel->ComposerLabel->setEnabled(composerApplies);
    Changed();
}

void TSongbookForm::EditorMenuPopup() {
    const QPlainTextEdit* lyrics = SongPanel->Lyrics;
    const bool selection = lyrics->textCursor().hasSelection();
    SongPanel->UndoItem->setEnabled(lyrics->document()->isUndoAvailable());
    SongPanel->CutItem->setEnabled(selection);
    SongPanel->CopyItem->setEnabled(selection);
    SongPanel->PasteItem->setEnabled(lyrics->canPaste());
    SongPanel->DeleteItem->setEnabled(selection);
    SongPanel->SelectAllItem->setEnabled(!lyrics->document()->isEmpty());
}

void TSongbookForm::EditCommand(int tag) {
    QPlainTextEdit* lyrics = SongPanel->Lyrics;
    // The numbers must match the data stored in the menu's actions. An action without data yields
    // 0 and does nothing.
    switch (tag) {
    case 1:
        lyrics->undo();
        break;
    case 2:
        lyrics->cut();
        break;
    case 3:
        lyrics->copy();
        break;
    case 4:
        lyrics->paste();
        break;
    case 5:
        // textCursor() returns a copy, but the removal acts on the shared document, so the cursor
        // need not be set back. Unlike cut, this leaves the clipboard alone.
        lyrics->textCursor().removeSelectedText();
        break;
    case 6:
        lyrics->selectAll();
        break;
    default:
        break;
    }
}

void TSongbookForm::InsertChord() {
    // The position is read before the dialog opens. With a selection, the chord goes in at its
    // start; without one, at the cursor.
    const int start = SongPanel->Lyrics->textCursor().selectionStart();
    QString chord;
    if (!RunChordDialog(this, SongPanel->KeyCombo->currentIndex(), FUseH, chord))
        return;
    InsertChordMark(*SongPanel->Lyrics, start, chord);
}

void TSongbookForm::RefreshPreview() {
    // A refresh that is still pending would only repeat this one.
    PreviewTimer->stop();
    // The strip comes first because its layout also decides how much room the preview gets.
    RebuildDiagramStrip();
    ApplyTextMargins();
    Preview->setVisible(FCurrent >= 0);
    CoverPreviewScroll->setVisible(FCurrent < 0);
    // The cover has its own preview, so the draft text is neither rebuilt nor scrolled.
    if (FCurrent < 0) {
        RefreshCoverPreview();
        return;
    }
    TDraftPreviewInput input = DraftInputFromEditor(*SongPanel);
    input.StyledSections = StyledSectionsCheck->isChecked();
    const TDraftPreview preview = BuildDraftPreview(input);
    // One repaint for the whole rebuild.
    Preview->setUpdatesEnabled(false);
    FillDraftDocument(*Preview->document(), preview, Preview->logicalDpiY());
    SetStatus(Tr("Предпросмотр обновлён. Черновое отображение без разбивки на страницы.",
                 "Preview updated. Draft view without pagination."));
    Preview->setUpdatesEnabled(true);
    ScrollPreviewToLine(preview.ScrollLine);
}

void TSongbookForm::ScrollPreviewToLine(int line) {
    QTextDocument* document = Preview->document();
    QTextBlock block = document->findBlockByNumber(line);
    if (!block.isValid())
        block = document->begin();
    QTextCursor cursor(block);
    // Setting the cursor may scroll the view by itself, so the scroll bars are set after it.
    Preview->setTextCursor(cursor);
    // Lay the whole text out first, so that the scroll range reaches the last line.
    const qreal top = document->documentLayout()->blockBoundingRect(block).top();
    document->documentLayout()->documentSize();
    const int margin = int(document->documentMargin());
    // The first line scrolls to 0, which keeps the top margin in view. Any other line is placed
    // one margin below the upper edge: with its top at 204 and a margin of 4, the bar goes to 200.
    Preview->verticalScrollBar()->setValue(block.blockNumber() == 0 ? 0 : int(top) - margin);
    Preview->horizontalScrollBar()->setValue(0);
}

void TSongbookForm::ScrollPreviewHome() {
    ScrollPreviewToLine(0);
}

QString TSongbookForm::EditorTitleText() const {
    return SongPanel ? SongPanel->TitleEdit->text() : QString();
}
