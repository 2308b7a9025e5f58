// The diagram chooser: choosing cards, applying, closing with the question, custom fingerings
// created, edited and deleted, the read-only library, and wheel scrolling.
#include "diagrams/FingeringDialog.h"

#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "diagrams/CustomFingeringDialog.h"
#include "support/ModalScopes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Width of one card in pixels. The cards stand side by side from the left edge, so click positions
// and card counts below are derived from it.
constexpr int kCard = 200;

TJson Parse(const char* text) {
    return TJson::parse(text);
}

// Drives the chooser through its widgets and records what it hands over on Apply. The dialog
// object lasts for the whole test, and Open() may be called on it repeatedly to start over with
// other data.
class FingeringDialogTest : public ::testing::Test {
protected:
    void Open(const QString& lyrics, const TJson& choices, const TJson& custom,
              const QString& initialKey = QString()) {
        // The tests pass temporaries such as TJson::object(), which are gone once Open() returns,
        // so the dialog must not rely on these pointers after Configure().
        FDialog.Configure(lyrics, false, &choices, &custom, false, initialKey);
        // Counts the applies and keeps what the dialog held at that moment, so a test can compare
        // the data handed over with the dialog's later state.
        FDialog.SetOnApply([this](TFingeringDialog& sender) {
            ++FApplied;
            FLastChoices = sender.CopyChoices();
            FLastCustom = sender.CopyCustom();
        });
        FDialog.show();
    }
    // A row may read "Cxyz — no diagram", so just the part before the dash is compared. A name
    // that is not in the list leaves the selection unchanged.
    void SelectChord(const QString& name) {
        for (int i = 0; i < List()->count(); ++i)
            if (List()->item(i)->text().section(QStringLiteral(" — "), 0, 0) == name)
                List()->setCurrentRow(i);
    }
    // Aims at the middle of a card: index 2 gives x = 2 * 200 + 100 = 500.
    void ClickCard(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Cards(), button, {}, QPoint(index * kCard + kCard / 2, 300));
    }
    QListWidget* List() { return Child<QListWidget>(FDialog, "ChordList"); }
    QWidget* Cards() { return Child<QWidget>(FDialog, "CardsPaint"); }
    QPushButton* Button(const char* name) { return Child<QPushButton>(FDialog, name); }
    std::string Choices() const { return JsonText(FDialog.CopyChoices()); }
    // Derived from the width of the painted widget, which is stretched to the viewport when the
    // cards need less room. The result is the number of cards only if they fill the viewport; with
    // no cards it still counts the empty space.
    int CardCount() { return Cards()->width() / kCard; }

    // Declared before the dialog so that English is in force when its texts are built.
    TLanguageScope FEnglish{true};
    TFingeringDialog FDialog;
    int FApplied = 0;
    TJson FLastChoices;
    TJson FLastCustom;
};

// Am has a custom fingering but no choice. The dialog must show something for it without writing
// that default into the choices, or merely looking at a song would count as a change.
TEST_F(FingeringDialogTest, OpeningChangesNothing) {
    const TJson choices = Parse(R"({"C":"c-g-bass"})");
    const TJson custom = Parse(R"({"Am":[{"id":"custom-1","frets":[0,0,2,2,1,0]}]})");
    Open("[Am]one [C]two", choices, custom);
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    EXPECT_FALSE(FDialog.Changed());
    EXPECT_EQ(FDialog.CopyChoices(), choices);
    EXPECT_EQ(FDialog.CopyCustom(), custom);
    EXPECT_EQ(FDialog.windowTitle(), "Song chord diagrams");
    TScriptedMessageBoxes boxes; // closing asks nothing
    FDialog.reject();
    EXPECT_FALSE(FDialog.isVisible());
    EXPECT_EQ(FApplied, 0);
}

