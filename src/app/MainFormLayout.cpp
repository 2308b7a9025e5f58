// The static layout of the main window: the contents panel, the editor host and the preview host
// beside a splitter, the footer; the toolbar's flow layout and the text margins. Geometry is set
// here and nowhere else; sizes are design pixels at 96 dpi.
#include "app/MainForm.h"

#include "app/DraftPreviewEdit.h"
#include "widgets/BookListWidget.h"
#include "widgets/SplitButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStylePainter>
#include <QTextEdit>

namespace {

// The design client area is 1394 wide: 220 for the contents panel, 550 for the editor, 6 for the
// splitter handle, which leaves 618 for the preview. All these values are design pixels and go
// through Scaled() before they reach a widget.
constexpr int kDesignClientWidth = 1394;
constexpr int kDesignClientHeight = 723;
constexpr int kMinWidth = 1150;
constexpr int kMinHeight = 480;
constexpr int kLibraryWidth = 220;
constexpr int kEditorWidth = 550;
constexpr int kEditorMinWidth = 360;
constexpr int kSongEditorMinWidth = 260;
constexpr int kSplitterWidth = 6;
constexpr int kPreviewMinWidth = 260;
constexpr int kFooterHeight = 26;
constexpr int kMakerWidth = 420;

/// A check box whose caption wraps onto further lines within its width, as the contents panel's
/// narrow column needs; the whole area toggles it.
class TWrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The style draws the indicator from an option whose text has been emptied, then the caption
    // is drawn separately with word wrap. With the text left in the option the caption would be
    // painted twice, once by the style and once here. The text rectangle starts after the
    // indicator and its spacing, so wrapped lines align under the first one.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_CheckBox, option);
        const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        style()->drawItemText(&painter, rect().adjusted(indent, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, palette(),
                              isEnabled(), caption, QPalette::WindowText);
    }
    // Qt asks this for each mouse press, so a click on the second caption line, or on the blank
    // space beside a short caption, counts as a click on the box.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

/// A push button with its objectName and Russian caption (the language switch translates it).
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    // The caption is decoded as UTF-8 because it holds Cyrillic, while the object name has to stay
    // within Latin-1. The parent owns the button and deletes it.
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

/// A split button (a drop-down arrow at its right end) with its objectName and Russian caption.
TSplitButton* NewSplitButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new TSplitButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

/// The widths of a row of buttons that share `total` pixels with `gap` between them: every
/// button at least its design width and wide enough for its caption in the window's font
/// (all captions keep one size), the last `flexible` buttons (the arrows) giving up room down to
/// `minFlexible` each when the captions need it.
QList<int> RowWidths(const QList<QPushButton*>& buttons, const QFontMetrics& metrics,
                     const QList<int>& design, int total, int gap, int padding, int flexible,
                     int minFlexible) {
    // The leading buttons are measured first and the flexible ones share what is left. With 204 in
    // total, gaps of 4 and fixed widths of 53 and 59, the room is 204 - 112 - 12 = 80, so two
    // arrows get 40 each. If the second caption needs 75, the room is 64 and the arrows shrink to
    // 32.
    QList<int> widths;
    int fixed = 0;
    const int fixedCount = int(buttons.size()) - flexible;
    for (int i = 0; i < fixedCount; ++i) {
        // The text is measured with the metrics passed in, not with the button's own font, so the
        // caller must give the buttons that same font or captions may be cut off.
        const int needed = metrics.horizontalAdvance(buttons[i]->text()) + 2 * padding;
        widths << qMax(design[i], needed);
        fixed += widths.back();
    }
    // The gaps lie between buttons, hence one fewer than there are buttons. The bounds below keep
    // an arrow from growing past its design width when captions are short, and from going under
    // the minimum when they are long, even if the row then exceeds the total.
    const int room = total - fixed - gap * int(buttons.size() - 1);
    for (int i = fixedCount; i < buttons.size(); ++i)
        widths << qBound(minFlexible, room / qMax(1, flexible), design[i]);
    return widths;
}

} // namespace

// Every size in this layout passes through here. A logical dpi of zero counts as 96, which leaves
// the design size unchanged.
int TSongbookForm::Scaled(int designPixels) const {
    // Qt already scales logical pixels for the screen; a logical dpi above 96 remains only when
    // that scaling is switched off, and then the design sizes grow here instead.
    const int ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Adding or subtracting 48, half of 96, rounds to the nearest pixel with halves going away
    // from zero. At 120 dpi, 6 gives (720 + 48) / 96 = 8 and -6 gives -8, while 13 gives 16. The
    // product is taken in 64 bits so that it cannot overflow an int.
    return int((qint64(designPixels) * ppi + (designPixels >= 0 ? 48 : -48)) / 96);
}

