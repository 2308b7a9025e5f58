// Unsaved edits of the current item meet the workflow: the leave-item question with its three
// answers, a failed save with edits, the keys, the command line without a display.
#include "MainFormTestFixture.h"

#include "project/SongbookProject.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The full English text of the question, line breaks and quotation marks included. Comparing whole
// strings means a change of wording in the program has to be repeated here.
QString LeaveQuestion(const QString& title) {
    return QStringLiteral("Save changes to the song “%1”?\r\n“Yes” saves the songbook to disk.\r\n"
                          "“No” discards the current edits.\r\n“Cancel” stays in the editor.")
        .arg(title);
}

} // namespace

// Adds a common starting point to the main window fixture: a book on disk, one song current, and
// an edit that has not been saved.
class MainFormEditsTest : public MainFormTest {
protected:
    /// The demo songbook open in English with its first song current and its title edited.
    QString OpenDemoAndEditFirstSong(const QString& title) {
        // Set before the book is opened, because the window takes its language from the settings
        // and the tests compare English texts.
        Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
        const QString path = DemoCopy();
        EXPECT_TRUE(Form().OpenStartupProject(path));
        Show();
        List()->setCurrentRow(1);
        Find<QLineEdit>("TitleEdit")->setText(title);
        EXPECT_TRUE(Form().ItemDirty());
        return path;
    }
};

// One set of scripted answers serves the whole test, and Seen() keeps growing: one box after
// Cancel, and still one after the up button, which shows that no question was asked there.
TEST_F(MainFormEditsTest, AListClickWithEditsAsksAndEachAnswerDoesItsPart) {
    const QString path = OpenDemoAndEditFirstSong(QStringLiteral("Берёза"));
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - demo.cbk *"));
    TScriptedMessageBoxes boxes;

    // Cancel: the selection returns to the song and the edits stay.
    boxes.Answer(TMsgResult::Cancel);
    List()->setCurrentRow(3);
    // The question names the title as it stands in the field, not the one still stored in the
    // book.
    EXPECT_EQ(MessageTexts(boxes), QStringList{LeaveQuestion(QStringLiteral("Берёза"))});
    EXPECT_EQ(boxes.Seen()[0].Buttons, TMsgButtons(mbYes | mbNo | mbCancel));
    // The list has already moved to row 3 when the question appears, so Cancel has to put back the
    // row as well as keep the song.
    EXPECT_EQ(Form().Current(), 0);
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(Find<QLineEdit>("TitleEdit")->text(), QStringLiteral("Берёза"));
    EXPECT_TRUE(Form().ItemDirty());

    // The up button of the first song asks nothing, even with edits.
    Find<QAbstractButton>("UpSongButton")->click();
    EXPECT_EQ(boxes.Seen().size(), 1);

    // Yes: the whole book is saved with the edits, then the other song opens.
    boxes.Answer(TMsgResult::Yes);
    List()->setCurrentRow(3);
    EXPECT_EQ(Form().Current(), 2);
    EXPECT_FALSE(Form().ItemDirty());
    // Read from the file, since Yes has to reach the disk and not just the book in memory.
    EXPECT_EQ(ReadStr(BookSongs(LoadBook(path))[0], "title"), QStringLiteral("Берёза"));
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("1. Берёза"));

    // No: the edits are dropped and the other item opens.
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Ярмарка"));
    boxes.Answer(TMsgResult::No);
    List()->setCurrentRow(0);
    EXPECT_EQ(Form().Current(), -1);
    EXPECT_FALSE(Form().ItemDirty());
    // List row 3 is song 2. Its title in the book is still the old one, so the dropped edit did
    // not leak into memory.
    EXPECT_EQ(ReadStr(BookSongs(Form().Book())[2], "title"), QStringLiteral("Scarborough Fair"));
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - demo.cbk"));
}

TEST_F(MainFormEditsTest, EveryCommandThatLeavesTheItemAsksFirst) {
    OpenDemoAndEditFirstSong(QStringLiteral("Берёза"));
    // Down is in the list and Up is not: the first song is current, and it can move down but not
    // up.
    const char* commands[] = {"NewBookButton", "OpenButton",     "ImportSongButton",
                              "AddSongButton", "CopySongButton", "DeleteSongButton",
                              "DownSongButton"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        // New for each command, so the list of messages compared below holds this command's
        // question alone.
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Cancel);
        TScriptedFileDialogs dialogs;
        // QByteArray compares the characters; comparing the two char pointers would not be
        // reliable.
        if (QByteArray(command) == "OpenButton")
            dialogs.Choose(PathIn(QStringLiteral("demo.cbk"))); // open asks after the dialog
        Click(command);
        EXPECT_EQ(MessageTexts(boxes), QStringList{LeaveQuestion(QStringLiteral("Берёза"))});
        EXPECT_EQ(Form().Current(), 0);
        // Still four songs: after Cancel nothing may have been added, copied, imported or deleted.
        EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
        EXPECT_TRUE(Form().ItemDirty());
    }
    // Closing asks too, and Cancel keeps the window.
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Cancel);
    // close() returns false when the window refuses to close, which is how Cancel shows here.
    EXPECT_FALSE(Form().close());
    EXPECT_TRUE(Form().ItemDirty());
}

