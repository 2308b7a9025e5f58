/*
 * Builds the song editor's controls and places them by hand, from top to bottom, without Qt
 * layouts. BuildUi creates the widgets and fills the combo boxes, Retranslate sets the captions,
 * and LayoutControls computes the rectangles from the panel's size, the captions' widths and FPpi.
 * The layout runs again after a resize, a language change or a new ppi, and starts from scratch
 * each time. Combo boxes are refilled with their signals blocked, and the index, not the text,
 * carries a choice from one language to the other.
 */
#include "app/SongEditorPanel.h"

#include "language/AppLanguage.h"
#include "music/MusicTheory.h"
#include "project/DraftPreview.h"
#include "project/SongbookProject.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Design sizes at 96 dpi.
constexpr int kMargin = 8;
constexpr int kRowGap = 6;
constexpr int kLabelHeight = 22;
constexpr int kEditHeight = 25;
constexpr int kHeadLabelWidth = 100;
// Compared with the width inside the margins: at 96 dpi a panel 536 wide leaves 520 and keeps one
// line, while 535 leaves 519 and gets two.
constexpr int kHeadTwoLinesBelow = 520;
constexpr int kCompositionHeight = 30;
constexpr int kCompositionLabelWidth = 170;
// One caption above one control, 22 + 25 design pixels; change it together with those two heights,
// or the rows below overlap or drift apart.
constexpr int kKeyRowHeight = 47;
// Holds three rows at 96 dpi: the heading from 0 to 22, the combo boxes from 22 to 47 and the
// buttons from 52 to 80, with 2 pixels left below.
constexpr int kDiagramOptionsHeight = 82;
constexpr int kButtonHeight = 28;
constexpr int kLyricsLabelHeight = 26;
constexpr int kGap = 4;
constexpr int kCapoComboWidth = 56;

using TTextPair = std::pair<const char*, const char*>;

// The array order is the index order of NotationCombo, so swapping entries would change what a
// selected index means. Each pair has Russian first, the order in which Tr is called.
const TTextPair kNotationItems[] = {
    {"H / B: H = си, B = си-бемоль", "H / B: H = B natural, B = B flat"},
    {"B / Bb: B = си, Bb = си-бемоль", "B / Bb: B = B natural, Bb = B flat"}};
const TTextPair kPlacementItems[] = {{"Слева от текста", "Left of lyrics"},
                                     {"Справа от текста", "Right of lyrics"},
                                     {"Снизу под текстом", "Below lyrics"},
                                     {"Не показывать", "Hidden"}};

template <size_t N> QStringList Translated(const TTextPair (&pairs)[N]) {
    QStringList items;
    for (const auto& [russian, english] : pairs)
        items << Tr(russian, english);
    return items;
}

/// A narrow editor may clip the long entries; the open list always shows them whole, in
/// either language.
template <size_t N> void FitPopupWidth(QComboBox& combo, const TTextPair (&pairs)[N]) {
    // Both languages are measured in the list's own font, so one call per combo box in BuildUi is
    // enough and a language change needs no second pass.
    const QFontMetrics metrics(combo.view()->font());
    int widest = 0;
    for (const auto& [russian, english] : pairs)
        widest = std::max({widest, metrics.horizontalAdvance(QString::fromUtf8(russian)),
                           metrics.horizontalAdvance(QString::fromUtf8(english))});
    combo.view()->setMinimumWidth(widest + 24);
}

QAction* NamedAction(QMenu* menu, const char* name) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void ReplaceComboItems(QComboBox& combo, const QStringList& items, int index) {
    // Clearing the list drops the selection, and filling an empty one selects its first entry;
    // without the blocker both would be reported as index changes before the wanted index is set.
    const QSignalBlocker blocker(combo);
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(index);
}