// Creates the widgets without placing them; positions come later from LayoutChanged, which does
// nothing until FCreated is set. The window font is set before any child exists because the
// builders copy a child's inherited font and alter it, as the bold contents label and the small
// footer label do.
void TSongbookForm::BuildUi() {
    setObjectName(QStringLiteral("SongbookForm"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(Scaled(13));
    setFont(font);
    setMinimumSize(Scaled(kMinWidth), Scaled(kMinHeight));
    resize(Scaled(kDesignClientWidth), Scaled(kDesignClientHeight));

    BuildLibraryPanel();

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(Scaled(kSplitterWidth));
    // Dragging the handle stops at each side's minimum width instead of folding that side away.
    Splitter->setChildrenCollapsible(false);

    EditorHost = new QWidget(Splitter);
    EditorHost->setObjectName(QStringLiteral("EditorHost"));
    EditorHost->setMinimumWidth(Scaled(kEditorMinWidth));
    // Dragging the splitter handle resizes the hosts while the window keeps its size, so the
    // window needs a filter on them to see that change.
    EditorHost->installEventFilter(this);

    BuildPreviewHost();
    // Both hosts already have the splitter as their parent; adding them explicitly fixes the
    // order, with the editor at index 0 and the preview at index 1. The stretch factors and sizes
    // below rely on those indexes.
    Splitter->addWidget(EditorHost);
    Splitter->addWidget(PreviewHost);
    // When the window is widened the extra width goes to the preview, and the editor keeps the
    // width it has.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({Scaled(kEditorWidth), Scaled(kDesignClientWidth - kLibraryWidth -
                                                     kEditorWidth - kSplitterWidth)});

    BuildFooter();
    BuildEditorPanels();
    // This minimum is lower than the host's 360, so the editor can be fitted to the host's
    // rectangle at the narrowest splitter position. Qt would refuse to make a widget smaller than
    // its own minimum.
    if (Editor)
        Editor->setMinimumWidth(Scaled(kSongEditorMinWidth));
}

