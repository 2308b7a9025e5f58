// The song and cover editor inside the main window: bindings, change detection, the notation
// switch, the lyrics menu, chord insertion and the draft preview.
#include "app/MainForm.h"

#include "app/CoverEditorPanel.h"
#include "app/SongEditorPanel.h"
#include "language/AppLanguage.h"
#include "project/DraftPreview.h"
#include "project/SongbookProject.h"
#include "widgets/ModalExec.h"

#include "support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// A window with a project opened from a temporary folder; song `row` (1-based list line) current.
class TEditorWindow {
public:
    // Writes the given JSON to book.cbk in the temporary folder and opens it the way a start with
    // a file argument does. The check is an EXPECT because a constructor cannot hold a gtest
    // ASSERT, so a failed open is reported and the test body still runs.
    explicit TEditorWindow(const char* bookJson) {
        FPath = FDir.filePath("book.cbk");
        WriteBookFile(FPath, TJson::parse(bookJson));
        EXPECT_TRUE(Form.OpenStartupProject(FPath));
    }

    // Looks a child widget up by its object name and by type. A miss is reported as a test failure
    // and yields null, which the callers dereference at once, so a renamed control ends the test
    // right there.
    template <typename T> T* Find(const char* name) {
        T* widget = Form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Row 0 of the list is the cover and row n is song n - 1, which is what Current() reports. The
    // ASSERT leaves just this helper, not the test that called it.
    void SelectRow(int row) {
        auto* list = Find<QListWidget>("BookList");
        list->setCurrentRow(row);
        ASSERT_EQ(Form.Current(), row - 1);
    }

    // The key goes to the window itself, so the widget that holds the focus keeps it. The scroll
    // test depends on that.
    void Refresh() { QTest::keyClick(&Form, Qt::Key_F5); }

    // Saves through the button and reads the file back, so the checks see what reached the disk
    // and not the form's own copy. Saving also clears the edits, which some tests need before they
    // select another row.
    TJson SavedBook() {
        Find<QPushButton>("SaveButton")->click();
        return LoadBook(FPath);
    }

    // One entry per text block, empty ones included, so an index in this list is also the block
    // number that findBlockByNumber takes.
    QStringList PreviewLines() {
        QStringList lines;
        const QTextDocument* document = Find<QTextEdit>("Preview")->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines << block.text();
        return lines;
    }

    // Members are destroyed in reverse order: the form goes first, and the folder holding its open
    // book is removed last.
    QTemporaryDir FDir;
    QString FPath;
    TSongbookForm Form;
};

// The literal is raw, so the \r\n in the lyrics are JSON escapes. Several values are irregular and
// get checked below: a font name in capitals, keyIndex 30, a width of 17, a string where
// "diagrams" should be an object, unknown "extra" members, and a second song with lower-case
// notation and no key.
const char* const kBook = R"({"format":"Cantiloom","version":4,
    "cover":{"title":"Book","font":"SEGOE UI","titleSize":40,"duplexPrint":true,"extra":1},
    "songs":[{"title":"One","authors":"Ann","composer":"Bob","lyrics":"[Am]Текст песни [Dm]с аккордами\r\n[H7]x","keyIndex":30,
              "notation":"H/B","diagramWidthMM":17,"diagrams":"broken","extra":true},
             {"title":"Two","notation":"h/b","lyrics":"[B]y"}]})";

