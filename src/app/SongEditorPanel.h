#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The song editor of the main window's middle column: every control that edits a song, each
// with its name as objectName. The panel only builds, lays out and translates its controls;
// the main window binds them to the song and handles their events.

/// The song editor (objectName "Editor").
class TSongEditorPanel : public QWidget {
public:
    /// Builds every control, lays them out and applies the current language.
    explicit TSongEditorPanel(QWidget* parent = nullptr);

    /// Sets every caption, hint and translated list item in the current language; the
    /// translated combo boxes keep their selected index.
    void Retranslate();

    /// Lays out the lyricist/composer heading row for the client width of `AuthorsHead`, with
    /// design sizes scaled by `ppi` / 96, then the rest of the editor below it (the row's
    /// height decides where everything under it goes).
    void ArrangeAuthorsHead(int ppi);

    /// Design pixels at 96 dpi scaled to the panel's current pixels per inch.
    int Scaled(int designPixels) const;

    QLabel* TitleLabel = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QWidget* AuthorsRow = nullptr;
    QWidget* AuthorsHead = nullptr;
    QWidget* AuthorsInputs = nullptr;
    QLabel* AuthorsLabel = nullptr;
    QCheckBox* SameAuthorCheck = nullptr;
    QLabel* ComposerLabel = nullptr;
    QLineEdit* AuthorsEdit = nullptr;
    QLineEdit* ComposerEdit = nullptr;
    QLabel* CompositionLabel = nullptr;
    QLineEdit* CompositionEdit = nullptr;
    QLabel* KeyLabel = nullptr;
    QComboBox* KeyCombo = nullptr;
    QLabel* NotationLabel = nullptr;
    /// Entry 0 is the H/B system, entry 1 the B/Bb system.
    QComboBox* NotationCombo = nullptr;
    /// A semitone down and up, beside the key.
    QToolButton* TransposeDownButton = nullptr;
    QToolButton* TransposeUpButton = nullptr;
    QLabel* CapoLabel = nullptr;
    /// Entry 0 "—" (no capo), entries 1..12 the fret of the capo.
    QComboBox* CapoCombo = nullptr;
    /// Moves the chords to easy shapes under a capo (one undo step).
    QPushButton* FindCapoButton = nullptr;

    QWidget* DiagramOptions = nullptr;
    QLabel* DiagramPlacementLabel = nullptr;
    /// Entries 0..3: left, right, bottom, hidden.
    QComboBox* DiagramPlacementCombo = nullptr;
    QLabel* DiagramSizeLabel = nullptr;
    QComboBox* DiagramSizeCombo = nullptr;
    QCheckBox* ShowBassCheck = nullptr;
    QPushButton* ChooseDiagramsButton = nullptr;
    QPushButton* ExportPNGButton = nullptr;
    QPushButton* ExportPDFButton = nullptr;

    QLabel* LyricsLabel = nullptr;
    QPlainTextEdit* Lyrics = nullptr;

    /// The lyrics context menu; the window sets its enabled states before showing it.
    QMenu* EditorMenu = nullptr;
    QAction* InsertChordItem = nullptr;
    QAction* SeparatorItem = nullptr;
    QAction* UndoItem = nullptr;
    QAction* CutItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* PasteItem = nullptr;
    QAction* DeleteItem = nullptr;
    QAction* SelectAllItem = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// Keeps the composition field's example in step with its hint, whoever translates it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildUi();
    void LayoutControls();
    int FPpi = 96;
};

/// A new child widget of `parent` carrying `name` as its objectName.
template <typename T> T* NewNamed(QWidget* parent, const char* name) {
    T* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// Design pixels at 96 dpi scaled to `ppi`, rounded to the nearest pixel.
inline int ScaledPixels(int designPixels, int ppi) {
    return (designPixels * ppi + 48) / 96;
}

/// Selects `index` of a combo box after replacing its items by `items`, without letting the
/// replacement itself count as a user's choice (signals are blocked meanwhile).
void ReplaceComboItems(QComboBox& combo, const QStringList& items, int index);
