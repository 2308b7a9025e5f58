/*
 * Sets application-wide state, from the name to the default font, before the first window is
 * built, so that widgets created later pick it up.
 */
#include "app/WindowApplication.h"

#include "app/AppIcon.h"
#include "app/AppLanguageUi.h"
#include "platform/FontService.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>

void SetUpWindowApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Cantiloom"));
    app.setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("cantiloom"));
    InstallQtFontSubstitutions();
    InstallQtMessageBox();
    // Dialogs and message boxes share the main window's face and size.
    QFont font(QStringLiteral("Segoe UI"));
    // A pixel size, unlike a point size, does not follow the screen's logical dpi.
    font.setPixelSize(13);
    QApplication::setFont(font);
}