// Names come in the iteration order of the object. The lists they are compared with are not
// alphabetical, so the order checks hold just as long as TJson keeps its members in insertion
// order.
std::vector<std::string> MemberNames(const TJson& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

TEST(MainFormEditor, SavedSongHoldsTheEditorsMembersInOrder) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(1);
    // The editor already shows values that differ from the file (key 21 for 30, size 20 for 17),
    // yet the item counts as unchanged. The baseline therefore has to match what the controls give
    // back, not the raw JSON.
    EXPECT_FALSE(window.Form.ItemDirty());
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    EXPECT_EQ(editor->KeyCombo->currentText(), "Am") << "keyIndex 30 reads as A minor";
    // The stored width of 17 comes up as 20, and the save below writes that 20.
    EXPECT_EQ(editor->DiagramSizeCombo->currentText(), "20");
    // Loading is no edit: nothing to undo, and the status line does not ask for a refresh.
    EXPECT_FALSE(editor->Lyrics->document()->isUndoAvailable());
    EXPECT_NE(window.Find<QLabel>("Status")->text(),
              QString::fromUtf8("Есть изменения — обновите предпросмотр"));
    editor->TitleEdit->setText("One!");
    EXPECT_TRUE(window.Form.ItemDirty());

    const TJson book = window.SavedBook();
    const TJson& song = BookSongs(book)[0];
    const std::vector<std::string> order{
        "title",        "authors",        "composer",        "compositionDate", "sameAuthor",
        "lyrics",       "keyIndex",       "notation",        "diagrams",        "customDiagrams",
        "showBassNote", "diagramWidthMM", "diagramPlacement"};
    // Exact equality checks more than the order: the unknown "extra" must be gone, and members the
    // file lacked, such as compositionDate and showBassNote, must have been added.
    EXPECT_EQ(MemberNames(song), order);
    EXPECT_EQ(ReadStr(song, "title"), "One!");
    // The fallback of -1 is no expected value, so a missing member fails here instead of passing
    // by chance. The stored 30 has become 21, the index of A minor.
    EXPECT_EQ(ReadInt(song, "keyIndex", -1), 21);
    EXPECT_EQ(ReadInt(song, "diagramWidthMM", -1), 20);
    EXPECT_TRUE(song["diagrams"].is_object());
    EXPECT_FALSE(window.Form.ItemDirty());
    // The other song is stored as it was.
    EXPECT_EQ(ReadStr(BookSongs(book)[1], "notation"), "h/b");
}

TEST(MainFormEditor, SavedCoverHoldsTheEditorsMembersInOrder) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    auto* cover = window.Find<TCoverEditorPanel>("CoverEditor");
    // The window is not shown in this test, so isVisible() would be false for each child.
    // isVisibleTo() asks whether the panel would appear along with the window; it should, as the
    // cover is current right after opening.
    EXPECT_TRUE(cover->isVisibleTo(&window.Form));
    // The file says "SEGOE UI"; the match ignores case and the box shows the name in its usual
    // spelling.
    EXPECT_EQ(cover->CoverFont->currentText(), "Segoe UI");
    EXPECT_TRUE(window.Find<QCheckBox>("DuplexPrintCheck")->isChecked());
    cover->CoverSubtitle->setText("Sub");
    EXPECT_TRUE(window.Form.ItemDirty());
    const TJson book = window.SavedBook();
    // As with songs, the saved cover has exactly the editor's members: "extra" is dropped, and
    // those missing from the file, such as placeYear and imageMode, are filled in.
    EXPECT_EQ(
        MemberNames(BookCover(book)),
        (std::vector<std::string>{"title", "subtitle", "compiler", "placeYear", "font", "titleSize",
                                  "alignment", "duplexPrint", "imageMode", "imageFit",
                                  "imageWidthPercent", "imageData", "imageName"}));
    EXPECT_EQ(ReadInt(BookCover(book), "titleSize", 0), 40);
    EXPECT_TRUE(CoverDuplexPrint(BookCover(book)));
}

