// The strip's geometry, hit-testing, default choices and painting, independent of the window.
#include "diagrams/DiagramStrip.h"

#include "diagrams/ChordDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The width is given in millimetres: 20 mm at 96 dpi is 20 * 96 / 25.4 = 75.6, so 76 pixels. With
// the gap of 8 a cell repeats every 84 pixels across and every 105 down, the steps used in the
// expectations below.
TEST(DiagramStripTest, GeometryAt96Dpi) {
    const TStripGeometry side = StripGeometry(20, 96, "left", 0);
    EXPECT_EQ(side.Gap, 8);
    EXPECT_EQ(side.Width, 76);
    EXPECT_EQ(side.Height, 97);
    EXPECT_EQ(side.Columns, 1);
    // A gap on both sides of the diagram plus the 18 passed in: 8 + 76 + 8 + 18 = 110.
    EXPECT_EQ(SideStripWidth(side, 18), 110);
    // Side strips stay at one column, however much width is offered.
    EXPECT_EQ(StripGeometry(20, 96, "right", 5000).Columns, 1);

    const TStripGeometry bottom = StripGeometry(20, 96, "bottom", 618);
    // Seven columns end at 8 + 7 * 84 = 596, within 618; an eighth would need 680. At least one
    // column remains even when 50 pixels cannot hold a diagram.
    EXPECT_EQ(bottom.Columns, 7);
    EXPECT_EQ(StripGeometry(20, 96, "bottom", 50).Columns, 1);
    // Index 8 with seven columns is the second cell of the second row. Eight diagrams likewise
    // need two rows, which gives the height 8 + 2 * 105.
    EXPECT_EQ(StripCell(bottom, 8), QRect(8 + 84, 8 + 105, 76, 97));
    EXPECT_EQ(StripPaintSize(bottom, 8, 618), QSize(618, 8 + 2 * 105));
    EXPECT_EQ(StripPaintSize(side, 3, 50), QSize(92, 8 + 3 * 105));
    // One row with its gaps takes 8 + 105 = 113. When 150 is passed instead of 600, the result
    // drops to the 80 given as the last argument.
    EXPECT_EQ(BottomStripHeight(bottom, 600, 80), 113);
    EXPECT_EQ(BottomStripHeight(bottom, 150, 80), 80);

    // 144 dpi: everything half as large again; a width below 14 mm is drawn at 14.
    const TStripGeometry large = StripGeometry(20, 144, "left", 0);
    EXPECT_EQ(large.Gap, 12);
    EXPECT_EQ(large.Width, 113);
    EXPECT_EQ(large.Height, 145);
    EXPECT_EQ(StripGeometry(3, 96, "left", 0).Width, 53);
}

// An index outside the list means hidden; -1 is what Qt reports when nothing is selected.
TEST(DiagramStripTest, PlacementOfEachListEntry) {
    EXPECT_EQ(PlacementOfIndex(0), "left");
    EXPECT_EQ(PlacementOfIndex(2), "bottom");
    EXPECT_EQ(PlacementOfIndex(3), "hidden");
    EXPECT_EQ(PlacementOfIndex(-1), "hidden");
}

