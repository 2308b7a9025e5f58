#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The cover editor of the main window's middle column: the cover's layout and image options
// on top, then its texts, font, title size and alignment, all in one scrolling area that also
// takes dropped images. The panel builds, lays out and translates the controls; the main
// window binds them to the cover and handles their events.

/// The cover editor (objectName "CoverEditor").
class TCoverEditorPanel : public QWidget {
public:
    /// Builds every control (the font list from the installed fonts), lays them out and
    /// applies the current language.
    explicit TCoverEditorPanel(QWidget* parent = nullptr);

    /// Sets every caption, hint and translated list item in the current language; the
    /// translated combo boxes keep their selected index. The image name line is translated
    /// only while it shows the "no image" text; the cover editor's state refresh sets it.
    void Retranslate();

    /// Flows the rows from top to bottom, leaving out the hidden image rows, and sizes the
    /// scrolling content; call after showing or hiding `CoverFitRow` or `CoverWidthRow`.
    void LayoutFields();

    /// Sets the pixels per inch the design sizes are scaled with, and lays out again.
    void SetPpi(int ppi);

    /// Design pixels at 96 dpi scaled to the panel's current pixels per inch.
    int Scaled(int designPixels) const;

    QScrollArea* CoverFields = nullptr;
    QWidget* CoverFieldsContent = nullptr;

    QWidget* CoverImageOptions = nullptr;
    QLabel* CoverModeLabel = nullptr;
    /// Entries 0..3: text only, image only, image and text, background and text.
    QComboBox* CoverModeCombo = nullptr;
    QPushButton* ChooseCoverImageButton = nullptr;
    QPushButton* RemoveCoverImageButton = nullptr;
    QLabel* CoverImageName = nullptr;
    QWidget* CoverFitRow = nullptr;
    QLabel* CoverFitLabel = nullptr;
    /// Entries 0..1: fit, fill.
    QComboBox* CoverFitCombo = nullptr;
    QWidget* CoverWidthRow = nullptr;
    QLabel* CoverWidthLabel = nullptr;
    /// Entries "20" .. "100" in steps of 10.
    QComboBox* CoverWidthCombo = nullptr;

    QLabel* CoverTitleLabel = nullptr;
    QLineEdit* CoverTitle = nullptr;
    QLabel* CoverSubtitleLabel = nullptr;
    QLineEdit* CoverSubtitle = nullptr;
    QLabel* CoverCompilerLabel = nullptr;
    QLineEdit* CoverCompiler = nullptr;
    QLabel* CoverPlaceLabel = nullptr;
    QLineEdit* CoverPlaceYear = nullptr;
    QLabel* CoverFontLabel = nullptr;
    QComboBox* CoverFont = nullptr;
    QLabel* CoverSizeLabel = nullptr;
    QComboBox* CoverSize = nullptr;
    QLabel* CoverAlignmentLabel = nullptr;
    /// Entries 0..2: left, centre, right.
    QComboBox* CoverAlignment = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildUi();
    /// The height of all rows as LayoutFields places them.
    int FullHeight() const;
    int FPpi = 96;
};

/// The cover font list: every installed font family, and the default face "Segoe UI", which
/// the program always draws (through its substitutes where it is not installed).
QStringList CoverFontNames();
