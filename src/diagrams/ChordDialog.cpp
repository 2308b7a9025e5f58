/*
 * Lets the user pick, compose or type a chord and hands back its trimmed name. Choices flow
 * towards the name field: a row of the frequent list sets the root and suffix boxes and the name,
 * while a change in either box deselects the list and rebuilds the name. Typing a name changes
 * none of the others. FSyncing is raised while code alters these widgets, so that FrequentChange
 * and ChordPartChange ignore the signals this causes. The constructor leaves the key and root
 * boxes empty, so Configure has to run before the dialog is shown. Accepting is refused until
 * ChordNameProblem has no complaint.
 */
#include "diagrams/ChordDialog.h"

#include "language/AppLanguage.h"
#include "music/MusicTheory.h"
#include "widgets/DialogStyle.h"
#include "widgets/ModalExec.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Positions in the key box. Configure accepts 0 to kKeyCount - 1 and replaces anything else, such
// as -1 or 24, with kMinorA.
constexpr int kMinorA = 21;
constexpr int kKeyCount = 24;

// A one-line label is aligned to the bottom so that its text sits just above its field; a wrapping
// one starts at the top and has room for a second line. The parent owns the label.
QLabel* NewLabel(QWidget* parent, const char* name, const QRect& geometry, bool wrap = false) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignBottom));
    return label;
}

QComboBox* NewCombo(QWidget* parent, const char* name, int x, int y) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(x, y, 280, 25);
    combo->setMaxVisibleItems(16);
    return combo;
}

