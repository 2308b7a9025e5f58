// The diagram strip of the main window: when it shows, its geometry, clicks that open the
// chooser, the hand-over of the chooser's result into the song, and wheel scrolling; and the
// whole flow from typed lyrics to a saved and reopened choice.
#include "app/MainForm.h"

#include "app/SongEditorPanel.h"
#include "chords/GuitarChords.h"
#include "diagrams/ChordDrawing.h"
#include "diagrams/DiagramStrip.h"
#include "diagrams/FingeringDialog.h"
#include "project/SongbookProject.h"

#include "support/ModalScopes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// At 96 dpi and 20 mm: diagrams 76 x 97 with gaps of 8.
constexpr int kGap = 8;
// The width follows from the millimetres: 20 * 96 / 25.4 is 75.6, rounded to 76. Songs with
// another diagramWidthMM need other numbers, so tests that use these constants keep to 20 mm.
constexpr int kW = 76;
constexpr int kH = 97;

// The first song covers three states of a chord: Am has no stored choice, C has one from the
// library, and Cxyz names a fingering that exists nowhere. The second song has no chords and so no
// strip.
const char* const kBook = R"({"format":"Cantiloom","version":4,"cover":{"title":"Book"},
    "songs":[{"title":"One","lyrics":"[Am]one [C]two [Cxyz]three","notation":"B/Bb",
              "diagramPlacement":"left","diagramWidthMM":20,
              "diagrams":{"C":"c-g-bass","Cxyz":"custom-gone"}},
             {"title":"Two","lyrics":"no chords","notation":"B/Bb"}]})";

// A main window working on a songbook file in its own temporary folder. The constructor writes the
// JSON and opens it; calling Open() again gives a new window that knows only what was saved to the
// file.
class TDiagramWindow {
public:
    explicit TDiagramWindow(const char* bookJson = kBook) {
        FPath = FDir.filePath("book.cbk");
        WriteBookFile(FPath, TJson::parse(bookJson));
        Open();
    }

    void Open() {
        // The new form is built before the assignment destroys the previous one. Editor and every
        // widget found earlier belong to the old form, so Editor is looked up again below and
        // callers must not keep other pointers across this call.
        Form = std::make_unique<TSongbookForm>();
        Form->resize(1400, 900);
        EXPECT_TRUE(Form->OpenStartupProject(FPath));
        Form->show(); // the layout follows the shown window's sizes
        Editor = Find<TSongEditorPanel>("Editor");
    }

    // Reports a missing widget by name but still returns null, because ASSERT cannot be used in a
    // function that returns a value.
    template <typename T> T* Find(const char* name) {
        T* widget = Form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void SelectRow(int row) {
        Find<QListWidget>("BookList")->setCurrentRow(row);
        // Row 0 is the cover, for which Current() is -1; song rows count from 1.
        ASSERT_EQ(Form->Current(), row - 1);
    }
    void Refresh() { QTest::keyClick(Form.get(), Qt::Key_F5); }
    QScrollArea* Strip() { return Find<QScrollArea>("DiagramScroll"); }
    QWidget* Paint() { return Find<QWidget>("DiagramPaint"); }

    // The strip as painted, one cell of it.
    QImage Cell(int index, const TStripGeometry& g) {
        // The whole strip is rendered, including what is scrolled out of view, and one cell is cut
        // out. The format must be the one Expected() uses, since comparing two QImage objects also
        // compares their formats.
        QImage image(Paint()->size(), QImage::Format_RGB888);
        Paint()->render(&image);
        return image.copy(StripCell(g, index));
    }

    // Members are destroyed in reverse order, so the form goes before the folder that holds its
    // file. Editor does not own the panel; the form does.
    QTemporaryDir FDir;
    QString FPath;
    std::unique_ptr<TSongbookForm> Form;
    TSongEditorPanel* Editor = nullptr;
};

// Draws the picture a cell should hold with the program's own drawing functions. A match therefore
// proves that the strip chose the right chord, variant and options, not that the drawing looks
// good. A new QImage has undefined pixels, hence the white fill.
QImage Expected(const QSize& size, const std::function<void(QPainter&, const QRect&)>& draw) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter canvas(&image);
    draw(canvas, QRect(QPoint(0, 0), size));
    return image;
}

