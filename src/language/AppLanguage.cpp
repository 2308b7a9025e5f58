/*
 * Chooses between Russian and English text by one global flag and sends message boxes through a
 * replaceable handler. Tr reads UseEnglish at each call, so a string already built keeps its
 * language when the flag changes. ShowMessageBox asks the installed handler, or else prints to
 * stderr and answers by itself.
 */
#include "language/AppLanguage.h"

#include "platform/AppError.h"
#include "platform/AppPaths.h"

#include <QSettings>

#include <cstdio>
#include <new>

bool UseEnglish = false;

QString Tr(const QString& russian, const QString& english) {
    return UseEnglish ? english : russian;
}

QString Tr(const char* russian, const char* english) {
    return QString::fromUtf8(UseEnglish ? english : russian);
}

// Leaves UseEnglish untouched; the caller has to store the result there.
bool LanguageSettingIsEnglish() {
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Interface/Language")).toString() == QLatin1String("en");
}

QString MessageBoxTitle(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Warning:
        return Tr("Предупреждение", "Warning");
    case TMsgKind::Error:
        return Tr("Ошибка", "Error");
    case TMsgKind::Information:
        return Tr("Информация", "Information");
    case TMsgKind::Confirmation:
        break;
    }
    return Tr("Подтверждение", "Confirmation");
}

QString MessageBoxButtonCaption(TMsgButton button) {
    switch (button) {
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return Tr("Отмена", "Cancel");
    case mbYes:
        return Tr("Да", "Yes");
    case mbNo:
        break;
    }
    return Tr("Нет", "No");
}

TMsgButton MessageBoxDefaultButton(TMsgButtons buttons) {
    // A bit test: mbOK | mbCancel is 3, and 3 & 1 picks mbOK; mbYes | mbNo is 12, which gives
    // mbYes, as does an empty set.
    return (buttons & mbOK) ? mbOK : mbYes;
}

namespace {
TMessageBoxHandler& Handler() {
    // Built on first use, so a handler can be installed even during static initialization.
    static TMessageBoxHandler handler;
    return handler;
}
} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
    // Taken out before the overwrite, so the caller can put it back later.
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons) {
    if (Handler())
        return Handler()(text, kind, buttons);
    std::fprintf(stderr, "%s: %s\n", qPrintable(MessageBoxTitle(kind)), qPrintable(text));
    return MessageBoxDefaultButton(buttons) == mbOK ? TMsgResult::Ok : TMsgResult::Yes;
}

QString ErrorMessage(const std::exception& e) {
    if (const auto* app = dynamic_cast<const EAppError*>(&e))
        return app->Message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return Tr("Недостаточно памяти.", "Out of memory.");
    return QString::fromLocal8Bit(e.what());
}