// Clicking the card that is shown by default still records it, because the song had no choice for
// Am. Apply then hands over the data and makes it the new point of comparison, so the button goes
// grey while the dialog stays open.
TEST_F(FingeringDialogTest, ACardClickChoosesAndApplyHandsOverCopies) {
    Open("[Am]one [C]two", TJson::object(), TJson::object());
    EXPECT_EQ(List()->currentRow(), 0);
    ClickCard(0); // the default variant, now written down
    EXPECT_EQ(Choices(), R"({"Am":"am-open"})");
    ClickCard(1);
    EXPECT_EQ(Choices(), R"({"Am":"am-e-bass"})");
    EXPECT_TRUE(Button("OKButton")->isEnabled());
    EXPECT_TRUE(Button("CustomButton")->isEnabled());
    EXPECT_FALSE(Button("EditCustomButton")->isEnabled());
    EXPECT_FALSE(Button("DeleteCustomButton")->isEnabled());

    Button("OKButton")->click();
    EXPECT_EQ(FApplied, 1);
    EXPECT_EQ(JsonText(FLastChoices), R"({"Am":"am-e-bass"})");
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    EXPECT_TRUE(FDialog.isVisible());

    // Card 2 is the last valid click. The one past the cards and the one with the right button
    // must not replace it, which the applied "c-g-bass" shows.
    SelectChord("C");
    ClickCard(2);
    ClickCard(CardCount(), Qt::LeftButton); // beyond the last card: nothing
    ClickCard(0, Qt::RightButton);
    Button("OKButton")->click();
    EXPECT_EQ(FApplied, 2);
    EXPECT_EQ(JsonText(FLastChoices), R"({"Am":"am-e-bass","C":"c-g-bass"})");
    // No answer is scripted: after Apply nothing is pending, so closing must not ask.
    TScriptedMessageBoxes boxes;
    FDialog.reject();
    EXPECT_FALSE(FDialog.isVisible());
}

// The stored choice matches no card, so the walk begins with none selected: Left has nowhere to
// go, and Right takes the first card.
TEST_F(FingeringDialogTest, ArrowKeysChooseTheNeighbouringCard) {
    Open("[Am]one", Parse(R"({"Am":"missing-deleted-custom"})"), TJson::object());
    const struct {
        Qt::Key Key;
        const char* Choice;
    } steps[] = {{Qt::Key_Left, "missing-deleted-custom"}, // nothing chosen: left does nothing
                 {Qt::Key_Right, "am-open"},
                 {Qt::Key_Right, "am-e-bass"},
                 {Qt::Key_Right, "e-minor-9"},
                 {Qt::Key_Left, "am-e-bass"}};
    for (const auto& step : steps) {
        QTest::keyClick(Cards(), step.Key);
        EXPECT_EQ(ReadStr(FDialog.CopyChoices(), "Am"), step.Choice);
    }
    EXPECT_TRUE(Button("OKButton")->isEnabled());

    // Past the library's cards come the generated ones; the last card stays chosen.
    const QList<TFingering> cards = DefaultVariants(QStringLiteral("Am"));
    // More cards than the library's three are needed, or the walk would not reach a generated one.
    ASSERT_GT(cards.size(), 3);
    // The walk resumes at index 1, so the last card is reached two presses before the loop ends.
    // Those extra presses must neither wrap around nor clear the choice.
    for (qsizetype i = 0; i < cards.size(); ++i)
        QTest::keyClick(Cards(), Qt::Key_Right);
    // Until Apply, the choice carries the generated card's own ID; the conversion to a custom
    // fingering is covered further down.
    EXPECT_EQ(ReadStr(FDialog.CopyChoices(), "Am"), cards.back().ID);
    EXPECT_TRUE(IsGeneratedID(cards.back().ID));
}

// Choosing another card removes the chord's member and appends it again. Going to card 1 and back
// restores the value but not the order, and as the comparison is made on the text, this counts as
// a change. A click on the card already chosen leaves the order alone.
TEST_F(FingeringDialogTest, TheChangedTestComparesJsonText) {
    Open("[Am]one [C]two", Parse(R"({"Am":"am-open","C":"c-open"})"), TJson::object());
    ClickCard(0); // already chosen
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    ClickCard(1);
    ClickCard(0); // back to am-open, but the member now stands after C
    EXPECT_EQ(Choices(), R"({"C":"c-open","Am":"am-open"})");
    EXPECT_TRUE(Button("OKButton")->isEnabled());
}

