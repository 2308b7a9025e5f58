// The commands a musician reaches for every day: save as, the recent songbooks, several files
// imported at once, exports by file type, the live contents line, the preview that follows
// the typing, dragging songs into order and the keys of the list commands.
#include "MainFormTestFixture.h"

#include "app/QtTranslations.h"
#include "interchange/ChordProWriter.h"
#include "project/ExportCommands.h"
#include "project/SongbookProject.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Title of the first song in the demo songbook, as it is stored there. The export test expects it
// as the proposed file name, and the contents test expects it back after edits are discarded, so
// it must match the demo data letter for letter.
const QString kFirstSong = QStringLiteral("Во поле берёза стояла");

/// The recent menu as the user sees it when the arrow opens it.
QList<QAction*> RecentActions(QMenu* menu) {
    // The signal is emitted by name instead of popping the menu up, which would wait for a user.
    // The actions are read only afterwards, because the entries follow the recent list as it
    // stands at that moment.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    return menu->actions();
}

} // namespace

// Steps shared by the tests below. TEST_F builds a new fixture object for each test, so a book
// opened or a title typed in one test is not carried to the next through the fixture's members.
class MainFormDailyTest : public MainFormTest {
protected:
    /// The demo songbook open in English with its first song current.
    QString OpenDemoInEnglish() {
        // The language is set before the songbook is opened and the window is shown. Tests that
        // start with this helper compare English captions and messages, while those that set no
        // language expect Russian ones.
        Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
        const QString path = DemoCopy();
        EXPECT_TRUE(Form().OpenStartupProject(path));
        Show();
        // Row 0 of the list is the cover, so row 1 is song 0 of the book. The same shift by one
        // holds wherever a test compares a list row with Current() or with an index into the
        // songs.
        List()->setCurrentRow(1);
        return path;
    }
    // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this helper,
    // so the calling test goes on and fails at its own checks of the dialogs.
    void TriggerSaveAs() {
        auto* action = Form().findChild<QAction*>(QStringLiteral("SaveAsAction"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    // Titles in book order, read from the stored songs and not from the list widget. Tests can
    // therefore tell a text that is merely displayed from one that has reached the book, and can
    // check the order after moves and imports.
    QStringList SongTitles(const TJson& book) {
        QStringList titles;
        for (const TJson& song : BookSongs(book))
            titles << ReadStr(song, "title");
        return titles;
    }
};

TEST_F(MainFormDailyTest, SaveAsWritesTheEditsToTheNewFileAndWorksOnItFromThen) {
    const QString path = OpenDemoInEnglish();
    // The bytes are taken before the edit, as the reference for both later checks that saving
    // under another name leaves the first file alone.
    const QByteArray original = ReadFileBytes(path);
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Берёза"));
    // The target lies in a subfolder, so its directory differs from that of the demo copy.
    // Otherwise the check of Files/LastDirectory could not tell a new value from the old one.
    const QString target = PathIn(QStringLiteral("copy/Second.cbk"));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("copy"))));

    TScriptedFileDialogs dialogs;
    dialogs.Choose(QString()); // cancelled: nothing changes
    TriggerSaveAs();
    EXPECT_TRUE(Form().ItemDirty());
    EXPECT_EQ(Form().FileName(), path);
    dialogs.Choose(target);
    TriggerSaveAs();

