#pragma once

#include "support/ModalScopes.h"

#include "app/FileDialogs.h"
#include "language/AppLanguage.h"
#include "widgets/ModalExec.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Scripted stand-ins for the file dialogs and modal dialogs (the message box one is in
// ModalScopes.h). Each scope
// installs itself for its lifetime and restores the previous handler when it ends; a call that
// finds no scripted answer, or an answer left unused at the end, fails the running test.

/// The texts of every box `boxes` has seen, oldest first.
QStringList MessageTexts(const TScriptedMessageBoxes& boxes);

/// Answers the open and save dialogs from a queue of paths ("" = cancelled) and records them.
class TScriptedFileDialogs {
public:
    TScriptedFileDialogs();
    ~TScriptedFileDialogs();
    TScriptedFileDialogs(const TScriptedFileDialogs&) = delete;
    TScriptedFileDialogs& operator=(const TScriptedFileDialogs&) = delete;

    /// Queues the path the next dialog returns; "" cancels it.
    TScriptedFileDialogs& Choose(const QString& path);
    /// Queues several files chosen at once in the next (multiple-selection) dialog.
    TScriptedFileDialogs& ChooseFiles(const QStringList& paths);
    /// Queues a path chosen with the filter `filter` selected in the next dialog.
    TScriptedFileDialogs& ChooseWithFilter(const QString& path, const QString& filter);
    /// Every dialog shown so far, oldest first.
    const std::vector<TFileDialogRequest>& Seen() const { return FSeen; }

private:
    struct TAnswer {
        QStringList Paths; ///< empty: cancelled
        QString Filter;    ///< "" leaves the selected filter as it was
    };
    std::deque<TAnswer> FPaths;
    std::vector<TFileDialogRequest> FSeen;
    TFileDialogHandler FPrevious;
};

/// Runs modal dialogs through a queue of actions: each receives the prepared dialog and returns
/// its result code, as the nested message loop would.
class TScriptedModals {
public:
    using TAction = std::function<int(QDialog& dialog)>;
    TScriptedModals();
    ~TScriptedModals();
    TScriptedModals(const TScriptedModals&) = delete;
    TScriptedModals& operator=(const TScriptedModals&) = delete;

    /// Queues the action for the next modal dialog.
    TScriptedModals& Then(TAction action);
    /// How many modal dialogs were run.
    int Count() const { return FCount; }

private:
    std::deque<TAction> FActions;
    int FCount = 0;
    TModalExecHandler FPrevious;
};
