#pragma once

#include "book/CoverPreview.h"
#include "platform/FileStamp.h"
#include "project/JsonMembers.h"
#include "project/SongSearch.h"
#include "widgets/BookListWidget.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QPainter;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTextEdit;
struct TCoverWorkingCopies;
class TSplitButton;

/// The main window: the songbook's contents on the left, the editor of the current item in the
/// middle and its preview on the right. It owns the open book for the whole run.
///
/// The implementation is split by concern: MainForm.cpp (start-up, settings, project workflow),
/// MainFormLayout.cpp (static layout, toolbar flow, text margins), MainFormLanguage.cpp (language
/// switch), MainFormEditor.cpp (editor bindings and draft preview), MainFormDiagrams.cpp (diagram
/// strip), MainFormExport.cpp (export commands), MainFormCover.cpp (cover editor).
class TBookPreload;

class TSongbookForm : public QWidget {
    Q_OBJECT

public:
    /// Builds the window and runs the start-up sequence (language, new book, placement).
    explicit TSongbookForm(QWidget* parent = nullptr);
    ~TSongbookForm() override;

    /// Opens `path` as the start-up project, as a successful open would: no question is asked,
    /// the last project and folder are remembered. Returns false (after an error box) when the
    /// file cannot be loaded; the new book then stays.
    bool OpenStartupProject(const QString& path);
    /// The same, with the file read by `preload` while the window was being built.
    bool OpenStartupProject(const QString& path, TBookPreload& preload);