    ASSERT_EQ(dialogs.Seen().size(), 2u);
    EXPECT_EQ(dialogs.Seen()[0].Title, QStringLiteral("Save songbook as"));
    EXPECT_EQ(dialogs.Seen()[0].Kind, TFileDialogRequest::Save);
    EXPECT_EQ(dialogs.Seen()[0].FileName, QStringLiteral("demo.cbk"));
    EXPECT_EQ(dialogs.Seen()[0].Folder, QDir::toNativeSeparators(FDir.path()) + QDir::separator());
    EXPECT_EQ(ReadStr(BookSongs(LoadBook(target))[0], "title"), QStringLiteral("Берёза"));
    EXPECT_EQ(ReadFileBytes(path), original) << "the old file is left as it was";
    // The form's own book has to hold the edit too: the new file must equal what the book in
    // memory would be written as, byte for byte.
    EXPECT_EQ(ReadFileBytes(target), BookFileBytes(Form().Book()));
    EXPECT_EQ(Form().FileName(), target);
    // Two separate flags: typing in a song's fields sets ItemDirty, while changing the set of
    // songs, as an import does, sets BookDirty. Save as has to clear both.
    EXPECT_FALSE(Form().ItemDirty());
    EXPECT_FALSE(Form().BookDirty());
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - Second.cbk"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastProject")).toString(), target);
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastDirectory")).toString(),
              QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + QDir::separator());

    // Ctrl+Shift+S is the same command; Ctrl+S then writes the new file without asking.
    dialogs.Choose(QString());
    QTest::keyClick(List(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.Seen().size(), 3u);
    EXPECT_EQ(dialogs.Seen().back().FileName, QStringLiteral("Second.cbk"));
    Click("AddSongButton");
    // No file name is prepared for this key press. The added song makes five out of the demo's
    // four, so finding five in the target shows that Ctrl+S wrote to the new file.
    QTest::keyClick(List(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(BookSongs(LoadBook(target)).size(), 5u);
    EXPECT_EQ(ReadFileBytes(path), original);
}

// No songbook is opened here, so there is no file name to propose and the cover title takes its
// place. Both dialogs are cancelled, which leaves the book unnamed and lets the second command
// make the same proposal as the first.
TEST_F(MainFormDailyTest, AnUnnamedBookProposesItsCoverTitleAsTheFileName) {
    Show();
    Form()
        .findChild<QLineEdit*>(QStringLiteral("CoverTitle"))
        ->setText(QStringLiteral("Песни: у костра"));
    TScriptedFileDialogs dialogs;
    dialogs.Choose(QString());
    Click("SaveButton");
    dialogs.Choose(QString());
    TriggerSaveAs();
    ASSERT_EQ(dialogs.Seen().size(), 2u);
    EXPECT_EQ(dialogs.Seen()[0].Title, QStringLiteral("Сохранить песенник"));
    EXPECT_EQ(dialogs.Seen()[1].Title, QStringLiteral("Сохранить песенник как"));
    // The colon, which Windows does not allow in file names, becomes an underscore, while the
    // space and the Cyrillic letters stay: "Песни: у костра" gives "Песни_ у костра.cbk".
    for (const TFileDialogRequest& request : dialogs.Seen())
        EXPECT_EQ(request.FileName, QStringLiteral("Песни_ у костра.cbk"));
}

TEST_F(MainFormDailyTest, RecentSongbooksListTheLastEightNewestFirstAndOpenLikeOpen) {
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << DemoCopy(QStringLiteral("book%1.cbk").arg(i));
    for (const QString& path : paths)
        AddRecentProject(path);
    AddRecentProject(paths[5]); // opened again: first, and only once
    const QStringList recent = ReadRecentProjects();
    // After the loop the newest is book9 and the oldest book0. Adding book5 again moves it to the
    // front instead of repeating it, giving 5, 9, 8, 7, 6, 4, 3, 2; books 1 and 0 fall off the end
    // because the list holds eight.
    EXPECT_EQ(recent, (QStringList{paths[5], paths[9], paths[8], paths[7], paths[6], paths[4],
                                   paths[3], paths[2]}));
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/Recent1")).toString(), paths[5]);
    // The stored keys count from 1, so with eight entries Files/Recent9 must not exist.
    EXPECT_FALSE(StoredSetting(QStringLiteral("Files/Recent9")).isValid());
    // The file is deleted after it was recorded but before the menu is filled. Its entry, second
    // in the list, must stay visible and only lose its enabled state.
    QFile::remove(paths[9]);

    Show();
    auto* menu = Find<QMenu>("RecentMenu");
    QList<QAction*> actions = RecentActions(menu);
    ASSERT_EQ(actions.size(), 10) << "eight songbooks, a separator and \"Clear list\"";
    EXPECT_EQ(actions[0]->text(), QStringLiteral("book5.cbk"));
    EXPECT_EQ(actions[0]->toolTip(), QDir::toNativeSeparators(paths[5]));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled()) << "a file that has gone is greyed out";

    // Choosing one opens it as Open does: the new book's question comes first.
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No);
    // Index 2 is book8: book5 comes first, then the deleted book9.
    actions[2]->trigger();
    EXPECT_EQ(MessageTexts(boxes),
              QStringList{QStringLiteral("Сохранить изменения состава песенника на диск?")});
    EXPECT_EQ(Form().FileName(), paths[8]);
    EXPECT_EQ(ReadRecentProjects().front(), paths[8]);
    // The menu is filled again here because the list in actions was read before book8 moved to the
    // front.
    EXPECT_EQ(RecentActions(menu)[0]->text(), QStringLiteral("book8.cbk"));
}