// Cancel keeps the dialog open with nothing applied, No closes and drops the changes, and Yes
// applies once and then closes.
TEST_F(FingeringDialogTest, ClosingWithChangesAsks) {
    const QString question = "Apply the remaining fingering changes before closing?";
    const struct {
        TMsgResult Answer;
        bool Closes;
        int Applied;
    } cases[] = {
        {TMsgResult::Cancel, false, 0}, {TMsgResult::No, true, 0}, {TMsgResult::Yes, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        // The fixture is shared by the rows of the table, so the count has to start again. Open()
        // likewise resets the dialog, which the Cancel row leaves open with a pending change.
        FApplied = 0;
        Open("[Am]one", TJson::object(), TJson::object());
        ClickCard(1);
        TScriptedMessageBoxes boxes;
        boxes.Answer(c.Answer);
        Button("CancelButton")->click();
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].Text, question);
        EXPECT_EQ(boxes.Seen()[0].Buttons, TMsgButtons(mbYes | mbNo | mbCancel));
        EXPECT_EQ(FDialog.isVisible(), !c.Closes);
        EXPECT_EQ(FApplied, c.Applied);
    }
}

// The key is compared with the chord's normalised name and with its case: A# in the song is found
// as "Bb", while "c" does not find C. A key that is empty or not in the song selects the first
// row.
TEST_F(FingeringDialogTest, InitialKeyIsMatchedExactly) {
    const struct {
        QString Initial;
        int Row;
    } cases[] = {{"C", 1}, {"Bb", 2}, {"c", 0}, {"", 0}, {"Dm", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Initial.toStdString());
        Open("[Am]a [C]b [A#]c", TJson::object(), TJson::object(), c.Initial);
        EXPECT_EQ(List()->currentRow(), c.Row);
    }
}

TEST_F(FingeringDialogTest, ACustomFingeringGivesAChordWithoutDiagramsOne) {
    Open("[Am]one [Cxyz]two", TJson::object(), TJson::object());
    EXPECT_EQ(List()->item(1)->text(), "Cxyz — no diagram");
    SelectChord("Cxyz");
    // There are no cards, so the widget is as wide as the viewport and the count is merely the
    // viewport's width in cards.
    EXPECT_EQ(CardCount(), Child<QScrollArea>(FDialog, "CardsScroll")->viewport()->width() / kCard);
    EXPECT_FALSE(Button("EditCustomButton")->isEnabled());

    // Answers the modal editor in place of a user: the handler fills in the strings, and its
    // return value becomes the dialog's result. It must be in place before the click that opens
    // the editor.
    TModalScope modal([](QDialog& d) {
        // The cast to a reference throws if a different dialog opens, so the wrong one cannot go
        // unnoticed.
        auto& editor = dynamic_cast<TCustomFingeringDialog&>(d);
        EXPECT_EQ(Child<QComboBox>(editor, "String6")->currentText(), "x");
        const QStringList frets = {"x", "3", "4", "2", "4", "x"};
        for (int i = 0; i < 6; ++i)
            Child<QComboBox>(editor, QString("String%1").arg(6 - i).toLatin1())
                ->setCurrentText(frets[i]);
        return int(QDialog::Accepted);
    });
    // The click returns after the editor has closed, so the results can be checked at once.
    Button("CustomButton")->click();
    // With a fingering of its own the chord loses the "no diagram" note, and the new fingering is
    // also chosen straight away.
    EXPECT_EQ(List()->item(1)->text(), "Cxyz");
    const TJson custom = FDialog.CopyCustom();
    ASSERT_TRUE(custom.contains("Cxyz"));
    const QString id = ReadStr(custom["Cxyz"][0], "id");
    EXPECT_TRUE(id.startsWith("custom-{"));
    EXPECT_EQ(ReadStr(FDialog.CopyChoices(), "Cxyz"), id);
    EXPECT_TRUE(Button("EditCustomButton")->isEnabled());
    EXPECT_TRUE(Button("DeleteCustomButton")->isEnabled());
    EXPECT_TRUE(Button("OKButton")->isEnabled());
}

