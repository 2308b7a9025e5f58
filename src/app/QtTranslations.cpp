/*
 * Keeps Qt's own texts in step with the chosen language by adding one shared translator to the
 * application or taking it out. TranslatorInstalled records its state, so repeated calls neither
 * install it twice nor remove it when it is absent.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

/// The one translator of Qt's texts, loaded at its first use and kept for the whole run.
QTranslator* QtTranslator() {
    static QTranslator* translator = [] {
        auto* loaded = new QTranslator(QCoreApplication::instance());
        const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                   QStringLiteral("/usr/share/qt6/translations")};
        for (const QString& folder : folders)
            if (loaded->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder))
                break;
        return loaded;
    }();
    return translator;
}

bool TranslatorInstalled = false;

} // namespace

bool ApplyQtTranslations(bool english) {
    if (!QCoreApplication::instance())
        return false;
    QTranslator* translator = QtTranslator();
    // A failed load leaves the translator empty for the rest of the run, since loading is tried
    // once; a Russian request then returns false here.
    if (english || translator->isEmpty()) {
        if (TranslatorInstalled)
            QCoreApplication::removeTranslator(translator);
        TranslatorInstalled = false;
        return english;
    }
    if (!TranslatorInstalled)
        TranslatorInstalled = QCoreApplication::installTranslator(translator);
    return TranslatorInstalled;
}
