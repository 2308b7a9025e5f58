// The project workflow of the main window: new, open, save, import, the song-list commands and
// their questions, answered through the message box and file dialog seams.
#include "MainFormTestFixture.h"

#include "platform/AppPaths.h"
#include "project/SongbookProject.h"
#include "support/LoadErrorCases.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The wording the close and open commands ask with when the book has unsaved contents. The form
// speaks Russian unless a test stores another language first, so both versions are kept and each
// test compares against the one it runs under.
const QString kContentsQuestionEn =
    QStringLiteral("Save changes to the songbook contents to disk?");
const QString kContentsQuestionRu =
    QStringLiteral("Сохранить изменения состава песенника на диск?");

} // namespace

// Walks one unsaved book through the three answers to the closing question, in the order Yes,
// Cancel, No. The first two must leave the window open, because each later step closes the same
// form again.
TEST_F(MainFormTest, NewBookCountsAsUnsavedAndClosingAsksAboutTheContents) {
    // The language is stored before the first call on the form, so the question and the dialog
    // title below come in English.
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom *"));
    EXPECT_TRUE(Form().BookDirty());
    TScriptedMessageBoxes boxes;
    TScriptedFileDialogs dialogs;
    // Yes asks for a name; cancelling that dialog keeps the window open.
    boxes.Answer(TMsgResult::Yes);
    // An empty path stands for a cancelled dialog. Both answers are scripted before close()
    // because the question and the dialog run inside that call.
    dialogs.Choose(QString());
    EXPECT_FALSE(Form().close());
    // ASSERT rather than EXPECT, since the next lines index the first box and would read past the
    // end if none had been shown.
    ASSERT_EQ(MessageTexts(boxes), QStringList{kContentsQuestionEn});
    EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(boxes.Seen()[0].Buttons, TMsgButtons(mbYes | mbNo | mbCancel));
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].Kind, TFileDialogRequest::Save);
    EXPECT_EQ(dialogs.Seen()[0].Title, QStringLiteral("Save songbook"));
    EXPECT_EQ(dialogs.Seen()[0].DefaultSuffix, QStringLiteral("cbk"));
    EXPECT_TRUE(Form().BookDirty());
    // Cancel stays; No closes without writing anything.
    boxes.Answer(TMsgResult::Cancel);
    EXPECT_FALSE(Form().close());
    boxes.Answer(TMsgResult::No);
    EXPECT_TRUE(Form().close());
    EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

// Saves three times. The first dialog is cancelled and leaves the book dirty and unnamed, the
// second gives it a name, and the third finds the name already set.
TEST_F(MainFormTest, SavingAnUnnamedBookAsksForANameOnceThenWritesWithoutAsking) {
    TScriptedFileDialogs dialogs;
    const QString target = PathIn(QStringLiteral("Мой песенник.cbk"));
    dialogs.Choose(QString());
    Click("SaveButton");
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_TRUE(Form().FileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));

    dialogs.Choose(target);
    Click("SaveButton");
    EXPECT_EQ(dialogs.Seen().back().Title, QStringLiteral("Сохранить песенник"));
    EXPECT_EQ(dialogs.Seen().back().Folder, DefaultDocumentsFolder());
    EXPECT_EQ(Form().FileName(), target);
    EXPECT_FALSE(Form().BookDirty());
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - Мой песенник.cbk"));
    EXPECT_EQ(StatusText(), QStringLiteral("Песенник сохранён на диск"));
    // Compares whole bytes, so the file has to be exactly the serialized form of the book in the
    // window, not just something that loads to equal contents.
    EXPECT_EQ(ReadFileBytes(target), BookFileBytes(Form().Book()));
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastProject")).toString(), target);
    // The folder is stored with native separators and a trailing one, unlike the project path
    // above, which is stored just as the dialog returned it.
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastDirectory")).toString(),
              QDir::toNativeSeparators(FDir.path()) + QDir::separator());

    // A named book is written in place, without a dialog.
    Click("AddSongButton");
    EXPECT_TRUE(Form().BookDirty());
    Click("SaveButton");
    // Still the two dialogs from before, the cancelled one and the one that gave the name. The new
    // book starts with one song, so the file now holds two.
    EXPECT_EQ(dialogs.Seen().size(), 2u);
    EXPECT_EQ(BookSongs(LoadBook(target)).size(), 2u);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

