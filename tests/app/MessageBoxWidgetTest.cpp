// The real message box on the offscreen platform: shown modally, inspected and answered the way
// a user would answer it.
#include "app/AppLanguageUi.h"
#include "widgets/ModalExec.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// What a test saw of the box while it was open.
struct TSeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString DefaultButton;
};

// Only visible buttons count, so the box must be shown before a caption is looked up; a caption
// found on no visible button gives null.
QPushButton* ButtonCaptioned(QMessageBox* box, const QString& caption) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption && b->isVisible())
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

/// Installs the real box as the handler of ShowMessageBox for one test.
class RealMessageBox : public ::testing::Test {
protected:
    // Setting a handler returns the one it replaces. TearDown puts that one back, so the real box
    // does not stay installed for tests that follow.
    void SetUp() override { FPrevious = SetMessageBoxHandler(&ShowQtMessageBox); }
    void TearDown() override { SetMessageBoxHandler(FPrevious); }

    /// Shows the box through ShowMessageBox; once it is the active modal window, records it and
    /// runs `answer` on it from inside the nested message loop.
    TMsgResult ShowAndAnswer(const QString& text, TMsgKind kind, TMsgButtons buttons,
                             const std::function<void(QMessageBox*)>& answer) {
        // The timer keeps ticking every 5 ms while the box is open, so this flag limits the
        // recording and the answer to one run per call.
        bool answered = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || answered)
                return;
            // Set before the answer runs: an answer that processes events could let the timer fire
            // again and answer the same box twice.
            answered = true;
            FSeen.Title = box->windowTitle();
            FSeen.Text = box->text();
            FSeen.Icon = box->icon();
            // One test may open several boxes, and FSeen is reused for each of them.
            FSeen.Buttons.clear();
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible())
                    FSeen.Buttons << b->text();
            // Sorting makes the expected lists independent of the order in which the platform's
            // style places the buttons.
            FSeen.Buttons.sort();
            FSeen.DefaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            answer(box);
            // A box the answer failed to close would hold the test forever.
            QTimer::singleShot(3000, box, [box] {
                // The box is the context object of this delayed call, so Qt drops the call if the
                // box is destroyed before the three seconds pass.
                ADD_FAILURE() << "the box stayed open";
                box->done(0);
            });
        });
        // The timer must run before the box opens, because ShowMessageBox returns only after the
        // box has been answered. Ticks that come before the box is up find no modal widget and
        // wait for the next one.
        poll.start();
        const TMsgResult result = ShowMessageBox(text, kind, buttons);
        // Fails when ShowMessageBox returned without the timer ever finding an active message box,
        // in which case FSeen holds nothing from this call.
        EXPECT_TRUE(answered);
        return result;
    }

    // Describes the latest box only; the next ShowAndAnswer overwrites it.
    TSeenBox FSeen;

private:
    TMessageBoxHandler FPrevious;
};

} // namespace

TEST_F(RealMessageBox, ConfirmationShowsRussianButtonsAndReturnsTheClickedOne) {
    TLanguageScope russian(false);
    const TMsgResult result = ShowAndAnswer(
        QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation, mbYes | mbNo | mbCancel,
        [](QMessageBox* box) {
            QTest::mouseClick(ButtonCaptioned(box, QStringLiteral("Нет")), Qt::LeftButton);
        });
    EXPECT_EQ(result, TMsgResult::No);
    EXPECT_EQ(FSeen.Title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(FSeen.Text, QStringLiteral("Сохранить изменения?"));
    EXPECT_EQ(FSeen.Icon, QMessageBox::Question);
    // Sorted order, not screen order: the captions begin with Д, Н and О.
    EXPECT_EQ(FSeen.Buttons,
              (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    EXPECT_EQ(FSeen.DefaultButton, QStringLiteral("Да"));
}

TEST_F(RealMessageBox, EachKindHasItsTitleAndIconAndEnterAnswersTheDefault) {
    struct TCase {
        TMsgKind Kind;
        TMsgButtons Buttons;
        const char* Title;
        QMessageBox::Icon Icon;
        TMsgResult DefaultAnswer;
    };
    const TCase cases[] = {
        {TMsgKind::Error, mbOK, "Error", QMessageBox::Critical, TMsgResult::Ok},
        {TMsgKind::Warning, mbOK | mbCancel, "Warning", QMessageBox::Warning, TMsgResult::Ok},
        {TMsgKind::Information, mbOK, "Information", QMessageBox::Information, TMsgResult::Ok},
        {TMsgKind::Confirmation, mbYes | mbNo, "Confirmation", QMessageBox::Question,
         TMsgResult::Yes},
    };
    TLanguageScope english(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // The key goes to the box rather than to a button; QDialog turns Return into a click on
        // its default button.
        const TMsgResult result =
            ShowAndAnswer(QStringLiteral("text"), c.Kind, c.Buttons,
                          [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(result, c.DefaultAnswer);
        EXPECT_EQ(FSeen.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(FSeen.Icon, c.Icon);
    }
}

// Callers must be ready for Cancel even when they offered only Yes and No, or a lone OK.
TEST_F(RealMessageBox, EscapeOrClosingTheBoxCountsAsCancel) {
    TLanguageScope english(true);
    const auto escape = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); };
    const auto close = [](QMessageBox* box) { box->close(); };
    EXPECT_EQ(ShowAndAnswer(QStringLiteral("x"), TMsgKind::Confirmation, mbYes | mbNo, escape),
              TMsgResult::Cancel);
    EXPECT_EQ(ShowAndAnswer(QStringLiteral("x"), TMsgKind::Error, mbOK, escape),
              TMsgResult::Cancel);
    EXPECT_EQ(ShowAndAnswer(QStringLiteral("x"), TMsgKind::Confirmation, mbYes | mbNo, close),
              TMsgResult::Cancel);
    EXPECT_EQ(ShowAndAnswer(QStringLiteral("x"), TMsgKind::Information, mbOK, close),
              TMsgResult::Cancel);
    // FSeen comes from the last call, which shows that the box answering Cancel had no Cancel
    // button at all.
    EXPECT_EQ(FSeen.Buttons, QStringList{QStringLiteral("OK")});
}

TEST(ModalExecSeam, ReplacedExecAnswersTheBoxWithoutANestedLoop) {
    int execs = 0;
    // The replacement runs where the dialog's own exec would. It shows the box itself because
    // ButtonCaptioned skips invisible buttons, and the click closes the box and sets its result
    // without an event loop.
    const TModalExecHandler previous = SetModalExecHandler([&](QDialog& dialog) {
        ++execs;
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        box.show();
        ButtonCaptioned(&box, QStringLiteral("Cancel"))->click();
        return dialog.result();
    });
    TLanguageScope english(true);
    // Calls the Qt function directly, since this test does not use the fixture that installs it as
    // the handler.
    EXPECT_EQ(ShowQtMessageBox(QStringLiteral("x"), TMsgKind::Warning, mbOK | mbCancel),
              TMsgResult::Cancel);
    EXPECT_EQ(ShowQtMessageBox(QStringLiteral("x"), TMsgKind::Confirmation, mbYes | mbCancel),
              TMsgResult::Cancel);
    EXPECT_EQ(execs, 2);
    // The lambda refers to the local execs, so it must not stay installed after the test returns.
    SetModalExecHandler(previous);
}