// Selects the item `text` of the combo box, adding it first when the box lacks it.
void SelectOrAdd(QComboBox* combo, const QString& text) {
    // Case counts in the match, so suffixes that differ only in case remain separate items. An
    // added text goes to the end and stays in the box for later choices.
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace

QString ChordNameProblem(const QString& name) {
    if (name.isEmpty())
        return Tr("Введите аккорд.", "Enter a chord.");
    // Codes up to 32 cover the space, tabs, line breaks and other control characters. Round
    // brackets pass: "A(add9)" is accepted, "A m" and "A]" are not.
    for (const QChar c : name)
        if (c.unicode() <= 32 || c == u'[' || c == u'\\' || c == u']')
            return Tr("Введите название без пробелов и скобок.",
                      "Enter a chord name without spaces or brackets.");
    return QString();
}

TChordDialog::TChordDialog(QWidget* owner) : QDialog(owner) {
    BuildUi();
}

void TChordDialog::BuildUi() {
    setObjectName(QStringLiteral("ChordDialog"));
    setFont(DialogFont());
    MakeFixedDialog(*this, 540, 318);

    KeyLabel = NewLabel(this, "KeyLabel", QRect(16, 10, 280, 34), true);
    KeyCombo = NewCombo(this, "KeyCombo", 16, 48);
    connect(KeyCombo, &QComboBox::currentIndexChanged, this, [this] { KeyChange(); });

    FrequentLabel = NewLabel(this, "FrequentLabel", QRect(312, 10, 212, 34), true);
    FrequentList = new QListWidget(this);
    FrequentList->setObjectName(QStringLiteral("FrequentList"));
    FrequentList->setGeometry(312, 48, 212, 205);
    FrequentList->setUniformItemSizes(true);
    FrequentList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Arrow keys move the selection as clicks do, so both fill in the chord.
    connect(FrequentList, &QListWidget::currentRowChanged, this, [this] { FrequentChange(); });
    // Clicking the row that is already current changes no row, so the click signal is needed to
    // bring its chord back after the name was edited by hand.
    connect(FrequentList, &QListWidget::itemClicked, this, [this] { FrequentChange(); });

    RootLabel = NewLabel(this, "RootLabel", QRect(16, 86, 280, 20));
    RootCombo = NewCombo(this, "RootCombo", 16, 108);
    QualityLabel = NewLabel(this, "QualityLabel", QRect(16, 146, 280, 20));
    QualityCombo = NewCombo(this, "QualityCombo", 16, 168);
    // Item 0 stands for "no suffix" and gets its visible text in Retranslate. Other code must
    // recognise it by index, since the text depends on the language.
    QualityCombo->addItems({QString(), QStringLiteral("m"), QStringLiteral("7"),
                            QStringLiteral("m7"), QStringLiteral("maj7"), QStringLiteral("sus2"),
                            QStringLiteral("sus4"), QStringLiteral("dim"), QStringLiteral("aug")});
    // Connected only after the suffixes are added: the first item added becomes current and emits
    // the signal, and ChordPartChange would then use NameEdit, which has not been created yet.
    for (QComboBox* combo : {RootCombo, QualityCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { ChordPartChange(); });
    RootLabel->setBuddy(RootCombo);
    QualityLabel->setBuddy(QualityCombo);

    NameLabel = NewLabel(this, "NameLabel", QRect(16, 206, 280, 20));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setGeometry(16, 228, 280, 25);
    NameLabel->setBuddy(NameEdit);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(312, 270, 100, 32);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TChordDialog::accept);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(424, 270, 100, 32);
    connect(CancelButton, &QPushButton::clicked, this, &TChordDialog::reject);

    setTabOrder(FrequentList, KeyCombo);
    setTabOrder(KeyCombo, RootCombo);
    setTabOrder(RootCombo, QualityCombo);
    setTabOrder(QualityCombo, NameEdit);
    setTabOrder(NameEdit, OKButton);
    setTabOrder(OKButton, CancelButton);
    FrequentList->setFocus();
    // Has to come last, because it sets texts on widgets created throughout this method.
    Retranslate();
}

void TChordDialog::Retranslate() {
    setWindowTitle(Tr("Вставить аккорд", "Insert chord"));
    KeyLabel->setText(
        Tr("Тональность подсказок (не меняет песню)", "Suggested key (does not change song)"));
    FrequentLabel->setText(Tr("Частые аккорды тональности", "Common chords in this key"));
    RootLabel->setText(Tr("Тоника", "Root"));
    QualityLabel->setText(Tr("Суффикс", "Suffix"));
    NameLabel->setText(Tr("Аккорд (можно ввести вручную)", "Chord (manual entry available)"));
    // The old value is restored instead of false because Configure calls this with the flag
    // already raised and still needs it afterwards.
    const bool syncing = FSyncing;
    FSyncing = true;
    QualityCombo->setItemText(0, Tr("Без суффикса", "No suffix"));
    FSyncing = syncing;
    CancelButton->setText(Tr("Отмена", "Cancel"));
}

void TChordDialog::Configure(int keyIndex, bool useH) {
    FSyncing = true;
    Retranslate();
    // Set before the key box is refilled: changes of that box run KeyChange even while FSyncing is
    // raised, and it reads FUseH.
    FUseH = useH;
    QStringList names;
    FillKeyNames(names, useH);
    KeyCombo->clear();
    KeyCombo->addItems(names);
    FillRootNames(names, useH);
    RootCombo->clear();
    RootCombo->addItems(names);
    RootCombo->setCurrentIndex(0);
    if (keyIndex < 0 || keyIndex >= kKeyCount)
        keyIndex = kMinorA;
    KeyCombo->setCurrentIndex(keyIndex);
    FSyncing = false;
    KeyChange();
    // The flag must be down by now, or FrequentChange would return at once and the chord would not
    // be filled in. KeyChange has left no row current, so choosing row 0 counts as a change.
    if (FrequentList->count() > 0)
        FrequentList->setCurrentRow(0); // runs FrequentChange
}

// Refills the suggestions for the key now selected and leaves the root, suffix and name as they
// are, so a chord already entered survives a change of key.
void TChordDialog::KeyChange() {
    QStringList chords;
    FillFrequentChords(chords, KeyCombo->currentIndex(), FUseH);
    const bool syncing = FSyncing;
    FSyncing = true; // refilling is not a choice of the user
    FrequentList->clear();
    FrequentList->addItems(chords);
    for (int i = 0; i < FrequentList->count(); ++i)
        FrequentList->item(i)->setSizeHint(QSize(0, 22));
    FrequentList->setCurrentRow(-1);
    FrequentList->clearSelection();
    FSyncing = syncing;
}

void TChordDialog::FrequentChange() {
    QListWidgetItem* item = FrequentList->currentItem();
    // Besides changes made by code, this skips the case where no row is current or the current one
    // is not selected, as after the list is cleared.
    if (FSyncing || !item || !item->isSelected())
        return;
    const QString text = item->text();
    // The root is one letter plus an optional # or b: "F#m7" splits into "F#" and "m7", "Am" into
    // "A" and "m", and "Bb" into "Bb" and an empty suffix. An empty text gives length 0.
    const int rootLength = text.size() >= 2 && (text[1] == u'#' || text[1] == u'b')
                               ? 2
                               : std::min<int>(1, text.size());
    const QString root = text.left(rootLength);
    const QString suffix = text.mid(rootLength);
    // Without the flag, setting the boxes would run ChordPartChange, which would clear the row the
    // user has just chosen.
    FSyncing = true;
    SelectOrAdd(RootCombo, root);
    if (suffix.isEmpty())
        QualityCombo->setCurrentIndex(0);
    else
        SelectOrAdd(QualityCombo, suffix);
    NameEdit->setText(text);
    FSyncing = false;
}

void TChordDialog::ChordPartChange() {
    if (FSyncing)
        return;
    FSyncing = true;
    // The composed chord no longer comes from the list, so no row may stay marked.
    FrequentList->setCurrentRow(-1);
    FrequentList->clearSelection();
    FSyncing = false;
    // Replaces whatever was typed. The index is tested so that the words shown for item 0 do not
    // end up in the name: root "D" with item 0 gives "D", with "m7" it gives "Dm7".
    NameEdit->setText(RootCombo->currentText() +
                      (QualityCombo->currentIndex() > 0 ? QualityCombo->currentText() : QString()));
}

QString TChordDialog::ChordName() const {
    return NameEdit->text();
}

// On a problem it returns without calling the base class, which keeps the dialog open with the
// text intact and the cursor back in the name field.
void TChordDialog::accept() {
    const QString problem = ChordNameProblem(NameEdit->text().trimmed());
    if (!problem.isEmpty()) {
        ShowMessageBox(problem, TMsgKind::Information, mbOK);
        NameEdit->setFocus();
        return;
    }
    QDialog::accept();
}

bool RunChordDialog(QWidget* owner, int keyIndex, bool useH, QString& name) {
    TChordDialog dialog(owner);
    dialog.Configure(keyIndex, useH);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // Trimmed just as accept trims before its check, so the text returned is the text that was
    // checked. On cancel the caller's `name` keeps its old value.
    name = dialog.ChordName().trimmed();
    return true;
}
