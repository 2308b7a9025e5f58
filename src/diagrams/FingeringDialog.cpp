/*
 * Lets the user choose a fingering for each chord of a song from a row of cards, or browse the
 * built-in library read only. FNames, FKeys and the rows of ChordList run in parallel, and
 * ChordClick rebuilds FVariants and FSelected from the current row. Choices and custom fingerings
 * are edited in FChoices and FCustom; the owner hears of them through FOnApply when ApplyClick
 * runs. StateText, compared with FAppliedState, is the basis for telling unapplied changes. Code
 * that changes FCustom has to call ChordClick afterwards, because the cards show the variants
 * collected earlier.
 */
#include "diagrams/FingeringDialog.h"

#include "chords/ChordFingeringGenerator.h"
#include "diagrams/ChordDrawing.h"
#include "diagrams/CustomFingeringDialog.h"
#include "diagrams/DiagramStrip.h"
#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "widgets/DialogStyle.h"
#include "widgets/ModalExec.h"
#include "widgets/PaintBox.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// Sizes are design pixels at 96 dpi. Qt lays widgets out in device-independent pixels, which
// are exactly those, and scales them to the screen itself; the diagrams are then drawn at the
// screen's real resolution (PaintAtDeviceResolution).
namespace {

// Also the reference width for the two right-hand buttons, whose left edges 656 and 778 are
// measured in a window this wide.
constexpr int kClientWidth = 900;
constexpr int kClientHeight = 490;
constexpr int kMinWidth = 650;
constexpr int kMinHeight = 458;
constexpr int kLibraryExtraHeight = 32;
constexpr int kHeaderHeight = 44;
constexpr int kListWidth = 190;
constexpr int kRowHeight = 20;
constexpr int kBottomHeight = 118;
constexpr int kLibraryBottomHeight = 80;
// Converts in both directions: card i starts at i * 200, and a click at x belongs to card x / 200.
// Painting, clicking, sizing and scrolling all depend on it.
constexpr int kCardWidth = 200;
constexpr int kSongCardsHeight = 305;
// Taller than the song cards to make room for the ID line under each fingering.
constexpr int kLibraryCardsHeight = 336;
constexpr int kGap = 8;
constexpr int kDiagramBottom = 228;
constexpr int kWheelStep = 48;

QPushButton* NewButton(QWidget* parent, const char* name, const QRect& geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Keeps a focused button from taking over Enter; only the button marked with setDefault reacts
    // to it.
    button->setAutoDefault(false);
    return button;
}

QString NoDiagramSuffix() {
    return Tr(" — нет схемы", " — no diagram");
}

bool IsCustomID(const QString& id) {
    return id.startsWith(QLatin1String(kCustomIDPrefix));
}

} // namespace

TFingeringDialog::TFingeringDialog(QWidget* owner) : QDialog(owner) {
    BuildUi();
}