// Each edit here is followed by its reversal. The dirty state has to go on and then off again,
// which a simple "was touched" flag would not manage.
TEST(MainFormEditor, ChangedComparesTheWholeItemWithItsBaseline) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(1);
    window.Form.show();
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    auto* status = window.Find<QLabel>("Status");
    editor->TitleEdit->setFocus();
    // Puts the caret at the end with nothing selected, so X is appended and Backspace takes off
    // just that letter. Typing over a selected title would replace "One", and Backspace could not
    // bring it back.
    editor->TitleEdit->end(false);
    QTest::keyClick(editor->TitleEdit, Qt::Key_X);
    EXPECT_TRUE(window.Form.ItemDirty());
    EXPECT_TRUE(window.Form.windowTitle().endsWith(" *"));
    QTest::keyClick(editor->TitleEdit, Qt::Key_Backspace);
    EXPECT_FALSE(window.Form.ItemDirty()) << "typing and deleting is no change";
    EXPECT_NE(status->text(), QString::fromUtf8("Есть изменения — обновите предпросмотр"));

    // Every bound control counts, the lyrics and the options included.
    editor->Lyrics->appendPlainText("more");
    EXPECT_TRUE(window.Form.ItemDirty());
    // The appended paragraph is a single undo step, so one undo restores the baseline text.
    editor->Lyrics->undo();
    EXPECT_FALSE(window.Form.ItemDirty());
    editor->KeyCombo->setCurrentIndex(3);
    EXPECT_TRUE(window.Form.ItemDirty());
    // 21 is what the stored keyIndex 30 became on loading. Going back to it counts as unchanged
    // although the file still holds 30.
    editor->KeyCombo->setCurrentIndex(21);
    EXPECT_FALSE(window.Form.ItemDirty());
    // The check box disables the composer field and its label together. The second click must
    // bring the item back to its baseline, so the round trip may not lose anything the item
    // stores.
    editor->SameAuthorCheck->click();
    EXPECT_TRUE(window.Form.ItemDirty());
    EXPECT_FALSE(editor->ComposerEdit->isEnabled());
    EXPECT_FALSE(editor->ComposerLabel->isEnabled());
    editor->SameAuthorCheck->click();
    EXPECT_FALSE(window.Form.ItemDirty());
    EXPECT_TRUE(editor->ComposerEdit->isEnabled());
}

TEST(MainFormEditor, NotationSwitchConvertsTheLyrics) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(1);
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    editor->NotationCombo->setCurrentIndex(1);
    // Only the chord in brackets that differs between the systems is respelled: H7 becomes B7,
    // while Am and Dm read the same in both. The \r\n of the file is a plain \n in the text box.
    EXPECT_EQ(editor->Lyrics->toPlainText(), "[Am]Текст песни [Dm]с аккордами\n[B7]x");
    // The key is stored as a number that does not depend on the notation, so a switch changes its
    // caption at most.
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 21);
    EXPECT_TRUE(window.Form.ItemDirty());
    editor->NotationCombo->setCurrentIndex(0);
    EXPECT_EQ(editor->Lyrics->toPlainText(), "[Am]Текст песни [Dm]с аккордами\n[H7]x");
    EXPECT_FALSE(window.Form.ItemDirty()) << "switching back restores the stored text";

    // "h/b" in lower case is the B/Bb system.
    window.SelectRow(2);
    EXPECT_EQ(editor->NotationCombo->currentIndex(), 1);
    // Indices 0 to 11 are the major keys by semitones from C and 12 to 23 the minor ones: 7 is G,
    // 16 is E minor (12 + 4), 21 is A minor (12 + 9). So 11 is B natural, spelled "B" in this
    // system.
    EXPECT_EQ(editor->KeyCombo->itemText(11), "B");
}