TEST(MainFormDiagrams, StripShowsOnlyForASongWithChordsAndAPlacement) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    EXPECT_FALSE(window.Strip()->isVisibleTo(window.Form.get())) << "the cover";
    window.SelectRow(1);
    EXPECT_TRUE(window.Strip()->isVisibleTo(window.Form.get()));
    window.SelectRow(2);
    EXPECT_FALSE(window.Strip()->isVisibleTo(window.Form.get())) << "no chords";
    window.SelectRow(1);
    window.Editor->DiagramPlacementCombo->setCurrentIndex(3); // Hidden: refreshes at once
    EXPECT_FALSE(window.Strip()->isVisibleTo(window.Form.get()));
    EXPECT_TRUE(window.Form->ItemDirty());
}

TEST(MainFormDiagrams, SideAndBottomGeometry) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    window.SelectRow(1);
    auto* preview = window.Find<QTextEdit>("Preview");
    const QRect strip = window.Strip()->geometry();
    // 76 + 2 * 8 + 18 gives 110, the number the right-hand placement is compared with below.
    EXPECT_EQ(strip.width(), kW + 2 * kGap + 18);
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the first column
    // after it: the strip and the preview touch without gap or overlap.
    EXPECT_EQ(preview->geometry().left(), strip.right() + 1);
    // One gap on top, then three diagrams each followed by a gap: 8 + 3 * 105 = 323.
    EXPECT_EQ(window.Paint()->height(), kGap + 3 * (kH + kGap));

    window.Editor->DiagramPlacementCombo->setCurrentIndex(1); // right
    EXPECT_EQ(window.Strip()->geometry().width(), 110);
    EXPECT_EQ(preview->geometry().right() + 1, window.Strip()->geometry().left());

    window.Editor->DiagramPlacementCombo->setCurrentIndex(2); // below
    const QRect bottom = window.Strip()->geometry();
    EXPECT_EQ(bottom.width(), preview->geometry().width());
    // A single row needs a gap above and below: 97 + 16 = 113, the same as the painted height
    // checked at the end, so nothing is left to scroll vertically.
    EXPECT_EQ(bottom.height(), kH + 2 * kGap);
    EXPECT_EQ(preview->geometry().bottom() + 1, bottom.top());
    EXPECT_EQ(window.Paint()->height(), kGap + kH + kGap) << "three diagrams in one row";
}

TEST(MainFormDiagrams, ANewChordShowsAfterTheRefreshWithItsDefaultRecorded) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    window.SelectRow(1);
    const int before = window.Paint()->height();
    window.Editor->Lyrics->setPlainText("[Am]one [C]two [Cxyz]three [G]four");
    // Changing the lyrics alone must not touch the strip; it follows on the refresh, where one
    // more diagram adds 97 + 8 = 105.
    EXPECT_EQ(window.Paint()->height(), before);
    window.Refresh();
    EXPECT_EQ(window.Paint()->height(), before + kH + kGap);
    window.Find<QPushButton>("SaveButton")->click();
    const TJson song = BookSongs(LoadBook(window.FPath))[0];
    // The text is compared, so the order counts: stored choices come first, then the defaults
    // recorded for Am and G. The unknown "custom-gone" is kept and not replaced by a default.
    EXPECT_EQ(JsonText(song["diagrams"]),
              R"({"C":"c-g-bass","Cxyz":"custom-gone","Am":"am-open","G":"g-open"})");
}

