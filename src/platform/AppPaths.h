#pragma once

#include <QString>

/// The settings file: <config folder>/Cantiloom/settings.ini (XDG_CONFIG_HOME is honoured).
QString SettingsFilePath();

/// The folder file dialogs start in before the user has chosen one: Documents, else home.
QString DefaultDocumentsFolder();
