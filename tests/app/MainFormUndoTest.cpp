// One current song and undo of the book's changes in the main window: list and editor stay
// in step whatever the mouse does, and every change of the book can be taken back exactly.
#include "MainFormTestFixture.h"

#include "app/SongEditorPanel.h"
#include "project/SongbookProject.h"
#include "widgets/BookListWidget.h"
#include "widgets/RecentMenuEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

/// Restores the drag distance a test raised so that held-button moves never start a drag.
struct TDragDistanceScope {
    // Members are initialised before the constructor body runs, so this holds the old distance
    // before the new one is set.
    int Saved = QApplication::startDragDistance();
    explicit TDragDistanceScope(int distance) { QApplication::setStartDragDistance(distance); }
    ~TDragDistanceScope() { QApplication::setStartDragDistance(Saved); }
};

} // namespace

// Adds helpers that act as a user would at the contents list, plus a check that list and editor
// agree. Row numbers are one higher than song indexes because the cover takes row 0 and has the
// index -1.
class MainFormUndoTest : public MainFormTest {
public:
    // The table of commands below drives the window through these.
    using MainFormTest::Click;
    using MainFormTest::Find;

protected:
    /// The demo songbook open with its cover current.
    QString OpenDemo() {
        const QString path = DemoCopy();
        // Opening the project before the first showing keeps the start-up question away.
        EXPECT_TRUE(Form().OpenStartupProject(path));
        Show();
        return path;
    }
    QString EditorTitle() { return Find<QLineEdit>("TitleEdit")->text(); }
    /// The highlighted line, the list's current line and the open item agree.
    void ExpectInStep(const char* where) {
        SCOPED_TRACE(where);
        const QList<QListWidgetItem*> selected = List()->selectedItems();
        // The next line reads the first selected item, so the check has to stop here when nothing
        // is selected.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(List()->row(selected.front()), Form().Current() + 1);
        EXPECT_EQ(List()->currentRow(), Form().Current() + 1);
        // The cover has no entry among the songs, and its index -1 would be out of range for the
        // lookup.
        if (Form().Current() >= 0) {
            EXPECT_EQ(EditorTitle(),
                      ReadStr(BookSongs(Form().Book()).at(size_t(Form().Current())), "title"));
        }
    }
    // The result is in coordinates of the list's viewport, which is why mouse and drop events are
    // sent there and not to the list.
    QPoint RowCenter(int row) { return List()->visualItemRect(List()->item(row)).center(); }
    /// Ctrl+key with the focus on the contents list, as the user presses it there.
    void ListKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        // The same keys mean something else in a text field, so the list must have the focus for
        // the book's own undo.
        List()->setFocus();
        QTest::keyClick(List(), key, mods);
    }
    void Undo() { ListKey(Qt::Key_Z); }
    void Redo(bool withY = false) {
        // Redo answers to two shortcuts, Ctrl+Y and Ctrl+Shift+Z; the flag chooses which one a
        // test presses.
        if (withY)
            ListKey(Qt::Key_Y);
        else
            ListKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    /// Drops the line at `from` on the list at `pos`, as a drag that ends there does.
    void DropLine(int from, QPoint pos) {
        // The events are sent by hand because a real drag runs its own loop and waits for the
        // mouse. The data holds the address of the list and the row, written as two numbers with a
        // space between them.
        QMimeData data;
        data.setData(TBookListWidget::LineMimeType(),
                     QStringLiteral("%1 %2").arg(quintptr(List())).arg(from).toLatin1());
        // Qt expects enter, move and drop in this order. The drop position is the one the last
        // move was accepted at.
        QWidget* viewport = List()->viewport();
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCoreApplication::processEvents(); // the move follows the drop
    }
};