// A write that breaks off partway must leave the old file byte for byte intact, with no temporary
// file beside it, and the edited book must stay in the window ready for another try.
TEST_F(MainFormTest, FailedSaveKeepsTheBookTheFlagsAndTheFileOnDisk) {
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    const QByteArray before = ReadFileBytes(path);
    Click("AddSongButton");
    // Taken after the song is added, so the later comparison proves that the edit survives the
    // failed save. The file bytes above were taken before it and stand for the last good state on
    // disk.
    const TJson bookBefore = Form().Book();
    const QString captionBefore = Form().windowTitle();
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Ok);
        // The limit of 512 bytes lasts only to the end of this block, so the checks that follow
        // run without it.
        TFileSizeLimit full(512);
        Click("SaveButton");
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
        EXPECT_TRUE(
            MessageTexts(boxes)[0].startsWith(QStringLiteral("Не удалось сохранить песенник: ")))
            << MessageTexts(boxes)[0].toStdString();
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_EQ(Form().Book(), bookBefore);
    EXPECT_EQ(Form().FileName(), path);
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_EQ(Form().windowTitle(), captionBefore);
}

TEST_F(MainFormTest, SaveRefusesABookThatCouldNotBeOpenedAgain) {
    // A book one song short of the values a project may hold: it opens, but with one more song
    // it could not be opened again.
    const qint64 limit = qint64(4) << 20;
    TJson book = NewBook();
    const QByteArray bytes = BookFileBytes(book);
    // Estimates the number of values from the serialized text: each bracket or brace opens a
    // container and each comma announces one more member.
    const qint64 base = bytes.count('[') + bytes.count('{') + bytes.count(',');
    book["x"] = TJson::array();
    // An array of n zeros adds its bracket, the comma before its key and n - 1 commas, n + 1 in
    // all. With n = limit - base - 5 the total is limit - 4. For a base of 100, n is 4194199 and
    // the total 4194300, four below the limit of 4194304, which is less room than a new song
    // needs.
    book["x"].get_ref<TJson::array_t&>().resize(size_t(limit - base - 5), 0);
    const QString path = PathIn(QStringLiteral("full.cbk"));
    WriteBookFile(path, book);
    // Frees the tree of about four million values before the form loads its own copy of the same
    // book.
    book = TJson();
    const QByteArray before = ReadFileBytes(path);
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Click("AddSongButton");
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Ok);
        Click("SaveButton");
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
        const QString text = MessageTexts(boxes)[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral(
            "Не удалось сохранить песенник: Песенник стал бы слишком большим, чтобы открыть его "
            "снова (9 МБ / ")))
            << text.toStdString();
        // The start and the end of the message are compared separately, which leaves the count of
        // values between them unchecked.
        EXPECT_TRUE(text.endsWith(QStringLiteral("значений); ничего не сохранено.")));
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    EXPECT_TRUE(Form().BookDirty());
}