// Only creates the controls; LayoutLibraryPanel gives them their places, so a control added here
// needs a line there too. Captions start in Russian whatever the interface language is, and the
// language switch replaces them.
void TSongbookForm::BuildLibraryPanel() {
    LibraryPanel = new QWidget(this);
    LibraryPanel->setObjectName(QStringLiteral("LibraryPanel"));
    LibraryPanel->installEventFilter(this);

    OpenButton = NewSplitButton(LibraryPanel, "OpenButton", "Открыть");
    OpenButton->setToolTip(QStringLiteral("Открыть песенник (Ctrl+O)"));
    RecentMenu = new QMenu(this);
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // Qt menus do not show the tooltips of their actions unless this is switched on.
    RecentMenu->setToolTipsVisible(true);
    OpenButton->SetDropMenu(RecentMenu);
    // The arrow takes the room the key took in the caption; the key is in the hint, as on every
    // other button of the panel.
    SaveButton = NewSplitButton(LibraryPanel, "SaveButton", "Сохранить");
    SaveButton->setToolTip(QStringLiteral("Сохранить песенник (Ctrl+S)"));
    SaveMenu = new QMenu(this);
    SaveMenu->setObjectName(QStringLiteral("SaveMenu"));
    SaveAsAction = SaveMenu->addAction(QStringLiteral("Сохранить как…"));
    SaveAsAction->setObjectName(QStringLiteral("SaveAsAction"));
    // Shown beside the item; the window's key handler does the work, as for Ctrl+S.
    SaveAsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // The widget context ties the shortcut to the menu itself having focus, so that elsewhere the
    // key press is left to the window.
    SaveAsAction->setShortcutContext(Qt::WidgetShortcut);
    SaveButton->SetDropMenu(SaveMenu);
    LibraryLabel = new QLabel(QStringLiteral("Состав песенника"), LibraryPanel);
    LibraryLabel->setObjectName(QStringLiteral("LibraryLabel"));
    // Only the weight is changed on the copy; family and pixel size are those inherited from the
    // window, which is why BuildUi sets its font first.
    QFont bold = LibraryLabel->font();
    bold.setBold(true);
    LibraryLabel->setFont(bold);
    NewBookButton = NewButton(LibraryPanel, "NewBookButton", "Новый песенник");
    NewBookButton->setToolTip(QStringLiteral("Новый песенник (Ctrl+N)"));
    AddSongButton = NewButton(LibraryPanel, "AddSongButton", "Добавить песню");
    AddSongButton->setToolTip(QStringLiteral("Добавить песню (Ctrl+Shift+N)"));
    ImportSongButton = NewButton(LibraryPanel, "ImportSongButton", "Добавить из файла…");
    CopySongButton = NewButton(LibraryPanel, "CopySongButton", "Копия");
    CopySongButton->setToolTip(QStringLiteral("Копировать песню"));
    DeleteSongButton = NewButton(LibraryPanel, "DeleteSongButton", "Удалить");
    DeleteSongButton->setToolTip(QStringLiteral("Удалить песню (Delete)"));
    UpSongButton = NewButton(LibraryPanel, "UpSongButton", "↑");
    UpSongButton->setToolTip(QStringLiteral("Переместить песню выше (Alt+↑)"));
    DownSongButton = NewButton(LibraryPanel, "DownSongButton", "↓");
    DownSongButton->setToolTip(QStringLiteral("Переместить песню ниже (Alt+↓)"));
    ExportBookPDFButton = NewButton(LibraryPanel, "ExportBookPDFButton", "Экспорт песенника в PDF");
    PreviewBookButton = NewButton(LibraryPanel, "PreviewBookButton", "Просмотр песенника");
    PreviewBookButton->setToolTip(QStringLiteral("Просмотр песенника (Ctrl+Shift+P)"));

    DuplexPrintCheck =
        new TWrappingCheckBox(QStringLiteral("Подготовить для двусторонней печати"), LibraryPanel);
    // Book options find their check boxes by object name through findChild, both to connect clicks
    // and to show stored values. An option whose name matches no box is skipped silently, so a box
    // must be renamed here and in the option table together.
    DuplexPrintCheck->setObjectName(QStringLiteral("DuplexPrintCheck"));
    DuplexPrintCheck->setToolTip(
        QStringLiteral("Пустой оборот обложки; первая песня начинается с нечётной страницы."));
    BookletPrintCheck =
        new TWrappingCheckBox(QStringLiteral("Брошюра на A4 (сложить пополам)"), LibraryPanel);
    BookletPrintCheck->setObjectName(QStringLiteral("BookletPrintCheck"));
    BookletPrintCheck->setToolTip(
        QStringLiteral("Две страницы A5 на листе A4: печать с двух сторон, переворот по короткому "
                       "краю."));
    AlphabeticalIndexCheck =
        new TWrappingCheckBox(QStringLiteral("Алфавитный указатель"), LibraryPanel);
    AlphabeticalIndexCheck->setObjectName(QStringLiteral("AlphabeticalIndexCheck"));
    AlphabeticalIndexCheck->setToolTip(
        QStringLiteral("Список названий и первых строк песен по алфавиту в конце песенника."));

    CompactLayoutCheck = new TWrappingCheckBox(QStringLiteral("Экономить бумагу"), LibraryPanel);
    CompactLayoutCheck->setObjectName(QStringLiteral("CompactLayoutCheck"));
    CompactLayoutCheck->setToolTip(
        QStringLiteral("Песни идут подряд, без начала каждой с новой страницы; диаграммы не "
                       "выносятся на отдельные страницы."));

    SpreadLayoutCheck = new TWrappingCheckBox(QStringLiteral("Песня на развороте"), LibraryPanel);
    SpreadLayoutCheck->setObjectName(QStringLiteral("SpreadLayoutCheck"));
    SpreadLayoutCheck->setToolTip(
        QStringLiteral("Песня, которой нужно две страницы, начинается на левой странице "
                       "разворота; песня чуть длиннее страницы немного уменьшается, чтобы "
                       "уместиться."));
    StyledSectionsCheck =
        new TWrappingCheckBox(QStringLiteral("Выделять припевы и пометки"), LibraryPanel);
    StyledSectionsCheck->setObjectName(QStringLiteral("StyledSectionsCheck"));
    StyledSectionsCheck->setToolTip(QStringLiteral(
        "Названия частей жирным, пометки курсивом, припев с отступом и чертой слева."));
    LyricsOnlyCheck =
        new TWrappingCheckBox(QStringLiteral("Только текст, без аккордов"), LibraryPanel);
    LyricsOnlyCheck->setObjectName(QStringLiteral("LyricsOnlyCheck"));
    LyricsOnlyCheck->setToolTip(
        QStringLiteral("Песенник для поющих: без аккордов, диаграмм и табулатур."));

    // Qt's default Tab order follows creation order, so building the row here puts the instrument
    // between the last check box and the song filter, as it stands on the panel.
    BuildInstrumentRow(LibraryPanel);

    SongFilterEdit = new QLineEdit(LibraryPanel);
    SongFilterEdit->setObjectName(QStringLiteral("SongFilterEdit"));
    SongFilterEdit->setPlaceholderText(QStringLiteral("Найти песню"));
    SongFilterEdit->setToolTip(
        QStringLiteral("Название, автор или строка из текста песни (Ctrl+F); Esc — очистить"));
    SongFilterEdit->setClearButtonEnabled(true);

    // Songs are put in order by dragging their lines; the window moves them in the book.
    BookList = new TBookListWidget(LibraryPanel);
    BookList->setObjectName(QStringLiteral("BookList"));
    // Lets the list measure one line and use its size for all. This holds because FillBookList
    // gives every line, the cover included, the same size hint; a line of another height would be
    // laid out wrongly.
    BookList->setUniformItemSizes(true);
}

