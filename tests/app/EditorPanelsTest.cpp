/*
 * Checks the song and cover panels on their own, without a main window or a loaded songbook. The
 * tables pair object names with the expected Russian and English texts, and one test walks them
 * while it flips the language flag and calls Retranslate on both panels. The other tests compare
 * the fixed lists and the context menu, then resize the panels and check the computed geometry.
 * Widgets are reached by object name or public member, so renaming an object breaks the lookups
 * even if the window looks the same.
 */
#include "app/CoverEditorPanel.h"
#include "app/SongEditorPanel.h"
#include "language/AppLanguage.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The visible text of a labelled control or menu item, found by name.
QString CaptionOf(QWidget& root, const QString& name) {
    // findChild searches the whole subtree, so nested rows need no path. Check boxes and push
    // buttons both match QAbstractButton, and menu items are found as QAction objects, which are
    // not widgets and need a lookup of their own.
    if (auto* label = root.findChild<QLabel*>(name))
        return label->text();
    if (auto* button = root.findChild<QAbstractButton*>(name))
        return button->text();
    if (auto* action = root.findChild<QAction*>(name))
        return action->text();
    // ADD_FAILURE does not stop the test. The empty result then also fails the caller's
    // comparison, and the loop goes on to report the remaining names.
    ADD_FAILURE() << "no captioned control " << name.toStdString();
    return {};
}

// One expected caption: the object name and its UTF-8 text in either language.
struct TCaption {
    const char* Name;
    const char* Russian;
    const char* English;
};

// Texts are compared exactly, including the line break in CompositionLabel. Note the ellipses:
// ChooseDiagramsButton ends in the single character, InsertChordItem in three full stops.
const TCaption kSongCaptions[] = {
    {"TitleLabel", "Название песни", "Song title"},
    {"LyricsLabel", "Текст: [Am] перед буквой или пробелом",
     "Lyrics: [Am] before a letter or space"},
    {"AuthorsLabel", "Автор слов", "Lyricist"},
    {"ComposerLabel", "Композитор", "Composer"},
    {"SameAuthorCheck", "Один автор слов и музыки", "Same author for lyrics and music"},
    {"CompositionLabel", "Дата и место сочинения\n(необязательно)",
     "Date and place written\n(optional)"},
    {"KeyLabel", "Тональность песни", "Song key"},
    {"NotationLabel", "Система обозначений", "Chord notation"},
    {"CapoLabel", "Каподастр", "Capo"},
    {"FindCapoButton", "Подобрать каподастр", "Find a capo"},
    {"DiagramPlacementLabel", "Аппликатуры аккордов", "Chord diagrams"},
    {"ShowBassCheck", "Указывать бас", "Show bass note"},
    {"ChooseDiagramsButton", "Выбрать варианты…", "Choose fingerings…"},
    {"DiagramSizeLabel", "Ширина, мм:", "Width, mm:"},
    {"ExportPNGButton", "Экспорт в PNG", "Export to PNG"},
    {"ExportPDFButton", "Экспорт в PDF", "Export to PDF"},
    {"InsertChordItem", "Вставить аккорд в позицию курсора...", "Insert chord at cursor..."},
    {"UndoItem", "Отменить", "Undo"},
    {"CutItem", "Вырезать", "Cut"},
    {"CopyItem", "Копировать", "Copy"},
    {"PasteItem", "Вставить", "Paste"},
    {"DeleteItem", "Удалить", "Delete"},
    {"SelectAllItem", "Выделить всё", "Select all"},
};

// CoverImageName is a label whose text depends on the cover. No cover is loaded in this test, so
// the text for a missing image is expected.
const TCaption kCoverCaptions[] = {
    {"CoverTitleLabel", "Название песенника", "Songbook title"},
    {"CoverSubtitleLabel", "Подзаголовок", "Subtitle"},
    {"CoverCompilerLabel", "Составитель / автор (надпись целиком)",
     "Compiler / author (full caption)"},
    {"CoverPlaceLabel", "Город и год", "City and year"},
    {"CoverFontLabel", "Шрифт обложки", "Cover font"},
    {"CoverSizeLabel", "Размер названия", "Title size"},
    {"CoverAlignmentLabel", "Выравнивание надписей", "Text alignment"},
    {"CoverModeLabel", "Оформление обложки", "Cover layout"},
    {"CoverImageName", "Изображение не выбрано", "No image selected"},
    {"ChooseCoverImageButton", "Выбрать изображение…", "Choose image…"},
    {"RemoveCoverImageButton", "Удалить изображение", "Remove image"},
    {"CoverFitLabel", "Размещение изображения", "Image placement"},
    {"CoverWidthLabel", "Ширина иллюстрации, % страницы", "Illustration width, % of page"},
};

