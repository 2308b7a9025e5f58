/*
 * Selects Qt's offscreen platform before building the one static application, which reads that
 * choice.
 */
#include "FuzzSupport.h"

#include "platform/FontService.h"

#include <QGuiApplication>

void StartOffscreenApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    InstallQtFontSubstitutions();
}