void TFingeringDialog::BuildUi() {
    setObjectName(QStringLiteral("FingeringDialog"));
    setFont(DialogFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kClientWidth, kClientHeight);
    setSizeGripEnabled(true);

    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setWordWrap(true);
    HeaderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderLabel->setContentsMargins(12, 0, 12, 0);

    ChordList = new QListWidget(this);
    ChordList->setObjectName(QStringLiteral("ChordList"));
    ChordList->setUniformItemSizes(true);
    // Selecting a row by mouse, keyboard or code ends in ChordClick, unless the list's signals are
    // blocked as in the two configure methods.
    connect(ChordList, &QListWidget::currentRowChanged, this, [this] { ChordClick(); });

    CardsScroll = new QScrollArea(this);
    CardsScroll->setObjectName(QStringLiteral("CardsScroll"));
    // The paint box keeps the size SizeCards gives it, which is what makes the scroll bars appear
    // for many variants.
    CardsScroll->setWidgetResizable(false);
    CardsScroll->setBackgroundRole(QPalette::Base);
    QPalette white = CardsScroll->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    CardsScroll->setPalette(white);
    // Created without a parent because setWidget below hands its ownership to the scroll area.
    CardsPaint = new TPaintBox;
    CardsPaint->setObjectName(QStringLiteral("CardsPaint"));
    CardsPaint->SetOnPaint(
        [this](QPainter& canvas, const QRect& dirty) { CardsPaintPaint(canvas, dirty); });
    CardsPaint->SetOnMouseDown(
        [this](Qt::MouseButton button, QPoint pos) { CardsMouseDown(button, pos); });
    CardsPaint->SetOnKeyDown([this](int key) { return CardsKeyDown(key); });
    CardsScroll->setWidget(CardsPaint);
    // Wheel messages anywhere over the cards scroll by whole steps, sideways when the cards
    // are wider than the box.
    CardsScroll->viewport()->installEventFilter(this);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    LegendLabel = new QLabel(BottomPanel);
    LegendLabel->setObjectName(QStringLiteral("LegendLabel"));
    LegendLabel->setWordWrap(true);
    LegendLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CustomButton = NewButton(BottomPanel, "CustomButton", QRect(12, 40, 158, 30));
    EditCustomButton = NewButton(BottomPanel, "EditCustomButton", QRect(182, 40, 158, 30));
    DeleteCustomButton = NewButton(BottomPanel, "DeleteCustomButton", QRect(352, 40, 188, 30));
    DeleteCustomButton->setEnabled(false);
    OKButton = NewButton(BottomPanel, "OKButton", QRect(656, 78, 110, 30));
    OKButton->setDefault(true);
    CancelButton = NewButton(BottomPanel, "CancelButton", QRect(778, 78, 110, 30));
    connect(CustomButton, &QPushButton::clicked, this, [this] { OpenCustomEditor(false); });
    connect(EditCustomButton, &QPushButton::clicked, this, [this] { OpenCustomEditor(true); });
    connect(DeleteCustomButton, &QPushButton::clicked, this, [this] { DeleteCustomClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { ApplyClick(); });
    // Closing a dialog goes through reject, so this button asks about unapplied changes just as
    // Escape and the title bar do.
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
    Arrange();
}

// Places everything from the current window size and FReadOnly, so it has to run again when either
// changes.
void TFingeringDialog::Arrange() {
    const int w = width();
    const int h = height();
    const int bottom = FReadOnly ? kLibraryBottomHeight : kBottomHeight;
    HeaderLabel->setGeometry(0, 0, w, kHeaderHeight);
    ChordList->setGeometry(0, kHeaderHeight, kListWidth, h - kHeaderHeight - bottom);
    CardsScroll->setGeometry(kListWidth, kHeaderHeight, w - kListWidth, h - kHeaderHeight - bottom);
    BottomPanel->setGeometry(0, h - bottom, w, bottom);
    LegendLabel->setGeometry(12, 4, w - 24, 30);
    // The two right buttons keep their distance from the right edge.
    const int buttonTop = FReadOnly ? 40 : 78;
    // At 900 pixels the button sits at 656; at 1000 it moves to 1000 - 244 = 756.
    OKButton->move(w - (kClientWidth - 656), buttonTop);
    CancelButton->move(w - (kClientWidth - 778), buttonTop);
}

// Arrange comes first, since SizeCards reads the viewport width that it has just changed.
void TFingeringDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Arrange();
    SizeCards();
}

// Reads FInstrument, so Configure sets the instrument before calling it.
void TFingeringDialog::SetSongTexts() {
    setWindowTitle(Tr("Аппликатуры песни", "Song chord diagrams"));
    HeaderLabel->setText(Tr("Выберите аккорд слева, затем щёлкните по подходящей схеме.",
                            "Select a chord on the left, then click the fingering you want."));
    OKButton->setText(Tr("Применить", "Apply"));
    CustomButton->setText(Tr("Своя схема…", "Custom fingering…"));
    EditCustomButton->setText(Tr("Изменить свою…", "Edit custom…"));
    DeleteCustomButton->setText(Tr("Удалить свою схему", "Delete custom fingering"));
    CancelButton->setText(Tr("Закрыть", "Close"));
    // The six-string legend keeps its long-standing words; other instruments count their own.
    LegendLabel->setText(
        FInstrument->Strings == 6
            ? Tr("Слева направо: струны 6 → 1. x — не играть; o — открытая струна.",
                 "Left to right: strings 6 → 1. x = muted; o = open string.")
            : Tr("Слева направо: струны %1 → 1. x — не играть; o — открытая струна.",
                 "Left to right: strings %1 → 1. x = muted; o = open string.")
                  .arg(FInstrument->Strings));
    // Another instrument than the guitar is named, so that its diagrams are not taken for
    // guitar shapes.
    if (FInstrument != &GuitarInstrument())
        setWindowTitle(windowTitle() + QStringLiteral(" — ") + InstrumentName(*FInstrument));
}

