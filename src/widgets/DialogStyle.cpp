/*
 * Builds fonts from one shared face and fixes a dialog's size and border through its window flags.
 */
#include "widgets/DialogStyle.h"

#include <QWidget>

namespace {
const QString kDialogFace = QStringLiteral("Segoe UI");
}

QFont DialogFont(int pixelSize) {
    QFont font(kDialogFace);
    font.setPixelSize(pixelSize);
    return font;
}

QFont DialogPointFont(int pointSize) {
    QFont font(kDialogFace);
    font.setPointSize(pointSize);
    return font;
}

void MakeFixedDialog(QWidget& dialog, int width, int height) {
    dialog.setFixedSize(width, height);
    // Qt hides a visible widget when its window flags change, so call this before showing the
    // dialog.
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}
