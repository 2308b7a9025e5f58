#pragma once

#include "language/AppLanguage.h"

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

// ---- The caption dictionary: the windows are built with Russian captions, hints and list
// items; ApplyLanguage puts every one that the dictionary knows into the current language. ----

/// `text` in the current language when it is either side of a dictionary pair, else unchanged.
QString TranslateCaption(const QString& text);

/// Translates a window in place: its title, then for every child at any depth the caption
/// (label, button, check box, menu item) and the hint, and the items of the translated combo
/// boxes (NotationCombo, QualityCombo, CoverAlignment, DiagramPlacementCombo, CoverModeCombo,
/// CoverFitCombo), which keep their selected index and emit no change signals.
void ApplyLanguage(QWidget* window);