// A cell owns the gap to its right and below it, so x = 85 still belongs to diagram 0 and x = 92
// begins diagram 1. The margin before the first cell belongs to none. A point right of the seventh
// column gives -1 and does not wrap to the next row, and so does a cell past the number of chords,
// 9 here.
TEST(DiagramStripTest, AClickInAGapCountsForTheDiagramBeforeIt) {
    const TStripGeometry g = StripGeometry(20, 96, "bottom", 618); // 7 columns
    const struct {
        QPoint Pos;
        int Index;
    } cases[] = {
        {{8, 8}, 0},
        {{8 + 76 + 1, 50}, 0},
        {{7, 50}, -1},
        {{50, 7}, -1},
        {{8 + 84, 8}, 1},
        {{50, 8 + 97 + 3}, 0},
        {{50, 8 + 105}, 7},
        {{8 + 7 * 84, 8}, -1},
        {{50, 8 + 105 * 2}, -1}, // beyond the ninth chord
        {{8 + 84, 8 + 105}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripHitTest(g, c.Pos, 9), c.Index) << c.Pos.x() << "," << c.Pos.y();
}

// A member that is present counts as a choice, even when it is null, so F stays as it is. New
// defaults are appended after the existing members. Cxyz takes the song's own fingering, and
// "?xyz", which has none to offer, gets no member.
TEST(DiagramStripTest, DefaultsAreRecordedOnlyForChordsWithoutAChoice) {
    TJson choices = TJson::parse(R"({"C":"c-g-bass","F":null})");
    const TJson custom = TJson::parse(R"({"Cxyz":[{"id":"custom-1","frets":[-1,3,4,2,4,-1]}]})");
    RecordDefaultChoices({"Am", "C", "F", "Cxyz", "?xyz"}, choices, &custom);
    EXPECT_EQ(JsonText(choices), R"({"C":"c-g-bass","F":null,"Am":"am-open","Cxyz":"custom-1"})");
    // Choices that are not an object are replaced by one before recording, and a null pointer
    // stands for no custom fingerings.
    TJson notAnObject = TJson::array();
    RecordDefaultChoices({"Am"}, notAnObject, nullptr);
    EXPECT_EQ(JsonText(notAnObject), R"({"Am":"am-open"})");
}

// Covers the three outcomes: a chosen variant, a chord without fingerings, and a choice whose ID
// matches no fingering. The last must show the placeholder and not quietly fall back to the
// default C.
TEST(DiagramStripTest, PaintsEachChordOrItsPlaceholder) {
    const QStringList names = {"Am", "Cxyz", "C"};
    const QStringList keys = {"Am", "Cxyz", "C"};
    const TJson choices = TJson::parse(R"({"Am":"am-e-bass","C":"missing-deleted-custom"})");
    const TStripGeometry g = StripGeometry(20, 96, "bottom", 618);
    // Holds pointers, so the lists and the choices have to outlive the painting.
    const TStripContent content{&names, &keys, &choices, nullptr, false, true};
    QImage strip(StripPaintSize(g, 3, 618), QImage::Format_RGB888);
    strip.fill(Qt::white);
    QPainter canvas(&strip);
    // An empty rectangle does not restrict the painting: the three cells are compared below.
    PaintDiagramStrip(canvas, g, content, QRect());
    canvas.end();

    // Draws one cell at its real position on a blank strip of the same size, then cuts it out, so
    // position-dependent rounding or smoothing is the same on both sides.
    const auto expected = [&](int i, const std::function<void(QPainter&, const QRect&)>& draw) {
        QImage image(strip.size(), QImage::Format_RGB888);
        image.fill(Qt::white);
        QPainter p(&image);
        draw(p, StripCell(g, i));
        p.end();
        return image.copy(StripCell(g, i));
    };
    const TFingering eBass = BuiltInVariants("Am")[1];
    EXPECT_EQ(strip.copy(StripCell(g, 0)), expected(0, [&](QPainter& p, const QRect& r) {
                  DrawChordDiagram(p, r, "Am/E", eBass, false, true);
              }));
    EXPECT_EQ(strip.copy(StripCell(g, 1)),
              expected(1, [&](QPainter& p, const QRect& r) { DrawMissing(p, r, "Cxyz"); }));
    EXPECT_EQ(strip.copy(StripCell(g, 2)),
              expected(2, [&](QPainter& p, const QRect& r) { DrawMissing(p, r, "C"); }));
}

// One step is 120 units, and the rest stays in the caller's variable for the next event. For
// example, -60 gives no step, and a further -100 makes -160: one step back with -40 left. The
// division goes towards zero, so the remainder keeps the sign of the movement.
TEST(DiagramStripTest, WheelStepsKeepTheRemainder) {
    const struct {
        std::initializer_list<int> Deltas;
        int Steps;
        int Pending;
    } cases[] = {{{60}, 0, 60},          {{60, 60}, 1, 0},   {{120}, 1, 0},    {{-240}, -2, 0},
                 {{-60, -100}, -1, -40}, {{240, 30}, 2, 30}, {{50, -50}, 0, 0}};
    for (const auto& c : cases) {
        int pending = 0;
        int steps = 0;
        for (const int delta : c.Deltas)
            steps += TakeWheelSteps(pending, delta);
        EXPECT_EQ(steps, c.Steps);
        EXPECT_EQ(pending, c.Pending);
    }
}

} // namespace
