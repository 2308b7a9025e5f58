/*
 * Replaces blocking file and modal dialogs with lambdas that pop scripted entries from the front
 * of a queue. The lambdas capture `this`, so a scope must outlive the dialogs it serves. Each
 * destructor puts the earlier handler back before checking for leftovers, so nested scopes must
 * end in reverse order of construction.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

QStringList MessageTexts(const TScriptedMessageBoxes& boxes) {
    QStringList texts;
    for (const TSeenMessage& seen : boxes.Seen())
        texts << seen.Text;
    return texts;
}

TScriptedFileDialogs::TScriptedFileDialogs() {
    FPrevious = SetFileDialogHandler([this](const TFileDialogRequest& request) {
        FSeen.push_back(request);
        if (FPaths.empty()) {
            // ADD_FAILURE does not stop the test, so the empty path lets the caller carry on as if
            // the user had cancelled.
            ADD_FAILURE() << "unexpected file dialog: " << request.Title.toStdString();
            return QString();
        }
        const TAnswer answer = FPaths.front();
        FPaths.pop_front();
        if (answer.Paths.isEmpty())
            return QString();
        // Reached only when files were chosen: cancelling leaves both outputs as the caller set
        // them.
        if (request.SelectedFiles)
            *request.SelectedFiles = answer.Paths;
        if (request.SelectedFilter && !answer.Filter.isEmpty())
            *request.SelectedFilter = answer.Filter;
        return answer.Paths.front();
    });
}

TScriptedFileDialogs::~TScriptedFileDialogs() {
    SetFileDialogHandler(std::move(FPrevious));
    EXPECT_TRUE(FPaths.empty()) << FPaths.size() << " file dialog answer(s) left unused";
}

TScriptedFileDialogs& TScriptedFileDialogs::Choose(const QString& path) {
    // An empty path is stored as an empty list, not as a list of one empty string, because the
    // handler recognises cancelling by an empty list.
    FPaths.push_back({path.isEmpty() ? QStringList() : QStringList{path}, QString()});
    return *this;
}

TScriptedFileDialogs& TScriptedFileDialogs::ChooseFiles(const QStringList& paths) {
    FPaths.push_back({paths, QString()});
    return *this;
}

TScriptedFileDialogs& TScriptedFileDialogs::ChooseWithFilter(const QString& path,
                                                             const QString& filter) {
    FPaths.push_back({QStringList{path}, filter});
    return *this;
}

TScriptedModals::TScriptedModals() {
    FPrevious = SetModalExecHandler([this](QDialog& dialog) {
        ++FCount;
        if (FActions.empty()) {
            ADD_FAILURE() << "unexpected modal dialog: " << dialog.objectName().toStdString();
            return int(QDialog::Rejected);
        }
        // Leaves the queue before it runs, so an action that opens another modal dialog gets the
        // next entry, not itself.
        const TAction action = std::move(FActions.front());
        FActions.pop_front();
        return action(dialog);
    });
}

TScriptedModals::~TScriptedModals() {
    SetModalExecHandler(std::move(FPrevious));
    EXPECT_TRUE(FActions.empty()) << FActions.size() << " modal dialog action(s) left unused";
}

TScriptedModals& TScriptedModals::Then(TAction action) {
    FActions.push_back(std::move(action));
    return *this;
}