// A press chooses the song; moves with the button held and the place of release must not choose
// another one. Three presses cover a release on another line, a release outside the list with a
// key in between, and a press whose question is cancelled.
TEST_F(MainFormUndoTest, PressMoveReleaseKeepsTheHighlightAndTheEditorOnOneSong) {
    OpenDemo();
    // With this distance no move counts as the start of a drag, so the test sees plain mouse
    // moves.
    const TDragDistanceScope noDrag(100000);
    QWidget* viewport = List()->viewport();
    // Press on a song, drag over others, release on another line or outside the list.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCenter(2));
    // The song opens on the press, without waiting for the release: row 2 is index 1.
    EXPECT_EQ(Form().Current(), 1);
    QTest::mouseMove(viewport, RowCenter(4));
    QTest::mouseMove(viewport, RowCenter(0));
    ExpectInStep("while the button is held");
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCenter(0));
    EXPECT_EQ(Form().Current(), 1);
    ExpectInStep("released over the cover");

    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCenter(3));
    // The negative height puts the pointer above the list, where a selection by dragging would
    // normally scroll and follow.
    QTest::mouseMove(viewport, QPoint(RowCenter(1).x(), -40));
    QTest::keyClick(List(), Qt::Key_Down); // a key while the button is still down
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(RowCenter(1).x(), -40));
    // The press on row 3 opened index 2, and the Down key moved one line further to index 3. The
    // release outside must not undo that.
    EXPECT_EQ(Form().Current(), 3);
    ExpectInStep("a key while dragging, released outside");

    // A refused question keeps the song, its line and its edits.
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Edited"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Cancel);
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCenter(1));
    QTest::mouseMove(viewport, RowCenter(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCenter(2));
    // Press, move and release together may ask only once.
    EXPECT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(Form().Current(), 3);
    EXPECT_EQ(EditorTitle(), QStringLiteral("Edited"));
    // Index 3 is row 4. The highlight must go back there after the cancelled press on row 1.
    EXPECT_EQ(List()->currentRow(), 4);
    EXPECT_EQ(List()->row(List()->selectedItems().value(0)), 4);
}

// Moves one song to the front and then to the end, drops it on itself, and takes the moves back.
TEST_F(MainFormUndoTest, DroppingALineMovesTheSongWhereTheIndicatorStood) {
    OpenDemo();
    const QStringList before = ListLines();
    const QString third = ReadStr(BookSongs(Form().Book())[2], "title");
    List()->setCurrentRow(3);
    ASSERT_EQ(Form().Current(), 2);
    // Upper half of the first song's line: before it.
    const QRect first = List()->visualItemRect(List()->item(1));
    // Two pixels below the top edge lies in the upper half of the line, so the song goes in before
    // it and row 3 becomes row 1.
    DropLine(3, QPoint(first.center().x(), first.top() + 2));
    EXPECT_EQ(ReadStr(BookSongs(Form().Book())[0], "title"), third);
    EXPECT_EQ(Form().Current(), 0);
    ExpectInStep("after the drop");
    EXPECT_TRUE(Form().BookDirty());

    // Below the last line: to the end. Dropped on itself: nothing changes and nothing is asked.
    DropLine(1, QPoint(first.center().x(), List()->viewport()->height() - 2));
    // The moved song was on row 1 and must now be the last one, still open in the editor.
    EXPECT_EQ(ReadStr(BookSongs(Form().Book()).back(), "title"), third);
    ExpectInStep("dropped at the end");
    const QStringList moved = ListLines();
    DropLine(4, RowCenter(4));
    EXPECT_EQ(ListLines(), moved);

    // Two undos for two real moves. Had the drop onto itself left a step of its own, the second
    // undo would not reach the starting order.
    Undo();
    Undo();
    EXPECT_EQ(ListLines(), before);
    // Returning to the saved state through undo must also clear the unsaved mark.
    EXPECT_FALSE(Form().BookDirty()) << "back at the saved state";
}

