#pragma once

#include "language/AppLanguage.h"
#include "widgets/ModalExec.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// Scoped stand-ins for the message box and the nested message loop of modal dialogs, so that a
// test drives a dialog the way a user would without ever blocking.

/// One message box a test saw.
struct TSeenMessage {
    QString Text;
    TMsgKind Kind;
    TMsgButtons Buttons;
};

/// Answers message boxes from a queue for its lifetime. A box without a queued answer fails
/// the test (and is answered Cancel); answers left over at the end fail it too.
class TScriptedMessageBoxes {
public:
    TScriptedMessageBoxes() {
        FPrevious =
            SetMessageBoxHandler([this](const QString& text, TMsgKind kind, TMsgButtons buttons) {
                FSeen.append({text, kind, buttons});
                if (FAnswers.isEmpty()) {
                    ADD_FAILURE() << "unexpected message box: " << text.toStdString();
                    return TMsgResult::Cancel;
                }
                return FAnswers.takeFirst();
            });
    }
    ~TScriptedMessageBoxes() {
        SetMessageBoxHandler(FPrevious);
        EXPECT_TRUE(FAnswers.isEmpty()) << FAnswers.size() << " answers were not used";
    }
    TScriptedMessageBoxes(const TScriptedMessageBoxes&) = delete;
    TScriptedMessageBoxes& operator=(const TScriptedMessageBoxes&) = delete;

    /// Queues the answer to the next box.
    void Answer(TMsgResult result) { FAnswers.append(result); }
    /// Every box shown so far.
    const QList<TSeenMessage>& Seen() const { return FSeen; }

private:
    TMessageBoxHandler FPrevious;
    QList<TMsgResult> FAnswers;
    QList<TSeenMessage> FSeen;
};

/// Runs every modal dialog through `handler` for its lifetime, instead of a nested loop.
class TModalScope {
public:
    explicit TModalScope(TModalExecHandler handler)
        : FPrevious(SetModalExecHandler(std::move(handler))) {}
    ~TModalScope() { SetModalExecHandler(FPrevious); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    TModalExecHandler FPrevious;
};

/// Finds a named child or fails the test.
template <typename T> T* Child(const QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << "no child " << name;
    return child;
}
