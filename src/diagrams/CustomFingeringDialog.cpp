/*
 * Lets the user enter one fret or "x" per string and an optional barre, and turns that into a
 * fingering with a live preview. The widgets hold the only copy of the input: ReadFingering parses
 * and checks them afresh for the preview, for accept and for SelectedFingering, so these three
 * agree on what is valid. BuildUi creates the inputs once, for the largest instrument, and
 * ShowStrings fits them to the current one. Configure loads a chord with change handling switched
 * off by FLoading, then calls InputChange once. String positions count from the lowest string,
 * while the labels count from the highest.
 */
#include "diagrams/CustomFingeringDialog.h"

#include "diagrams/ChordDrawing.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "widgets/DialogStyle.h"
#include "widgets/PaintBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Bounds the entries offered for each string and the check of typed string and barre frets. The
// messages and the help text spell out 24 themselves, so they have to change together with it.
constexpr int kHighestFret = 24;

// An integer from `lowest` to `highest` written alone, spaces around it allowed; -2 otherwise
// (below every value a string can hold).
int ReadFretNumber(const QString& text, int lowest, int highest) {
    bool ok = false;
    // toInt rejects trailing text, so "3a" or an empty field leaves ok false. The -2 differs from
    // the -1 of a muted string, and callers only test for a negative result.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value >= lowest && value <= highest ? value : -2;
}

// The string numbers as a player counts them, the lowest string (drawn left) first.
QStringList StringNumberItems(int strings) {
    QStringList items;
    for (int number = strings; number >= 1; --number)
        items << QString::number(number);
    return items;
}

// The note an open string is tuned to, as the string's label names it ("H/B" for B).
QString OpenNoteName(int midiNote) {
    // Indexed by the MIDI note modulo 12, where 0 is C: note 40 gives 4, "E", and note 59 gives
    // 11, "H/B". The note must not be negative, as the remainder would then be negative too.
    static const char* const kNames[12] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                           "F#", "G",  "Ab", "A",  "Bb", "H/B"};
    return QString::fromLatin1(kNames[midiNote % 12]);
}

} // namespace

TCustomFingeringDialog::TCustomFingeringDialog(QWidget* owner) : QDialog(owner) {
    BuildUi();
}