// Starts a session for one song. A missing or non-object JSON value becomes an empty object, so
// the later member reads and writes have an object to work on.
void TFingeringDialog::Configure(const QString& lyrics, bool useH, const TJson* choices,
                                 const TJson* custom, bool showBass, const QString& initialKey,
                                 const TInstrument& instrument) {
    FReadOnly = false;
    FInstrument = &instrument;
    FUseH = useH;
    FShowBassNote = showBass;
    FCustom = custom && custom->is_object() ? *custom : TJson::object();
    FChoices = choices && choices->is_object() ? *choices : TJson::object();
    FPickedGenerated.clear();
    SetSongTexts();

    CollectSongChords(lyrics, useH, FNames, FKeys);
    // Clearing, filling and selecting would each trigger ChordClick on a list that is only partly
    // built; it is called once by hand below instead.
    const QSignalBlocker block(ChordList);
    ChordList->clear();
    for (int i = 0; i < FKeys.size(); ++i) {
        QString row = FNames[i];
        if (AllVariants(FKeys[i], &FCustom, *FInstrument).isEmpty())
            row += NoDiagramSuffix();
        ChordList->addItem(row);
        ChordList->item(i)->setSizeHint(QSize(0, kRowHeight));
    }
    // A key that is not in the song gives -1 and falls back to the first row.
    const int initial = FKeys.indexOf(initialKey);
    if (!FKeys.isEmpty())
        ChordList->setCurrentRow(initial >= 0 ? initial : 0);
    ChordClick();
    // Taken after loading, as the state that later edits are compared with. ChordClick has already
    // set OKButton against the previous baseline, so the button is disabled explicitly.
    FAppliedState = StateText();
    OKButton->setEnabled(false);
}

// Shows the library in the same window: FReadOnly makes ChordClick load library entries and blocks
// the methods that choose, edit or delete.
void TFingeringDialog::ConfigureLibrary(bool useH, bool showBass) {
    FReadOnly = true;
    FUseH = useH;
    FShowBassNote = showBass;
    // From the default size the card area becomes 490 + 32 - 44 - 80 = 398 pixels high, against
    // 490 - 44 - 118 = 328 for a song, which leaves room for the taller cards.
    resize(width(), height() + kLibraryExtraHeight);
    LibraryChordNames(FKeys);
    FNames.clear();
    // One name is added per key in the same order, which keeps both lists aligned with the rows.
    for (const QString& key : FKeys)
        FNames << DisplayChordName(key, useH);
    FChoices = TJson::object();
    FCustom = TJson::object();

    setWindowTitle(Tr("Все аппликатуры встроенной базы", "All built-in chord fingerings"));
    HeaderLabel->setText(Tr("Полная база, включая варианты, скрытые в обычном выборе. Только "
                            "просмотр.",
                            "Complete library, including variants hidden in normal selection. "
                            "Read only."));
    LegendLabel->setText(Tr("Струны: 6 → 1. x — не играть; o — открытая. Под схемой — лады и ID "
                            "записи.",
                            "Strings: 6 → 1. x = muted; o = open. Fret pattern and record ID are "
                            "shown below."));
    for (QPushButton* button : {CustomButton, EditCustomButton, DeleteCustomButton, OKButton})
        button->hide();
    // With OKButton hidden, Enter should close the window, so the default moves to the remaining
    // button.
    OKButton->setDefault(false);
    CancelButton->setDefault(true);
    CancelButton->setText(Tr("Закрыть", "Close"));
    Arrange();

    const QSignalBlocker block(ChordList);
    ChordList->clear();
    ChordList->addItems(FNames);
    for (int i = 0; i < ChordList->count(); ++i)
        ChordList->item(i)->setSizeHint(QSize(0, kRowHeight));
    ChordList->setCurrentRow(0);
    ChordClick();
    FAppliedState = StateText();
}

QString TFingeringDialog::SelectedChoice() const {
    const int row = ChordList->currentRow();
    if (row < 0 || row >= FKeys.size())
        return QString();
    return ReadStr(FChoices, FKeys[row].toStdString());
}