    /// The path of the open project file, empty for a book never saved.
    const QString& FileName() const { return FFileName; }
    /// The open book as stored (without the editor's unsaved edits).
    const TJson& Book() const { return FBook; }
    /// The current item: -1 the cover, 0.. a song index.
    int Current() const { return FCurrent; }
    /// True while the stored book differs from its file.
    bool BookDirty() const { return FBookDirty; }
    /// True while the editor holds edits of the current item that exist nowhere else.
    bool ItemDirty() const { return FItemDirty; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Start-up, settings, keys, closing (MainForm.cpp) ----
    void FormCreate();
    void FormShow();
    /// Offers to continue the last project; runs once, just after the first showing.
    void AskStartupQuestion();
    bool FormCloseQuery();
    void FormDestroy();
    /// The window's keys, seen before the control that has the focus (`target`).
    bool FormKey(QKeyEvent* event, const QObject* target);
    void RestoreWindowSettings();
    /// Once the window manager has framed the window, keeps the whole frame in the work area.
    void KeepFrameOnScreen();
    void SaveWindowSettings();
    void SiteClick();
    /// Shows the documentation's address in the site label.
    void ShowSiteAddress();
    /// Pixels per inch of the screen the window is on (device pixels), for stored sizes.
    int CurrentPpi() const;

    // ---- Project workflow (MainForm.cpp) ----
    void NewProject();
    void OpenProject();
    /// Opens `path` as the open command does after its dialog, questions included.
    void OpenProjectFile(const QString& path);
    /// Refills the recent-songbooks menu of the open button from the settings.
    void FillRecentMenu();
    void SaveProject();
    /// Saves the book, with the editor's edits, under a new name chosen in a dialog; the window
    /// then works on the new file.
    void SaveBookAs();
    void ImportSongs();
    void AddSong();
    void CopySong();
    void DeleteSong();
    void MoveSong(int step);
    /// Moves the song at book index `from` to book index `to` (one step of the list order, as
    /// the arrow buttons and dragging do) and makes it current.
    void MoveSongTo(int from, int to);
    /// The line at `fromRow` of the contents list was dropped before the line at `beforeRow`:
    /// the book follows in one move.
    void BookLineDropped(int fromRow, int beforeRow);
    void BookListClick();
    TJson& CurrentItemObject();
    bool SaveBook();
    /// Writes the book with the editor's item to `target` and takes it as the open file: the one
    /// way every save (Save, Save as, the questions' Yes) goes. Returns true on success.
    bool SaveBookTo(const QString& target);
    /// The save dialog for a project file titled `title`, proposing the current name (or one
    /// from the cover title); "" when cancelled.
    QString AskProjectTarget(const QString& title);
    bool ConfirmLeaveItem();
    bool ConfirmCloseBook();
    void RebuildBookList();
    /// The text of a song's line in the contents list: its number, ". " and the title.
    static QString BookListLine(int index, const QString& title);
    /// Shows the editor's title as typed in the current song's line of the list.
    void UpdateCurrentListLine();
    void UpdateCaption();
    void RememberLastProject();
    void RememberLastDirectory(const QString& filePath);
    /// The start-up open of `path` with the book (and the file's stamp) that `read` gives.
    bool OpenStartupBook(const QString& path, const std::function<TJson(TFileStamp&)>& read);
    /// Replaces the open book by `book` read from `path` (whose stamp was taken just before it
    /// was read) and shows its cover.
    void TakeLoadedBook(TJson book, const QString& path, const TFileStamp& stamp);
    /// Before `target`, the open file, is written over: when another program changed it since
    /// it was opened or saved, asks whether to overwrite it. False when the answer is No.
    bool ConfirmOverwriteIfChanged(const QString& target);
    /// Writes `book` to `target` while holding the project's lock, and remembers the file's
    /// stamp. Every save of the window goes through here. Throws on failure.
    void StoreBookFile(const QString& target, const TJson& book);
    /// The status line text.
    void SetStatus(const QString& text);

    // ---- Song filter of the contents list (MainFormFilter.cpp) ----
    /// Fills BookList: the cover line, then the songs the filter lets through, each under its
    /// number in the book and carrying its index; selects the current item when it is shown.
    void FillBookList();
    /// Selects the line of an item (-1 the cover, 0.. a song) without acting on it; no line is
    /// selected when the filter hides the item.
    void SelectBookListItem(int item);
    /// The item a line of BookList stands for: -1 the cover, 0.. a song index; -2 for no line.
    int BookListItemAt(int row) const;
    /// The line of BookList that shows an item, or -1 when the filter hides it.
    int BookListRow(int item) const;
    /// The filter text changed: the list shows the songs that match it.
    void SongFilterChange();
    /// Empties the filter without refilling the list (the caller loads an item next), so that
    /// a song a command adds or a book just opened is seen.
    void ClearSongFilter();
    /// Ctrl+F focuses the filter, Escape in it clears it; true when the key was taken.
    bool SongFilterKey(QKeyEvent* event);
    /// The folded texts the filter searches; after the book changed they are checked again
    /// when first needed, and only the songs that changed are folded again.
    TSongSearchCache FSearchTexts;
    bool FSearchTextsValid = false;

    // ---- Layout (MainFormLayout.cpp) ----
    void BuildUi();
    void BuildLibraryPanel();
    void BuildPreviewHost();
    void BuildFooter();
    void ConnectShell();
    /// Design pixels at 96 dpi in the window's current pixels, multiply-then-divide.
    int Scaled(int designPixels) const;
    void LayoutChanged();
    void LayoutLibraryPanel();
    void LayoutPreviewHost();
    void ArrangeToolbar();
    void ApplyTextMargins();
    /// The part of the preview host below the toolbar, where the previews and the strip go.
    QRect PreviewArea() const;

    // ---- Interface language (MainFormLanguage.cpp) ----
    void LanguageClick(QRadioButton* clicked);

    // Song and cover editor (MainFormEditor.cpp)
    /// Creates the song editor (`Editor`) and the cover editor (`CoverEditor`) inside
    /// `EditorHost` and connects their change handlers.
    void BuildEditorPanels();
    /// Lays out the lyricist/composer heading row of the song editor; run by ArrangeToolbar.
    void ArrangeEditorHeading();
    /// A new cover or song object built from the editor; owned by the caller.
    TJson ItemFromEditor();
    /// Fills the editor from the stored current item and takes it as the new baseline, then
    /// refreshes the contents list and the preview.
    void LoadCurrentItem();
    /// An edit in the editor: the item is dirty exactly while its text differs from the baseline.
    void Changed();
    /// The open item as the dirty mark compares it; the cover's picture is left out and kept
    /// apart (FBaselineImage), so that a keystroke never copies or serialises megabytes of it.
    QString EditorItemText();
    /// The cover's working copies as the editor holds them, with `imageData` as the picture.
    TCoverWorkingCopies CoverCopies(const QString& imageData) const;
    /// Takes the open item as it now stands as the state that counts as unchanged.
    void RecordBaseline();
    /// The notation choice: converts the lyrics' chords to the chosen system.
    void NotationChange();
    /// "Find a capo": moves the chords to the easiest shapes under a capo in one undo step,
    /// refreshes the preview and says what it chose.
    void FindCapoClick();
    /// A song without chords whose key nobody chose yet takes the key its first chords suggest
    /// (as an import does); it keeps guessing until the user or a transposition sets the key.
    void GuessOpenKey();
    /// The one-author option: the composer applies only without it.
    void SameAuthorClick();
    /// Sets the enabled states of the lyrics menu's items before it shows.
    void EditorMenuPopup();
    /// Runs the lyrics menu's edit command with the item's tag (1 undo .. 6 select all).
    void EditCommand(int tag);
    /// Asks for a chord and writes its mark at the caret of the lyrics.
    void InsertChord();
    /// Rebuilds the draft preview (or the cover preview) from the editor.
    void RefreshPreview();
    /// Waits for a pause in the typing before the preview follows the edits.
    QTimer* PreviewTimer = nullptr;
    /// Puts the preview's caret on `line` and scrolls that line to the top, fully to the left.
    void ScrollPreviewToLine(int line);
    void ScrollPreviewHome();
    /// The editor's current song title as typed (for the leave-item question).
    QString EditorTitleText() const;
    /// The song editor (`Editor`) and the cover editor (`CoverEditor`) as the host sees them.
    QWidget* Editor = nullptr;
    QWidget* CoverEditor = nullptr;
    /// The same two panels with their controls (app/SongEditorPanel.h, app/CoverEditorPanel.h).
    class TSongEditorPanel* SongPanel = nullptr;
    class TCoverEditorPanel* CoverPanel = nullptr;

    // Diagram strip (MainFormDiagrams.cpp)
    /// Creates the strip's widgets inside `DiagramScroll` and connects the diagram controls.
    void BuildDiagramStrip();
    /// Recollects the song's chords and lays the strip out; the first step of every refresh.
    void RebuildDiagramStrip();
    /// Shows, hides and sizes the strip inside the preview area; run on every layout change.
    void LayoutDiagramStrip();
    /// The song editor's diagram width in millimetres, 14..30.
    int SelectedDiagramWidth() const;
    /// The strip's cell geometry at the last rebuild and layout.
    struct TStripGeometry DiagramGeometry() const;
    void DiagramPaintPaint(class QPainter& canvas, const QRect& dirty);
    void DiagramMouseDown(Qt::MouseButton button, QPoint pos);
    /// Runs the chooser for the song being edited, opened on `initialKey` (empty: the first).
    void OpenDiagramChooser(const QString& initialKey);
    void ChooseDiagrams();
    void ShowChordLibrary();
    /// Takes the chooser's copies of the choices and custom fingerings into the song.
    void ApplyDiagramChanges(class TFingeringDialog& sender);
    void DiagramPlacementChange();
    /// Scrolls the scroll box under the mouse by whole wheel steps; true when it took the event.
    bool RouteDiagramWheel(QObject* watched, QEvent* event);
    class TPaintBox* DiagramPaint = nullptr;
    /// The application-wide filter that passes wheel messages to RouteDiagramWheel.
    QObject* WheelEvents = nullptr;
    /// Columns of the strip at its last layout.
    int FDiagramColumns = 1;

    // Export commands (MainFormExport.cpp)
    /// Connects the export buttons to their commands.
    void BuildExportCommands();
    void ExportPNGClick();
    void ExportPDFClick();
    /// Exports the song open in the editor, unsaved edits included, as PDF (true) or PNG.
    void ExportCurrentSong(bool pdf);
    /// A new book for export: the stored book with the editor's item, edits included.
    TJson BookForExport();
    void ExportBookPDFClick();
    /// Runs `work` as long work of a command: busy cursor and `status` while it runs, the
    /// window repainting; the status line is restored when the work fails, and the failure
    /// is thrown again.
    void RunCommandWork(const QString& status, const std::function<void()>& work);

    // Songbook preview and printing (MainFormBookPreview.cpp)
    /// Connects the preview button.
    void BuildBookPreviewCommands();
    /// Opens (or raises) the songbook preview window on the book as it stands.
    void OpenBookPreview();
    /// Opens the preview and its print dialog.
    void PrintBook();
    /// The preview asked to edit song `index`: it becomes the current item, as a click on its
    /// line in the contents list would make it.
    void OpenSongFromPreview(int index);
    /// Tells an open preview that the book may have changed.
    void NotifyBookPreview();
    /// The songbook preview window; null until first opened.
    class TBookPreviewWindow* FBookPreview = nullptr;

    // Cover editor (MainFormCover.cpp)
    /// Creates the cover preview inside `CoverPreviewScroll` and connects the cover options.
    void BuildCoverEditor();
    /// Sizes the cover preview to its scroll box; run on every layout change.
    void LayoutCoverPreview();
    /// Sets the image name line and the enabled states of the cover options again.
    void UpdateCoverOptions();
    void CoverOptionsChange();
    void ChooseCoverImage();
    /// Takes an image file as the cover image (the cover must be current).
    void LoadCoverImage(const QString& fileName);
    /// Files dropped on the cover fields: exactly one image is taken.
    void CoverFilesDropped(const QStringList& fileNames);
    void RemoveCoverImage();
    /// Shows the editor's cover, unsaved edits included, in the A5 preview.
    void RefreshCoverPreview();
    void CoverPaintPaint(QPainter& canvas);
    /// The decoded cover image of the preview and its copies scaled for the page.
    TCoverPreviewArtwork FPreviewImages;
    /// The paint box of the cover preview inside `CoverPreviewScroll`.
    QWidget* CoverPaint = nullptr;

    // Undo of the book's changes (MainFormUndo.cpp)
    /// Creates the book's undo stack and connects the book options' check boxes.
    void BuildBookUndo();
    /// The book and the window's reaction, as the undo commands see them.
    struct TBookUndoTarget UndoTarget();
    /// Does `command` and keeps it for undo.
    void PushBookCommand(class TBookCommand* command);
    /// After a command changed the book: opens `current` (or keeps the open item).
    void ShowBookChange(int current);
    /// The book counts as changed exactly while the undo stack is away from its saved state.
    void SyncBookDirty();
    /// Forgets every step: a book just opened (`saved`) or a new one never saved.
    void ResetBookUndo(bool saved);
    /// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y outside the text fields; true when the key was taken.
    bool BookUndoKey(QKeyEvent* event, const QObject* target);
    void UndoBook();
    void RedoBook();
    /// A book option's check box was clicked: the option changes in the book as one step.
    /// Whether a book option just changed becomes an undo step of the book; with the cover
    /// open it is one of the cover's fields and only marks the cover edited.
    bool BookOptionIsStep();
    void BookOptionClick(const struct TBookOption& option, QCheckBox* box);
    /// Sets the book options' check boxes from the stored cover.
    void ShowBookOptions();
    /// Moves the open song by `steps` semitones (and puts on `capo` unless it is negative) in
    /// the editor and in the book at once: one undo step described by `russian` / `english`
    /// (%1 the title). Unsaved edits in the editor are moved with it and stay unsaved.
    void TransposeSongStep(int steps, int capo, const char* russian, const char* english);
    /// Creates the instrument's label and drop-down on the contents panel.
    void BuildInstrumentRow(QWidget* panel);
    /// Fills the drop-down with the instruments' names in the interface language.
    void FillInstrumentCombo();
    /// Selects the stored cover's instrument in the drop-down.
    void ShowBookInstrument();
    /// The ID chosen in the drop-down.
    QString SelectedInstrumentID() const;
    /// The instrument the book's diagrams are drawn for.
    const struct TInstrument& BookInstrument() const;
    /// Another instrument was chosen: one step of the book, and the diagrams redrawn.
    void InstrumentChange();
    class QUndoStack* BookUndo = nullptr;

    // ---- Fields ----
    TJson FDiagramChoices;
    TJson FPreviewChoices; ///< null when absent
    TJson FCustomDiagrams;
    TJson FPreviewCustom; ///< null when absent
    QStringList FDiagramNames;
    QStringList FDiagramKeys;
    QString FRenderedPlacement;
    int FDiagramWheelDelta = 0;
    int FPreviewDiagramMM = 0;
    bool FPreviewUseH = true;
    bool FPreviewShowBass = false;
    QString FLastDirectory;
    QString FLastProject;
    bool FStartupDone = false;
    int FRestoredEditorWidth = 0;
    bool FUseH = true;
    bool FLoading = false;
    /// The open song's key is still the new song's and was never chosen: see GuessOpenKey.
    bool FKeyOpen = false;
    /// The key combo is being set by the guess, which leaves the key open.
    bool FGuessingKey = false;
    TJson FBook;
    int FCurrent = -1;
    QString FFileName;
    TFileStamp FFileStamp; ///< FFileName as last opened or saved, to notice others' changes
    QString FBaseline;
    QString FBaselineImage; ///< the cover picture at the baseline (shared, not copied)
    bool FBookDirty = false;
    bool FItemDirty = false;
    QString FCoverImageData;
    QString FCoverImageName;
    TJson FPreviewCover; ///< null when absent
    QImage FPreviewArtwork;
    bool FInCoverLayout = false;
    /// The filter on the cover fields that takes dropped image files; null until installed.
    QObject* FCoverFieldsWindowProc = nullptr;
    /// Set when a project was opened from the command line: it replaces the start-up question.
    bool FSkipStartupQuestion = false;
    /// True from the end of FormCreate until FormDestroy; layout and switches wait for it.
    bool FCreated = false;

    // ---- Controls of the shell (objectName = member name) ----
    QWidget* LibraryPanel = nullptr;
    TSplitButton* OpenButton = nullptr;
    TSplitButton* SaveButton = nullptr;
    QMenu* RecentMenu = nullptr;
    QMenu* SaveMenu = nullptr;
    QAction* SaveAsAction = nullptr;
    QLabel* LibraryLabel = nullptr;
    QPushButton* NewBookButton = nullptr;
    QPushButton* AddSongButton = nullptr;
    QPushButton* ImportSongButton = nullptr;
    QPushButton* CopySongButton = nullptr;
    QPushButton* DeleteSongButton = nullptr;
    QPushButton* UpSongButton = nullptr;
    QPushButton* DownSongButton = nullptr;
    QPushButton* ExportBookPDFButton = nullptr;
    QPushButton* PreviewBookButton = nullptr;
    QCheckBox* DuplexPrintCheck = nullptr;
    QCheckBox* BookletPrintCheck = nullptr;
    QCheckBox* CompactLayoutCheck = nullptr;
    QCheckBox* SpreadLayoutCheck = nullptr;
    QCheckBox* AlphabeticalIndexCheck = nullptr;
    QCheckBox* StyledSectionsCheck = nullptr;
    QCheckBox* LyricsOnlyCheck = nullptr;
    QLabel* InstrumentLabel = nullptr;
    class QComboBox* InstrumentCombo = nullptr;
    QLineEdit* SongFilterEdit = nullptr;
    TBookListWidget* BookList = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* EditorHost = nullptr;
    QWidget* PreviewHost = nullptr;
    QWidget* Toolbar = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* ChordLibraryButton = nullptr;
    QWidget* LanguagePanel = nullptr;
    QRadioButton* RussianRadio = nullptr;
    QRadioButton* EnglishRadio = nullptr;
    QLabel* SiteLabel = nullptr;
    QTextEdit* Preview = nullptr;
    QScrollArea* CoverPreviewScroll = nullptr;
    QScrollArea* DiagramScroll = nullptr;
    QFrame* FooterPanel = nullptr;
    QLabel* Status = nullptr;
    QLabel* MakerLabel = nullptr;
};