// Builds the toolbar and, below it, three views: the text draft, the cover preview and the diagram
// strip. The last two start hidden, so the draft is what shows at first.
void TSongbookForm::BuildPreviewHost() {
    PreviewHost = new QWidget(Splitter);
    PreviewHost->setObjectName(QStringLiteral("PreviewHost"));
    PreviewHost->setMinimumWidth(Scaled(kPreviewMinWidth));
    PreviewHost->installEventFilter(this);

    Toolbar = new QWidget(PreviewHost);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    PreviewButton = NewButton(Toolbar, "PreviewButton", "Обновить предпросмотр (F5)");
    ChordLibraryButton = NewButton(Toolbar, "ChordLibraryButton", "База аккордов…");
    ChordLibraryButton->setToolTip(QStringLiteral("Посмотреть все аппликатуры всех аккордов"));
    // The two radio buttons get a parent of their own because Qt makes sibling radio buttons
    // exclude each other. It also lets the toolbar layout move the pair as one control.
    LanguagePanel = new QWidget(Toolbar);
    LanguagePanel->setObjectName(QStringLiteral("LanguagePanel"));
    RussianRadio = new QRadioButton(QStringLiteral("Русский"), LanguagePanel);
    RussianRadio->setObjectName(QStringLiteral("RussianRadio"));
    EnglishRadio = new QRadioButton(QStringLiteral("English"), LanguagePanel);
    EnglishRadio->setObjectName(QStringLiteral("EnglishRadio"));
    SiteLabel = new QLabel(Toolbar);
    SiteLabel->setObjectName(QStringLiteral("SiteLabel"));
    SiteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SiteLabel->setCursor(Qt::PointingHandCursor);
    SiteLabel->setToolTip(QStringLiteral("Официальный сайт Cantiloom"));

    Preview = new TDraftPreviewEdit(PreviewHost);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setReadOnly(true);
    // Long draft lines are scrolled sideways rather than broken. With both scroll bars permanently
    // shown, the visible text area keeps its size when the text grows or shrinks.
    Preview->setLineWrapMode(QTextEdit::NoWrap);
    Preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Preview->setContextMenuPolicy(Qt::NoContextMenu);
    // A monospaced font keeps characters in the same column aligned from one line to the next.
    QFont mono(QStringLiteral("Consolas"));
    mono.setPixelSize(Scaled(16));
    Preview->setFont(mono);

    CoverPreviewScroll = new QScrollArea(PreviewHost);
    CoverPreviewScroll->setObjectName(QStringLiteral("CoverPreviewScroll"));
    CoverPreviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CoverPreviewScroll->hide();

    DiagramScroll = new QScrollArea(PreviewHost);
    DiagramScroll->setObjectName(QStringLiteral("DiagramScroll"));
    DiagramScroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    DiagramScroll->hide();
}

