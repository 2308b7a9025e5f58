#pragma once

// Qt's own texts (the file dialogs' "File name", "Save", "Cancel", the standard context menus)
// follow the interface language: Qt's translation for Russian is installed while the
// interface is Russian and removed for English.

/// Installs Qt's Russian translation (qtbase_ru from Qt's translations folder) when `english`
/// is false and removes it when true. Returns false when the Russian translation is wanted but
/// cannot be found; Qt's texts then stay English and the program goes on.
bool ApplyQtTranslations(bool english);