// The empty list gives exactly one disabled line, with neither the separator nor the "Clear list"
// command that follow real entries.
TEST_F(MainFormDailyTest, ARecentListWithoutEntriesSaysSo) {
    Show();
    const QList<QAction*> actions = RecentActions(Find<QMenu>("RecentMenu"));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Недавних песенников нет"));
    EXPECT_FALSE(actions[0]->isEnabled());
}

TEST_F(MainFormDailyTest, SeveralFilesAreImportedInOneStepOrNotAtAll) {
    OpenDemoInEnglish();
    const QString first = PathIn(QStringLiteral("one.cho"));
    const QString second = PathIn(QStringLiteral("two.chopro"));
    ASSERT_TRUE(WriteFileBytes(first, "{title: One}\n[Am]la la\n"));
    ASSERT_TRUE(WriteFileBytes(second, "{title: Two}\n[C]la [G]la\n"));
    const QString empty = PathIn(QStringLiteral("empty.cho"));
    ASSERT_TRUE(WriteFileBytes(empty, ""));

    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;
    // The faulty file stands between two good ones. An import that added songs file by file would
    // already have taken "One" when it met the empty file, and the count of four songs would then
    // be wrong.
    dialogs.ChooseFiles({first, empty, second});
    boxes.Answer(TMsgResult::Ok);
    Click("ImportSongButton");
    EXPECT_EQ(dialogs.Seen()[0].Kind, TFileDialogRequest::OpenMany);
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(MessageTexts(boxes)[0].contains(QStringLiteral("\"empty.cho\"")))
        << MessageTexts(boxes)[0].toStdString();
    EXPECT_TRUE(MessageTexts(boxes)[0].endsWith(QStringLiteral("No song was added.")));
    EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
    // A failed import must not mark the book as changed either, or the user would later be asked
    // to save changes that never happened.
    EXPECT_FALSE(Form().BookDirty());

    dialogs.ChooseFiles({first, second});
    Click("ImportSongButton");
    // The demo has four songs, so mid(4) is what the import appended, in the order the files were
    // chosen. The first of the new songs, index 4, becomes the current one.
    EXPECT_EQ(SongTitles(Form().Book()).mid(4), (QStringList{"One", "Two"}));
    EXPECT_EQ(Form().Current(), 4);
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_EQ(StatusText(), QStringLiteral("Songs added: 2 from 2 files"));
}

