/*
 * Checks the two-way binding between stored JSON items and the song and cover editors. The
 * round-trip tests parse a JSON literal, load it into a panel and turn the panel back into JSON,
 * so loading and saving are judged together. State kept outside the widgets, such as the notation
 * flag and the chosen diagrams, travels in the working copies that the load call returns and the
 * save call takes back, so both must belong to the same item. The remaining tests drive notation
 * switching, chord insertion and the draft preview input on a song panel.
 */
#include "app/EditorBinding.h"

#include "app/CoverEditorPanel.h"
#include "app/SongEditorPanel.h"
#include "project/SongbookProject.h"

#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TJson Parse(const char* json) {
    return TJson::parse(json);
}

// Returns the names in iteration order, so comparing the result with a list also checks the order
// in which members were written.
std::vector<std::string> MemberNames(const TJson& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

TEST(EditorBinding, SongRoundTripKeepsValuesInTheStoredOrder) {
    TSongEditorPanel editor;
    const TJson stored = Parse(R"({"extra":1,"diagramPlacement":"left","title":"Ёлка",
        "authors":"A","composer":"C","sameAuthor":true,"lyrics":"[Hm]a\r\n\r\nb\u00a0c",
        "keyIndex":11,"notation":"H/B","compositionDate":"Kyiv","diagramWidthMM":25,
        "showBassNote":true,"diagrams":{"Hm":"x"},"customDiagrams":{"Q":{"a":1}}})");
    const TSongWorkingCopies copies = LoadSongIntoEditor(editor, stored);
    EXPECT_TRUE(copies.UseH);
    EXPECT_EQ(editor.KeyCombo->currentText(), "H");
    // A true sameAuthor disables the composer field and its label but keeps the text, so a save
    // still writes "C".
    EXPECT_FALSE(editor.ComposerEdit->isEnabled());
    EXPECT_FALSE(editor.ComposerLabel->isEnabled());
    EXPECT_EQ(editor.ComposerEdit->text(), "C") << "the composer stays in its field";

    const TJson song = SongFromEditor(editor, copies);
    const std::vector<std::string> order{
        "title",        "authors",        "composer",        "compositionDate", "sameAuthor",
        "lyrics",       "keyIndex",       "notation",        "diagrams",        "customDiagrams",
        "showBassNote", "diagramWidthMM", "diagramPlacement"};
    // The order comes from the save code, not from the stored item: "diagramPlacement" moves from
    // near the front to the end, and "extra" is gone.
    EXPECT_EQ(MemberNames(song), order);
    EXPECT_EQ(JsonText(song),
              R"({"title":"\u0401\u043B\u043A\u0430","authors":"A","composer":"C",)"
              R"("compositionDate":"Kyiv","sameAuthor":true,"lyrics":"[Hm]a\r\n\r\nb\u00A0c",)"
              R"("keyIndex":11,"notation":"H/B","diagrams":{"Hm":"x"},)"
              R"("customDiagrams":{"Q":{"a":1}},"showBassNote":true,"diagramWidthMM":25,)"
              R"("diagramPlacement":"left"})");

    // Edits reach the new object; the working copies are copies, not shared.
    editor.TitleEdit->setText("New");
    editor.DiagramPlacementCombo->setCurrentIndex(3);
    // Adding "Am" to this copy gives the saved item two diagrams, while the first copies must
    // still hold just "Hm".
    TSongWorkingCopies edited = copies;
    edited.DiagramChoices["Am"] = "y";
    const TJson changed = SongFromEditor(editor, edited);
    EXPECT_EQ(ReadStr(changed, "title"), "New");
    EXPECT_EQ(ReadStr(changed, "diagramPlacement"), "hidden");
    EXPECT_EQ(changed["diagrams"].size(), 2u);
    EXPECT_EQ(copies.DiagramChoices.size(), 1u);
}

