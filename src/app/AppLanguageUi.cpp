/*
 * Builds and runs message boxes, and translates the captions of windows that already exist.
 * CreateMessageBox stores each button's answer on the button itself, ShowQtMessageBox runs the
 * box, and MessageBoxAnswer reads the answer back from the clicked button. ApplyLanguage passes
 * the texts of a window and its children through TranslateCaption, which recognises a text in
 * either language, so a window can be translated again after the language changes.
 */
#include "app/AppLanguageUi.h"

#include "app/CaptionDictionary.h"
#include "widgets/ModalExec.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>

namespace {

constexpr const char* kAnswerProperty = "cantiloomAnswer";

/// QMessageBox turns Escape and the close button into a click on a button it picks itself (No,
/// or the only OK); here both leave the box without an answer, which reads as Cancel.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Has to act before the base handler, which would turn the cancel key into a button click.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // Goes past QMessageBox straight to QDialog: the QMessageBox handler would record its escape
    // button as clicked, or ignore the close when it found none.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

// Confirmation leaves the switch and shares the final return, so a value outside the listed kinds
// also gets the question icon.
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

// Buttons are added in this order, but the platform's button layout places them by role.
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
    // Without this, Qt guesses the format, and a text that contains something like "<b>" could be
    // shown as rich text.
    box->setTextFormat(Qt::PlainText);
    const TMsgButton defaultButton = MessageBoxDefaultButton(buttons);
    for (const TButtonInfo& info : kButtons) {
        // For example, with mbYes and mbNo set, the OK and Cancel rows are skipped.
        if (!(buttons & info.Button))
            continue;
        QPushButton* button = box->addButton(MessageBoxButtonCaption(info.Button), info.Role);
        // MessageBoxAnswer depends on this property; a button added without it would be read as
        // Cancel.
        button->setProperty(kAnswerProperty, int(info.Answer));
        if (info.Button == defaultButton)
            box->setDefaultButton(button);
    }
    return box;
}

TMsgResult MessageBoxAnswer(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    // Covers both a box closed without a click and a click on a button that CreateMessageBox did
    // not add.
    if (!clicked || !clicked->property(kAnswerProperty).isValid())
        return TMsgResult::Cancel;
    return TMsgResult(clicked->property(kAnswerProperty).toInt());
}

TMsgResult ShowQtMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons) {
    // The box may also have the active window as its parent; deleting it here first detaches it,
    // so it is not deleted twice.
    const std::unique_ptr<QMessageBox> box(
        CreateMessageBox(text, kind, buttons, QApplication::activeWindow()));
    ExecModal(*box);
    return MessageBoxAnswer(*box);
}

void InstallQtMessageBox() {
    SetMessageBoxHandler(&ShowQtMessageBox);
}

namespace {

/// Every dictionary text (either language) and the index of its pair.
const QHash<QString, int>& CaptionIndex() {
    // Filled on the first call and kept. insert() replaces an earlier entry, so a text found in
    // pairs 3 and 7 resolves to 7.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> result;
        int count = 0;
        const TCaptionPair* pairs = CaptionPairs(count);
        for (int i = 0; i < count; ++i) {
            result.insert(QString::fromUtf8(pairs[i].Russian), i);
            result.insert(QString::fromUtf8(pairs[i].English), i);
        }
        return result;
    }();
    return index;
}

/// The combo boxes whose items are dictionary texts; every other list holds names or numbers.
bool IsTranslatedCombo(const QObject* object) {
    // Matched against objectName, so renaming one of these boxes stops its items from being
    // translated.
    static const QStringList names = {
        QStringLiteral("NotationCombo"),  QStringLiteral("QualityCombo"),
        QStringLiteral("CoverAlignment"), QStringLiteral("DiagramPlacementCombo"),
        QStringLiteral("CoverModeCombo"), QStringLiteral("CoverFitCombo")};
    return names.contains(object->objectName());
}

void TranslateCombo(QComboBox* combo) {
    // Keeps the box's signals from reaching its listeners while the items are rewritten, so a
    // language change does not look like a user's choice.
    const QSignalBlocker blocker(combo);
    const int selected = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, TranslateCaption(combo->itemText(i)));
    combo->setCurrentIndex(selected);
}

// The hint and placeholder steps stand apart from the chain below, so a button gets both its hint
// and its caption translated. The chain then handles the object as the first type that matches.
void TranslateObject(QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (!widget->toolTip().isEmpty())
            widget->setToolTip(TranslateCaption(widget->toolTip()));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(object); edit && !edit->placeholderText().isEmpty())
        edit->setPlaceholderText(TranslateCaption(edit->placeholderText()));
    if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(TranslateCaption(label->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(TranslateCaption(button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(TranslateCaption(group->title()));
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(TranslateCaption(menu->title()));
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(TranslateCaption(action->text()));
        // An action with no hint of its own reports one derived from its text. A hint equal to the
        // new text is left alone, so it goes on following the text.
        if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
            action->setToolTip(TranslateCaption(action->toolTip()));
    } else if (auto* combo = qobject_cast<QComboBox*>(object); combo && IsTranslatedCombo(combo)) {
        TranslateCombo(combo);
    }
}

} // namespace

// Only a whole, exact match counts: a caption with an added colon or number is returned unchanged
// unless the dictionary holds it in that form.
QString TranslateCaption(const QString& text) {
    const auto found = CaptionIndex().constFind(text);
    if (found == CaptionIndex().constEnd())
        return text;
    int count = 0;
    const TCaptionPair& pair = CaptionPairs(count)[found.value()];
    return Tr(pair.Russian, pair.English);
}

void ApplyLanguage(QWidget* window) {
    window->setWindowTitle(TranslateCaption(window->windowTitle()));
    // findChildren walks depth first in creation order, which is the order the captions are
    // listed in the windows' definitions; menus and their actions are children too.
    TranslateObject(window);
    // The window itself is not in this list, which is why it is translated separately above.
    const QList<QObject*> children = window->findChildren<QObject*>();
    for (QObject* child : children)
        TranslateObject(child);
}