TEST(MainFormDiagrams, PaintsChoicesAndMissingChords) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    window.SelectRow(1);
    window.Editor->ShowBassCheck->click(); // refreshes: C/G shows its bass
    const TStripGeometry g = StripGeometry(20, 96, "left", 0);
    const QSize cell(kW, kH);
    EXPECT_EQ(window.Cell(1, g), Expected(cell, [](QPainter& p, const QRect& r) {
                  // Variant 2 of C is the stored "c-g-bass". With the bass shown, the caption
                  // becomes "C/G" although the lyrics only say "C".
                  DrawChordDiagram(p, r, "C/G", BuiltInVariants("C")[2], false, true);
              }));
    EXPECT_EQ(window.Cell(2, g),
              Expected(cell, [](QPainter& p, const QRect& r) { DrawMissing(p, r, "Cxyz"); }));
}

TEST(MainFormDiagrams, AClickOpensTheChooserOnThatChord) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    window.SelectRow(1);
    QStringList opened;
    // The scope answers each modal dialog in place of a user: the callback notes the chord
    // selected in the chooser and closes it as rejected. A dialog without a current chord would be
    // noted as "?".
    TModalScope modal([&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("ChordList"));
        opened << (list && list->currentItem() ? list->currentItem()->text() : QString("?"));
        return int(QDialog::Rejected);
    });
    // The gap to the right of a diagram and below it still belongs to that diagram: x = 8 + 76 + 1
    // = 85 opens Am. The next rows start at y = 113 and 218, so 118 hits C and 223 hits Cxyz. The
    // strip ends at 323, so 328 hits nothing, and neither does the margin at (3, 3).
    const struct {
        QPoint Pos;
    } clicks[] = {{{kGap + 10, kGap + 10}},
                  {{kGap + kW + 1, kGap + 50}}, // in the gap right of the first diagram
                  {{kGap + 10, kGap + kH + kGap + 5}},
                  {{kGap + 10, kGap + 2 * (kH + kGap) + 5}},
                  {{kGap + 10, kGap + 3 * (kH + kGap) + 5}}, // below the last: nothing
                  {{3, 3}}};
    for (const auto& c : clicks)
        QTest::mouseClick(window.Paint(), Qt::LeftButton, {}, c.Pos);
    // A left click at this point would open Am, so the unchanged list shows that only the left
    // button counts.
    QTest::mouseClick(window.Paint(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(opened, QStringList({"Am", "Am", "C", "Cxyz — нет схемы"}));

    opened.clear();
    window.Find<QPushButton>("ChooseDiagramsButton")->click();
    EXPECT_EQ(opened, QStringList({"Am"}));
    EXPECT_FALSE(window.Form->ItemDirty()) << "a chooser closed without changes";

    // The library opens from the cover too.
    window.SelectRow(0);
    int library = 0;
    // This scope is nested inside the first one and is the one that has to answer, since the
    // counter must reach 1. The title is compared so that the song's own chooser would not be
    // counted.
    TModalScope libraryModal([&](QDialog& d) {
        library += d.windowTitle() == "Все аппликатуры встроенной базы";
        return int(QDialog::Rejected);
    });
    window.Find<QPushButton>("ChordLibraryButton")->click();
    EXPECT_EQ(library, 1);
}

TEST(MainFormDiagrams, EveryApplyReachesTheSong) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window;
    window.SelectRow(1);
    // Two cards are applied while the same dialog stays open, and it then ends as rejected. The
    // song must keep the second card all the same, because each Apply hands its choice over at
    // once.
    TModalScope modal([&](QDialog& d) {
        auto& chooser = dynamic_cast<TFingeringDialog&>(d);
        auto* cards = chooser.findChild<QWidget*>(QStringLiteral("CardsPaint"));
        auto* apply = chooser.findChild<QPushButton*>(QStringLiteral("OKButton"));
        // Cards are 200 pixels wide, so x = 300 falls on card 1 and x = 500 below on card 2.
        QTest::mouseClick(cards, Qt::LeftButton, {}, QPoint(300, 100)); // am-e-bass
        apply->click();
        EXPECT_TRUE(window.Form->ItemDirty());
        // The song in the book has no "Am" entry yet, so value() falls back to the empty string.
        // The choice is held by the editor until the song is saved.
        EXPECT_EQ(window.Form->Book()["songs"][0]["diagrams"].value("Am", ""), "")
            << "the stored book changes only on saving";
        QTest::mouseClick(cards, Qt::LeftButton, {}, QPoint(500, 100)); // e-minor-9
        apply->click();
        return int(QDialog::Rejected);
    });
    window.Find<QPushButton>("ChooseDiagramsButton")->click();
    const TStripGeometry g = StripGeometry(20, 96, "left", 0);
    EXPECT_EQ(window.Cell(0, g), Expected(QSize(kW, kH), [](QPainter& p, const QRect& r) {
                  DrawChordDiagram(p, r, "Am", BuiltInVariants("Am")[2], false, true);
              }));
}