// Loads one member at a time and saves it straight away. Values the editor cannot represent come
// back as a usable choice, while convertible ones keep their meaning: the text "3" becomes the
// number 3 and the title 7 becomes "7".
TEST(EditorBinding, SongValuesOutOfRangeLoadAsDefaults) {
    struct TCase {
        const char* Stored;
        const char* Member;
        const char* Saved;
    };
    // Saved holds JSON text, which is why strings carry inner quotes. Missing and unknown notation
    // differ: no member gives H/B, but "h/b" in the wrong case gives B/Bb. Width 14 survives
    // because the size list offers it; 17 and 40 are not offered and become 20.
    const TCase cases[] = {
        {R"({"keyIndex":30})", "keyIndex", "21"},
        {R"({"keyIndex":"3"})", "keyIndex", "3"},
        {R"({"diagramWidthMM":17})", "diagramWidthMM", "20"},
        {R"({"diagramWidthMM":40})", "diagramWidthMM", "20"},
        {R"({"diagramWidthMM":14})", "diagramWidthMM", "14"},
        {R"({"notation":"h/b"})", "notation", "\"B/Bb\""},
        {R"({})", "notation", "\"H/B\""},
        {R"({"diagrams":"nope"})", "diagrams", "{}"},
        {R"({"customDiagrams":[1]})", "customDiagrams", "{}"},
        {R"({"diagramPlacement":"top"})", "diagramPlacement", "\"bottom\""},
        {R"({"diagramPlacement":"right"})", "diagramPlacement", "\"right\""},
        {R"({"sameAuthor":"TRUE"})", "sameAuthor", "true"},
        {R"({"title":7})", "title", "\"7\""},
    };
    for (const TCase& c : cases) {
        // A fresh panel for each case keeps a value loaded earlier from passing as a default.
        TSongEditorPanel editor;
        const TSongWorkingCopies copies = LoadSongIntoEditor(editor, Parse(c.Stored));
        EXPECT_EQ(JsonText(SongFromEditor(editor, copies)[c.Member]), c.Saved) << c.Stored;
    }
}

// Switching rewrites chord names inside brackets and refills the key names, yet the key index and
// the caret must stay put. The bracket after a backslash is not a chord, so \[H] is left alone in
// both directions.
TEST(EditorBinding, NotationSwitchConvertsLyricsAndKeepsKeyAndCaret) {
    TSongEditorPanel editor;
    TSongWorkingCopies copies =
        LoadSongIntoEditor(editor, Parse(R"({"lyrics":"[H7]ab\r\n[B]c \\[H]","keyIndex":10})"));
    QTextCursor cursor = editor.Lyrics->textCursor();
    // Position 3 lies between the 7 and the closing bracket of [H7]. Since [B7] has the same
    // length, the caret must be at 3 again after the conversion.
    cursor.setPosition(3);
    editor.Lyrics->setTextCursor(cursor);
    EXPECT_EQ(editor.KeyCombo->currentText(), "B");

    // Choosing the notation already in use changes nothing.
    EXPECT_FALSE(SwitchEditorNotation(editor, copies.UseH));
    EXPECT_TRUE(copies.UseH);

    editor.NotationCombo->setCurrentIndex(1);
    EXPECT_TRUE(SwitchEditorNotation(editor, copies.UseH));
    EXPECT_FALSE(copies.UseH);
    EXPECT_EQ(LyricsText(*editor.Lyrics), "[B7]ab\r\n[Bb]c \\[H]");
    EXPECT_EQ(editor.Lyrics->textCursor().position(), 3);
    EXPECT_FALSE(editor.Lyrics->textCursor().hasSelection());
    // Index 10 means the same key in both systems; just its name changes, from B to Bb.
    EXPECT_EQ(editor.KeyCombo->currentIndex(), 10);
    EXPECT_EQ(editor.KeyCombo->currentText(), "Bb");
    EXPECT_EQ(ReadStr(SongFromEditor(editor, copies), "notation"), "B/Bb");

    editor.NotationCombo->setCurrentIndex(0);
    EXPECT_TRUE(SwitchEditorNotation(editor, copies.UseH));
    // Going back, [Bb] becomes [B] and [B7] becomes [H7]. Each chord must be converted once:
    // replacing Bb by B and then B by H over the whole text would turn the second chord into [H].
    EXPECT_EQ(LyricsText(*editor.Lyrics), "[H7]ab\r\n[B]c \\[H]");
}