TEST(ExportFormatForName, TheTypedExtensionWinsWhenTheProgramWritesIt) {
    const QList<TExportFormat> song = {TExportFormat::Pdf, TExportFormat::Png,
                                       TExportFormat::ChordPro};
    const QList<TExportFormat> book = {TExportFormat::Pdf, TExportFormat::ChordPro};
    // Name, Chosen and Offered are the input: the typed name, the format of the selected filter
    // and the formats this export can write. Path and Written are the expected results.
    struct TCase {
        const char* Name;
        TExportFormat Chosen;
        const QList<TExportFormat>* Offered;
        const char* Path;
        TExportFormat Written;
    };
    // A known extension wins in any letter case and keeps its spelling. It counts only when that
    // format is offered: "a.png" stays PNG for a song but becomes "a.png.pdf" for a book. An
    // unknown ending is treated as part of the name, so "v1.2" becomes "v1.2.pdf" and does not
    // lose its ".2".
    const TCase cases[] = {
        {"a.cho", TExportFormat::Pdf, &song, "a.cho", TExportFormat::ChordPro},
        {"a.CHO", TExportFormat::Pdf, &book, "a.CHO", TExportFormat::ChordPro},
        {"a.Png", TExportFormat::Pdf, &song, "a.Png", TExportFormat::Png},
        {"a.png", TExportFormat::Pdf, &book, "a.png.pdf", TExportFormat::Pdf},
        {"a.txt", TExportFormat::ChordPro, &song, "a.txt.cho", TExportFormat::ChordPro},
        {"a", TExportFormat::Png, &song, "a.png", TExportFormat::Png},
        {"v1.2", TExportFormat::Pdf, &song, "v1.2.pdf", TExportFormat::Pdf},
    };
    for (const TCase& c : cases) {
        // A new string for each case, because the function gets the path as an in-out argument: it
        // returns the format and may append an extension to the path itself.
        QString path = QLatin1String(c.Name);
        EXPECT_EQ(ExportFormatForName(path, c.Chosen, *c.Offered), c.Written) << c.Name;
        EXPECT_EQ(path, QLatin1String(c.Path)) << c.Name;
    }
}

TEST_F(MainFormDailyTest, ExportsWriteWhatTheFilterOrTheTypedExtensionSays) {
    OpenDemoInEnglish();
    TScriptedFileDialogs dialogs;
    // A ".cho" name in the PDF dialog writes ChordPro, never PDF bytes.
    dialogs.Choose(PathIn(QStringLiteral("song.cho")));
    Click("ExportPDFButton");
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].Filter,
              QStringLiteral("PDF (*.pdf);;PNG (*.png);;ChordPro (*.cho)"));
    EXPECT_EQ(dialogs.Seen()[0].FileName, kFirstSong + QStringLiteral(".pdf"));
    const QByteArray cho = ReadFileBytes(PathIn(QStringLiteral("song.cho")));
    EXPECT_TRUE(cho.startsWith("{title: ")) << cho.left(40).toStdString();

    // The ChordPro filter with a name of no known extension: ".cho" is appended.
    dialogs.ChooseWithFilter(PathIn(QStringLiteral("song2")), QStringLiteral("ChordPro (*.cho)"));
    Click("ExportPNGButton");
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("song2.cho"))).startsWith("{title: "));
    // The extension must be part of the name that is written, so nothing may be left under the
    // bare name.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("song2"))));
    // The part before the first ";;" is the filter listed first. The PNG button lists PNG there,
    // while the PDF button above starts with PDF.
    EXPECT_EQ(dialogs.Seen()[1].Filter.section(QStringLiteral(";;"), 0, 0),
              QStringLiteral("PNG (*.png)"));

    // The PNG filter with an unknown extension gets ".png", and PNG bytes.
    dialogs.ChooseWithFilter(PathIn(QStringLiteral("song.txt")), QStringLiteral("PNG (*.png)"));
    Click("ExportPDFButton");
    // The bytes are compared with the start of the PNG signature, so a file that only carries the
    // right extension would not pass. The hex escape ends at "P", which is not a hex digit.
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("song.txt.png"))).startsWith("\x89PNG"));

    // The songbook: PDF and ChordPro; the ChordPro file holds every song.
    dialogs.ChooseWithFilter(PathIn(QStringLiteral("book")), QStringLiteral("ChordPro (*.cho)"));
    Click("ExportBookPDFButton");
    // Index 3 is the fourth request of this test, after three song exports. PNG is absent because
    // it is offered for single songs only.
    EXPECT_EQ(dialogs.Seen()[3].Filter, QStringLiteral("PDF (*.pdf);;ChordPro (*.cho)"));
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(PathIn(QStringLiteral("book.cho")))),
              ChordProBookText(Form().Book()));
    dialogs.Choose(PathIn(QStringLiteral("book.pdf")));
    Click("ExportBookPDFButton");
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("book.pdf"))).startsWith("%PDF-"));
    EXPECT_EQ(StatusText(), QStringLiteral("Songbook exported to PDF: ") + PathIn("book.pdf") +
                                QStringLiteral(". Page turns inside songs: 0"));
}

