#pragma once

#include <QDialog>

#include <functional>

// Every modal dialog of the program runs through ExecModal, so that a widget test can take the
// place of the nested message loop: it sees the prepared dialog, acts on it and returns a result.

/// Runs a prepared dialog modally and returns its result code.
using TModalExecHandler = std::function<int(QDialog& dialog)>;

/// Replaces the handler (an empty one restores QDialog::exec) and returns the previous one.
TModalExecHandler SetModalExecHandler(TModalExecHandler handler);

/// Shows `dialog` modally through the installed handler; QDialog::exec without one.
int ExecModal(QDialog& dialog);
