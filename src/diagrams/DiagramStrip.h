#pragma once

#include "chords/GuitarChords.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// The geometry and painting of the main window's diagram strip: one print-style diagram per
// distinct chord of the song, in one column beside the preview or in rows below it. Layout,
// painting and hit-testing share one geometry, so a click always lands on the diagram drawn
// there.

/// Placement values of a song ("diagramPlacement").
inline constexpr const char* kPlacementLeft = "left";
inline constexpr const char* kPlacementRight = "right";
inline constexpr const char* kPlacementBottom = "bottom";
inline constexpr const char* kPlacementHidden = "hidden";

/// The placement of the combo box entry `index` (0 left, 1 right, 2 bottom, else hidden).
QString PlacementOfIndex(int index);

/// Cell sizes and columns of the strip, in the window's pixels.
struct TStripGeometry {
    int Gap = 8;     ///< around and between diagrams
    int Width = 1;   ///< of one diagram
    int Height = 1;  ///< of one diagram, in the nominal proportions
    int Columns = 1; ///< one beside the preview; as many as fit below it
};

/// The geometry for diagrams `diagramMM` wide (for six strings; `strings` keeps their spacing
/// and height) on a screen of `ppi` pixels per inch. Beside the preview there is one column;
/// below it as many as fit into `clientWidth`.
TStripGeometry StripGeometry(int diagramMM, int ppi, const QString& placement, int clientWidth,
                             int strings = 6);

/// The rectangle of diagram `index` (0-based, in chord-list order).
QRect StripCell(const TStripGeometry& geometry, int index);

/// Rows needed for `count` diagrams.
int StripRows(const TStripGeometry& geometry, int count);

/// Width of the strip beside the preview: one diagram, its gaps and room for a scroll bar.
int SideStripWidth(const TStripGeometry& geometry, int scrollBarRoom);

/// Height of the strip below the preview: one row of diagrams, but no more than half the
/// host (or `minimumHeight` when half is less).
int BottomStripHeight(const TStripGeometry& geometry, int hostHeight, int minimumHeight);

/// The size the painted area needs for `count` diagrams in a box `clientWidth` wide.
QSize StripPaintSize(const TStripGeometry& geometry, int count, int clientWidth);

/// The diagram under `pos`, or -1. A click in the gap right of or below a diagram counts for
/// that diagram; one left of or above the first column or row counts for none.
int StripHitTest(const TStripGeometry& geometry, QPoint pos, int count);

/// Writes the default fingering ID into `choices` for every key that has no member there
/// yet and has a fingering on the instrument; keys without any fingering stay without a member.
void RecordDefaultChoices(const QStringList& keys, TJson& choices, const TJson* custom,
                          const TInstrument& instrument = GuitarInstrument());

/// Everything the strip paints, as taken at its last rebuild.
struct TStripContent {
    const QStringList* Names = nullptr;
    const QStringList* Keys = nullptr;
    const TJson* Choices = nullptr; ///< "diagrams"; null when absent
    const TJson* Custom = nullptr;  ///< "customDiagrams"; null when absent
    bool UseH = false;
    bool ShowBass = false;
    const TInstrument* Instrument = &GuitarInstrument(); ///< the book's instrument
};

/// Paints the diagrams that intersect `visible` (all when it is empty) at the device's real
/// resolution: the resolved fingering with its caption, or the missing placeholder.
void PaintDiagramStrip(QPainter& canvas, const TStripGeometry& geometry,
                       const TStripContent& content, const QRect& visible);

/// Adds a wheel rotation to `pending` and returns the whole steps of 120 units it makes; the
/// rest stays in `pending` for the next message.
int TakeWheelSteps(int& pending, int delta);