TEST(EditorBinding, CoverRoundTripAndDefaults) {
    TCoverEditorPanel editor;
    const TJson stored = Parse(R"({"title":"T","subtitle":"S","compiler":"C","placeYear":"P",
        "font":"segoe ui","titleSize":48,"alignment":2,"duplexPrint":true,"imageMode":"background",
        "imageFit":"fill","imageWidthPercent":30,"imageData":"QUJD","imageName":"a.png","x":1})");
    // The font name is matched without regard to case and saved in the spelling of the list,
    // "Segoe UI". The unknown member "x" is dropped.
    const TCoverWorkingCopies copies = LoadCoverIntoEditor(editor, stored);
    EXPECT_TRUE(copies.DuplexPrint);
    EXPECT_EQ(
        JsonText(CoverFromEditor(editor, copies)),
        R"({"title":"T","subtitle":"S","compiler":"C","placeYear":"P","font":"Segoe UI",)"
        R"("titleSize":48,"alignment":2,"duplexPrint":true,"imageMode":"background",)"
        R"("imageFit":"fill","imageWidthPercent":30,"imageData":"QUJD","imageName":"a.png"})");

    // Reuses the panel that still shows the first cover, so the empty texts and image in the
    // result also prove that loading clears old content. Sizes 37 and 75 are not in the lists and
    // come back as 36 and 70.
    const TCoverWorkingCopies defaults = LoadCoverIntoEditor(
        editor, Parse(R"({"font":"No Such Font 123","titleSize":37,"alignment":3,
            "imageMode":"poster","imageFit":"stretch","imageWidthPercent":75})"));
    EXPECT_EQ(JsonText(CoverFromEditor(editor, defaults)),
              R"({"title":"","subtitle":"","compiler":"","placeYear":"","font":"Segoe UI",)"
              R"("titleSize":36,"alignment":1,"duplexPrint":false,"imageMode":"text",)"
              R"("imageFit":"fit","imageWidthPercent":70,"imageData":"","imageName":""})");
}

TEST(EditorBinding, BookletOptionIsWrittenOnlyWhenOn) {
    TCoverEditorPanel editor;
    struct TCase {
        const char* Stored;
        bool On;
    };
    // Only a JSON true turns the option on; unlike sameAuthor in a song, neither text nor a number
    // is converted.
    const TCase cases[] = {
        {R"({"bookletPrint":true})", true},   {R"({"bookletPrint":false})", false},
        {R"({"bookletPrint":"yes"})", false}, // not a Boolean: off
        {R"({"bookletPrint":1})", false},     {R"({})", false},
    };
    for (const TCase& c : cases) {
        const TCoverWorkingCopies copies = LoadCoverIntoEditor(editor, Parse(c.Stored));
        EXPECT_EQ(copies.BookletPrint, c.On) << c.Stored;
        const std::string text = JsonText(CoverFromEditor(editor, copies));
        // The searched text also fixes the place of the member, directly after duplexPrint. The
        // check below it requires the name to be absent when the option is off, rather than
        // written as false.
        EXPECT_EQ(text.find(R"("duplexPrint":false,"bookletPrint":true,)") != std::string::npos,
                  c.On)
            << c.Stored << " gives " << text;
        EXPECT_EQ(text.find("bookletPrint") != std::string::npos, c.On) << text;
    }
}

TEST(EditorBinding, ChordMarkGoesBeforeTheSelectionTrimmedAndUndoable) {
    TSongEditorPanel editor;
    editor.Lyrics->setPlainText("hello world");
    QSignalSpy changes(editor.Lyrics, &QPlainTextEdit::textChanged);
    QTextCursor cursor = editor.Lyrics->textCursor();
    // Moving with KeepAnchor selects "world", positions 6 to 11. The mark must go in at 6 and
    // leave the selected word in place instead of replacing it.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor.Lyrics->setTextCursor(cursor);

    InsertChordMark(*editor.Lyrics, cursor.selectionStart(), "  Am7 ");
    EXPECT_EQ(editor.Lyrics->toPlainText(), "hello [Am7]world");
    EXPECT_GE(changes.count(), 1);
    // setPlainText clears the undo history, so one undo has just the insertion to take back; it
    // must be a single step.
    editor.Lyrics->undo();
    EXPECT_EQ(editor.Lyrics->toPlainText(), "hello world");
}

TEST(EditorBinding, DraftInputTakesTheCaretLine) {
    TSongEditorPanel editor;
    LoadSongIntoEditor(editor, Parse(R"({"title":"T","lyrics":"a\r\nb\r\nc","sameAuthor":true,
        "authors":"A","compositionDate":"D"})"));
    QTextCursor cursor = editor.Lyrics->textCursor();
    // The widget counts a line break as one character: a is 0, b is 2 and c is 4. The \r\n in the
    // returned lyrics would put c at 6, so the caret line has to be found from the widget's own
    // positions. Lines count from zero.
    cursor.setPosition(4); // in "c"
    editor.Lyrics->setTextCursor(cursor);
    const TDraftPreviewInput input = DraftInputFromEditor(editor);
    EXPECT_EQ(input.CaretLine, 2);
    EXPECT_EQ(input.Lyrics, "a\r\nb\r\nc");
    EXPECT_TRUE(input.SameAuthor);
    EXPECT_EQ(input.Composition, "D");
}

} // namespace
