#pragma once

#include "app/AppLanguage.h"

#include <QMessageBox>

// The window side of the language helpers: the real message box behind ShowMessageBox.

/// Builds the message box for `text`, `kind` and `buttons`: the kind's title and icon, the
/// buttons captioned in the current language, the default button set, and closing or Escape
/// leaving no button clicked. The caller owns the box.
QMessageBox* CreateMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons,
                              QWidget* parent = nullptr);

/// The answer a finished box gives: the clicked button, or Cancel when it was closed.
TMsgResult MessageBoxAnswer(const QMessageBox& box);

/// Shows the box modally (through ExecModal) and returns the answer.
TMsgResult ShowQtMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons);

/// Makes ShowQtMessageBox the handler of ShowMessageBox; the window start-up calls it once.
void InstallQtMessageBox();