TEST(MainFormEditor, ANewSongTakesTheKeyOfItsFirstChordsUntilOneIsChosen) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(R"({"format":"Cantiloom","version":4,"cover":{"title":"Book"},
        "songs":[{"title":"Chosen","lyrics":"words","keyIndex":7},
                 {"title":"Chorded","lyrics":"[C]words","keyIndex":21}]})");
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    // Appends text at the end of the lyrics. The caret has to be moved first because
    // insertPlainText writes at the caret, which need not be at the end after another song is
    // loaded.
    const auto type = [editor](const char* text) {
        editor->Lyrics->moveCursor(QTextCursor::End);
        editor->Lyrics->insertPlainText(QString::fromUtf8(text));
    };

    window.Find<QPushButton>("AddSongButton")->click();
    // The book has songs 0 and 1, so the added one is 2 and becomes current at once.
    ASSERT_EQ(window.Form.Current(), 2);
    EXPECT_EQ(editor->KeyCombo->currentIndex(), kNewSongKeyIndex);
    type("words without chords\n");
    // Words without chords give nothing to guess from, so the starting key stays.
    EXPECT_EQ(editor->KeyCombo->currentIndex(), kNewSongKeyIndex);
    // The guess follows the chords as they come: C major, then G major once it ends on G
    // with more of its chords, then E minor once it ends there.
    type("[C]a [F]b [G]c\n");
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 0);
    // The guess has to read chords in the song's own notation: Hm is B minor here, which belongs
    // to G major, key 7.
    type("[D]d [Hm]e [D]f [G]g"); // a new song reads H/B
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 7);
    // A notation switch is no choice of key; the user's choice is, and stays.
    editor->NotationCombo->setCurrentIndex(1);
    type("\n[Em]h");
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 16);
    // A change of the box made outside the editor's own updates counts as the user's choice. From
    // here on new chords leave the key alone.
    editor->KeyCombo->setCurrentIndex(2);
    type("\n[G]j");
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 2);
    // The 2 in brackets is the song's place in the book; the last 2 is the chosen key, D major.
    EXPECT_EQ(SongKeyIndex(BookSongs(window.SavedBook())[2]), 2);

    // A key set before any chord, and a song that has chords, keep their keys.
    for (const int row : {1, 2}) {
        window.SelectRow(row);
        // Row 1 has key 7 and no chords yet, row 2 has key 21 and a C chord. The typed D, G, A, D
        // would point to another key in both cases, so an unchanged index shows that no guess was
        // made.
        const int key = editor->KeyCombo->currentIndex();
        type("\n[D]x [G]y [A]z [D]");
        EXPECT_EQ(editor->KeyCombo->currentIndex(), key) << row;
        // Clears the edits so that selecting the next row does not raise the question about
        // unsaved changes.
        window.SavedBook();
    }
}

