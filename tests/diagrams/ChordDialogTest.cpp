// The chord insertion dialog as a user meets it: suggestions for the song's key, composing a
// chord from root and suffix, and the checks on a name typed by hand.
#include "diagrams/ChordDialog.h"

#include "support/ModalScopes.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the real chord dialog through its widgets, without showing it in most tests, and reads
// the result from the same widgets. Configure() sets the key and the notation and has to come
// first in each test, since it fills the suggestions and the starting chord. From there the tests
// follow the links between the parts: a suggestion sets root, suffix and name, root and suffix
// compose the name, and OK checks the name. The last tests go through RunChordDialog() and the
// Russian captions.
QStringList Items(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

class ChordDialogTest : public ::testing::Test {
protected:
    // Declared before the dialog, so the language is already English when the dialog is built and
    // stays so until it is destroyed.
    TLanguageScope FEnglish{true};
    TChordDialog FDialog;
    // These pointers are looked up by object name in the finished dialog, so they must be declared
    // after it. The dialog owns the widgets.
    QListWidget* FFrequent = Child<QListWidget>(FDialog, "FrequentList");
    QComboBox* FKey = Child<QComboBox>(FDialog, "KeyCombo");
    QComboBox* FRoot = Child<QComboBox>(FDialog, "RootCombo");
    QComboBox* FQuality = Child<QComboBox>(FDialog, "QualityCombo");
    QLineEdit* FName = Child<QLineEdit>(FDialog, "NameEdit");
};

TEST_F(ChordDialogTest, OpensOnTheTonicOfTheSongKey) {
    // Both -1 and 30 lie outside the key list and fall back to 21, A minor. The dialog is reused,
    // so each pass also shows that Configure() can be called again.
    for (const int keyIndex : {21, -1, 30}) {
        SCOPED_TRACE(keyIndex);
        FDialog.Configure(keyIndex, false);
        EXPECT_EQ(FKey->currentIndex(), 21);
        EXPECT_EQ(Items(*FFrequent),
                  QStringList({"Am", "Dm", "E", "E7", "F", "G", "C", "A7", "B7"}));
        EXPECT_EQ(FFrequent->currentRow(), 0);
        EXPECT_TRUE(FFrequent->item(0)->isSelected());
        EXPECT_EQ(FRoot->currentText(), "A");
        EXPECT_EQ(FQuality->currentText(), "m");
        EXPECT_EQ(FName->text(), "Am");
    }
    EXPECT_EQ(FDialog.windowTitle(), "Insert chord");
    EXPECT_EQ(FQuality->itemText(0), "No suffix");
}

TEST_F(ChordDialogTest, HNotationSuggestsHChords) {
    FDialog.Configure(21, true);
    // The same suggestion reads B7 when the flag is false.
    EXPECT_EQ(Items(*FFrequent).last(), "H7");
}

TEST_F(ChordDialogTest, AnotherKeyRefillsTheSuggestionsAndKeepsTheName) {
    FDialog.Configure(21, false);
    FKey->setCurrentIndex(0); // C major
    EXPECT_EQ(Items(*FFrequent).first(), "C");
    // Changing the key offers new chords but picks none, so a name already entered is not
    // overwritten.
    EXPECT_TRUE(FFrequent->selectedItems().isEmpty());
    EXPECT_EQ(FName->text(), "Am");
}

TEST_F(ChordDialogTest, RootAndSuffixComposeTheName) {
    FDialog.Configure(21, false);
    FRoot->setCurrentText("F#");
    // In a combo box that is not editable, setCurrentText() does nothing for an unknown text; this
    // confirms that the root was really selected.
    ASSERT_EQ(FRoot->currentText(), "F#");
    FQuality->setCurrentText("maj7");
    EXPECT_EQ(FName->text(), "F#maj7");
    EXPECT_TRUE(FFrequent->selectedItems().isEmpty());
    // The first entry shows the words "No suffix" but must add nothing to the name.
    FQuality->setCurrentIndex(0);
    EXPECT_EQ(FName->text(), "F#");
}

TEST_F(ChordDialogTest, ASuggestionWithARootTheListLacksAddsIt) {
    FDialog.Configure(11, false); // B major: its chords include D#m
    const int row = Items(*FFrequent).indexOf("D#m");
    // indexOf() gives -1 for a chord that is not suggested, and the row is used below.
    ASSERT_GE(row, 0);
    const int roots = FRoot->count();
    FFrequent->setCurrentRow(row);
    EXPECT_EQ(FRoot->currentText(), "D#");
    EXPECT_EQ(FQuality->currentText(), "m");
    EXPECT_EQ(FName->text(), "D#m");
    // The missing root may be added once; the bound also holds if the list has it already.
    EXPECT_LE(FRoot->count(), roots + 1);
    // Clicking the same suggestion after composing another chord fills it in again.
    FQuality->setCurrentText("7");
    // Qt reports no change for a row that is still current and selected, so this works only
    // because composing another chord has cleared the choice.
    FFrequent->setCurrentRow(row);
    EXPECT_EQ(FName->text(), "D#m");
}

TEST_F(ChordDialogTest, OKChecksTheNameAndKeepsTheDialogOpenOnARefusal) {
    const QString empty = "Enter a chord.";
    const QString spaces = "Enter a chord name without spaces or brackets.";
    const struct {
        QString Typed;
        QString Message; // empty: accepted
    } cases[] = {
        {"  C7  ", ""},
        {"H7", ""},
        {"Xyz", ""},
        {"", empty},
        {"   ", empty},
        {"Am 7", spaces},
        {"[Am]", spaces},
        {"A\\m", spaces},
        {"Am]", spaces},
        {"A\tm", spaces},
        {QString("A") + QChar(1), spaces},
    };
    FDialog.Configure(21, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TScriptedMessageBoxes boxes;
        // An answer is prepared only where a message box is expected.
        if (!c.Message.isEmpty())
            boxes.Answer(TMsgResult::Ok);
        // The dialog is shared by all the cases, so an earlier acceptance would otherwise still be
        // its result when a later name is refused.
        FDialog.setResult(QDialog::Rejected);
        FName->setText(c.Typed);
        Child<QPushButton>(FDialog, "OKButton")->click();
        if (c.Message.isEmpty()) {
            EXPECT_EQ(FDialog.result(), QDialog::Accepted);
            // Both sides are trimmed, so this does not settle who removes the spaces; the
            // RunChordDialog() test below does.
            EXPECT_EQ(FDialog.ChordName().trimmed(), c.Typed.trimmed());
        } else {
            EXPECT_EQ(FDialog.result(), QDialog::Rejected);
            // Fatal, because the next lines read the first box; it also rules out a second message
            // for one click.
            ASSERT_EQ(boxes.Seen().size(), 1);
            EXPECT_EQ(boxes.Seen()[0].Text, c.Message);
            EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Information);
            EXPECT_EQ(boxes.Seen()[0].Buttons, TMsgButtons(mbOK));
        }
    }
}