TEST_F(MainFormDailyTest, ReplacingAFileTheTypedNameDidNotNameIsAskedFirst) {
    OpenDemoInEnglish();
    // The typed "song.txt" has an unknown extension and grows to "song.txt.pdf". A file dialog can
    // ask only about the name it was given, so the program itself has to ask about the longer one.
    const QString existing = PathIn(QStringLiteral("song.txt.pdf"));
    ASSERT_TRUE(WriteFileBytes(existing, "keep"));
    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;
    dialogs.Choose(PathIn(QStringLiteral("song.txt")));
    boxes.Answer(TMsgResult::No);
    Click("ExportPDFButton");
    EXPECT_EQ(MessageTexts(boxes),
              QStringList{QStringLiteral("The file “song.txt.pdf” already exists. Replace it?")});
    // The marker text shows that answering No stopped the export before the file was opened for
    // writing.
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("keep"));
}

TEST_F(MainFormDailyTest, TheContentsLineFollowsTheTitleAsItIsTyped) {
    OpenDemoInEnglish();
    auto* title = Find<QLineEdit>("TitleEdit");
    title->setFocus();
    // Selecting everything makes the first typed letter replace the old title instead of adding to
    // it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Birch"));
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("1. Birch"));
    EXPECT_EQ(ReadStr(BookSongs(Form().Book())[0], "title"), kFirstSong) << "stored unchanged";
    title->clear();
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("1. Untitled"));
    title->setText(QStringLiteral("Birch"));

    // A language switch rebuilds the list and keeps the typed title.
    Find<QRadioButton>("RussianRadio")->click();
    // The typed title is still unsaved at this point, so a list rebuilt from the stored songs
    // alone would show the old one.
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("1. Birch"));

    // Discarding the edits brings the stored title back.
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No);
    // Leaving a song with unsaved edits raises the question that is answered with No. Row 1 must
    // then drop "Birch", even though it is no longer the current row.
    List()->setCurrentRow(2);
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("1. ") + kFirstSong);
}

TEST_F(MainFormDailyTest, ThePreviewRefreshesItselfAfterAPauseInTheTyping) {
    OpenDemoInEnglish();
    auto* timer = Find<QTimer>("PreviewTimer");
    auto* preview = Find<QTextEdit>("Preview");
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_FALSE(timer->isActive()) << "loading a song is no edit";
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Берёзка"));
    EXPECT_TRUE(timer->isActive());
    // The timer can fire only when the event loop runs, and nothing has run it since setText. The
    // preview therefore still shows the old title here, whatever the interval is.
    EXPECT_FALSE(preview->toPlainText().startsWith(QStringLiteral("Берёзка")));
    EXPECT_NE(StatusText(), QStringLiteral("Changes made — refresh the preview"));
    // The macro runs the event loop while it polls, which lets the 400 ms timer fire. The 3000 ms
    // are only an upper limit for slow machines; the wait ends as soon as the text appears.
    QTRY_VERIFY_WITH_TIMEOUT(preview->toPlainText().startsWith(QStringLiteral("Берёзка")), 3000);
    EXPECT_EQ(StatusText(), QStringLiteral("Preview updated. Draft view without pagination."));

    // F5 refreshes at once and leaves nothing waiting.
    Find<QPlainTextEdit>("Lyrics")->appendPlainText(QStringLiteral("[C]ещё"));
    EXPECT_TRUE(timer->isActive());
    QTest::keyClick(Find<QPlainTextEdit>("Lyrics"), Qt::Key_F5);
    // The pending refresh has to be cancelled, otherwise the preview would be built a second time
    // for the same text.
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("ещё")));
}