// The expected entries of one combo box, in index order. The number of entries is compared as
// well, so an added item needs a text in both lists.
struct TItems {
    const char* Name;
    std::vector<const char*> Russian;
    std::vector<const char*> English;
};

// The position of an entry carries its meaning, because the editor code selects by index: entry 3
// of DiagramPlacementCombo, for instance, is saved as "hidden". Reordering a list for display
// would change what is stored.
const TItems kTranslatedCombos[] = {
    {"NotationCombo",
     {"H / B: H = си, B = си-бемоль", "B / Bb: B = си, Bb = си-бемоль"},
     {"H / B: H = B natural, B = B flat", "B / Bb: B = B natural, Bb = B flat"}},
    {"DiagramPlacementCombo",
     {"Слева от текста", "Справа от текста", "Снизу под текстом", "Не показывать"},
     {"Left of lyrics", "Right of lyrics", "Below lyrics", "Hidden"}},
    {"CoverModeCombo",
     {"Только текст", "Только изображение", "Изображение и текст", "Фон и текст"},
     {"Text only", "Image only", "Image and text", "Background and text"}},
    {"CoverFitCombo",
     {"Вписать целиком", "Заполнить с обрезкой"},
     {"Fit entire image", "Fill and crop"}},
    {"CoverAlignment",
     {"По левому краю", "По центру", "По правому краю"},
     {"Left", "Center", "Right"}},
};

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