TEST_F(ChordDialogTest, AVeryLongNameIsAcceptedWhole) {
    FDialog.Configure(21, false);
    // Well under the 32767 characters a QLineEdit takes by default, so any shortening would come
    // from the dialog.
    const QString longName(10000, QLatin1Char('A'));
    FName->setText(longName);
    Child<QPushButton>(FDialog, "OKButton")->click();
    EXPECT_EQ(FDialog.result(), QDialog::Accepted);
    EXPECT_EQ(FDialog.ChordName(), longName);
}

TEST(RunChordDialogTest, HandsBackTheTrimmedNameOnlyOnOK) {
    TLanguageScope english(true);
    for (const bool ok : {true, false}) {
        // The handler plays the user on the dialog that RunChordDialog() opens, and its return
        // value stands for how the dialog ended.
        TModalScope modal([ok](QDialog& d) {
            EXPECT_EQ(Child<QComboBox>(d, "KeyCombo")->currentIndex(), 7); // G major
            Child<QLineEdit>(d, "NameEdit")->setText("  Hm7 ");
            if (ok)
                Child<QPushButton>(d, "OKButton")->click();
            // Without the click the result is still the initial Rejected, which serves as the
            // cancelled case.
            return d.result() == QDialog::Accepted ? int(QDialog::Accepted)
                                                   : int(QDialog::Rejected);
        });
        // A recognisable starting value, to show that cancelling leaves the caller's string alone
        // although a name was typed.
        QString name = "unchanged";
        EXPECT_EQ(RunChordDialog(nullptr, 7, true, name), ok);
        EXPECT_EQ(name, ok ? "Hm7" : "unchanged");
    }
}

TEST(ChordDialogLanguageTest, CaptionsFollowTheInterfaceLanguage) {
    // As in the fixture, the language has to be set before the dialog is built.
    TLanguageScope russian(false);
    TChordDialog dialog;
    dialog.Configure(21, false);
    EXPECT_EQ(dialog.windowTitle(), "Вставить аккорд");
    EXPECT_EQ(Child<QComboBox>(dialog, "QualityCombo")->itemText(0), "Без суффикса");
    EXPECT_EQ(Child<QPushButton>(dialog, "CancelButton")->text(), "Отмена");
}

} // namespace