// The order matters: Retranslate and LayoutControls use widget pointers that are null until
// BuildUi has run. FPpi is set first because Retranslate already ends with a layout.
TSongEditorPanel::TSongEditorPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Editor"));
    FPpi = logicalDpiY();
    BuildUi();
    Retranslate();
    LayoutControls();
}

void TSongEditorPanel::BuildUi() {
    TitleLabel = NewNamed<QLabel>(this, "TitleLabel");
    TitleEdit = NewNamed<QLineEdit>(this, "TitleEdit");

    // The heading and the inputs are separate children of one row, so the heading can grow to two
    // lines and push both inputs down together.
    AuthorsRow = NewNamed<QWidget>(this, "AuthorsRow");
    AuthorsHead = NewNamed<QWidget>(AuthorsRow, "AuthorsHead");
    AuthorsInputs = NewNamed<QWidget>(AuthorsRow, "AuthorsInputs");
    AuthorsLabel = NewNamed<QLabel>(AuthorsHead, "AuthorsLabel");
    SameAuthorCheck = NewNamed<QCheckBox>(AuthorsHead, "SameAuthorCheck");
    ComposerLabel = NewNamed<QLabel>(AuthorsHead, "ComposerLabel");
    ComposerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AuthorsEdit = NewNamed<QLineEdit>(AuthorsInputs, "AuthorsEdit");
    ComposerEdit = NewNamed<QLineEdit>(AuthorsInputs, "ComposerEdit");

    CompositionLabel = NewNamed<QLabel>(this, "CompositionLabel");
    CompositionLabel->setAlignment(Qt::AlignCenter);
    CompositionLabel->setWordWrap(true);
    QFont small = CompositionLabel->font();
    small.setPixelSize(11);
    CompositionLabel->setFont(small);
    CompositionEdit = NewNamed<QLineEdit>(this, "CompositionEdit");
    // Installed before Retranslate sets the first tooltip; otherwise the field would start without
    // its placeholder example.
    CompositionEdit->installEventFilter(this);

    KeyLabel = NewNamed<QLabel>(this, "KeyLabel");
    KeyCombo = NewNamed<QComboBox>(this, "KeyCombo");
    QStringList keys;
    FillKeyNames(keys, true);
    ReplaceComboItems(*KeyCombo, keys, 21);
    NotationLabel = NewNamed<QLabel>(this, "NotationLabel");
    NotationCombo = NewNamed<QComboBox>(this, "NotationCombo");
    // Empty entries hold the places so that an index can be selected now; Retranslate puts in the
    // texts and keeps that index.
    ReplaceComboItems(*NotationCombo, {QString(), QString()}, 0);
    FitPopupWidth(*NotationCombo, kNotationItems);
    TransposeDownButton = NewNamed<QToolButton>(this, "TransposeDownButton");
    TransposeDownButton->setText(QStringLiteral("\u25BC"));
    TransposeUpButton = NewNamed<QToolButton>(this, "TransposeUpButton");
    TransposeUpButton->setText(QStringLiteral("\u25B2"));
    CapoLabel = NewNamed<QLabel>(this, "CapoLabel");
    CapoCombo = NewNamed<QComboBox>(this, "CapoCombo");
    QStringList frets{QStringLiteral("\u2014")};
    // The dash takes entry 0, so an entry's index equals its fret number: index 3 reads "3".
    for (int fret = 1; fret <= kMaxCapoFret; ++fret)
        frets << QString::number(fret);
    ReplaceComboItems(*CapoCombo, frets, 0);
    FindCapoButton = NewNamed<QPushButton>(this, "FindCapoButton");

    DiagramOptions = NewNamed<QWidget>(this, "DiagramOptions");
    DiagramPlacementLabel = NewNamed<QLabel>(DiagramOptions, "DiagramPlacementLabel");
    DiagramPlacementCombo = NewNamed<QComboBox>(DiagramOptions, "DiagramPlacementCombo");
    ReplaceComboItems(*DiagramPlacementCombo, {QString(), QString(), QString(), QString()}, 1);
    FitPopupWidth(*DiagramPlacementCombo, kPlacementItems);
    DiagramSizeLabel = NewNamed<QLabel>(DiagramOptions, "DiagramSizeLabel");
    DiagramSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DiagramSizeCombo = NewNamed<QComboBox>(DiagramOptions, "DiagramSizeCombo");
    ReplaceComboItems(*DiagramSizeCombo, {"14", "16", "18", "20", "22", "25", "30"}, 3);
    ShowBassCheck = NewNamed<QCheckBox>(DiagramOptions, "ShowBassCheck");
    ChooseDiagramsButton = NewNamed<QPushButton>(DiagramOptions, "ChooseDiagramsButton");
    ExportPNGButton = NewNamed<QPushButton>(DiagramOptions, "ExportPNGButton");
    ExportPDFButton = NewNamed<QPushButton>(DiagramOptions, "ExportPDFButton");

    LyricsLabel = NewNamed<QLabel>(this, "LyricsLabel");
    Lyrics = NewNamed<QPlainTextEdit>(this, "Lyrics");
    Lyrics->setLineWrapMode(QPlainTextEdit::NoWrap);
    Lyrics->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Lyrics->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With this policy the editor emits customContextMenuRequested instead of opening Qt's
    // standard menu, which lets the window show EditorMenu.
    Lyrics->setContextMenuPolicy(Qt::CustomContextMenu);
    // A tab would break the chord columns; Tab moves on to the next control instead.
    Lyrics->setTabChangesFocus(true);
    // Chords are placed by columns, so the lyrics are easier to write in a monospaced face.
    QFont mono(DraftPreviewFamily());
    // If the family is not installed, the hint steers Qt's font matching towards another
    // monospaced face, so that columns still line up.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(14);
    Lyrics->setFont(mono);

    EditorMenu = new QMenu(this);
    EditorMenu->setObjectName(QStringLiteral("EditorMenu"));
    InsertChordItem = NamedAction(EditorMenu, "InsertChordItem");
    SeparatorItem = EditorMenu->addSeparator();
    SeparatorItem->setObjectName(QStringLiteral("SeparatorItem"));
    // These six actions get the tags 1 to 6 below in this same order, Undo being 1 and Select all
    // 6. InsertChordItem gets no tag, so it has to be recognised in another way.
    UndoItem = NamedAction(EditorMenu, "UndoItem");
    CutItem = NamedAction(EditorMenu, "CutItem");
    CopyItem = NamedAction(EditorMenu, "CopyItem");
    PasteItem = NamedAction(EditorMenu, "PasteItem");
    DeleteItem = NamedAction(EditorMenu, "DeleteItem");
    SelectAllItem = NamedAction(EditorMenu, "SelectAllItem");
    // The tags of the edit commands, as the window dispatches on them.
    for (int tag = 1;
         QAction * item : {UndoItem, CutItem, CopyItem, PasteItem, DeleteItem, SelectAllItem})
        item->setData(tag++);
}