// Generated fingerings are not stored in the song while the user browses. Apply turns the chosen
// one into a custom record with a new ID and points the choice at it, so the song carries the
// frets itself.
TEST_F(FingeringDialogTest, AChosenGeneratedCardIsKeptAsTheSongsOwnFingering) {
    Open("[Am]one [Gsus4]two", TJson::object(), TJson::object());
    EXPECT_EQ(List()->item(1)->text(), "Gsus4");
    SelectChord("Gsus4");
    const QList<TFingering> generated = GeneratedVariants("Gsus4");
    ASSERT_EQ(generated.size(), 6);
    EXPECT_EQ(CardCount(), 6);
    ClickCard(3);
    ClickCard(2); // browsing leaves nothing behind: only the last choice is kept
    EXPECT_EQ(ReadStr(FDialog.CopyChoices(), "Gsus4"), generated[2].ID);
    // The chosen card is still a generated one here, and editing is offered for custom fingerings
    // alone.
    EXPECT_FALSE(Button("EditCustomButton")->isEnabled());
    Button("OKButton")->click();

    // Applied: a custom record of its own with the generated frets, and the choice on it.
    ASSERT_EQ(FApplied, 1);
    ASSERT_TRUE(FLastCustom.contains("Gsus4"));
    ASSERT_EQ(FLastCustom["Gsus4"].size(), 1u);
    const TJson& stored = FLastCustom["Gsus4"][0];
    const QString id = ReadStr(stored, "id");
    // "custom-" has 7 characters and the GUID in braces 38, together 45. The generated ID is not
    // reused.
    EXPECT_EQ(id.size(), 45);
    EXPECT_TRUE(id.startsWith("custom-{")) << id.toStdString();
    EXPECT_EQ(ReadStr(FLastChoices, "Gsus4"), id);
    TFingering read;
    ASSERT_TRUE(TryReadCustomFingering("Gsus4", stored, read));
    EXPECT_EQ(read.Frets, generated[2].Frets);
    // The dialog's own data went through the same conversion as the copies handed over; otherwise
    // it would differ from what was applied and the button would stay enabled.
    EXPECT_EQ(FDialog.CopyCustom(), FLastCustom);
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    FDialog.reject();

    // Reopened: the song's own card comes first and is chosen; its generated twin is gone.
    TFingeringDialog again;
    again.Configure("[Am]one [Gsus4]two", false, &FLastChoices, &FLastCustom, false, "Gsus4");
    again.show();
    // Still six: the song's own card plus five generated ones, as the one with the same frets is
    // left out.
    EXPECT_EQ(Child<QWidget>(again, "CardsPaint")->width() / kCard, 6);
    EXPECT_TRUE(Child<QPushButton>(again, "EditCustomButton")->isEnabled());
    // Reopening finds the stored ID as an ordinary custom choice, so there is nothing to convert
    // again.
    EXPECT_FALSE(again.Changed());
    TFingering resolved;
    ASSERT_TRUE(ResolveFingering("Gsus4", id, &FLastCustom, resolved));
    EXPECT_EQ(resolved.Frets, generated[2].Frets);
    EXPECT_EQ(AllVariants("Gsus4", &FLastCustom).front().ID, id);
}

