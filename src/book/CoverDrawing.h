#pragma once

#include "project/JsonMembers.h"

#include <QImage>
#include <QRect>

class QPainter;

// The songbook cover, drawn into any rectangle that stands for an A5 page. Every distance and
// font size follows from the rectangle's width, so the small editor preview and the 300 dpi page
// of the songbook PDF have the same proportions.

/// Width of the A5 page the cover stands for, in millimetres.
inline constexpr double kCoverPageWidthMM = 148.0;

/// Draws the cover described by `cover` (its layout, texts, font and image placement) into
/// `page` on `canvas`, with `image` as the cover image (a null image when there is none).
/// Draws nothing when `cover` is missing (or not an object) or `page` is empty. All drawing
/// stays inside `page`, and the painter's state is as before when it returns.
void DrawCover(QPainter& canvas, const QRect& page, const TJson* cover, const QImage& image);
