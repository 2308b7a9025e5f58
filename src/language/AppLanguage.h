#pragma once

#include <QString>

#include <exception>
#include <functional>

/// The process-wide interface language: false = Russian, true = English.
extern bool UseEnglish;

/// The English text when the interface is English, else the Russian one.
QString Tr(const QString& russian, const QString& english);
/// Same, for UTF-8 literals in the source.
QString Tr(const char* russian, const char* english);

/// Reads [Interface] Language from settings.ini: exactly "en" means English, anything else
/// (a missing key or an unreadable file too) means Russian.
bool LanguageSettingIsEnglish();

/// The kinds of message box, each with its own title and icon.
enum class TMsgKind { Warning, Error, Information, Confirmation };

/// Buttons of a message box; combine with |.
enum TMsgButton : unsigned { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
using TMsgButtons = unsigned;

/// The answer of a message box. Closing the box without a button counts as Cancel.
enum class TMsgResult { Ok, Cancel, Yes, No };

/// The title shown for a kind of box, in the current language.
QString MessageBoxTitle(TMsgKind kind);

/// The caption of one button in the current language.
QString MessageBoxButtonCaption(TMsgButton button);

/// The default button of a set: OK when present, else Yes.
TMsgButton MessageBoxDefaultButton(TMsgButtons buttons);

/// Shows a message box. The windows install the real box; tests install a scripted one.
using TMessageBoxHandler =
    std::function<TMsgResult(const QString& text, TMsgKind kind, TMsgButtons buttons)>;

/// Replaces the message box handler and returns the previous one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

/// The one modal message box of the system. Without an installed handler (the command line)
/// the text goes to stderr and the answer is the default button.
TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons);

/// The message of any error a command catches, as the user sees it: the finished text of an
/// EAppError, a translated note for lack of memory, else the exception's own text.
QString ErrorMessage(const std::exception& e);