// Runs each command in a fresh window and compares the whole book as bytes before it, after it,
// after undo and after redo. A new command that changes the book belongs in this table.
TEST_F(MainFormUndoTest, EveryBookCommandIsUndoneAndRedoneExactly) {
    const QString import = PathIn(QStringLiteral("two.cho"));
    // The file holds two songs, so this import also shows that one undo takes back all that a
    // single command added.
    ASSERT_TRUE(WriteFileBytes(import, "{title: One}\n[Am]la la\n{new_song}\n{title: Two}\nla\n"));
    const QString ukulele = PathIn(QStringLiteral("uke.cho"));
    ASSERT_TRUE(WriteFileBytes(ukulele, "{x_instrument: ukulele}\n{title: Uke}\n[C]la [Am]la\n"));
    struct TCase {
        const char* Name;
        std::function<void(MainFormUndoTest&)> Do;
        // Row 3 is a middle song of the four, so it can move both up and down.
        int Row = 3; ///< the contents line open when the command runs
    };
    const TCase cases[] = {
        {"add", [](MainFormUndoTest& t) { t.Click("AddSongButton"); }},
        {"duplicate", [](MainFormUndoTest& t) { t.Click("CopySongButton"); }},
        {"move up", [](MainFormUndoTest& t) { t.Click("UpSongButton"); }},
        {"move down", [](MainFormUndoTest& t) { t.Click("DownSongButton"); }},
        {"delete",
         [](MainFormUndoTest& t) {
             // The answers are scripted inside the function, because the question appears during
             // the click and the script is needed only that long.
             TScriptedMessageBoxes boxes;
             boxes.Answer(TMsgResult::Yes);
             t.Click("DeleteSongButton");
         }},
        {"import",
         [&import](MainFormUndoTest& t) {
             TScriptedFileDialogs dialogs;
             dialogs.ChooseFiles({import});
             t.Click("ImportSongButton");
         }},
        {"import of songs for the ukulele",
         [&ukulele](MainFormUndoTest& t) {
             TScriptedFileDialogs dialogs;
             dialogs.ChooseFiles({ukulele});
             t.Click("ImportSongButton");
         }},
        {"booklet option", [](MainFormUndoTest& t) { t.Click("BookletPrintCheck"); }},
        {"double-sided option", [](MainFormUndoTest& t) { t.Click("DuplexPrintCheck"); }},
        {"edit saved into the book",
         [](MainFormUndoTest& t) {
             // Setting the title changes only the editor; it is the save that carries it into the
             // book and makes the undoable step.
             t.Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Retitled"));
             t.Click("SaveButton");
         }},
        {"transpose up", [](MainFormUndoTest& t) { t.Click("TransposeUpButton"); }},
        {"transpose down", [](MainFormUndoTest& t) { t.Click("TransposeDownButton"); }},
        // Amazing Grace in F with B flat: a capo takes its barre chords away.
        {"find a capo", [](MainFormUndoTest& t) { t.Click("FindCapoButton"); }, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window has no steps from the case before, and OpenDemo puts an unchanged copy of
        // the demo in place.
        FForm.reset();
        OpenDemo();
        List()->setCurrentRow(c.Row);
        ASSERT_EQ(Form().Current(), c.Row - 1);
        // Comparing the serialised book covers its options and the fields of each song, not just
        // the titles on show.
        const QByteArray before = BookFileBytes(Form().Book());
        const int currentBefore = Form().Current();
        c.Do(*this);
        const QByteArray after = BookFileBytes(Form().Book());
        // A command that changed nothing would make the undo check below pass without meaning, so
        // the case ends here.
        ASSERT_NE(after, before);
        const int currentAfter = Form().Current();

        Undo();
        EXPECT_EQ(BookFileBytes(Form().Book()), before);
        EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Отменено: ")))
            << StatusText().toStdString();
        // Undo also has to bring back the song that was open when the command ran, since a command
        // may open another one.
        EXPECT_EQ(Form().Current(), currentBefore);
        ExpectInStep("undone");
        Redo(true);
        EXPECT_EQ(BookFileBytes(Form().Book()), after);
        EXPECT_EQ(Form().Current(), currentAfter);
        EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Повторено: ")));
        // The second round uses the other redo shortcut and shows that a step survives being
        // undone and redone more than once.
        Undo();
        Redo();
        EXPECT_EQ(BookFileBytes(Form().Book()), after);
        Undo();
        EXPECT_EQ(BookFileBytes(Form().Book()), before);
    }
}

TEST_F(MainFormUndoTest, ThreeDeletionsComeBackOneByOneAndSavingKeepsTheSteps) {
    // Written before OpenDemo creates the window, which reads the language in its constructor.
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    const QString path = OpenDemo();
    const QStringList titles = [&] {
        QStringList list;
        for (const TJson& song : BookSongs(Form().Book()))
            list << ReadStr(song, "title");
        return list;
    }();
    // Row 1 stays current: after each deletion the next song moves up into it. So titles 0, 1 and
    // 2 are deleted in that order, and each one leaves from index 0.
    List()->setCurrentRow(1);
    TScriptedMessageBoxes boxes;
    for (int i = 0; i < 3; ++i) {
        // Each deletion asks for itself, so one answer is added per round.
        boxes.Answer(TMsgResult::Yes);
        ListKey(Qt::Key_Delete, Qt::NoModifier);
    }
    ASSERT_EQ(BookSongs(Form().Book()).size(), size_t(titles.size() - 3));
    Click("SaveButton"); // saving keeps the steps
    EXPECT_FALSE(Form().BookDirty());
    // Undo works backwards, so the title deleted last comes back first.
    for (int i = 2; i >= 0; --i) {
        Undo();
        EXPECT_EQ(StatusText(), QStringLiteral("Undone: delete song “%1”").arg(titles[i]));
        EXPECT_EQ(Form().Current(), 0) << "each came back to the place it left";
        ExpectInStep("after each undo");
        // The file on disk was saved without the three songs, so each one that returns makes the
        // book differ from it again.
        EXPECT_TRUE(Form().BookDirty());
    }
    // The save wrote the open song out in full (its diagram choices), so the songs come back in
    // their places rather than byte for byte.
    QStringList back;
    for (const TJson& song : BookSongs(Form().Book()))
        back << ReadStr(song, "title");
    EXPECT_EQ(back, titles);
    const QByteArray undone = BookFileBytes(Form().Book());
    // Ctrl+Z in a text field stays the field's own undo.
    auto* title = Find<QLineEdit>("TitleEdit");
    // With the focus in the field, Ctrl+Z must remove the typed letter and leave the book's steps
    // alone.
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("x"));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), titles[0]);
    EXPECT_EQ(BookFileBytes(Form().Book()), undone);
    // Opening a songbook forgets the steps.
    Form().OpenStartupProject(path);
    // The file was saved after the deletions and holds one song. An undo that still knew the old
    // steps would bring another back.
    Undo();
    EXPECT_EQ(BookSongs(Form().Book()).size(), size_t(titles.size() - 3));
}