TEST_F(MainFormDailyTest, ListCommandsHaveKeysNamedInTheirHints) {
    const QString path = OpenDemoInEnglish();
    struct THint {
        const char* Button;
        const char* Text;
    };
    const THint hints[] = {
        {"NewBookButton", "New songbook (Ctrl+N)"},   {"OpenButton", "Open a songbook (Ctrl+O)"},
        {"AddSongButton", "Add song (Ctrl+Shift+N)"}, {"DeleteSongButton", "Delete song (Delete)"},
        {"UpSongButton", "Move song up (Alt+↑)"},     {"DownSongButton", "Move song down (Alt+↓)"},
    };
    // The arrows in the hints are not ASCII, so the texts are decoded as UTF-8 before they are
    // compared.
    for (const THint& hint : hints)
        EXPECT_EQ(Find<QWidget>(hint.Button)->toolTip(), QString::fromUtf8(hint.Text));

    const QStringList before = SongTitles(Form().Book());
    auto* title = Find<QLineEdit>("TitleEdit");
    // The key goes to the title field on purpose: moving a song has to work while a text field is
    // being edited. Song 0 moves to index 1 and stays current; Alt+Up from the list then restores
    // the order.
    QTest::keyClick(title, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Form().Current(), 1);
    EXPECT_EQ(SongTitles(Form().Book())[1], before[0]);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(SongTitles(Form().Book()), before);

    // Delete in a field deletes text; in the list it asks about the song by name.
    title->setCursorPosition(0);
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No); // the edit above: discard it
    boxes.Answer(TMsgResult::Yes);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Delete);
    // The question names the song by its stored title, not by the one shortened in the field,
    // because that edit was discarded just before.
    EXPECT_EQ(MessageTexts(boxes).back(),
              QStringLiteral("Delete the song “") + before[0] + QStringLiteral("”?"));
    EXPECT_EQ(SongTitles(Form().Book()), before.mid(1));

    QTest::keyClick(List(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
    // Three songs were left after the deletion, so the new one is appended as the fourth, index 3,
    // and becomes current.
    EXPECT_EQ(Form().Current(), 3);

    TScriptedFileDialogs dialogs;
    dialogs.Choose(QString());
    QTest::keyClick(List(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Seen().size(), 1u);
    boxes.Answer(TMsgResult::No);
    QTest::keyClick(List(), Qt::Key_N, Qt::ControlModifier);
    // A new songbook has no file yet and starts with one song. The changes to the old book were
    // declined, so its file still holds the four songs.
    EXPECT_TRUE(Form().FileName().isEmpty());
    EXPECT_EQ(BookSongs(Form().Book()).size(), 1u);
    EXPECT_EQ(BookSongs(LoadBook(path)).size(), 4u);
}

TEST_F(MainFormDailyTest, EveryButtonCaptionKeepsTheSameFontSize) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    Show();
    // One button gives the reference size. The others must match it, so a caption that is too long
    // may not be fitted by shrinking its font alone.
    const int size = Find<QPushButton>("AddSongButton")->font().pixelSize();
    for (const char* name : {"CopySongButton", "DeleteSongButton", "UpSongButton"}) {
        auto* button = Find<QPushButton>(name);
        EXPECT_EQ(button->font().pixelSize(), size) << name;
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
    }
    auto* down = Find<QPushButton>("DownSongButton");
    // geometry() is relative to the parent widget, so this comparison means something only while
    // the button and the list share one parent.
    EXPECT_LE(down->geometry().right(), Find<QWidget>("BookList")->geometry().right());
}

TEST_F(MainFormDailyTest, QtsOwnDialogTextsFollowTheInterfaceLanguage) {
    Show();
    // The argument false asks for Russian. The call reports whether the translation could be
    // loaded, and the test is skipped where Qt's translation files are absent, since that depends
    // on the machine.
    if (!ApplyQtTranslations(false))
        GTEST_SKIP() << "Qt's Russian translation (qt6-translations-l10n) is not installed";
    // translate() returns the source text when no translation is found, so any other result shows
    // that a translator is active. The exact Russian wording is left to Qt and is not compared.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
    Find<QRadioButton>("EnglishRadio")->click();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
    Find<QRadioButton>("RussianRadio")->click();
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
}
