#include "app/AppLanguageUi.h"

#include "app/ModalExec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <memory>

namespace {

constexpr const char* kAnswerProperty = "cantiloomAnswer";

/// QMessageBox turns Escape and the close button into a click on a button it picks itself (No,
/// or the only OK); here both leave the box without an answer, which reads as Cancel.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

QMessageBox::Icon IconFor(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Warning:
        return QMessageBox::Warning;
    case TMsgKind::Error:
        return QMessageBox::Critical;
    case TMsgKind::Information:
        return QMessageBox::Information;
    case TMsgKind::Confirmation:
        break;
    }
    return QMessageBox::Question;
}

struct TButtonInfo {
    TMsgButton Button;
    TMsgResult Answer;
    QMessageBox::ButtonRole Role;
};

constexpr TButtonInfo kButtons[] = {
    {mbYes, TMsgResult::Yes, QMessageBox::YesRole},
    {mbNo, TMsgResult::No, QMessageBox::NoRole},
    {mbOK, TMsgResult::Ok, QMessageBox::AcceptRole},
    {mbCancel, TMsgResult::Cancel, QMessageBox::RejectRole},
};

} // namespace

QMessageBox* CreateMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons,
                              QWidget* parent) {
    auto* box = new TMessageBox(parent);
    box->setWindowTitle(MessageBoxTitle(kind));
    box->setIcon(IconFor(kind));
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    const TMsgButton defaultButton = MessageBoxDefaultButton(buttons);
    for (const TButtonInfo& info : kButtons) {
        if (!(buttons & info.Button))
            continue;
        QPushButton* button = box->addButton(MessageBoxButtonCaption(info.Button), info.Role);
        button->setProperty(kAnswerProperty, int(info.Answer));
        if (info.Button == defaultButton)
            box->setDefaultButton(button);
    }
    return box;
}

TMsgResult MessageBoxAnswer(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked || !clicked->property(kAnswerProperty).isValid())
        return TMsgResult::Cancel;
    return TMsgResult(clicked->property(kAnswerProperty).toInt());
}

TMsgResult ShowQtMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons) {
    const std::unique_ptr<QMessageBox> box(
        CreateMessageBox(text, kind, buttons, QApplication::activeWindow()));
    ExecModal(*box);
    return MessageBoxAnswer(*box);
}

void InstallQtMessageBox() {
    SetMessageBoxHandler(&ShowQtMessageBox);
}