TEST_F(MainFormUndoTest, TransposingMovesTheBookAndLeavesUnsavedEditsToTheQuestion) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    OpenDemo();
    List()->setCurrentRow(1);
    // A copy of the whole song, so that the checks after undo cover every field and not just the
    // chords.
    const TJson stored = BookSongs(Form().Book()).at(0);
    // The first chord mark of the book's song and of the editor's lyrics.
    const auto bookChord = [&] {
        // Cuts the lyrics after the first closing bracket. For the untouched song this gives
        // "[Am]".
        const QString lyrics = ReadStr(BookSongs(Form().Book()).at(0), "lyrics");
        return lyrics.left(lyrics.indexOf(u']') + 1);
    };
    const auto editorChord = [&] {
        const QString lyrics = Find<QPlainTextEdit>("Lyrics")->toPlainText();
        return lyrics.left(lyrics.indexOf(u']') + 1);
    };
    // An untouched song moves in the book at once and stays unedited.
    Click("TransposeUpButton");
    // The move goes into the book and the editor together, so the editor has nothing left to save.
    EXPECT_FALSE(Form().ItemDirty());
    EXPECT_NE(bookChord(), QStringLiteral("[Am]"));
    EXPECT_EQ(bookChord(), editorChord());
    Undo();
    EXPECT_EQ(StatusText(), QStringLiteral("Undone: transpose song “Во поле берёза стояла” up"));
    // Undo must restore the stored song itself. Transposing back could spell a chord differently.
    EXPECT_EQ(BookSongs(Form().Book()).at(0), stored);
    EXPECT_EQ(editorChord(), QStringLiteral("[Am]"));

    // Typed changes are moved too but stay the editor's: the book gets the move alone.
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Typed"));
    Click("TransposeDownButton");
    EXPECT_TRUE(Form().ItemDirty());
    // The chords in the book have moved while its title is still the old one, so the typed title
    // was not slipped in with the transposition.
    EXPECT_EQ(ReadStr(BookSongs(Form().Book()).at(0), "title"), ReadStr(stored, "title"));
    EXPECT_NE(bookChord(), QStringLiteral("[Am]"));
    EXPECT_EQ(bookChord(), editorChord());
    EXPECT_EQ(EditorTitle(), QStringLiteral("Typed"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No); // undoing asks about the typed title first
    Undo();
    EXPECT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(BookSongs(Form().Book()).at(0), stored);
    // Answering No gives up the typed title, and the editor then shows the song as it was before
    // the transposition.
    EXPECT_EQ(EditorTitle(), ReadStr(stored, "title"));
    EXPECT_EQ(editorChord(), QStringLiteral("[Am]"));
    EXPECT_FALSE(Form().ItemDirty());
}