TEST(MainFormEditor, PreviewShowsChordsOverLyricsWithCreditsAndLineHeights) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(1);
    // Chords stand over the letter they precede: "Текст песни " is 12 characters long, so Dm
    // starts in column 12, after Am and 10 spaces. Nine blocks in all, five of them the header.
    EXPECT_EQ(window.PreviewLines(),
              (QStringList{"One", "", "Слова: Ann", "Музыка: Bob", "", "Am          Dm",
                           "Текст песни с аккордами", "H7", "x"}));
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    // Edge cases of the chord syntax. Two chords on one letter are set apart by a space ("C G"),
    // \[ gives a literal bracket, an unclosed "[Am" stays text, and a line holding just a chord
    // has an empty line under it.
    editor->Lyrics->setPlainText("[C][G]x\n\n\\[x] [Am\n[Am]");
    editor->CompositionEdit->setText("Kyiv ");
    // The preview waits for a refresh.
    EXPECT_EQ(window.PreviewLines().size(), 9);
    window.Refresh();
    // Block numbers used below: 5 is "C G", 6 its lyric, 7 the blank line, 9 the lone "Am", 10 the
    // empty line under it, 12 the place line, whose trailing space has been trimmed.
    EXPECT_EQ(window.PreviewLines(), (QStringList{"One", "", "Слова: Ann", "Музыка: Bob", "", "C G",
                                                  "x", "", "[x] [Am", "Am", "", "", "Kyiv"}));
    EXPECT_EQ(
        window.Find<QLabel>("Status")->text(),
        QString::fromUtf8("Предпросмотр обновлён. Черновое отображение без разбивки на страницы."));

    auto* preview = window.Find<QTextEdit>("Preview");
    const QTextDocument* document = preview->document();
    const double dpi = preview->logicalDpiY();
    // Returns 0 for a block without a fixed height, so a 0.0 below means "no fixed spacing" and
    // not a line of no height.
    const auto lineHeight = [&](int n) {
        const QTextBlockFormat format = document->findBlockByNumber(n).blockFormat();
        return format.lineHeightType() == QTextBlockFormat::FixedHeight ? format.lineHeight() : 0.0;
    };
    // Heights are in twips, 1440 to the inch, scaled to the preview's own resolution: 240 twips
    // are 12 pt, or 16 pixels at 96 dpi.
    EXPECT_DOUBLE_EQ(lineHeight(5), 240 * dpi / 1440) << "chord line";
    EXPECT_DOUBLE_EQ(lineHeight(7), 200 * dpi / 1440) << "empty lyric line";
    EXPECT_DOUBLE_EQ(lineHeight(9), 240 * dpi / 1440);
    EXPECT_EQ(lineHeight(10), 0.0) << "the empty line under a chord-only line";
    EXPECT_EQ(lineHeight(6), 0.0);
    // The mask drops any vertical flags, so that just the horizontal part is compared.
    EXPECT_EQ(document->findBlockByNumber(12).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The layout keeps those heights: the line after a chord line starts exactly 12 pt below
    // it, the line after a blank one 10 pt below; a lyric line keeps single spacing.
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Distance between the tops of two neighbouring blocks as really laid out. It catches a layout
    // that ignores the block format, which the format checks above would miss.
    const auto advance = [&](int n) {
        return layout->blockBoundingRect(document->findBlockByNumber(n + 1)).top() -
               layout->blockBoundingRect(document->findBlockByNumber(n)).top();
    };
    EXPECT_NEAR(advance(5), 240 * dpi / 1440, 0.01);
    EXPECT_NEAR(advance(7), 200 * dpi / 1440, 0.01);
    EXPECT_GT(advance(6), 240 * dpi / 1440);
    EXPECT_TRUE(preview->isReadOnly());
    EXPECT_EQ(preview->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST(MainFormEditor, PreviewSetsSectionsOffWithTheBooksOption) {
    TLanguageScope english(true);
    // The raw string needs the json delimiter: the lyrics end in (repeat) followed by a quote, and
    // that pair would close a plain R"( literal early.
    TEditorWindow window(R"json({"format":"Cantiloom","version":4,
        "cover":{"title":"Book","styledSections":true},
        "songs":[{"title":"S","lyrics":"Verse 1\r\n[Am]la la\r\n\r\nChorus:\r\n[C]sing\r\n[G]on\r\n\r\n(repeat)"}]})json");
    window.SelectRow(1);
    auto* preview = window.Find<QTextEdit>("Preview");
    // A fixed size gives the layout a known width and keeps the checked lines within the viewport,
    // since the grab below covers no more than that.
    preview->resize(500, 500);
    preview->show();
    QTextDocument* document = preview->document();
    // Searches the document anew on each call, so it still works after the draft has been rebuilt.
    // A miss is reported, and the first block stands in so that the caller gets a valid one.
    const auto block = [&](const char* text) {
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            if (b.text() == QLatin1String(text))
                return b;
        ADD_FAILURE() << text;
        return document->begin();
    };
    EXPECT_EQ(block("Verse 1").begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(block("(repeat)").begin().fragment().charFormat().fontItalic());
    EXPECT_GT(block("sing").blockFormat().leftMargin(), 0);
    EXPECT_EQ(block("la la").blockFormat().leftMargin(), 0);

    // The rule stands in the margin of the chorus, from its label to its last line, and is
    // painted: its column is dark beside the chorus and light beside the verse.
    const std::vector<QLineF> rules = DraftChorusRules(*document, preview->logicalDpiY());
    // An ASSERT, as rules[0] is read next and would be out of range in an empty list.
    ASSERT_EQ(rules.size(), 1u);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    EXPECT_DOUBLE_EQ(rules[0].y1(), layout->blockBoundingRect(block("Chorus:")).top());
    EXPECT_DOUBLE_EQ(rules[0].y2(), layout->blockBoundingRect(block("on")).bottom());
    const QImage image = preview->viewport()->grab().toImage();
    const int x = int(rules[0].x1());
    // Maps layout coordinates to image pixels, as a grab on a scaled display is larger than the
    // viewport: at a ratio of 2, x = 10 is read at pixel 20. It samples the rule's column at
    // mid-height of the block.
    const auto dark = [&](const QTextBlock& b) {
        const int y = int(layout->blockBoundingRect(b).center().y());
        return qGray(image.pixel(image.width() * x / preview->viewport()->width(),
                                 image.height() * y / preview->viewport()->height())) < 128;
    };
    EXPECT_TRUE(dark(block("sing")));
    EXPECT_FALSE(dark(block("la la")));

    // Without the option the draft is plain again.
    window.Find<QCheckBox>("StyledSectionsCheck")->click();
    EXPECT_EQ(block("sing").blockFormat().leftMargin(), 0);
    EXPECT_NE(block("Verse 1").begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(DraftChorusRules(*document, preview->logicalDpiY()).empty());
}

TEST(MainFormEditor, PreviewScrollsToTheCaretLine) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(1);
    window.Form.resize(1200, 600);
    window.Form.show();
    // Scrolling and focus depend on real geometry and an active window, so the test waits until
    // the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Form));
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    QStringList lines;
    // Odd lines carry a chord and take two preview lines; even ones take one.
    for (int n = 0; n < 120; ++n)
        lines << (n % 2 ? QString("[Am]line %1").arg(n) : QString("line %1").arg(n));
    editor->Lyrics->setPlainText(lines.join('\n'));
    QTextCursor cursor(editor->Lyrics->document()->findBlockByNumber(61));
    editor->Lyrics->setTextCursor(cursor);
    editor->Lyrics->setFocus();
    window.Form.activateWindow();
    window.Refresh();

    auto* preview = window.Find<QTextEdit>("Preview");
    // Header: title, empty, two credits, empty; then lines 0..60 take 61 + 30 preview lines.
    const QTextBlock chordLine = preview->document()->findBlockByNumber(5 + 61 + 30);
    EXPECT_EQ(chordLine.text(), "Am");
    const int top = int(preview->document()->documentLayout()->blockBoundingRect(chordLine).top());
    // The caret's line is scrolled to the top of the view, less the document margin.
    EXPECT_EQ(preview->verticalScrollBar()->value(),
              top - int(preview->document()->documentMargin()));
    EXPECT_EQ(preview->textCursor().blockNumber(), chordLine.blockNumber());

    // With the focus outside the lyrics there is no caret line to follow, and the preview goes to
    // its top.
    editor->TitleEdit->setFocus();
    window.Refresh();
    EXPECT_EQ(preview->verticalScrollBar()->value(), 0);
}

TEST(MainFormEditor, LyricsMenuStatesAndChordInsertion) {
    TLanguageScope russian(false); // the window takes the language from its settings
    TEditorWindow window(kBook);
    window.SelectRow(2);
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    editor->Lyrics->setPlainText("hello world");
    QTextCursor cursor = editor->Lyrics->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor->Lyrics->setTextCursor(cursor);
    // Sends the signal a right click would cause. The item states are set when the menu is asked
    // for, so each check of them needs a new request.
    Q_EMIT editor->Lyrics->customContextMenuRequested(QPoint(4, 4));
    EXPECT_TRUE(editor->InsertChordItem->isEnabled());
    EXPECT_TRUE(editor->CutItem->isEnabled());
    EXPECT_TRUE(editor->DeleteItem->isEnabled());
    EXPECT_TRUE(editor->SelectAllItem->isEnabled());
    editor->EditorMenu->close();

    int prompts = 0;
    // Stands in for running the dialog, which would otherwise wait for a user. The handler holds
    // references to locals of this test, so the previous one has to be put back before they go out
    // of scope.
    const TModalExecHandler previous = SetModalExecHandler([&](QDialog& dialog) {
        ++prompts;
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("NameEdit"));
        EXPECT_NE(name, nullptr);
        if (name)
            name->setText("  Dm7 ");
        dialog.accept(); // the chord dialog's own check of the name
        return dialog.result();
    });
    editor->InsertChordItem->trigger();
    SetModalExecHandler(previous);
    EXPECT_EQ(prompts, 1);
    // The name is trimmed and the chord goes in before the selection (position 6) without
    // replacing it, so "world" survives.
    EXPECT_EQ(editor->Lyrics->toPlainText(), "hello [Dm7]world");
    EXPECT_TRUE(window.Form.ItemDirty());

    editor->DeleteItem->trigger(); // nothing selected now: nothing deleted
    EXPECT_EQ(editor->Lyrics->toPlainText(), "hello [Dm7]world");
    editor->SelectAllItem->trigger();
    editor->DeleteItem->trigger();
    EXPECT_EQ(editor->Lyrics->toPlainText(), "");
    Q_EMIT editor->Lyrics->customContextMenuRequested(QPoint(4, 4));
    EXPECT_FALSE(editor->CutItem->isEnabled());
    EXPECT_FALSE(editor->SelectAllItem->isEnabled());
    EXPECT_TRUE(editor->UndoItem->isEnabled());
    editor->EditorMenu->close();
    editor->UndoItem->trigger();
    EXPECT_EQ(editor->Lyrics->toPlainText(), "hello [Dm7]world");
}

TEST(MainFormEditor, LanguageSwitchTranslatesTheEditorsAndKeepsTheirState) {
    TLanguageScope russian(false);
    TEditorWindow window(kBook);
    window.SelectRow(2);
    auto* editor = window.Find<TSongEditorPanel>("Editor");
    auto* cover = window.Find<TCoverEditorPanel>("CoverEditor");
    editor->DiagramPlacementCombo->setCurrentIndex(0);
    editor->Lyrics->setPlainText("[Am]edited");
    ASSERT_TRUE(window.Form.ItemDirty());
    // Kept to compare with after the switch back, so the Russian text need not be spelled out
    // here.
    const QString russianHint = editor->CompositionEdit->placeholderText();

    window.Find<QRadioButton>("EnglishRadio")->click();
    EXPECT_EQ(editor->TitleLabel->text(), "Song title");
    // The combo entries are replaced by translated ones while the chosen index has to survive.
    // Song two is in B/Bb, so entry 1 stays current.
    EXPECT_EQ(editor->NotationCombo->currentText(), "B / Bb: B = B natural, Bb = B flat");
    EXPECT_EQ(editor->DiagramPlacementCombo->currentText(), "Left of lyrics");
    EXPECT_EQ(editor->CompositionEdit->placeholderText(), "For example: Kharkiv, October 2026");
    EXPECT_EQ(editor->InsertChordItem->text(), "Insert chord at cursor...");
    // The cover panel is translated as well, although a song is current.
    EXPECT_EQ(cover->CoverAlignment->currentText(), "Center");
    EXPECT_EQ(editor->Lyrics->toPlainText(), "[Am]edited") << "the edits stay";
    // Neither the new captions nor the refilled boxes may count as an edit or wipe out the one
    // already made.
    EXPECT_TRUE(window.Form.ItemDirty());

    window.Find<QRadioButton>("RussianRadio")->click();
    EXPECT_EQ(editor->TitleLabel->text(), QString::fromUtf8("Название песни"));
    EXPECT_EQ(editor->CompositionEdit->placeholderText(), russianHint);
    EXPECT_EQ(editor->DiagramPlacementCombo->currentIndex(), 0);
    EXPECT_EQ(editor->NotationCombo->currentIndex(), 1);
}

} // namespace
