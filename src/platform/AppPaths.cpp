/*
 * Builds per-user paths from Qt's standard locations; neither function creates a folder.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Cantiloom/settings.ini");
}

QString DefaultDocumentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a folder that was never created, hence the check on disk.
    if (!docs.isEmpty() && QDir(docs).exists())
        return docs;
    return QDir::homePath();
}