TEST_F(MainFormEditsTest, TheCoverIsNamedInTheQuestionAndNoRevertsItsFields) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    auto* title = Find<QLineEdit>("CoverTitle");
    // Taken before the edit, to prove at the end that No brought back the stored title.
    const QString stored = title->text();
    title->setText(QStringLiteral("Другое название"));
    ASSERT_TRUE(Form().ItemDirty());
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No);
    List()->setCurrentRow(2);
    EXPECT_TRUE(MessageTexts(boxes)[0].startsWith(QStringLiteral("Save changes to the cover?")));
    EXPECT_EQ(Form().Current(), 1);
    List()->setCurrentRow(0);
    EXPECT_EQ(title->text(), stored);
}

TEST_F(MainFormEditsTest, AFailedSaveKeepsTheEditsAndBothMarks) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Click("AddSongButton"); // the contents change, the new song is current
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Новая"));
    Find<QPlainTextEdit>("Lyrics")->setPlainText(QStringLiteral("[Am]Строка"));
    ASSERT_TRUE(Form().BookDirty());
    ASSERT_TRUE(Form().ItemDirty());
    // The exact bytes on disk before the failing save, to be compared with those after it.
    const QByteArray before = ReadFileBytes(path);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Ok);
        // Caps the size of files so that writing the book fails partway, like a full disk. The
        // limit ends with this block, which lets the second save succeed.
        TFileSizeLimit full(512);
        QTest::keyClick(Find<QPlainTextEdit>("Lyrics"), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_TRUE(
            boxes.Seen()[0].Text.startsWith(QStringLiteral("Could not save the songbook: ")));
    }
    // A failed save must leave the old file byte for byte as it was, with no temporary file beside
    // it.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_TRUE(Form().ItemDirty());
    EXPECT_EQ(Find<QLineEdit>("TitleEdit")->text(), QStringLiteral("Новая"));
    EXPECT_EQ(Find<QPlainTextEdit>("Lyrics")->toPlainText(), QStringLiteral("[Am]Строка"));
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - demo.cbk *"));

    // Once the disk has room again the same keys save everything.
    QTest::keyClick(Find<QPlainTextEdit>("Lyrics"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Form().ItemDirty());
    EXPECT_FALSE(Form().BookDirty());
    // The demo has four songs, 0 to 3, so the added one is number 4 in the saved file.
    EXPECT_EQ(ReadStr(BookSongs(LoadBook(path))[4], "lyrics"), QStringLiteral("[Am]Строка"));
}

TEST_F(MainFormEditsTest, F5RefreshesThePreviewWithAnyModifiers) {
    OpenDemoAndEditFirstSong(QStringLiteral("Берёза"));
    auto* lyrics = Find<QPlainTextEdit>("Lyrics");
    auto* preview = Find<QTextEdit>("Preview");
    // The preview waits for a pause in the typing; F5 does not wait.
    EXPECT_TRUE(Find<QTimer>("PreviewTimer")->isActive());
    EXPECT_FALSE(preview->toPlainText().startsWith(QStringLiteral("Берёза")));
    QTest::keyClick(lyrics, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("Берёза")));
    EXPECT_EQ(StatusText(), QStringLiteral("Preview updated. Draft view without pagination."));
    Find<QLineEdit>("TitleEdit")->setText(QStringLiteral("Калина"));
    QTest::keyClick(lyrics, Qt::Key_F5);
    EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("Калина")));
    EXPECT_TRUE(Form().ItemDirty()); // refreshing saves nothing
}

TEST(MainWindowStart, WithoutADisplayOneLineNamesTheHeadlessCommands) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Either display variable, or a platform named for the test run, could let the program open a
    // window, so all three are taken out of the child's environment.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    // Started bare and with a songbook to open: both want a window, so both must end with the same
    // kind of message.
    for (const QStringList& args :
         {QStringList{}, QStringList{SourcePath(QStringLiteral("examples/demo.cbk"))}}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(CANTILOOM_BINARY), args);
        // The time limit turns a program that hangs without a display into a failure instead of a
        // stuck test run.
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A single newline means the message is one line, so extra output on the error stream
        // fails the test too.
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        for (const char* command : {"info", "export-book", "export-song", "chords"})
            EXPECT_TRUE(err.contains(QLatin1String(command))) << err.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}