TEST(MainFormDiagrams, DamagedCustomFingeringsShowAsMissing) {
    TLanguageScope russian(false); // the window takes the language from its settings
    // Each chord is damaged in another way. Cxyz has a fret of 99, frets given as text and barre
    // values far out of range; the fingering of E is a single object instead of a list; Am has a
    // list where the chosen id belongs, and list entries that are no fingerings. Loading must
    // survive all of it.
    TDiagramWindow window(R"({"format":"Cantiloom","version":4,"cover":{},
        "songs":[{"title":"Bad","diagramPlacement":"left","lyrics":"[Cxyz]a [Am]b [E]c",
                  "diagrams":{"Cxyz":"custom-1","Am":["not","a","string"],"E":"custom-2"},
                  "customDiagrams":{
                    "Cxyz":[{"id":"custom-1","frets":[1,2,3,4,5,99]},
                            {"id":"custom-3","frets":"x x x"},
                            {"id":"custom-4","frets":[0,0,0,0,0,0],"barreFret":1e300,
                             "barreFrom":-1,"barreTo":123456789012}],
                    "E":{"id":"custom-2","frets":[0,2,2,1,0,0]},
                    "Am":[true,null,{"id":7}]}}]})");
    window.SelectRow(1);
    ASSERT_TRUE(window.Strip()->isVisibleTo(window.Form.get()));
    const TStripGeometry g = StripGeometry(20, 96, "left", 0);
    const QSize cell(kW, kH);
    EXPECT_EQ(window.Cell(0, g),
              Expected(cell, [](QPainter& p, const QRect& r) { DrawMissing(p, r, "Cxyz"); }));
    // The frets of E are ordinary numbers, yet the chord shows as missing because its fingering is
    // not inside a list.
    EXPECT_EQ(window.Cell(2, g),
              Expected(cell, [](QPainter& p, const QRect& r) { DrawMissing(p, r, "E"); }));
    // The rest of the song keeps working: the chooser opens and offers Am's cards, the
    // library's and the generated ones.
    int cards = 0;
    TModalScope modal([&](QDialog& d) {
        cards = d.findChild<QWidget*>(QStringLiteral("CardsPaint"))->width() / 200;
        return int(QDialog::Rejected);
    });
    // y = 8 + 97 + 8 + 5 = 118 lies in the second cell, which is Am.
    QTest::mouseClick(window.Paint(), Qt::LeftButton, {}, QPoint(kGap + 5, kGap + kH + kGap + 5));
    // The painted width divided by 200 is the number of cards. It must equal the default variants
    // alone, so none of the damaged Am entries may add a card.
    EXPECT_EQ(cards, DefaultVariants(QStringLiteral("Am")).size());
}