// The chosen name already belongs to a directory, so the write cannot succeed. The form may take
// over a file name only after a successful save, otherwise the next save would go to this path
// without asking.
TEST_F(MainFormTest, SavingOntoAFolderReportsTheErrorAndStaysUnnamed) {
    const QString folder = PathIn(QStringLiteral("taken.cbk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;
    dialogs.Choose(folder);
    boxes.Answer(TMsgResult::Ok);
    Click("SaveButton");
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(Form().FileName().isEmpty());
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

// The file dialog comes first and the question about unsaved contents only once a file is chosen,
// so the first round shows no message box. The same fresh book then goes through Cancel, which
// keeps it, and No, which replaces it.
TEST_F(MainFormTest, OpenAsksAboutAnUnsavedBookAndLeavesItOnCancel) {
    const QString path = DemoCopy();
    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;

    dialogs.Choose(QString()); // cancelled dialog: nothing at all
    Click("OpenButton");
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(dialogs.Seen()[0].Title, QStringLiteral("Открыть песенник или песню"));
    EXPECT_EQ(dialogs.Seen()[0].Kind, TFileDialogRequest::Open);

    dialogs.Choose(path);
    boxes.Answer(TMsgResult::Cancel);
    Click("OpenButton");
    EXPECT_EQ(MessageTexts(boxes), QStringList{kContentsQuestionRu});
    EXPECT_TRUE(Form().FileName().isEmpty());
    // The cover row and the single song of the new book.
    EXPECT_EQ(List()->count(), 2);

    dialogs.Choose(path);
    boxes.Answer(TMsgResult::No);
    Click("OpenButton");
    EXPECT_EQ(Form().FileName(), path);
    EXPECT_FALSE(Form().BookDirty());
    // -1 means the cover. Songs count from 0 while the list has the cover in row 0, so song i
    // stands in row i + 1.
    EXPECT_EQ(Form().Current(), -1);
    EXPECT_EQ(ListLines(),
              (QStringList{QStringLiteral("Обложка"), QStringLiteral("1. Во поле берёза стояла"),
                           QStringLiteral("2. Калинка"), QStringLiteral("3. Scarborough Fair"),
                           QStringLiteral("4. Amazing Grace")}));
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - demo.cbk"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastProject")).toString(), path);
}

// Runs every bad file through both languages and both commands, four rounds per file, against one
// clean, named book. A failed open or import must leave that book clean and unchanged, and the
// next round relies on it.
TEST_F(MainFormTest, AFileThatCannotBeLoadedShowsItsErrorAndChangesNothing) {
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    const TJson before = Form().Book();
    std::vector<TLoadErrorCase> cases = LoadErrorCases();
    // A real project cut short, beside the table's own.
    cases.push_back({"cut.cbk", ReadFileBytes(path).left(100),
                     "Некорректный файл проекта. (Файл обрезан или повреждён.)",
                     "Invalid project file. (The file is truncated or damaged.)"});
    for (const TLoadErrorCase& c : cases) {
        const QString bad = PathIn(QLatin1String(c.Name));
        ASSERT_TRUE(WriteFileBytes(bad, c.Bytes));
        for (const bool english : {false, true}) {
            const TLanguageScope language(english);
            for (const char* button : {"OpenButton", "ImportSongButton"}) {
                SCOPED_TRACE(std::string(c.Name) + (english ? " en " : " ru ") + button);
                // New scripts for each round, so the count of boxes starts from zero and exactly
                // one error is expected each time.
                TScriptedFileDialogs dialogs;
                TScriptedMessageBoxes boxes;
                dialogs.Choose(bad);
                boxes.Answer(TMsgResult::Ok);
                Click(button);
                ASSERT_EQ(boxes.Seen().size(), 1);
                EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
                const bool open = QLatin1String(button) == QLatin1String("OpenButton");
                const QString prefix =
                    english ? (open ? QStringLiteral("Could not open the songbook \"%1\": %2")
                                    : QStringLiteral("Could not import the file \"%1\": %2"))
                            : (open ? QStringLiteral("Не удалось открыть песенник «%1»: %2")
                                    : QStringLiteral("Не удалось импортировать файл «%1»: %2"));
                // The two-argument arg() fills both places in one pass, so a percent sign followed
                // by a digit in the file name would not be taken for another place.
                EXPECT_EQ(MessageTexts(boxes)[0],
                          prefix.arg(QLatin1String(c.Name),
                                     QString::fromUtf8(english ? c.English : c.Russian)));
                EXPECT_EQ(Form().Book(), before);
                EXPECT_EQ(Form().FileName(), path);
                EXPECT_FALSE(Form().BookDirty());
            }
        }
    }
}