// A new fingering starts from the chosen card, is appended to the chord's list and becomes the
// choice. An edit removes the old record and appends the new one under the same ID, which turns
// the order first, second into second, first.
TEST_F(FingeringDialogTest, NewAndEditedCustomFingerings) {
    Open("[Am]one", TJson::object(), TJson::object());
    ClickCard(1); // am-e-bass
    QStringList seen;
    // Reads what the editor was filled with and accepts it unchanged. It serves the three editor
    // openings up to the cancel scope below, while the texts are checked after the first.
    TModalScope modal([&](QDialog& d) {
        for (int i = 0; i < 6; ++i)
            seen << Child<QComboBox>(d, QString("String%1").arg(6 - i).toLatin1())->currentText();
        seen << (Child<QCheckBox>(d, "BarreCheck")->isChecked() ? "barre" : "no barre");
        return int(QDialog::Accepted);
    });
    Button("CustomButton")->click();
    EXPECT_EQ(seen.join(' '), "0 0 2 2 1 0 no barre");
    TJson custom = FDialog.CopyCustom();
    ASSERT_EQ(custom["Am"].size(), 1u);
    const QString first = ReadStr(custom["Am"][0], "id");
    EXPECT_TRUE(first.startsWith("custom-"));
    EXPECT_EQ(ReadStr(FDialog.CopyChoices(), "Am"), first);

    // A second one, then editing the first keeps its ID and moves it to the end.
    ClickCard(0);
    Button("CustomButton")->click();
    const QString second = ReadStr(FDialog.CopyChoices(), "Am");
    EXPECT_NE(second, first);
    ClickCard(3); // the first custom card: three library variants come before it
    Button("EditCustomButton")->click();
    custom = FDialog.CopyCustom();
    ASSERT_EQ(custom["Am"].size(), 2u);
    EXPECT_EQ(ReadStr(custom["Am"][0], "id"), second);
    EXPECT_EQ(ReadStr(custom["Am"][1], "id"), first);

    // Cancel in the editor changes nothing.
    const std::string before = Choices() + JsonText(FDialog.CopyCustom());
    // Declared while the accepting scope is still alive, this one takes over for the editor opened
    // next.
    TModalScope cancel([](QDialog&) { return int(QDialog::Rejected); });
    Button("CustomButton")->click();
    EXPECT_EQ(Choices() + JsonText(FDialog.CopyCustom()), before);
}

// After a deletion the choice moves to the chord's first remaining default. If there is none, a
// marker ID is stored that matches no fingering, and the row shows "no diagram" again. Answering
// No leaves both the record and the choice as they were.
TEST_F(FingeringDialogTest, DeletingTheChosenCustomFallsBack) {
    const TJson custom = Parse(R"({
        "Am": [{"id":"custom-a","frets":[-1,0,2,2,1,0],"barreFret":0,"barreFrom":0,"barreTo":5}],
        "Cxyz": [{"id":"custom-d","frets":[-1,3,4,2,4,-1]}],
        "Gsus4": [{"id":"custom-g","frets":[3,5,5,5,3,3]}]})");
    const struct {
        QString Chord;
        // Position of the custom card: after the three library variants for Am, and first for the
        // two chords without library fingerings.
        int Card;
        TMsgResult Answer;
        QString Choice;
        QString Row;
    } cases[] = {
        {"Am", 3, TMsgResult::No, "custom-a", "Am"},
        {"Am", 3, TMsgResult::Yes, "am-open", "Am"},
        {"Cxyz", 0, TMsgResult::Yes, "missing-deleted-custom", "Cxyz — no diagram"},
        // Without library fingerings the best generated one stands in.
        {"Gsus4", 0, TMsgResult::Yes, "gen-Gsus4-33001x", "Gsus4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chord.toStdString());
        // Starts again from the original data, so a deletion in one row does not affect the next.
        Open("[Am]one [Cxyz]two [Gsus4]three", TJson::object(), custom);
        SelectChord(c.Chord);
        ClickCard(c.Card);
        ASSERT_TRUE(Button("DeleteCustomButton")->isEnabled());
        TScriptedMessageBoxes boxes;
        boxes.Answer(c.Answer);
        Button("DeleteCustomButton")->click();
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].Text, "Delete this custom fingering from the current song only?");
        EXPECT_EQ(ReadStr(FDialog.CopyChoices(), c.Chord.toStdString()), c.Choice);
        EXPECT_EQ(List()->currentItem()->text(), c.Row);
        // Deleting a chord's last custom fingering removes its member altogether instead of
        // leaving an empty list.
        EXPECT_EQ(FDialog.CopyCustom().contains(c.Chord.toStdString()),
                  c.Answer != TMsgResult::Yes);
        // The click on the card already changed the choices, so closing asks in these rows, and an
        // answer has to be ready.
        boxes.Answer(TMsgResult::No);
        FDialog.reject();
    }
}