// Rebuilds the cards of the current row. With no stored choice the first variant is highlighted as
// the default, but FChoices stays untouched, so looking at a chord does not count as a change.
void TFingeringDialog::ChordClick() {
    FSelected = -1;
    FVariants.clear();
    const int row = ChordList->currentRow();
    const bool hasRow = row >= 0 && row < FKeys.size();
    if (hasRow) {
        const QString& key = FKeys[row];
        FVariants = FReadOnly ? LibraryEntries(key) : AllVariants(key, &FCustom, *FInstrument);
        const QString choice = SelectedChoice();
        if (choice.isEmpty() && !FVariants.isEmpty())
            FSelected = 0;
        // Stops at the first matching ID. A stored choice that matches no variant leaves FSelected
        // at -1, so no card is shown as chosen.
        for (int i = 0; FSelected < 0 && !choice.isEmpty() && i < FVariants.size(); ++i)
            if (FVariants[i].ID == choice)
                FSelected = i;
    }
    CustomButton->setEnabled(!FReadOnly && hasRow);
    UpdateCustomButtons();
    // In the library no card is highlighted, even though the search above may have picked the
    // first.
    if (FReadOnly)
        FSelected = -1;
    // Needs the new FVariants, since the number of cards sets the width and with it the scroll
    // range.
    SizeCards();
    CardsScroll->horizontalScrollBar()->setValue(0);
    OKButton->setEnabled(Changed());
    CardsPaint->update();
}

// Editing and deleting apply only to the song's own fingerings, recognised by their ID prefix;
// built-in and generated ones leave both buttons disabled.
void TFingeringDialog::UpdateCustomButtons() {
    const bool custom = !FReadOnly && FSelected >= 0 && FSelected < FVariants.size() &&
                        IsCustomID(FVariants[FSelected].ID);
    EditCustomButton->setEnabled(custom);
    DeleteCustomButton->setEnabled(custom);
}

// At least as wide as the viewport, so the white background fills it: in a viewport of 710 pixels,
// 2 cards give 710 and 5 give 1000.
void TFingeringDialog::SizeCards() {
    const int client = CardsScroll->viewport()->width();
    const int width = std::max(static_cast<int>(FVariants.size()) * kCardWidth, client);
    CardsPaint->resize(width, FReadOnly ? kLibraryCardsHeight : kSongCardsHeight);
}