void TSongEditorPanel::Retranslate() {
    TitleLabel->setText(Tr("Название песни", "Song title"));
    AuthorsLabel->setText(Tr("Автор слов", "Lyricist"));
    ComposerLabel->setText(Tr("Композитор", "Composer"));
    SameAuthorCheck->setText(Tr("Один автор слов и музыки", "Same author for lyrics and music"));
    CompositionLabel->setText(
        Tr("Дата и место сочинения\n(необязательно)", "Date and place written\n(optional)"));
    // Setting the tooltip also sends ToolTipChange, and eventFilter copies the text into the
    // placeholder, so no separate call is needed here.
    CompositionEdit->setToolTip(
        Tr("Например: Харьков, октябрь 2026", "For example: Kharkiv, October 2026"));
    KeyLabel->setText(Tr("Тональность песни", "Song key"));
    NotationLabel->setText(Tr("Система обозначений", "Chord notation"));
    NotationLabel->setToolTip(Tr("При смене системы аккорды в тексте преобразуются",
                                 "Changing notation converts the chords in the text"));
    NotationCombo->setToolTip(NotationLabel->toolTip());
    CapoLabel->setText(Tr("Каподастр", "Capo"));
    FindCapoButton->setText(Tr("Подобрать каподастр", "Find a capo"));
    FindCapoButton->setToolTip(
        Tr("Перенести аккорды в простые аппликатуры и надеть каподастр так, чтобы песня "
           "звучала так же.",
           "Move the chords to easy shapes and put on a capo so that the song sounds the same."));
    // The current index is read before the call, while the old list is still there; inside,
    // clearing the list would lose it.
    ReplaceComboItems(*NotationCombo, Translated(kNotationItems), NotationCombo->currentIndex());
    DiagramPlacementLabel->setText(Tr("Аппликатуры аккордов", "Chord diagrams"));
    ReplaceComboItems(*DiagramPlacementCombo, Translated(kPlacementItems),
                      DiagramPlacementCombo->currentIndex());
    DiagramSizeLabel->setText(Tr("Ширина, мм:", "Width, mm:"));
    ShowBassCheck->setText(Tr("Указывать бас", "Show bass note"));
    ShowBassCheck->setToolTip(Tr("Указывать басовую ноту, если она отличается",
                                 "Show the bass note when it differs from the chord root"));
    ChooseDiagramsButton->setText(Tr("Выбрать варианты…", "Choose fingerings…"));
    ExportPNGButton->setText(Tr("Экспорт в PNG", "Export to PNG"));
    ExportPDFButton->setText(Tr("Экспорт в PDF", "Export to PDF"));
    LyricsLabel->setText(
        Tr("Текст: [Am] перед буквой или пробелом", "Lyrics: [Am] before a letter or space"));

    InsertChordItem->setText(
        Tr("Вставить аккорд в позицию курсора...", "Insert chord at cursor..."));
    TransposeUpButton->setToolTip(Tr("Транспонировать вверх", "Transpose up"));
    TransposeDownButton->setToolTip(Tr("Транспонировать вниз", "Transpose down"));
    UndoItem->setText(Tr("Отменить", "Undo"));
    CutItem->setText(Tr("Вырезать", "Cut"));
    CopyItem->setText(Tr("Копировать", "Copy"));
    PasteItem->setText(Tr("Вставить", "Paste"));
    DeleteItem->setText(Tr("Удалить", "Delete"));
    SelectAllItem->setText(Tr("Выделить всё", "Select all"));
    // Label widths depend on the language.
    LayoutControls();
}