// Covers wrong types, a list that is too short, a fret above 24, barre numbers far out of range
// and entries that are not objects. They yield no cards, and a choice that names one of them does
// no harm.
TEST_F(FingeringDialogTest, DamagedCustomFingeringsAreSkipped) {
    const TJson custom = Parse(R"({
        "Am": [{"id":"custom-1","frets":"bad"},
               {"id":5,"frets":[1,2,3]},
               {"id":"custom-2","frets":[0,0,0,0,0,0],"barreFret":1e300,"barreFrom":-7,"barreTo":1e9},
               {"id":"custom-3","frets":[0,0,2,99,1,0]},
               "text", null, [1,2]],
        "C": "not a list",
        "Cxyz": {"id":"custom-4"}})");
    Open("[Am]one [C]two [Cxyz]x", Parse(R"({"Am":"custom-2","C":7})"), custom);
    // The library's and the generated cards, nothing of the damaged records.
    EXPECT_EQ(CardCount(), DefaultVariants(QStringLiteral("Am")).size());
    // Skipped records are still handed back as they came, so opening a song does not discard data
    // the dialog cannot read.
    EXPECT_EQ(FDialog.CopyCustom(), custom);
    SelectChord("C");
    EXPECT_EQ(CardCount(), DefaultVariants(QStringLiteral("C")).size());
    EXPECT_EQ(List()->item(2)->text(), "Cxyz — no diagram");
}

// With no chord selected, neither a click into the empty card area nor one on the disabled button
// may alter the data.
TEST_F(FingeringDialogTest, NoChordsShowsItsMessage) {
    Open("no chords here", TJson::object(), TJson::object());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(Button("CustomButton")->isEnabled());
    ClickCard(0);
    Button("CustomButton")->click();
    EXPECT_FALSE(FDialog.Changed());
}