void TFingeringDialog::CardsPaintPaint(QPainter& canvas, const QRect& dirty) {
    const QRect client = CardsPaint->rect();
    canvas.fillRect(client, Qt::white);
    canvas.setPen(Qt::black);
    if (FVariants.isEmpty()) {
        const QString message =
            FKeys.isEmpty()
                ? Tr("В тексте нет аккордов в квадратных скобках.",
                     "No chords in square brackets were found.")
                : Tr("Схема не найдена. Нажмите «Своя схема», чтобы указать струны и лады.",
                     "No diagram found. Use “Custom fingering” to enter strings and frets.");
        // Wraps the message at the visible width instead of the paint box's, but leaves it at
        // least 100 pixels in a very narrow window.
        const int right = std::max(kGap + 100, CardsScroll->viewport()->width() - kGap);
        canvas.setFont(DialogPointFont(11));
        canvas.drawText(QRect(kGap, kGap, right - kGap, client.height() - 2 * kGap),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
        return;
    }
    const int row = ChordList->currentRow();
    const QString name = row >= 0 && row < FNames.size() ? FNames[row] : QString();
    // Only the cards that show are drawn: the library has chords with many variants.
    canvas.setFont(DialogPointFont(9));
    for (int i = 0; i < FVariants.size(); ++i) {
        const QRect card(i * kCardWidth, 0, kCardWidth, client.height());
        if (!dirty.isEmpty() && !dirty.intersects(card))
            continue;
        const TFingering& f = FVariants[i];
        // Each diagram gets 184 x 220 pixels: the card's 200 less a gap on both sides, and from 8
        // down to 228.
        const QRect diagram(card.x() + kGap, kGap, kCardWidth - 2 * kGap, kDiagramBottom - kGap);
        PaintAtDeviceResolution(canvas, diagram, [&](QPainter& c, const QRect& r) {
            DrawChordDiagram(c, r, name, f, i == FSelected, false);
        });
        // Built from the inside out: description and fret pattern first, then "generated" put
        // above them and, in the library, the ID added below.
        QString text =
            VariantDescription(f, FUseH, FShowBassNote) + QLatin1Char('\n') + FretPattern(f);
        if (IsGeneratedID(f.ID))
            text = Tr("сгенерировано", "generated") + QLatin1Char('\n') + text;
        if (FReadOnly)
            text += QStringLiteral("\nID: ") + f.ID;
        canvas.setPen(Qt::black);
        // Leaves 305 - 228 - 16 = 61 pixels for the text of a song card and 336 - 228 - 16 = 92
        // for a library card.
        canvas.drawText(QRect(card.x() + kGap, kDiagramBottom + kGap, kCardWidth - 2 * kGap,
                              client.height() - kDiagramBottom - 2 * kGap),
                        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void TFingeringDialog::CardsMouseDown(Qt::MouseButton button, QPoint pos) {
    // A negative x has to be refused here, because -50 / 200 truncates to 0 and would choose the
    // first card. A click right of the last card gives an index that ChooseCard refuses.
    if (button == Qt::LeftButton && pos.x() >= 0)
        ChooseCard(pos.x() / kCardWidth);
}

// The one place where a click or an arrow key changes the choice. An index outside the variants is
// ignored, which lets callers pass one step too far.
void TFingeringDialog::ChooseCard(int index) {
    const int row = ChordList->currentRow();
    if (FReadOnly || row < 0 || row >= FKeys.size() || index < 0 || index >= FVariants.size())
        return;
    FSelected = index;
    const QString& id = FVariants[index].ID;
    // Choosing the highlighted default still writes its ID when none was stored, turning an
    // implied default into a recorded choice.
    if (SelectedChoice() != id)
        SetMember(FChoices, FKeys[row].toStdString(), id);
    // Only the key is remembered; it stays in the set even if another card is picked later, so
    // AdoptPickedGenerated looks at the choice again.
    if (IsGeneratedID(id))
        FPickedGenerated.insert(FKeys[row]);
    UpdateCustomButtons();
    OKButton->setEnabled(Changed());
    // Aims at the card's centre with a margin of half a card, so the whole card comes into view:
    // index 3 gives 700 plus or minus 100, that is 600 to 800.
    CardsScroll->ensureVisible(index * kCardWidth + kCardWidth / 2, 0, kCardWidth / 2, 0);
    CardsPaint->update();
}

void TFingeringDialog::AdoptPickedGenerated() {
    // The song keeps its own copy of a generated fingering the user picked, so the file reads
    // the same in a program that generates other fingerings, or none. Done on applying, so
    // that browsing the cards leaves no copies behind.
    bool adopted = false;
    for (const QString& key : std::as_const(FPickedGenerated)) {
        const QString choice = ReadStr(FChoices, key.toStdString());
        TFingering f;
        // Skips keys whose choice has since moved to a fingering that is not generated, and those
        // that no longer resolve on this instrument.
        if (!IsGeneratedID(choice) || !ResolveFingering(key, choice, &FCustom, f, *FInstrument))
            continue;
        // The copy gets a new custom ID, and the choice is redirected to it below; without that
        // step the song would still refer to the generated ID.
        f.ID = QLatin1String(kCustomIDPrefix) + NewGuidString();
        StoreCustomFingering(FCustom, key, f);
        SetMember(FChoices, key.toStdString(), f.ID);
        adopted = true;
    }
    FPickedGenerated.clear();
    // The copies have joined FCustom, so the cards and the selection are read again to show them.
    if (adopted)
        ChordClick();
}

// Returns true for both arrows even when the selection cannot move, and false for every other key.
bool TFingeringDialog::CardsKeyDown(int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const int step = key == Qt::Key_Left ? -1 : 1;
    if (FReadOnly) {
        // Nothing is chosen in the library: the arrows page through the cards instead.
        QScrollBar* bar = CardsScroll->horizontalScrollBar();
        bar->setValue(bar->value() + step * kCardWidth);
    } else {
        // With nothing selected, Right takes the first card and Left passes -1, which ChooseCard
        // ignores. Stepping past either end is ignored the same way, so the selection does not
        // wrap around.
        ChooseCard(FSelected < 0 ? (step > 0 ? 0 : -1) : FSelected + step);
    }
    return true;
}

void TFingeringDialog::OpenCustomEditor(bool editing) {
    const int row = ChordList->currentRow();
    if (FReadOnly || row < 0 || row >= FKeys.size())
        return;
    // Without a selected variant the editor starts from an empty fingering, with all strings
    // muted.
    const bool chosen = FSelected >= 0 && FSelected < FVariants.size();
    TFingering templ = chosen ? FVariants[FSelected] : TFingering{};
    // Both commands start from the chosen variant; only editing keeps a custom fingering's ID.
    if (!editing)
        templ.ID.clear();
    const QString key = FKeys[row];
    TCustomFingeringDialog editor(this);
    // Passes chosen, not editing, so that a new fingering is also prefilled from the selected
    // variant. Its cleared ID lacks the custom prefix, which makes the editor keep the new ID it
    // generated.
    editor.Configure(key, FNames[row], templ, chosen, *FInstrument);
    if (ExecModal(editor) != QDialog::Accepted)
        return;
    // Does not throw here, since the editor's accept lets only a valid fingering through.
    const TFingering f = editor.SelectedFingering();
    StoreCustomFingering(FCustom, key, f);
    SetMember(FChoices, key.toStdString(), f.ID);
    // Drops a "no diagram" suffix, as the chord now has at least this fingering.
    ChordList->item(row)->setText(FNames[row]);
    ChordClick();
}

// Removes the selected custom fingering after confirmation and moves the chord's choice to the
// first default variant of the instrument.
void TFingeringDialog::DeleteCustomClick() {
    const int row = ChordList->currentRow();
    if (FReadOnly || row < 0 || row >= FKeys.size() || FSelected < 0 ||
        FSelected >= FVariants.size() || !IsCustomID(FVariants[FSelected].ID))
        return;
    if (ShowMessageBox(Tr("Удалить эту свою схему только из текущей песни?",
                          "Delete this custom fingering from the current song only?"),
                       TMsgKind::Confirmation, mbYes | mbNo) != TMsgResult::Yes)
        return;
    const QString key = FKeys[row];
    if (DeleteCustomFingering(&FCustom, key, FVariants[FSelected].ID)) {
        const std::string name = key.toStdString();
        RemoveMember(FChoices, name);
        const QList<TFingering> fallback = DefaultVariants(key, *FInstrument);
        // Without a default variant a non-empty marker is stored. An empty choice would make
        // ChordClick highlight the first remaining variant, which the user has not picked.
        SetMember(FChoices, name,
                  fallback.isEmpty() ? QStringLiteral("missing-deleted-custom") : fallback[0].ID);
        // The suffix returns only when nothing is left at all; other custom fingerings of the
        // chord may still exist without a default one.
        if (fallback.isEmpty() && AllVariants(key, &FCustom, *FInstrument).isEmpty())
            ChordList->item(row)->setText(FNames[row] + NoDiagramSuffix());
    }
    ChordClick();
}

// Generated picks are adopted before FOnApply runs, so the owner receives the song's own copies
// and their IDs. The baseline is taken last, because adopting changes both JSON values.
void TFingeringDialog::ApplyClick() {
    AdoptPickedGenerated();
    if (FOnApply)
        FOnApply(*this);
    FAppliedState = StateText();
    OKButton->setEnabled(false);
}

// Yes applies and closes, No closes without applying, and any other answer returns early and
// leaves the window open. The library has nothing to apply and closes at once.
void TFingeringDialog::reject() {
    if (!FReadOnly && Changed()) {
        const TMsgResult answer =
            ShowMessageBox(Tr("Применить оставшиеся изменения аппликатур перед закрытием?",
                              "Apply the remaining fingering changes before closing?"),
                           TMsgKind::Confirmation, mbYes | mbNo | mbCancel);
        if (answer == TMsgResult::Yes)
            ApplyClick();
        else if (answer != TMsgResult::No)
            return;
    }
    QDialog::reject();
}

// Covers both values, so editing a custom fingering counts as a change even when its ID, and with
// it the choice, stays the same.
std::string TFingeringDialog::StateText() const {
    return JsonText(FChoices) + '|' + JsonText(FCustom);
}

bool TFingeringDialog::CardsWheel(int delta) {
    const int distance = TakeWheelSteps(FWheelDelta, delta) * kWheelStep;
    // A rotation of less than a full step is still reported as handled; it waits in FWheelDelta
    // for the next event.
    if (distance == 0)
        return true;
    QScrollBar* horizontal = CardsScroll->horizontalScrollBar();
    // Wider cards than the box scroll sideways; cards that fit scroll up and down.
    QScrollBar* bar = horizontal->maximum() > 0 ? horizontal : CardsScroll->verticalScrollBar();
    // A positive rotation moves back towards the start: one step of 120 units subtracts 48 pixels.
    bar->setValue(bar->value() - distance);
    return true;
}

bool TFingeringDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == CardsScroll->viewport()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint angle = wheel->angleDelta();
        event->accept();
        // The vertical angle wins; the horizontal one is used only when there is no vertical
        // movement, as with a sideways swipe.
        return CardsWheel(angle.y() != 0 ? angle.y() : angle.x());
    }
    // The viewport can change without the dialog being resized, for example when a scroll bar
    // appears, so the card width is adjusted here as well. The event is then passed on.
    if (event->type() == QEvent::Resize && watched == CardsScroll->viewport())
        SizeCards();
    return QDialog::eventFilter(watched, event);
}
