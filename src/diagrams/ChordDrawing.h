#pragma once

#include "chords/GuitarChords.h"

#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// Raster drawing of one chord diagram, scaled from a nominal diagram of 160 x 205 pixels for six
// strings, narrower or wider by 18 pixels for every string fewer or more.
// The variant cards, the custom fingering preview, the diagram strip and the PNG export all draw
// through these functions. Each call leaves the painter's state as it found it and draws only
// inside its rectangle.

/// The nominal diagram size every length is scaled from.
inline constexpr int kNominalDiagramWidth = 160;
/// The nominal diagram size every length is scaled from.
inline constexpr int kNominalDiagramHeight = 205;

/// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4), as every scaled length.
int RoundHalfEven(double value);

/// The scale of a diagram of `strings` strings drawn into `rect`: min(width / nominal width,
/// height / 205), the nominal width being 160 for six strings (NominalDiagramWidth).
double DiagramScale(const QRect& rect, int strings = 6);

/// Draws the full diagram of `fingering` into `rect` (right and bottom exclusive). Screen style
/// (`print` false) adds a frame and string numbers; print style has black lines and a larger
/// caption. `highlight` draws the frame and grid in the selection blue.
void DrawChordDiagram(QPainter& canvas, const QRect& rect, const QString& caption,
                      const TFingering& fingering, bool highlight, bool print);

/// The placeholder for a chord without fingering: its caption and a large "?".
void DrawMissing(QPainter& canvas, const QRect& rect, const QString& caption);

/// The placeholder with an explanation, shown while a fingering being edited is not valid.
void DrawDiagramMessage(QPainter& canvas, const QRect& rect, const QString& caption,
                        const QString& message);

/// Draws `text` in the painter's font and pen colour with its top at `top`, centred in
/// [left, left + width).
void DrawCenteredText(QPainter& canvas, const QString& text, int left, int top, int width);

/// The rectangle of device pixels that a rectangle of widget coordinates covers at the ratio
/// `dpr`: both corners rounded, so that neighbouring rectangles neither overlap nor leave gaps.
QRect DeviceRect(const QRect& logical, qreal dpr);

/// Draws one diagram into `logical` (widget coordinates) at the device's real resolution: the
/// renderer is given the rectangle in device pixels and the painter's ratio is undone for the
/// call, so lines stay one device pixel wide and text is laid out for the real pixel size
/// instead of being blown up from a design-size drawing.
void PaintAtDeviceResolution(QPainter& canvas, const QRect& logical,
                             const std::function<void(QPainter&, const QRect&)>& draw);