// Delivers a vertical wheel turn directly to the widget and returns whether it was consumed. A
// delta of 120 is one notch and a negative one turns towards the user. The event is handled before
// the function returns, so scroll positions can be read at once.
bool SendWheel(QWidget* target, int delta) {
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// The wheel moves sideways while there are cards out of view to the side; it scrolls up and down
// when they fit. The test therefore has to reach a window that is wide enough but too low.
TEST_F(FingeringDialogTest, WheelScrollsUpAndDownWhenTheCardsFit) {
    Open("[Ebm]one", TJson::object(), TJson::object());
    // The smallest height: the cards are taller than the box; wide enough for every card.
    auto* scroll = Child<QScrollArea>(FDialog, "CardsScroll");
    // Widens the window until the horizontal range is gone. Events are processed after each resize
    // so that the layout and the scroll ranges are up to date when they are read.
    for (int width = 650; width < 4000; width += 100) {
        FDialog.resize(width, 458);
        QApplication::processEvents();
        if (scroll->horizontalScrollBar()->maximum() == 0)
            break;
    }
    QScrollBar* vertical = scroll->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(SendWheel(scroll->viewport(), -120));
    // One notch moves 48 pixels, or to the end if the range is shorter.
    EXPECT_EQ(vertical->value(), std::min(48, vertical->maximum()));
    EXPECT_TRUE(SendWheel(scroll->viewport(), 120));
    EXPECT_EQ(vertical->value(), 0);
}

// Opens the same dialog as a read-only view of the library, with no song behind it. The child
// pointers are looked up after the dialog is built and before it is configured, so they rely on
// these widgets existing from construction on. The dialog owns them.
class FingeringLibraryTest : public ::testing::Test {
protected:
    FingeringLibraryTest() {
        FDialog.ConfigureLibrary(false, false);
        FDialog.show();
    }
    TLanguageScope FEnglish{true};
    TFingeringDialog FDialog;
    QListWidget* FList = Child<QListWidget>(FDialog, "ChordList");
    QWidget* FCards = Child<QWidget>(FDialog, "CardsPaint");
    QScrollArea* FScroll = Child<QScrollArea>(FDialog, "CardsScroll");
};

TEST_F(FingeringLibraryTest, ShowsEveryRecordOfEveryChord) {
    EXPECT_EQ(FDialog.windowTitle(), "All built-in chord fingerings");
    ASSERT_EQ(FList->count(), 65);
    EXPECT_EQ(FList->currentRow(), 0);
    EXPECT_EQ(FList->item(0)->text(), "C");
    EXPECT_EQ(FCards->width(), 5 * kCard); // c-open, c-g-bass, c-six-open, e-major-0, a-major-0
    EXPECT_EQ(FCards->height(), 336);
    QStringList names;
    LibraryChordNames(names);
    qsizetype records = 0;
    for (int row = 0; row < FList->count(); ++row) {
        FList->setCurrentRow(row);
        // The names come in the order of the rows, so an index serves for both. The counts are
        // added up, so a record missing from a chord shows in the total even if the widths agree.
        const qsizetype count = LibraryEntries(names[row]).size();
        // Few cards leave the widget as wide as the viewport, so its width tells the number of
        // cards only beyond that.
        EXPECT_EQ(FCards->width(), std::max<int>(count * kCard, FScroll->viewport()->width()));
        records += count;
    }
    EXPECT_EQ(records, 146);
}

TEST_F(FingeringLibraryTest, NothingIsChosenOrChangedHere) {
    // The dialog is shown, so these buttons are invisible because they were hidden, not because
    // their window is.
    for (const char* name : {"CustomButton", "EditCustomButton", "DeleteCustomButton", "OKButton"})
        EXPECT_FALSE(Child<QPushButton>(FDialog, name)->isVisible()) << name;
    auto* close = Child<QPushButton>(FDialog, "CancelButton");
    EXPECT_TRUE(close->isDefault());
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(close->y(), 40);
    EXPECT_EQ(Child<QWidget>(FDialog, "BottomPanel")->height(), 80);

    // x = 220 lies within the second card. In a song this click would choose it and the key would
    // move the choice; here the click does nothing and the key scrolls by one card, 200 pixels.
    QTest::mouseClick(FCards, Qt::LeftButton, {}, QPoint(kCard + 20, 100));
    QTest::keyClick(FCards, Qt::Key_Right);
    EXPECT_EQ(FDialog.CopyChoices(), TJson::object());
    EXPECT_EQ(FScroll->horizontalScrollBar()->value(), kCard) << "the arrows page instead";
    // No card is drawn in the highlight colour.
    QImage cards(FCards->size(), QImage::Format_RGB888);
    FCards->render(&cards);
    bool blue = false;
    for (int y = 0; y < cards.height() && !blue; ++y)
        for (int x = 0; x < cards.width() && !blue; ++x)
            blue = cards.pixelColor(x, y) == QColor(32, 120, 192);
    EXPECT_FALSE(blue);
    TScriptedMessageBoxes boxes; // closing asks nothing
    close->click();
    EXPECT_FALSE(FDialog.isVisible());
}

// A notch moves 48 pixels, from 100 to 148. Half a notch moves nothing but is still accepted, and
// the second half completes the step back to 100. The vertical position must not change along the
// way.
TEST_F(FingeringLibraryTest, WheelScrollsSidewaysByWholeSteps) {
    QScrollBar* horizontal = FScroll->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 100);
    horizontal->setValue(100);
    EXPECT_TRUE(SendWheel(FScroll->viewport(), -120));
    EXPECT_EQ(horizontal->value(), 148);
    EXPECT_TRUE(SendWheel(FScroll->viewport(), 60)); // consumed, kept for the next one
    EXPECT_EQ(horizontal->value(), 148);
    EXPECT_TRUE(SendWheel(FScroll->viewport(), 60));
    EXPECT_EQ(horizontal->value(), 100);
    EXPECT_EQ(FScroll->verticalScrollBar()->value(), 0);
}

} // namespace
