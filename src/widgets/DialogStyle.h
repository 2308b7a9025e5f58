#pragma once

#include <QFont>

class QWidget;

// The look shared by the chord dialogs.

/// "Segoe UI" at a pixel size; the dialogs use 13 pixels.
QFont DialogFont(int pixelSize = 13);

/// "Segoe UI" at a point size, for text drawn on cards.
QFont DialogPointFont(int pointSize);

/// Gives a dialog the fixed client size of a dialog border that cannot be resized.
void MakeFixedDialog(QWidget& dialog, int width, int height);
