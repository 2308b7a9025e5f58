#pragma once

#include "chords/GuitarChords.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QWidget;
class TPaintBox;

/// The chooser of a song's diagrams: the song's chords on the left, one card per fingering
/// variant of the selected chord on the right; a click on a card chooses it. Custom fingerings
/// are created, edited and deleted here too. The dialog works on its own copies of the song's
/// "diagrams" and "customDiagrams" and hands them back only through the apply event, which may
/// fire several times before it closes. Configured for the library instead, it is a read-only
/// browser of every built-in fingering.
class TFingeringDialog : public QDialog {
public:
    /// Called with the dialog when its changes are applied.
    using TApplyHandler = std::function<void(TFingeringDialog& sender)>;

    explicit TFingeringDialog(QWidget* owner = nullptr);

    /// Sets the dialog up for one song. `choices` and `custom` (the song's "diagrams" and
    /// "customDiagrams", null when absent) are copied, never changed. The row of
    /// `initialKey` is selected (exact match), else the first one. The cards are the
    /// instrument's fingerings, with its custom ones only.
    void Configure(const QString& lyrics, bool useH, const TJson* choices, const TJson* custom,
                   bool showBass, const QString& initialKey,
                   const TInstrument& instrument = GuitarInstrument());

    /// Sets the dialog up as the read-only browser of the whole built-in library.
    void ConfigureLibrary(bool useH, bool showBass);

    /// A copy of the working "diagrams" object.
    TJson CopyChoices() const { return FChoices; }
    /// A copy of the working "customDiagrams" object.
    TJson CopyCustom() const { return FCustom; }

    /// The handler of the apply event; set before the dialog is shown.
    void SetOnApply(TApplyHandler handler) { FOnApply = std::move(handler); }

    /// True when the working copies differ from what was last applied (or configured).
    bool Changed() const { return StateText() != FAppliedState; }

    /// Closing asks whether to apply changes that were not applied yet.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildUi();
    void Arrange();
    void SetSongTexts();
    void ChordClick();
    void SizeCards();
    void CardsPaintPaint(QPainter& canvas, const QRect& dirty);
    void CardsMouseDown(Qt::MouseButton button, QPoint pos);
    /// Makes card `index` the chosen variant of the selected chord, as a click on it does.
    void ChooseCard(int index);
    /// Stores each generated fingering chosen since the last apply as a new custom fingering
    /// of the song and points its chord's choice at it.
    void AdoptPickedGenerated();
    /// Left and right arrows choose the neighbouring card.
    bool CardsKeyDown(int key);
    void OpenCustomEditor(bool editing);
    void DeleteCustomClick();
    void ApplyClick();
    bool CardsWheel(int delta);
    void UpdateCustomButtons();
    std::string StateText() const;
    QString SelectedChoice() const;

    QStringList FKeys;
    QStringList FNames;
    TJson FChoices = TJson::object();
    TJson FCustom = TJson::object();
    bool FUseH = false;
    bool FShowBassNote = false;
    bool FReadOnly = false;
    const TInstrument* FInstrument = &GuitarInstrument();
    TApplyHandler FOnApply;
    std::string FAppliedState;
    int FWheelDelta = 0;
    QList<TFingering> FVariants;
    int FSelected = -1;
    QSet<QString> FPickedGenerated; ///< chord keys whose generated card was chosen

    QLabel* HeaderLabel = nullptr;
    QListWidget* ChordList = nullptr;
    QScrollArea* CardsScroll = nullptr;
    TPaintBox* CardsPaint = nullptr;
    QWidget* BottomPanel = nullptr;
    QLabel* LegendLabel = nullptr;
    QPushButton* CustomButton = nullptr;
    QPushButton* EditCustomButton = nullptr;
    QPushButton* DeleteCustomButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