// Creates every widget before ShowStrings and Retranslate run, because both reach into them.
// Refilling the barre combos in ShowStrings also fires InputChange, which uses the check box, the
// fret field and the preview, so these must exist by then.
void TCustomFingeringDialog::BuildUi() {
    setObjectName(QStringLiteral("CustomFingeringDialog"));
    setFont(DialogFont());
    MakeFixedDialog(*this, 740, 414);

    HelpLabel = new QLabel(this);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    HelpLabel->setGeometry(16, 16, 360, 44);
    HelpLabel->setWordWrap(true);

    QStringList fretItems{QStringLiteral("x")};
    for (int fret = 0; fret <= kHighestFret; ++fret)
        fretItems << QString::number(fret);
    // Room for the most strings an instrument has; ShowStrings names and shows the instrument's.
    for (int i = 0; i < kMaxStrings; ++i) {
        auto* label = new QLabel(this);
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // Text typed by the user stays in the edit field and is not added to the list when Enter
        // is pressed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(fretItems);
        label->setBuddy(combo);
        // Connected after addItems, so filling the list, which selects its first entry, does not
        // call InputChange while later widgets are still null.
        connect(combo, &QComboBox::currentTextChanged, this, [this] { InputChange(); });
        FStrings[i] = combo;
        FStringLabels[i] = label;
    }

    BarreCheck = new QCheckBox(this);
    BarreCheck->setObjectName(QStringLiteral("BarreCheck"));
    BarreCheck->setGeometry(16, 154, 300, 25);
    // clicked reports only user actions, not setChecked, so Configure has to call InputChange
    // itself to bring the barre fields into line.
    connect(BarreCheck, &QCheckBox::clicked, this, [this] { InputChange(); });

    BarreFretLabel = new QLabel(this);
    BarreFretLabel->setObjectName(QStringLiteral("BarreFretLabel"));
    BarreFretLabel->setGeometry(16, 200, 108, 18);
    BarreFretEdit = new QLineEdit(this);
    BarreFretEdit->setObjectName(QStringLiteral("BarreFretEdit"));
    BarreFretEdit->setGeometry(16, 220, 80, 25);
    connect(BarreFretEdit, &QLineEdit::textChanged, this, [this] { InputChange(); });

    FromLabel = new QLabel(this);
    FromLabel->setObjectName(QStringLiteral("FromLabel"));
    FromLabel->setGeometry(128, 200, 120, 18);
    BarreFromCombo = new QComboBox(this);
    BarreFromCombo->setObjectName(QStringLiteral("BarreFromCombo"));

    BarreFromCombo->setGeometry(128, 220, 100, 25);

    ToLabel = new QLabel(this);
    ToLabel->setObjectName(QStringLiteral("ToLabel"));
    ToLabel->setGeometry(254, 200, 120, 18);
    BarreToCombo = new QComboBox(this);
    BarreToCombo->setObjectName(QStringLiteral("BarreToCombo"));

    BarreToCombo->setGeometry(254, 220, 100, 25);
    for (QComboBox* combo : {BarreFromCombo, BarreToCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { InputChange(); });
    BarreFretLabel->setBuddy(BarreFretEdit);
    FromLabel->setBuddy(BarreFromCombo);
    ToLabel->setBuddy(BarreToCombo);

    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setGeometry(16, 274, 360, 72);
    NoteLabel->setWordWrap(true);
    NoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PreviewPaint = new TPaintBox(this);
    PreviewPaint->setObjectName(QStringLiteral("PreviewPaint"));
    PreviewPaint->setGeometry(422, 20, 230, 300);
    // The dirty rectangle is ignored: the preview is redrawn as a whole, because one changed field
    // can replace the diagram with a message.
    PreviewPaint->SetOnPaint([this](QPainter& canvas, const QRect&) { PreviewPaintPaint(canvas); });

    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(422, 366, 172, 32);
    OKButton->setDefault(true);
    // Leads to the override below, which keeps the dialog open while the input is invalid.
    connect(OKButton, &QPushButton::clicked, this, &TCustomFingeringDialog::accept);

    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(606, 366, 118, 32);
    connect(CancelButton, &QPushButton::clicked, this, &TCustomFingeringDialog::reject);

    setTabOrder(FStrings[kMaxStrings - 1], BarreCheck);
    setTabOrder(BarreToCombo, OKButton);
    // Starts with the guitar so the dialog is usable before Configure; ShowStrings also has to
    // precede Retranslate, which reads the string count from FInstrument.
    ShowStrings(GuitarInstrument());
    Retranslate();
}

// Keeps a pointer to the instrument, not a copy, so the instrument must outlive its use here. All
// kMaxStrings inputs are moved, and those past the instrument's count are hidden.
void TCustomFingeringDialog::ShowStrings(const TInstrument& instrument) {
    FInstrument = &instrument;
    const int strings = instrument.Strings;
    // Seven inputs share the room of six, which stays clear of the preview.
    const int step = strings > 6 ? 50 : 58;
    for (int i = 0; i < kMaxStrings; ++i) {
        const bool used = i < strings;
        FStringLabels[i]->setGeometry(16 + step * i, 76, step - 2, 18);
        FStrings[i]->setGeometry(16 + step * i, 96, step - 6, 25);
        FStrings[i]->setVisible(used);
        FStringLabels[i]->setVisible(used);
        if (!used)
            continue;
        // Numbered as players count them: the string drawn right is the first.
        FStrings[i]->setObjectName(QStringLiteral("String%1").arg(strings - i));
        FStringLabels[i]->setObjectName(QStringLiteral("String%1Label").arg(strings - i));
        FStringLabels[i]->setText(QStringLiteral("%1 (%2)")
                                      .arg(strings - i)
                                      .arg(OpenNoteName(instrument.Tuning[size_t(i)])));
    }
    // The items run from the highest number down, so an entry's index equals the string's index in
    // FStrings: with six strings, index 0 reads "6". ReadFingering and Configure use the combo
    // index directly as a string index.
    for (QComboBox* combo : {BarreFromCombo, BarreToCombo}) {
        combo->clear();
        combo->addItems(StringNumberItems(strings));
    }
}

// Builds its texts from FDisplay and FInstrument, so it has to run again after either changes, as
// Configure does.
void TCustomFingeringDialog::Retranslate() {
    setWindowTitle(Tr("Своя аппликатура: ", "Custom fingering: ") + FDisplay);
    HelpLabel->setText(Tr("Для каждой струны укажите x, 0 или лад (1–24).",
                          "For each string, enter x, 0, or a fret (1–24)."));
    BarreCheck->setText(Tr("Есть баррэ", "Use barre"));
    BarreFretLabel->setText(Tr("Лад баррэ", "Barre fret"));
    FromLabel->setText(Tr("От струны", "From string"));
    ToLabel->setText(Tr("До струны", "To string"));
    const int strings = FInstrument->Strings;
    if (strings == 6)
        NoteLabel->setText(
            Tr("x — не играть; 0 — открытая струна.\nПорядок слева направо: от шестой, толстой "
               "струны к первой, тонкой.",
               "x = muted; 0 = open string.\nLeft to right: string 6 (thickest) to string 1 "
               "(thinnest)."));
    else
        NoteLabel->setText(
            Tr("x — не играть; 0 — открытая струна.\nПорядок слева направо: от струны %1 к "
               "первой.",
               "x = muted; 0 = open string.\nLeft to right: string %1 to string 1.")
                .arg(strings) +
            u'\n' + InstrumentName(*FInstrument));
    OKButton->setText(Tr("Сохранить схему", "Save fingering"));
    CancelButton->setText(Tr("Отмена", "Cancel"));
}

// Order matters: ShowStrings refills the barre combos, which resets their selection, so the barre
// range can only be set afterwards.
void TCustomFingeringDialog::Configure(const QString& key, const QString& name,
                                       const TFingering& initial, bool editing,
                                       const TInstrument& instrument) {
    // Each setter below would otherwise run InputChange on a half-filled form; it is cleared
    // before the single call at the end.
    FLoading = true;
    ShowStrings(instrument);
    FKey = key;
    FDisplay = name;
    // A fresh ID is the default even when editing, so a built-in or generated fingering used as a
    // starting point becomes a new custom one. Only an ID that already has the custom prefix is
    // kept, which makes saving replace that entry.
    FID = QString::fromLatin1(kCustomIDPrefix) + NewGuidString();
    if (editing && initial.ID.startsWith(QLatin1String(kCustomIDPrefix)))
        FID = initial.ID;
    Retranslate();

    const int last = instrument.Strings - 1;
    for (int i = 0; i <= last; ++i) {
        // Negative frets stand for muted strings and are shown as "x"; 0 stays "0" for an open
        // string.
        const int fret = initial.Frets[i];
        FStrings[i]->setCurrentText(editing && fret >= 0 ? QString::number(fret)
                                                         : QStringLiteral("x"));
    }
    // Without a stored barre the range covers all strings at fret 1, so ticking the box gives a
    // complete barre entry at once.
    BarreFromCombo->setCurrentIndex(0);
    BarreToCombo->setCurrentIndex(last);
    BarreFretEdit->setText(QStringLiteral("1"));
    BarreCheck->setChecked(false);
    if (editing) {
        BarreCheck->setChecked(initial.BarreFret > 0);
        BarreFretEdit->setText(QString::number(initial.BarreFret > 0 ? initial.BarreFret : 1));
        // A stored record is already range-checked; clamping keeps a damaged one from leaving
        // a combo without a selection.
        BarreFromCombo->setCurrentIndex(std::clamp(initial.BarreFrom, 0, last));
        BarreToCombo->setCurrentIndex(std::clamp(initial.BarreTo, 0, last));
    }
    FLoading = false;
    InputChange();
}

// Runs after each edit. It does not validate: it enables the barre fields and requests a repaint,
// and the paint handler then reads the input.
void TCustomFingeringDialog::InputChange() {
    if (FLoading)
        return;
    const bool barre = BarreCheck->isChecked();
    BarreFretEdit->setEnabled(barre);
    BarreFromCombo->setEnabled(barre);
    BarreToCombo->setEnabled(barre);
    PreviewPaint->update();
}

// Puts the message for the next possible error into the result before each check, so an early
// return already carries the right text. Valid is set, and the message cleared, only after all
// checks have passed.
TCustomFingeringDialog::TReadResult TCustomFingeringDialog::ReadFingering() const {
    TReadResult result;
    result.Message = Tr("Укажите для каждой струны x, 0 или лад от 1 до 24.",
                        "Use x, 0, or a fret from 1 to 24 for every string.");
    const int strings = FInstrument->Strings;
    TFretArray frets;
    int sounding = 0;
    for (int i = 0; i < strings; ++i) {
        const QString text = FStrings[i]->currentText().trimmed();
        // "x", "X" and "-" all mean muted, stored as -1 and skipped by the sounding count.
        if (text.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0 ||
            text == QLatin1String("-")) {
            frets[i] = -1;
            continue;
        }
        frets[i] = ReadFretNumber(text, 0, kHighestFret);
        if (frets[i] < 0)
            return result;
        // Open strings count as sounding too, so only a fingering with every string muted is
        // refused below.
        ++sounding;
    }
    if (sounding == 0) {
        result.Message =
            Tr("Хотя бы одна струна должна звучать.", "At least one string must sound.");
        return result;
    }

    // Without a barre the fret is 0 and the range spans all strings; a barre fret of 0 is also
    // what Configure reads as "no barre".
    int barreFret = 0;
    int from = 0;
    int to = strings - 1;
    if (BarreCheck->isChecked()) {
        result.Message = Tr("Укажите лад баррэ от 1 до 24.", "Enter a barre fret from 1 to 24.");
        barreFret = ReadFretNumber(BarreFretEdit->text(), 1, kHighestFret);
        if (barreFret < 0)
            return result;
        // An index of -1, meaning no selection, is caught by the range check below.
        from = BarreFromCombo->currentIndex();
        to = BarreToCombo->currentIndex();
        result.Message =
            Tr("Баррэ задаётся от толстой струны к тонкой. Все струны под баррэ должны быть "
               "прижаты не ниже его лада.",
               "A barre runs from a thicker string to a thinner one. All covered strings must be "
               "fretted at or above the barre fret.");
        // The range must cover at least two strings and run from the lower string to the higher
        // one, as array indexes; from equal to to is refused.
        if (from < 0 || from >= to || to > strings - 1)
            return result;
        // Muted (-1) and open (0) strings fail here too, since barreFret is at least 1. Barre 1
        // over strings 0 to 5 accepts frets 1 3 3 2 1 1, but an "x" on any of them is refused.
        for (int i = from; i <= to; ++i)
            if (frets[i] < barreFret)
                return result;
    }
    result.Fingering = MakeFingering(FID, FKey, frets, barreFret, from, to, *FInstrument);
    result.Valid = true;
    result.Message.clear();
    return result;
}

// Parses the fields on each repaint instead of caching a result, so the preview shows what accept
// would decide at that moment.
void TCustomFingeringDialog::PreviewPaintPaint(QPainter& canvas) {
    const TReadResult read = ReadFingering();
    const QRect client = PreviewPaint->rect();
    if (read.Valid) {
        PaintAtDeviceResolution(canvas, client, [&](QPainter& c, const QRect& r) {
            DrawChordDiagram(c, r, FDisplay, read.Fingering, false, false);
        });
    } else {
        DrawDiagramMessage(canvas, client, FDisplay, read.Message);
    }
}

// Stops OK from closing the dialog on invalid input and shows the same message as the preview,
// leaving the fields as typed.
void TCustomFingeringDialog::accept() {
    const TReadResult read = ReadFingering();
    if (!read.Valid) {
        ShowMessageBox(read.Message, TMsgKind::Information, mbOK);
        return;
    }
    QDialog::accept();
}

// Reads the widgets again rather than a result saved by accept, so the dialog object must still
// exist and its fields must be unchanged since it closed.
TFingering TCustomFingeringDialog::SelectedFingering() const {
    const TReadResult read = ReadFingering();
    if (!read.Valid)
        throw EAppError(read.Message);
    return read.Fingering;
}
