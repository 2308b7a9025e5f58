#pragma once

#include "chords/GuitarChords.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPaintBox;

/// The small dialog in which the user types a fingering for one chord of a song: a fret or "x"
/// for each string and an optional barre, with a live preview that draws the fingering or says
/// what is wrong with it.
class TCustomFingeringDialog : public QDialog {
public:
    explicit TCustomFingeringDialog(QWidget* owner = nullptr);

    /// Prepares the dialog for the chord `key` shown as `name`. With `editing` the inputs start
    /// from `initial`, and a custom fingering keeps its ID; otherwise all strings start as "x"
    /// and the fingering gets a new ID. The dialog shows the instrument's strings, and the
    /// fingering is made for it.
    void Configure(const QString& key, const QString& name, const TFingering& initial, bool editing,
                   const TInstrument& instrument = GuitarInstrument());

    /// The entered fingering; throws EAppError with the validation message when it is invalid.
    TFingering SelectedFingering() const;

    /// The ID the saved fingering will carry.
    const QString& FingeringID() const { return FID; }

    void accept() override;

private:
    struct TReadResult {
        bool Valid = false;
        TFingering Fingering;
        QString Message;
    };

    void BuildUi();
    void Retranslate();
    /// Shows one input per string of the instrument, named and numbered for it.
    void ShowStrings(const TInstrument& instrument);
    void InputChange();
    TReadResult ReadFingering() const;
    void PreviewPaintPaint(QPainter& canvas);

    QString FKey;
    QString FDisplay;
    QString FID;
    bool FLoading = false;

    QLabel* HelpLabel = nullptr;
    const TInstrument* FInstrument = &GuitarInstrument();
    std::array<QComboBox*, kMaxStrings> FStrings{}; // the lowest string (drawn left) first
    std::array<QLabel*, kMaxStrings> FStringLabels{};
    QCheckBox* BarreCheck = nullptr;
    QLabel* BarreFretLabel = nullptr;
    QLabel* FromLabel = nullptr;
    QLabel* ToLabel = nullptr;
    QLineEdit* BarreFretEdit = nullptr;
    QComboBox* BarreFromCombo = nullptr;
    QComboBox* BarreToCombo = nullptr;
    QLabel* NoteLabel = nullptr;
    TPaintBox* PreviewPaint = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