// The book here is new and therefore unsaved, yet the load error is the only message: an
// unreadable file is reported before the user is asked to save or give up the current contents.
TEST_F(MainFormTest, LoadErrorsNameTheFileInEnglishToo) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    const QString bad = PathIn(QStringLiteral("empty.cbk"));
    ASSERT_TRUE(WriteFileBytes(bad, QByteArray()));
    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;
    dialogs.Choose(bad);
    boxes.Answer(TMsgResult::Ok);
    Click("OpenButton");
    EXPECT_EQ(MessageTexts(boxes), QStringList{QStringLiteral(
                                       "Could not open the songbook \"empty.cbk\": Invalid project "
                                       "file. (The file is empty.)")});
}

TEST_F(MainFormTest, SavingOverAFileChangedByAnotherProgramAsksFirst) {
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Click("AddSongButton"); // five songs in the window
    // Another program writes the file meanwhile: one song more than the window read.
    TJson theirs = LoadBook(path);
    // The file grows from four songs to six while the window holds five, so the song count alone
    // tells whose version is on disk.
    BookSongs(theirs).push_back(NewSong());
    BookSongs(theirs).push_back(NewSong());
    WriteBookFile(path, theirs);
    const QByteArray changed = ReadFileBytes(path);
    const QString question =
        QStringLiteral("Файл «demo.cbk» изменён другой программой. Перезаписать его?");
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::No);
        Click("SaveButton");
        EXPECT_EQ(MessageTexts(boxes), QStringList{question});
        EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Confirmation);
    }
    // No: nothing written, the window keeps its edits.
    EXPECT_EQ(ReadFileBytes(path), changed);
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    {
        // The same question comes again after the earlier No: refusing once neither accepts the
        // other program's version nor silences the check.
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Yes);
        Click("SaveButton");
        EXPECT_EQ(MessageTexts(boxes), QStringList{question});
    }
    EXPECT_EQ(BookSongs(LoadBook(path)).size(), 5u);
    EXPECT_FALSE(Form().BookDirty());
    // After its own save the window knows the file again: no question.
    Click("AddSongButton");
    Click("SaveButton");
    EXPECT_EQ(BookSongs(LoadBook(path)).size(), 6u);
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral(".demo.cbk.lock"))));
}

// The chosen file is the one already open, and Yes rewrites it before it is loaded. The contents
// must be read after that save; a copy read earlier would bring back four songs instead of five.
TEST_F(MainFormTest, OpeningTheOpenFileAfterSavingReadsTheSavedContent) {
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Click("AddSongButton"); // the contents change: five songs now
    TScriptedFileDialogs dialogs;
    TScriptedMessageBoxes boxes;
    dialogs.Choose(path);
    boxes.Answer(TMsgResult::Yes);
    Click("OpenButton");
    EXPECT_EQ(MessageTexts(boxes), QStringList{kContentsQuestionRu});
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    EXPECT_EQ(BookSongs(LoadBook(path)).size(), 5u);
    EXPECT_FALSE(Form().BookDirty());
    EXPECT_EQ(Form().Current(), -1);
}

// Import adds to the book instead of replacing it, so an unsaved book raises no question and the
// book does not take the imported file's name. One song plus the four of the demo makes five, and
// the first new one has index 1, row 2.
TEST_F(MainFormTest, ImportAppendsTheSongsAndShowsTheFirstOne) {
    const QString path = DemoCopy();
    TScriptedFileDialogs dialogs;
    dialogs.Choose(path);
    Click("ImportSongButton");
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    EXPECT_EQ(Form().Current(), 1);
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_EQ(List()->item(2)->text(), QStringLiteral("2. Во поле берёза стояла"));
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_TRUE(Form().FileName().isEmpty());

    // A book without songs adds nothing and moves nowhere.
    TJson empty = NewBook();
    BookSongs(empty).clear();
    const QString emptyPath = PathIn(QStringLiteral("empty.cbk"));
    WriteBookFile(emptyPath, empty);
    dialogs.Choose(emptyPath);
    Click("ImportSongButton");
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    EXPECT_EQ(Form().Current(), 1);
}

