/*
 * Works out where the chord diagrams of a song go in the strip, paints them and finds the one
 * under the mouse. StripGeometry turns millimetres and screen density into pixel sizes and a
 * column count, and the other layout functions work only from that result. StripHitTest reverses
 * the arithmetic of StripCell, so a change to one needs the same change in the other.
 * PaintDiagramStrip resolves each chord's fingering as it draws and stores nothing.
 */
#include "diagrams/DiagramStrip.h"

#include "diagrams/ChordDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmallestDiagramMM = 14;
constexpr int kWheelUnit = 120;

// n x ppi / 96, rounded to nearest (a multiply-divide on integers).
int AtPpi(int designPixels, int ppi) {
    // For 8 design pixels this gives 8 at 96 ppi, 10 at 120 and 12 at 144.
    return static_cast<int>(std::lround(designPixels * static_cast<double>(ppi) / 96.0));
}

} // namespace

// Index -1, a combo box without a selection, also ends in the default and hides the strip.
QString PlacementOfIndex(int index) {
    switch (index) {
    case 0:
        return QString::fromLatin1(kPlacementLeft);
    case 1:
        return QString::fromLatin1(kPlacementRight);
    case 2:
        return QString::fromLatin1(kPlacementBottom);
    default:
        return QString::fromLatin1(kPlacementHidden);
    }
}

TStripGeometry StripGeometry(int diagramMM, int ppi, const QString& placement, int clientWidth,
                             int strings) {
    TStripGeometry g;
    g.Gap = AtPpi(8, ppi);
    // 30 mm at 96 ppi gives 30 * 96 / 25.4 = 113 pixels for six strings. Seven strings widen that
    // to 113 * 178 / 160 = 126, while the height follows the six-string width: 113 * 205 / 160 =
    // 145.
    const double mm = std::max(diagramMM, kSmallestDiagramMM);
    const int sixStringWidth = std::max(1, static_cast<int>(std::lround(mm * ppi / 25.4)));
    g.Width = std::max(
        1, static_cast<int>(std::lround(sixStringWidth * double(NominalDiagramWidth(strings)) /
                                        kNominalDiagramWidth)));
    g.Height = static_cast<int>(std::lround(
        sixStringWidth * static_cast<double>(kNominalDiagramHeight) / kNominalDiagramWidth));
    g.Columns = 1;
    // Each column takes its width plus one gap, after the leading gap: 600 pixels with width 113
    // and gap 8 give 592 / 121 = 4. The minimum of 1 matters because StripCell and StripRows
    // divide by Columns.
    if (placement == QLatin1String(kPlacementBottom))
        g.Columns = std::max(1, (clientWidth - g.Gap) / (g.Width + g.Gap));
    return g;
}

// Fills rows from left to right: with 4 columns, width 113, height 145 and gap 8, index 5 lies in
// column 1 of row 1, at (129, 161).
QRect StripCell(const TStripGeometry& g, int index) {
    return QRect(g.Gap + (index % g.Columns) * (g.Width + g.Gap),
                 g.Gap + (index / g.Columns) * (g.Height + g.Gap), g.Width, g.Height);
}

// Rounds up: 5 diagrams in 4 columns need (5 + 3) / 4 = 2 rows, and 0 or a negative count needs
// none.
int StripRows(const TStripGeometry& g, int count) {
    return (std::max(count, 0) + g.Columns - 1) / g.Columns;
}

int SideStripWidth(const TStripGeometry& g, int scrollBarRoom) {
    return g.Width + 2 * g.Gap + scrollBarRoom;
}

int BottomStripHeight(const TStripGeometry& g, int hostHeight, int minimumHeight) {
    return std::min(g.Height + 2 * g.Gap, std::max(hostHeight / 2, minimumHeight));
}

QSize StripPaintSize(const TStripGeometry& g, int count, int clientWidth) {
    return QSize(std::max(clientWidth, g.Width + 2 * g.Gap),
                 g.Gap + StripRows(g, count) * (g.Height + g.Gap));
}

int StripHitTest(const TStripGeometry& g, QPoint pos, int count) {
    // Tested before dividing, because integer division truncates toward zero and would put a small
    // negative offset into column or row 0.
    if (pos.x() < g.Gap || pos.y() < g.Gap)
        return -1;
    const int column = (pos.x() - g.Gap) / (g.Width + g.Gap);
    if (column >= g.Columns)
        return -1;
    const int row = (pos.y() - g.Gap) / (g.Height + g.Gap);
    // Multiplied in 64 bits so that a position far below the content cannot overflow before it is
    // compared with count.
    const qint64 index = column + qint64(g.Columns) * row;
    return index < count ? static_cast<int>(index) : -1;
}

void RecordDefaultChoices(const QStringList& keys, TJson& choices, const TJson* custom,
                          const TInstrument& instrument) {
    if (!choices.is_object())
        choices = TJson::object();
    for (const QString& key : keys) {
        const std::string name = key.toStdString();
        // A key that is already present keeps its value, so a choice made by the user is not
        // replaced.
        if (HasMember(choices, name))
            continue;
        TFingering f;
        if (ResolveFingering(key, QString(), custom, f, instrument))
            SetMember(choices, name, f.ID);
    }
}

void PaintDiagramStrip(QPainter& canvas, const TStripGeometry& geometry,
                       const TStripContent& content, const QRect& visible) {
    if (!content.Names || !content.Keys)
        return;
    // Names and keys are parallel lists; the shorter one limits the loop, so neither is read past
    // its end.
    const int count = static_cast<int>(std::min(content.Names->size(), content.Keys->size()));
    for (int i = 0; i < count; ++i) {
        const QRect cell = StripCell(geometry, i);
        if (!visible.isEmpty() && !visible.intersects(cell))
            continue;
        const QString& key = (*content.Keys)[i];
        const QString& name = (*content.Names)[i];
        const QString choice =
            content.Choices ? ReadStr(*content.Choices, key.toStdString()) : QString();
        TFingering f;
        const bool found = ResolveFingering(key, choice, content.Custom, f, *content.Instrument);
        PaintAtDeviceResolution(canvas, cell, [&](QPainter& c, const QRect& r) {
            if (found)
                DrawChordDiagram(c, r, DiagramCaption(name, f, content.UseH, content.ShowBass), f,
                                 false, true);
            else
                DrawMissing(c, r, name);
        });
    }
}

// Division and remainder both truncate toward zero, so the rest keeps its direction. Deltas of -50
// and then -80 give 0 steps with -50 pending, then -1 step with -10 pending.
int TakeWheelSteps(int& pending, int delta) {
    pending += delta;
    const int steps = pending / kWheelUnit;
    pending %= kWheelUnit;
    return steps;
}
