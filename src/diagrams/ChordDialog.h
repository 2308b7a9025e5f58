#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// The dialog that helps the user insert a chord mark into the lyrics: the frequent chords of
/// a key, a root and a suffix to compose a chord from, and a name that may be typed by hand.
/// The key chosen here only steers the suggestions; it never changes the song.
class TChordDialog : public QDialog {
public:
    explicit TChordDialog(QWidget* owner = nullptr);

    /// Translates the dialog and fills its lists for a song in the key `keyIndex` (0..23; any
    /// other value means A minor) written in H/B (`useH`) or B/Bb; opens on the tonic chord.
    void Configure(int keyIndex, bool useH);

    /// The chord name as entered (the caller trims it).
    QString ChordName() const;

    void accept() override;

private:
    void BuildUi();
    void Retranslate();
    void KeyChange();
    void FrequentChange();
    void ChordPartChange();

    bool FUseH = false;
    bool FSyncing = false;

    QLabel* KeyLabel = nullptr;
    QComboBox* KeyCombo = nullptr;
    QLabel* FrequentLabel = nullptr;
    QListWidget* FrequentList = nullptr;
    QLabel* RootLabel = nullptr;
    QComboBox* RootCombo = nullptr;
    QLabel* QualityLabel = nullptr;
    QComboBox* QualityCombo = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

/// Checks a chord name for insertion into the lyrics: empty when it may be inserted, else the
/// message that tells the user what is wrong. `name` is already trimmed.
QString ChordNameProblem(const QString& name);

/// Runs the chord dialog modally over `owner` for a song in the key `keyIndex` and notation
/// `useH`. True on OK, with the entered name (trimmed) in `name`; false when cancelled.
bool RunChordDialog(QWidget* owner, int keyIndex, bool useH, QString& name);