// Creates the status text on the left and the program's name and version on the right;
// LayoutChanged divides the width between them.
void TSongbookForm::BuildFooter() {
    FooterPanel = new QFrame(this);
    FooterPanel->setObjectName(QStringLiteral("FooterPanel"));
    FooterPanel->setFrameShape(QFrame::NoFrame);
    Status = new QLabel(FooterPanel);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MakerLabel = new QLabel(FooterPanel);
    MakerLabel->setObjectName(QStringLiteral("MakerLabel"));
    MakerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = MakerLabel->font();
    small.setPixelSize(Scaled(11));
    MakerLabel->setFont(small);
    MakerLabel->setStyleSheet(QStringLiteral("color: grey;"));
    // The version is joined to the name by the compiler, so the macro must expand to a plain
    // string literal.
    MakerLabel->setText(QStringLiteral("Cantiloom " CANTILOOM_VERSION));
}

// The space under the toolbar, in the preview host's own coordinates. It reads the toolbar's
// current height, so ArrangeToolbar must have run for the current width first. The height is held
// at zero when the toolbar is taller than the host.
QRect TSongbookForm::PreviewArea() const {
    const int top = Toolbar->height();
    return QRect(0, top, PreviewHost->width(), qMax(0, PreviewHost->height() - top));
}

// Coordinates are design pixels in a panel 220 wide: margins of 8 leave a column of 204. The first
// row fills it exactly, as 84 + 4 + 116 = 204. There is no layout manager, so inserting a row
// means moving every later one and the top of the list.
void TSongbookForm::LayoutLibraryPanel() {
    const auto place = [this](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(Scaled(x), Scaled(y), Scaled(width), Scaled(height));
    };
    place(OpenButton, 8, 8, 84, 32);
    place(SaveButton, 96, 8, 116, 32);
    place(LibraryLabel, 8, 48, 204, 20);
    place(NewBookButton, 8, 68, 204, 28);
    place(AddSongButton, 8, 98, 204, 28);
    place(ImportSongButton, 8, 128, 204, 28);
    // The song row keeps every caption at the panel's font size: a caption longer than its
    // design width widens its button, and the arrow buttons give up the room.
    const QList<QPushButton*> row = {CopySongButton, DeleteSongButton, UpSongButton,
                                     DownSongButton};
    // Widths are already scaled here, unlike the values given to place(). The last two buttons are
    // the flexible ones and may shrink from 40 to 26 design pixels. Since LanguageClick calls
    // LayoutChanged, the row is measured again for the translated captions.
    const QList<int> widths = RowWidths(row, LibraryPanel->fontMetrics(),
                                        {Scaled(53), Scaled(59), Scaled(40), Scaled(40)},
                                        Scaled(204), Scaled(4), Scaled(6), 2, Scaled(26));
    int x = Scaled(8);
    for (int i = 0; i < row.size(); ++i) {
        // The same font whose metrics were just used for the widths, so the measured captions
        // match the drawn ones.
        row[i]->setFont(LibraryPanel->font());
        row[i]->setGeometry(x, Scaled(158), widths[i], Scaled(28));
        // Each button starts where the previous one really ended, because a widened caption shifts
        // all that follow it.
        x += widths[i] + Scaled(4);
    }
    place(ExportBookPDFButton, 8, 188, 204, 28);
    place(PreviewBookButton, 8, 220, 204, 28);
    place(DuplexPrintCheck, 8, 252, 204, 36);
    place(BookletPrintCheck, 8, 288, 204, 36);
    place(AlphabeticalIndexCheck, 8, 324, 204, 36);
    place(CompactLayoutCheck, 8, 360, 204, 36);
    place(SpreadLayoutCheck, 8, 396, 204, 36);
    place(StyledSectionsCheck, 8, 432, 204, 36);
    place(LyricsOnlyCheck, 8, 468, 204, 36);
    // The drop-down has the panel's width to itself: "Семиструнная гитара" is read whole.
    place(InstrumentLabel, 8, 504, 204, 18);
    place(InstrumentCombo, 8, 522, 204, 24);
    place(SongFilterEdit, 8, 552, 204, 24);
    // The list takes all the height that remains. In a design-size window the panel is 723 - 26 =
    // 697 high, which leaves 697 - 580 - 8 = 109 for the list.
    const int listTop = Scaled(580);
    BookList->setGeometry(Scaled(8), listTop, Scaled(204),
                          qMax(0, LibraryPanel->height() - listTop - Scaled(8)));
}

// The toolbar comes first because its height, which grows when controls wrap onto another row,
// decides where the preview area begins. The draft and the cover preview are given the same
// rectangle.
void TSongbookForm::LayoutPreviewHost() {
    ArrangeToolbar();
    const QRect area = PreviewArea();
    Preview->setGeometry(area);
    CoverPreviewScroll->setGeometry(area);
    LayoutDiagramStrip();
    LayoutCoverPreview();
}