QStringList Strings(const std::vector<const char*>& texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Checks the entries from begin up to, but not including, end. The name and language are added to
// a failure, since the loop would otherwise not tell which caption was wrong.
void ExpectCaptions(QWidget& root, const TCaption* begin, const TCaption* end, bool english) {
    for (const TCaption* c = begin; c != end; ++c)
        EXPECT_EQ(CaptionOf(root, c->Name), QString::fromUtf8(english ? c->English : c->Russian))
            << c->Name << (english ? " en" : " ru");
}

TEST(EditorPanels, CaptionsAndItemsInBothLanguagesKeepingSelections) {
    TLanguageScope russian(false);
    // One parent for both panels lets a single findChild root reach either of them, which requires
    // object names to be unique across the two. The parent also deletes the panels.
    QWidget host;
    auto* song = new TSongEditorPanel(&host);
    auto* cover = new TCoverEditorPanel(&host);
    // Non-default selections must survive every switch.
    const std::pair<const char*, int> selections[] = {{"NotationCombo", 1},
                                                      {"DiagramPlacementCombo", 3},
                                                      {"CoverModeCombo", 2},
                                                      {"CoverFitCombo", 1},
                                                      {"CoverAlignment", 0}};
    for (auto [name, index] : selections)
        host.findChild<QComboBox*>(name)->setCurrentIndex(index);

    // The first pass retranslates into the language already in use, the second changes it, and the
    // third proves that the way back restores the Russian texts.
    for (bool english : {false, true, false}) {
        // The flag has to be set before the calls below, which choose their texts by it.
        UseEnglish = english;
        song->Retranslate();
        cover->Retranslate();
        ExpectCaptions(host, std::begin(kSongCaptions), std::end(kSongCaptions), english);
        ExpectCaptions(host, std::begin(kCoverCaptions), std::end(kCoverCaptions), english);
        for (const TItems& combo : kTranslatedCombos)
            EXPECT_EQ(Items(*host.findChild<QComboBox*>(combo.Name)),
                      Strings(english ? combo.English : combo.Russian))
                << combo.Name;
        // Clearing and refilling a combo box loses its current index in Qt, so retranslation must
        // either rename items in place or restore the choice. For DiagramPlacementCombo the index
        // must still be 3, not 0.
        for (auto [name, index] : selections)
            EXPECT_EQ(host.findChild<QComboBox*>(name)->currentIndex(), index) << name;
        EXPECT_EQ(host.findChild<QWidget*>("CompositionEdit")->toolTip(),
                  english ? "For example: Kharkiv, October 2026"
                          : QString::fromUtf8("Например: Харьков, октябрь 2026"));
        EXPECT_EQ(host.findChild<QWidget*>("NotationLabel")->toolTip(),
                  english ? "Changing notation converts the chords in the text"
                          : QString::fromUtf8("При смене системы аккорды в тексте преобразуются"));
        EXPECT_EQ(host.findChild<QWidget*>("ShowBassCheck")->toolTip(),
                  english ? "Show the bass note when it differs from the chord root"
                          : QString::fromUtf8("Указывать басовую ноту, если она отличается"));
        EXPECT_EQ(host.findChild<QWidget*>("CoverModeLabel")->toolTip(),
                  english ? "Drop a PNG, JPEG or BMP into the cover settings area."
                          : QString::fromUtf8(
                                "Можно перетащить PNG, JPEG или BMP в область настроек обложки."));
    }
}

TEST(EditorPanels, FixedListsAndMenuOrder) {
    TLanguageScope english(true);
    TSongEditorPanel song;
    TCoverEditorPanel cover;
    // With 24 entries the valid key indexes are 0 to 23. A new panel starts on Am before any song
    // is loaded.
    EXPECT_EQ(Items(*song.KeyCombo).size(), 24);
    EXPECT_EQ(song.KeyCombo->currentText(), "Am");
    // These lists also limit what a stored item can hold: a width of 14 can be selected, while 17
    // has no entry. Changing an entry therefore affects how existing songbooks load. The same goes
    // for the cover sizes and widths below.
    EXPECT_EQ(Items(*song.DiagramSizeCombo),
              (QStringList{"14", "16", "18", "20", "22", "25", "30"}));
    EXPECT_EQ(Items(*cover.CoverSize),
              (QStringList{"24", "28", "32", "36", "40", "48", "60", "72"}));
    EXPECT_EQ(Items(*cover.CoverWidthCombo),
              (QStringList{"20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    EXPECT_EQ(cover.CoverFont->currentText(), "Segoe UI");
    // Without wrapping, a long lyric line scrolls sideways and stays one line on screen.
    EXPECT_EQ(song.Lyrics->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Joins each action's object name with its data value, so one comparison covers the order, the
    // separator and the command numbers. Insert and the separator have no data, which reads as an
    // empty string; the editing commands carry 1 to 6.
    QStringList menu;
    for (QAction* action : song.EditorMenu->actions())
        menu << action->objectName() + ":" + action->data().toString();
    EXPECT_EQ(menu, (QStringList{"InsertChordItem:", "SeparatorItem:", "UndoItem:1", "CutItem:2",
                                 "CopyItem:3", "PasteItem:4", "DeleteItem:5", "SelectAllItem:6"}));
}

// The heading row holds the authors label, the check box and the composer label. It stays on one
// line down to 520 design pixels: a panel 536 wide less two margins of 8 gives exactly 520, and
// 535 wraps. At 144 ppi the limit is 780, so 804 less two margins of 12 still fits and 803 does
// not.
TEST(EditorPanels, AuthorsHeadingRowWrapsWhenNarrow) {
    struct TCase {
        int PanelWidth;
        int Ppi;
        bool TwoLines;
    };
    // The editor keeps 8 design pixels of margin on each side of the row.
    const TCase cases[] = {
        {536, 96, false}, {535, 96, true}, {300, 96, true}, {804, 144, false}, {803, 144, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.PanelWidth);
        TSongEditorPanel song;
        song.resize(c.PanelWidth, 700);
        // The resolution is passed in, so the test does not depend on the screen it runs on. The
        // call must follow the resize, because the row width is taken from the panel.
        song.ArrangeAuthorsHead(c.Ppi);
        // Scales design pixels from 96 ppi and rounds to nearest, 48 being half of 96. At 144 ppi,
        // 25 gives (3600 + 48) / 96 = 38. Sums must add scaled parts as the panel does, since
        // rounding a total could differ by a pixel.
        const auto scaled = [&](int px) { return (px * c.Ppi + 48) / 96; };
        const int w = song.AuthorsHead->width();
        const int h = scaled(22);
        EXPECT_EQ(w, c.PanelWidth - 2 * scaled(8));
        EXPECT_EQ(song.AuthorsLabel->geometry(), QRect(0, 0, scaled(100), h));
        // The composer label sits at the right edge; the maximum keeps it from starting left of
        // the row when the row is narrower than the label.
        EXPECT_EQ(song.ComposerLabel->geometry(),
                  QRect(std::max(0, w - scaled(100)), 0, scaled(100), h));
        if (c.TwoLines) {
            // When wrapped, the check box gets the full width of a second line. For the 300 pixel
            // panel that is x 0, y 22, width 284, and the heading becomes 44 high.
            EXPECT_EQ(song.SameAuthorCheck->geometry(), QRect(0, h, w, h));
            EXPECT_EQ(song.AuthorsHead->height(), 2 * h);
        } else {
            // On one line the check box fills the space between the labels with a gap of 4 on each
            // side. With a row of 520 it runs from 104 for 312 pixels and ends at 416, and the
            // composer label starts at 420.
            EXPECT_EQ(song.SameAuthorCheck->geometry(), QRect(scaled(104), 0, w - scaled(208), h));
            EXPECT_EQ(song.AuthorsHead->height(), h);
        }
        // Below the heading comes one line of inputs, 25 design pixels high, so the whole row must
        // grow together with a wrapped heading.
        EXPECT_EQ(song.AuthorsRow->height(), song.AuthorsHead->height() + scaled(25));
        // The two inputs share the row with a gap between them, and nothing overlaps below.
        EXPECT_LT(song.AuthorsEdit->geometry().right(), song.ComposerEdit->geometry().left());
        EXPECT_GE(song.CompositionLabel->y(), song.AuthorsRow->geometry().bottom());
        EXPECT_GT(song.Lyrics->height(), 0);
    }
}

TEST(EditorPanels, CoverRowsFlowAroundHiddenImageOptions) {
    TCoverEditorPanel cover;
    cover.resize(400, 800);
    cover.SetPpi(96);
    // With both optional rows hidden the image block is 99 pixels high at 96 ppi; each row shown
    // adds 47.
    EXPECT_EQ(cover.CoverImageOptions->height(), 99);
    const int titleTop = cover.CoverTitleLabel->y();
    // The panel itself is never shown, so isVisible stays false for this row even after show. The
    // layout has to go by the row's own hidden state, and LayoutFields is called again to apply
    // the change.
    cover.CoverFitRow->show();
    cover.LayoutFields();
    EXPECT_EQ(cover.CoverImageOptions->height(), 99 + 47);
    cover.CoverWidthRow->show();
    cover.LayoutFields();
    EXPECT_EQ(cover.CoverImageOptions->height(), 99 + 2 * 47);
    // The width row comes below the fit row, at 99 + 47 = 146. The title label, whose position was
    // noted before either row appeared, must have moved down by 94.
    EXPECT_EQ(cover.CoverWidthRow->y(), 99 + 47);
    EXPECT_EQ(cover.CoverTitleLabel->y(), titleTop + 2 * 47);
    EXPECT_GE(cover.CoverFieldsContent->height(), cover.CoverAlignment->geometry().bottom());
    EXPECT_EQ(cover.CoverTitle->width(), 400 - 2 * 8) << "no scroll bar while the rows fit";

    // Rows taller than the area leave room for the vertical scroll bar, never a horizontal one.
    cover.resize(400, 300);
    cover.LayoutFields();
    EXPECT_EQ(cover.CoverTitle->width(),
              400 - 2 * 8 - cover.CoverFields->verticalScrollBar()->sizeHint().width());
    EXPECT_LE(cover.CoverFieldsContent->width(), 400);
}

} // namespace