// Follows one song through copy, move and delete. The selection must stay with the song as its
// index changes, and the numbers in the list are renewed after each move.
TEST_F(MainFormTest, SongListCommandsKeepTheCurrentSongAndTheButtonsInStep) {
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    List()->setCurrentRow(1);
    EXPECT_EQ(Form().Current(), 0);
    // The up button of the first song is disabled, and doing the move asks nothing.
    EXPECT_FALSE(Find<QAbstractButton>("UpSongButton")->isEnabled());
    EXPECT_TRUE(Find<QAbstractButton>("DownSongButton")->isEnabled());

    Click("CopySongButton");
    // The copy goes to the end of the book, not beside its original: with four songs it gets index
    // 4 and becomes the current one.
    EXPECT_EQ(Form().Current(), 4);
    EXPECT_EQ(ListLines().back(), QStringLiteral("5. Во поле берёза стояла (copy)"));
    EXPECT_FALSE(Find<QAbstractButton>("DownSongButton")->isEnabled());
    EXPECT_TRUE(Form().BookDirty());

    Click("UpSongButton");
    EXPECT_EQ(Form().Current(), 3);
    EXPECT_EQ(ListLines()[4], QStringLiteral("4. Во поле берёза стояла (copy)"));
    EXPECT_EQ(ListLines()[5], QStringLiteral("5. Amazing Grace"));
    Click("DownSongButton");
    EXPECT_EQ(Form().Current(), 4);
    EXPECT_EQ(ListLines()[4], QStringLiteral("4. Amazing Grace"));

    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::No);
    Click("DeleteSongButton");
    EXPECT_EQ(MessageTexts(boxes),
              QStringList{QStringLiteral("Delete the song “Во поле берёза стояла (copy)”?")});
    EXPECT_EQ(boxes.Seen()[0].Buttons, TMsgButtons(mbYes | mbNo));
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    boxes.Answer(TMsgResult::Yes);
    Click("DeleteSongButton");
    EXPECT_EQ(BookSongs(Form().Book()).size(), 4u);
    EXPECT_EQ(Form().Current(), 3); // the new last song
    EXPECT_EQ(List()->currentRow(), 4);
}

// A book may be left with no songs at all. The selection then falls back to the cover, where the
// song commands have nothing to work on.
TEST_F(MainFormTest, DeletingTheOnlySongShowsTheCoverAndDisablesTheSongButtons) {
    List()->setCurrentRow(1);
    ASSERT_EQ(Form().Current(), 0);
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Yes);
    Click("DeleteSongButton");
    EXPECT_EQ(Form().Current(), -1);
    EXPECT_EQ(List()->count(), 1);
    for (const char* name :
         {"DeleteSongButton", "CopySongButton", "UpSongButton", "DownSongButton"})
        EXPECT_FALSE(Find<QAbstractButton>(name)->isEnabled()) << name;
}

TEST_F(MainFormTest, BlankTitlesAreListedAsUntitled) {
    TJson book = NewBook();
    // Three spaces rather than an empty string, so the list has to treat a title of only blanks as
    // missing.
    SetMember(BookSongs(book)[0], "title", "   ");
    const QString path = PathIn(QStringLiteral("blank.cbk"));
    WriteBookFile(path, book);
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    ASSERT_TRUE(Form().OpenStartupProject(path));
    EXPECT_EQ(ListLines(), (QStringList{QStringLiteral("Cover"), QStringLiteral("1. Untitled")}));
}

// Cancel keeps the five songs, and No drops them without saving. The replacement is the same as at
// startup: one song, no file name, the cover shown and already counted as unsaved.
TEST_F(MainFormTest, NewProjectReplacesTheBookAfterTheContentsQuestion) {
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    Click("AddSongButton");
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Cancel);
    Click("NewBookButton");
    EXPECT_EQ(BookSongs(Form().Book()).size(), 5u);
    boxes.Answer(TMsgResult::No);
    Click("NewBookButton");
    EXPECT_EQ(BookSongs(Form().Book()).size(), 1u);
    EXPECT_TRUE(Form().FileName().isEmpty());
    EXPECT_TRUE(Form().BookDirty());
    EXPECT_EQ(Form().Current(), -1);
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom *"));
}