TEST_F(MainFormUndoTest, UndoWithUnsavedEditsAsksFirst) {
    OpenDemo();
    List()->setCurrentRow(2);
    // The new song brings the book from four songs to five and opens in the editor, where the
    // title typed next is still unsaved.
    Click("AddSongButton");
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Typed"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Cancel);
    Undo();
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u) << "cancelled: nothing undone";
    // Cancel must keep both the added song and the text typed into it.
    EXPECT_EQ(Find<QLineEdit>("TitleEdit")->text(), QStringLiteral("Typed"));
    boxes.Answer(TMsgResult::No);
    Undo();
    EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
    // After No the added song is gone, and the song that was open before it, row 2 with index 1,
    // is open again.
    EXPECT_EQ(Form().Current(), 1);
    ExpectInStep("the added song undone");
}

// Scrolls one song to its end, opens the next and expects its beginning, then switches the
// language and expects the same.
TEST_F(MainFormUndoTest, PreviewOpensEachSongAtItsTopAndFollowsTheLanguage) {
    TJson book = NewBook();
    for (const char* title : {"Long", "Short"}) {
        TJson song = NewSong();
        SetMember(song, "title", title);
        SetMember(song, "authors", "Someone");
        QStringList lines;
        // Both songs get 150 lines, far more than a window 600 pixels high can show. The second
        // therefore has room to scroll, and a position of 0 really means its top.
        for (int n = 0; n < 150; ++n)
            lines << QStringLiteral("[Am]line %1").arg(n);
        SetMember(song, "lyrics", lines.join(QStringLiteral("\r\n")));
        BookSongs(book).push_back(song);
    }
    const QString path = PathIn(QStringLiteral("long.cbk"));
    WriteBookFile(path, book);
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Form().resize(1200, 600);
    Show();
    auto* preview = Find<QTextEdit>("Preview");
    List()->setFocus();
    List()->setCurrentRow(1);
    // Leaves the first song at its end, so a position carried over to the next song would be
    // noticed.
    preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
    List()->setCurrentRow(2);
    // qWait keeps the event loop running, so a delayed redraw that moved the position would happen
    // before the check.
    QTest::qWait(600); // the preview's pause after edits passes
    EXPECT_EQ(preview->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Слова")));

    Find<QAbstractButton>("EnglishRadio")->click();
    // Nothing waits between the click and this check, so the switch has to rebuild the preview at
    // once.
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Lyrics")))
        << preview->toPlainText().left(200).toStdString();
    EXPECT_EQ(preview->verticalScrollBar()->value(), 0);
}

TEST_F(MainFormUndoTest, RecentEntriesShowTheirFoldersAndTheListCanBeCleared) {
    // The folders must exist first, because QFile::copy does not create them. Both copies share
    // one file name, so only the folder tells the entries apart.
    QDir(FDir.path()).mkpath(QStringLiteral("a"));
    QDir(FDir.path()).mkpath(QStringLiteral("b"));
    const QString first = DemoCopy(QStringLiteral("a/songs.cbk"));
    const QString second = DemoCopy(QStringLiteral("b/songs.cbk"));
    // Both projects are recorded before the window is created; the one added last is expected at
    // the top.
    AddRecentProject(first);
    AddRecentProject(second);
    Show();
    auto* menu = Find<QMenu>("RecentMenu");
    // Sends the signal that comes before a menu opens, so its entries are filled in without a
    // popup that would wait for the mouse.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    const QList<QAction*> actions = menu->actions();
    // Two projects, a separator and the command that clears the list.
    ASSERT_EQ(actions.size(), 4);
    const QString folders[] = {QFileInfo(second).absolutePath(), QFileInfo(first).absolutePath()};
    for (int i = 0; i < 2; ++i) {
        auto* entry = qobject_cast<TRecentMenuEntry*>(actions[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QStringLiteral("songs.cbk"));
        EXPECT_EQ(entry->Folder(), QDir::toNativeSeparators(folders[i]));
    }
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Очистить список"));
    actions[3]->trigger();
    EXPECT_TRUE(ReadRecentProjects().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(first)) << "only the list is cleared";
    // The entries are filled in again before the check, as at the next opening; the empty list
    // then shows a line saying so.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("Недавних песенников нет"));
}

TEST_F(MainFormUndoTest, TheFirstSizeFitsTheScreen) {
    Show();
    const QRect area = Form().screen()->availableGeometry();
    EXPECT_LE(Form().width(), area.width());
    EXPECT_LE(Form().height(), area.height());
    // The sizes alone would not notice a window of the right size placed partly off the screen, so
    // the whole rectangle is checked as well.
    EXPECT_TRUE(area.contains(Form().geometry()))
        << Form().geometry().width() << "x" << Form().geometry().height();
}