// Rounds to the nearest pixel: at 120 ppi, 25 design pixels give (25 * 120 + 48) / 96 = 31.
int TSongEditorPanel::Scaled(int designPixels) const {
    return ScaledPixels(designPixels, FPpi);
}

// A ppi of zero or less falls back to 96, where design sizes stay unchanged. The value is kept in
// FPpi, so later resizes use it too.
void TSongEditorPanel::ArrangeAuthorsHead(int ppi) {
    FPpi = ppi > 0 ? ppi : 96;
    LayoutControls();
}

// Qt sends ToolTipChange after storing the new text, so toolTip() already returns it. The event is
// passed on rather than swallowed, and setting a placeholder changes no tooltip, so the filter
// does not set itself off again.
bool TSongEditorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CompositionEdit && event->type() == QEvent::ToolTipChange)
        CompositionEdit->setPlaceholderText(CompositionEdit->toolTip());
    return QWidget::eventFilter(watched, event);
}

void TSongEditorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

// Here y runs down the panel: each block is placed at y, then y grows by the block's height and
// the space below it. Children of AuthorsHead, AuthorsInputs and DiagramOptions are placed
// relative to those parents and start at 0, while direct children of the panel start at left and
// y. The clamps to 1 keep a very narrow or low panel from producing empty or negative sizes.
void TSongEditorPanel::LayoutControls() {
    const int margin = Scaled(kMargin);
    const int gap = Scaled(kGap);
    const int rowGap = Scaled(kRowGap);
    const int left = margin;
    const int width = std::max(1, this->width() - 2 * margin);
    int y = margin;

    TitleLabel->setGeometry(left, y, width, Scaled(kLabelHeight));
    y += Scaled(kLabelHeight);
    TitleEdit->setGeometry(left, y, width, Scaled(kEditHeight));
    y += Scaled(kEditHeight) + rowGap;

    // The heading row: lyricist on the left, composer on the right, the one-author option
    // between them, or on a line of its own when the row is narrow.
    const int h = Scaled(kLabelHeight);
    const int headWidth = width;
    AuthorsLabel->setGeometry(0, 0, Scaled(kHeadLabelWidth), h);
    ComposerLabel->setGeometry(std::max(0, headWidth - Scaled(kHeadLabelWidth)), 0,
                               Scaled(kHeadLabelWidth), h);
    int headHeight = h;
    if (headWidth < Scaled(kHeadTwoLinesBelow)) {
        SameAuthorCheck->setGeometry(0, h, headWidth, h);
        headHeight = 2 * h;
    } else {
        // The 104 is the label's 100 plus 4 of space, and 208 is the same for both sides: a row
        // 520 wide leaves 312 for the check box.
        SameAuthorCheck->setGeometry(Scaled(104), 0, headWidth - Scaled(208), h);
    }
    const int inputHeight = Scaled(kEditHeight);
    AuthorsRow->setGeometry(left, y, width, headHeight + inputHeight);
    AuthorsHead->setGeometry(0, 0, headWidth, headHeight);
    AuthorsInputs->setGeometry(0, headHeight, width, inputHeight);
    // Each field gives up half the gap and the composer gets the odd pixel: for width 401 and gap
    // 4 the fields are 198 and 199 wide, at 0 and 202.
    const int half = width / 2;
    AuthorsEdit->setGeometry(0, 0, half - gap / 2, inputHeight);
    ComposerEdit->setGeometry(half + gap / 2, 0, width - half - gap / 2, inputHeight);
    y += headHeight + inputHeight + rowGap;

    const int compositionHeight = Scaled(kCompositionHeight);
    const int labelWidth = std::min(Scaled(kCompositionLabelWidth), width / 2);
    CompositionLabel->setGeometry(left, y, labelWidth, compositionHeight);
    // The input is lower than its row and centred in it: at 96 dpi (30 - 25) / 2 moves it down by
    // 2 pixels.
    CompositionEdit->setGeometry(left + labelWidth + gap, y + (compositionHeight - inputHeight) / 2,
                                 std::max(1, width - labelWidth - gap), inputHeight);
    y += compositionHeight + rowGap;

    // Three columns: the key with its transpose buttons, the capo with its search, the
    // notation. The key and the capo take what their captions need (key names are short); the
    // notation, whose entries are long, takes the rest.
    const int capoComboWidth = Scaled(kCapoComboWidth);
    const int capoWidth = capoComboWidth + gap + FindCapoButton->sizeHint().width();
    // The capo column is fixed first, and the key may take at most half of what remains. At 96 dpi
    // with width 400 and a search button 140 wide, the capo needs 56 + 4 + 140 = 200 and shared is
    // 400 - 200 - 8 = 192. The key would like at least 56 + 50 + 4 = 110 but is held to 96, and
    // the notation gets the other 96, ending at 312 + 96 = 408, the right margin. The minimum of 2
    // leaves each side at least 1 pixel.
    const int shared = std::max(2, width - capoWidth - 2 * gap);
    const int keyColumn =
        std::min(shared / 2, std::max(KeyLabel->sizeHint().width(),
                                      Scaled(kCapoComboWidth) + 2 * inputHeight + gap));
    const int capoLeft = left + keyColumn + gap;
    const int rightLeft = capoLeft + capoWidth + gap;
    const int rightWidth = std::max(1, shared - keyColumn);
    KeyLabel->setGeometry(left, y, keyColumn, h);
    // The transpose buttons are square and sit at the key's right end.
    const int keyWidth = std::max(1, keyColumn - 2 * inputHeight - gap);
    KeyCombo->setGeometry(left, y + h, keyWidth, inputHeight);
    TransposeDownButton->setGeometry(left + keyWidth + gap, y + h, inputHeight, inputHeight);
    TransposeUpButton->setGeometry(left + keyWidth + gap + inputHeight, y + h, inputHeight,
                                   inputHeight);
    CapoLabel->setGeometry(capoLeft, y, capoWidth, h);
    CapoCombo->setGeometry(capoLeft, y + h, capoComboWidth, inputHeight);
    FindCapoButton->setGeometry(capoLeft + capoComboWidth + gap, y + h,
                                capoWidth - capoComboWidth - gap, inputHeight);
    NotationLabel->setGeometry(rightLeft, y, rightWidth, h);
    NotationCombo->setGeometry(rightLeft, y + h, rightWidth, inputHeight);
    y += Scaled(kKeyRowHeight) + rowGap;

    // The diagram options: heading and bass option, placement and width, then the buttons.
    DiagramOptions->setGeometry(left, y, width, Scaled(kDiagramOptionsHeight));
    // The check box gets at most half the row, so a long caption cannot push out the heading
    // beside it.
    const int bassWidth = std::min(width / 2, ShowBassCheck->sizeHint().width() + gap);
    DiagramPlacementLabel->setGeometry(0, 0, width - bassWidth - gap, h);
    ShowBassCheck->setGeometry(width - bassWidth, 0, bassWidth, h);
    const int sizeComboWidth = Scaled(60);
    const int sizeLabelWidth =
        DiagramSizeLabel->fontMetrics().horizontalAdvance(DiagramSizeLabel->text()) + gap;
    const int placementWidth = std::max(1, width - sizeComboWidth - sizeLabelWidth - 2 * gap);
    DiagramPlacementCombo->setGeometry(0, h, placementWidth, inputHeight);
    DiagramSizeLabel->setGeometry(placementWidth + gap, h, sizeLabelWidth, inputHeight);
    DiagramSizeCombo->setGeometry(width - sizeComboWidth, h, sizeComboWidth, inputHeight);
    // Buttons share the width in proportion to their captions, so none is clipped first.
    QPushButton* const buttons[] = {ChooseDiagramsButton, ExportPNGButton, ExportPDFButton};
    int wanted = 0;
    for (QPushButton* button : buttons)
        wanted += button->sizeHint().width();
    const int buttonTop = Scaled(kDiagramOptionsHeight - kButtonHeight - 2);
    const int available = width - 2 * gap;
    int x = 0;
    // Division rounds down, so the last button takes what is left and ends flush with the row.
    // With width 400 and hints of 150, 100 and 100, the first gets 392 * 150 / 350 = 168, the
    // second 112 at x = 172, and the last 400 - 288 = 112. The product is 64-bit to avoid
    // overflow, and the divisor is at least 1.
    for (int i = 0; i < 3; ++i) {
        const int w =
            i == 2 ? width - x
                   : int(qint64(available) * buttons[i]->sizeHint().width() / std::max(1, wanted));
        buttons[i]->setGeometry(x, buttonTop, w, Scaled(kButtonHeight));
        x += w + gap;
    }
    y += Scaled(kDiagramOptionsHeight) + rowGap;

    LyricsLabel->setGeometry(left, y, width, Scaled(kLyricsLabelHeight));
    y += Scaled(kLyricsLabelHeight);
    // The lyrics take all the height that is left, so any row made taller above shrinks them.
    Lyrics->setGeometry(left, y, width, std::max(1, height() - y - margin));
}