// Sends a vertical wheel turn straight to the widget and returns whether it was accepted.
// sendEvent delivers at once, so the scroll bar can be read right after the call. The delta is an
// angle, 120 for one notch, and the pixel delta stays empty.
bool SendWheel(QWidget* target, QPoint local, int delta) {
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

TEST(MainFormDiagrams, WheelScrollsTheStripByWholeSteps) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window(R"({"format":"Cantiloom","version":4,"cover":{},
        "songs":[{"title":"Many","diagramPlacement":"right","diagramWidthMM":30,
                  "lyrics":"[Am][C][D][E][F][G][A][B][Dm][Em][Bm][Fm]"}]})");
    window.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Form.get()));
    window.SelectRow(1);
    QScrollBar* bar = window.Strip()->verticalScrollBar();
    // The furthest position reached below is 144, so this range makes sure that no step is cut off
    // at the end of the bar.
    ASSERT_GT(bar->maximum(), 200);
    // A point of the visible part, wherever the painted strip has been scrolled to.
    QWidget* viewport = window.Strip()->viewport();
    // Computed anew for each event, because scrolling moves the painted widget under the viewport
    // and a fixed point would drift out of the visible part.
    const auto inside = [&] { return window.Paint()->mapFrom(viewport, QPoint(20, 20)); };
    // Half a notch is kept until a second half completes it, and then the strip moves by 48. The
    // two notches of -240 add 96, giving 144, and one notch back gives 96.
    EXPECT_TRUE(SendWheel(window.Paint(), inside(), -60)); // consumed, nothing scrolls yet
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(SendWheel(window.Paint(), inside(), -60));
    EXPECT_EQ(bar->value(), 48);
    EXPECT_TRUE(SendWheel(window.Paint(), inside(), -240));
    EXPECT_EQ(bar->value(), 144);
    EXPECT_TRUE(SendWheel(window.Paint(), inside(), 120));
    EXPECT_EQ(bar->value(), 96);
}

TEST(MainFormDiagrams, TypedChordChosenSavedAndReopened) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TDiagramWindow window(R"({"format":"Cantiloom","version":4,"cover":{},
        "songs":[{"title":"New","notation":"B/Bb","diagramPlacement":"left"}]})");
    window.SelectRow(1);
    window.Editor->Lyrics->setFocus();
    // The song starts without lyrics. Typing alone shows no strip; it appears only after the
    // refresh.
    QTest::keyClicks(window.Editor->Lyrics, "[Dm]la la [Am]la");
    EXPECT_FALSE(window.Strip()->isVisibleTo(window.Form.get()));
    window.Refresh();
    ASSERT_TRUE(window.Strip()->isVisibleTo(window.Form.get()));

    {
        TScriptedMessageBoxes boxes;
        // Cancelling with a card selected but not applied raises a question, and Yes applies the
        // card before the chooser closes. The answer has to be ready before the dialog opens.
        boxes.Answer(TMsgResult::Yes); // apply the card on closing
        TModalScope modal([&](QDialog& d) {
            d.show();
            auto* list = d.findChild<QListWidget*>(QStringLiteral("ChordList"));
            EXPECT_EQ(list->currentItem()->text(), "Am");
            // x = 250 falls on the second card of 200 pixels, index 1, the variant the reopened
            // strip is compared with at the end.
            QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("CardsPaint")), Qt::LeftButton,
                              {}, QPoint(250, 50)); // am-e-bass
            d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            return d.result();
        });
        QTest::mouseClick(window.Paint(), Qt::LeftButton, {},
                          QPoint(kGap + 5, kGap + kH + kGap + 5));
    }
    window.Find<QPushButton>("SaveButton")->click();
    const TJson saved = BookSongs(LoadBook(window.FPath))[0];
    // Am has the card chosen by hand, while Dm was never touched and has its default recorded.
    EXPECT_EQ(JsonText(saved["diagrams"]), R"({"Dm":"dm-open","Am":"am-e-bass"})");

    // A new window reads the file again, so the picture below can come only from what was saved.
    window.Open();
    window.SelectRow(1);
    const TStripGeometry g = StripGeometry(20, 96, "left", 0);
    EXPECT_EQ(window.Cell(1, g), Expected(QSize(kW, kH), [](QPainter& p, const QRect& r) {
                  DrawChordDiagram(p, r, "Am", BuiltInVariants("Am")[1], false, true);
              }));
}

} // namespace