// Places everything from the window's current size, working from the outside in: the panel,
// splitter and footer get their geometry before the steps that read the sizes of the widgets
// inside them. It can be called repeatedly, and must be called again when caption lengths change.
void TSongbookForm::LayoutChanged() {
    if (!FCreated)
        return;
    const int footer = Scaled(kFooterHeight);
    const int body = qMax(0, height() - footer);
    const int library = Scaled(kLibraryWidth);
    LibraryPanel->setGeometry(0, 0, library, body);
    Splitter->setGeometry(library, 0, qMax(0, width() - library), body);
    FooterPanel->setGeometry(0, body, width(), footer);
    const int gap = Scaled(8);
    // The right label takes at most half of the window, and the status text gets the rest less
    // three gaps: left, middle and right. At a width of 1394 the label starts at 966 and the
    // status runs from 8 to 958.
    const int maker = qMin(Scaled(kMakerWidth), width() / 2);
    MakerLabel->setGeometry(width() - gap - maker, 0, maker, footer);
    Status->setGeometry(gap, 0, qMax(0, width() - 3 * gap - maker), footer);

    LayoutLibraryPanel();
    // The song editor and the cover editor both fill the whole host, so they lie on top of each
    // other; either pointer may still be null.
    if (Editor)
        Editor->setGeometry(EditorHost->rect());
    if (CoverEditor)
        CoverEditor->setGeometry(EditorHost->rect());
    LayoutPreviewHost();
    ApplyTextMargins();
}

// Lays the controls out from left to right, starting a new row when one does not fit, then sets
// the toolbar's height from the last row used.
void TSongbookForm::ArrangeToolbar() {
    if (!FCreated)
        return;
    const int gap = Scaled(6);
    const int rowHeight = Scaled(32);
    const int width = PreviewHost->width();
    int x = gap;
    int y = gap;
    const auto place = [&](QWidget* control, int design) {
        const int w = qMin(Scaled(design), qMax(1, width - 2 * gap));
        // The test on x keeps a control that is first in its row from wrapping again and leaving
        // an empty row. At a host width of 618 the language panel ends at 529, the site label
        // would need 535 + 170 + 6 = 711, and so it moves to a second row at y = 44.
        if (x > gap && x + w + gap > width) {
            x = gap;
            y += rowHeight + gap;
        }
        control->setGeometry(x, y, w, rowHeight);
        x += w + gap;
    };
    place(PreviewButton, 210);
    place(ChordLibraryButton, 125);
    place(LanguagePanel, 176);
    place(SiteLabel, 170);

    // The site label is pushed to the right edge of whichever row it landed on. If the language
    // panel shares that row it follows, but not left of its flow position: at a width of 800 the
    // label goes to 624 and the panel from 353 to 442.
    SiteLabel->move(qMax(gap, width - gap - SiteLabel->width()), SiteLabel->y());
    if (LanguagePanel->y() == SiteLabel->y())
        LanguagePanel->move(qMax(LanguagePanel->x(), SiteLabel->x() - gap - LanguagePanel->width()),
                            LanguagePanel->y());
    // The last row's top plus its height and a gap: 38 + 6 = 44 for one row, 44 + 32 + 6 = 82 for
    // two.
    Toolbar->setGeometry(0, 0, width, y + rowHeight + gap);
    // These positions are relative to the language panel and must fit its design width: 94 + 82 =
    // 176, the width passed to place().
    RussianRadio->setGeometry(0, 0, Scaled(90), rowHeight);
    EnglishRadio->setGeometry(Scaled(94), 0, Scaled(82), rowHeight);

    ArrangeEditorHeading();
}

// Gives the lyrics field and the draft preview the same inner margin. The margin belongs to the
// text document, not to the widget, so a widget given a new document needs this call again.
void TSongbookForm::ApplyTextMargins() {
    const int margin = qMax(6, Scaled(10));
    // The lyrics field belongs to the editor panel; it is found by name so that the panel may
    // choose its own edit class.
    if (auto* lyrics = findChild<QPlainTextEdit*>(QStringLiteral("Lyrics")))
        lyrics->document()->setDocumentMargin(margin);
    else if (auto* rich = findChild<QTextEdit*>(QStringLiteral("Lyrics")))
        rich->document()->setDocumentMargin(margin);
    if (Preview)
        Preview->document()->setDocumentMargin(margin);
}
