// Start-up of the main window: settings.ini, the restored placement, the start-up question,
// closing and the keyboard shortcuts.
#include "MainFormTestFixture.h"

#include "app/StartupDialog.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>

namespace {

// One row of the placement table. The stored placement, the current density and the work area go
// in; the bounds, the minimum size and the editor width are the expected results. Rows are
// initialised by position, so the order of the fields matters.
struct TPlacementCase {
    const char* Name;
    TStoredPlacement Stored;
    int CurrentPpi;
    QRect WorkArea;
    QRect Bounds;
    QSize MinimumSize;
    int EditorWidth;
};

// Builds a placement marked as present. The editor width has a default so that cases which are not
// about the editor can leave it out.
TStoredPlacement Stored(int left, int top, int width, int height, int dpi, int editor = 550) {
    TStoredPlacement p;
    p.Present = true;
    p.Left = left;
    p.Top = top;
    p.Width = width;
    p.Height = height;
    p.Dpi = dpi;
    p.EditorWidth = editor;
    return p;
}

} // namespace

// Sizes are multiplied by current density / stored density, while the position is not scaled. From
// 96 to 144 the factor is 1.5: 1400 x 700 becomes 2100 x 1050, the editor grows from 600 to 900,
// and the corner stays at 10, 20.
TEST(RestorePlacement, ScalesToTheCurrentDpiAndFitsTheWorkArea) {
    const QSize minimum(1150, 480);
    // Worked limits: from 144 to 96 dpi 1500 x 600 becomes 1000 x 400 and is raised to the minimum
    // 1150 x 480, while the editor's 550 becomes 366.7 and rounds to 367. A window past the right
    // and bottom edges is moved back to 1920 - 1200 = 720 and 1040 - 600 = 440.
    const TPlacementCase cases[] = {
        {"same dpi, fits", Stored(100, 50, 1400, 800, 96), 96, QRect(0, 0, 1920, 1040),
         QRect(100, 50, 1400, 800), minimum, 550},
        {"96 to 144 dpi grows by half", Stored(10, 20, 1400, 700, 96, 600), 144,
         QRect(0, 0, 3840, 2160), QRect(10, 20, 2100, 1050), minimum, 900},
        {"144 to 96 dpi shrinks, minimum holds", Stored(0, 0, 1500, 600, 144), 96,
         QRect(0, 0, 1920, 1040), QRect(0, 0, 1150, 480), minimum, 367},
        {"scaled past the work area is clamped into it", Stored(300, 200, 1400, 900, 96), 144,
         QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1040), minimum, 825},
        {"a small work area lowers the minimum", Stored(0, 0, 1400, 800, 96), 96,
         QRect(0, 0, 1024, 400), QRect(0, 0, 1024, 400), QSize(1024, 400), 550},
        {"off the left and top edges", Stored(-900, -300, 1200, 600, 96), 96,
         QRect(1920, 0, 1920, 1040), QRect(1920, 0, 1200, 600), minimum, 550},
        {"off the right and bottom edges", Stored(5000, 3000, 1200, 600, 96), 96,
         QRect(0, 0, 1920, 1040), QRect(720, 440, 1200, 600), minimum, 550},
        {"editor narrower than its minimum", Stored(0, 0, 1400, 800, 96, 100), 96,
         QRect(0, 0, 1920, 1040), QRect(0, 0, 1400, 800), minimum, 360},
    };
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The work area comes through a callback, so each case can pretend to have its own screen.
        // Here it ignores the rectangle it is given; the next test checks that rectangle.
        const TRestoredPlacement placed = RestorePlacement(
            c.Stored, c.CurrentPpi, minimum, 360, [&](const QRect&) { return c.WorkArea; });
        EXPECT_EQ(placed.Bounds, c.Bounds);
        EXPECT_EQ(placed.MinimumSize, c.MinimumSize);
        EXPECT_EQ(placed.EditorWidth, c.EditorWidth);
    }
}

// The callback must receive the rectangle after scaling, because that is the area the window will
// really cover. From 96 to 192 dpi the size doubles to 2000 x 1200 and the corner stays at 100,
// 200.
TEST(RestorePlacement, AskesForTheWorkAreaOfTheScaledRectangle) {
    QRect asked;
    RestorePlacement(Stored(100, 200, 1000, 600, 96), 192, QSize(100, 100), 10,
                     [&](const QRect& r) {
                         asked = r;
                         return QRect(0, 0, 4000, 3000);
                     });
    EXPECT_EQ(asked, QRect(100, 200, 2000, 1200));
}

TEST_F(MainFormTest, WithoutSettingsTheWindowOpensAtItsDesignedSizeInRussian) {
    EXPECT_FALSE(UseEnglish);
    // Read before the first showing, so the size comes from construction alone.
    EXPECT_EQ(Form().size(), QSize(1394, 723));
    EXPECT_EQ(Form().minimumSize(), QSize(1150, 480));
    EXPECT_FALSE(Form().isMaximized());
    EXPECT_TRUE(Find<QRadioButton>("RussianRadio")->isChecked());
}

TEST_F(MainFormTest, AGarbledOrUnreadableSettingsFileGivesTheDefaults) {
    // The text begins with a NUL byte, so the array below is built with an explicit length;
    // without one QByteArray would stop at the first byte and be empty.
    static const char kBinary[] = "\x00\xff\xfe[Window\nWidth=abc\n=\n[[[\nLanguage";
    const QByteArray garbage[] = {
        QByteArray(kBinary, sizeof kBinary - 1), // the leading NUL counts, the final one not
        QByteArray("[Window]\nWidth=\nHeight=tall\nDPI=abc\nMaximized=maybe\n"
                   "[Interface]\nLanguage=EN\n[Files]\nLastProject=/no/such/file.cbk\n"
                   "LastDirectory=/no/such/folder/\n"),
    };
    for (const QByteArray& bytes : garbage) {
        // The window of the previous round is destroyed before the file is replaced, and the next
        // one reads the new bytes in its constructor.
        FForm.reset();
        ASSERT_TRUE(WriteFileBytes(SettingsFileName(), bytes));
        // The second text names a last project that does not exist. There is nothing to continue,
        // so the new book must open without a question.
        TScriptedModals modals; // no start-up question may appear
        Show();
        EXPECT_FALSE(UseEnglish);
        EXPECT_EQ(Form().size(), QSize(1394, 723));
        EXPECT_FALSE(Form().isMaximized());
        EXPECT_EQ(modals.Count(), 0);
        EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom *"));
    }
    // A folder is where the file should be: nothing can be read or written, nothing fails.
    FForm.reset();
    QFile::remove(SettingsFileName());
    // A folder with the name of the settings file makes both opening and writing it fail.
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));
    Show();
    EXPECT_EQ(Form().size(), QSize(1394, 723));
    Find<QRadioButton>("EnglishRadio")->click();
    // The switch must work in the running window even though its value cannot be stored.
    EXPECT_TRUE(UseEnglish);
    FForm.reset();
    // The folder has to be removed here, because the fixture cleans up with QFile::remove, which
    // does not delete folders.
    QDir(SettingsFileName()).removeRecursively();
}

TEST_F(MainFormTest, PlacementAndEditorWidthSurviveAClose) {
    // With an untouched project open, closing asks nothing and goes straight on to storing the
    // placement.
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    Form().setGeometry(40, 30, 1300, 700);
    Show();
    // Widget sizes are logical pixels and the stored ones are device pixels. With a ratio of 1.5 a
    // width of 1300 would be stored as 1950 together with 144 dpi.
    const qreal ratio = Form().devicePixelRatioF();
    auto* splitter = Find<QSplitter>("Splitter");
    // The second size is what remains beside the handle, so the editor gets exactly 480.
    splitter->setSizes({480, splitter->width() - splitter->handleWidth() - 480});
    ASSERT_TRUE(Form().close());
    // Stored in device pixels with the density they were measured at.
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/Width")).toInt(), qRound(1300 * ratio));
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/Height")).toInt(), qRound(700 * ratio));
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/Left")).toInt(), qRound(40 * ratio));
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/DPI")).toInt(), qRound(96 * ratio));
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/EditorWidth")).toInt(), qRound(480 * ratio));
    EXPECT_EQ(StoredSetting(QStringLiteral("Window/Maximized")).toBool(), false);

    // Starts the program a second time on the settings just written.
    FForm.reset();
    TScriptedModals modals;
    // The project opened above is now the last one, so this start asks whether to continue it. The
    // answer keeps the new book, which does not affect the placement.
    modals.Then([](QDialog&) { return int(QDialog::Rejected); });
    Show();
    // Back in logical pixels the result must equal the starting values, without drift from the two
    // conversions.
    EXPECT_EQ(Form().geometry(), QRect(40, 30, 1300, 700));
    EXPECT_EQ(Find<QWidget>("EditorHost")->width(), 480);
}

TEST_F(MainFormTest, APlacementFrom96DpiIsScaledToTheScreenAndClampedToItsWorkArea) {
    // This window is created only to learn the screen's ratio. It is dropped again so that the one
    // under test reads the settings written below.
    const qreal ratio = Form().devicePixelRatioF();
    FForm.reset();
    // 1400 device pixels at 96 dpi are 1400 × ratio device pixels on this screen, which is the
    // same size in logical pixels; 3000 wide and 50 tall do not fit and are clamped.
    Setting(QStringLiteral("Window/Left"), 100);
    Setting(QStringLiteral("Window/Top"), 900);
    Setting(QStringLiteral("Window/Width"), 1400);
    Setting(QStringLiteral("Window/Height"), 50);
    Setting(QStringLiteral("Window/DPI"), 96);
    Setting(QStringLiteral("Window/EditorWidth"), 100);
    Show();
    EXPECT_EQ(Form().width(), 1400);
    EXPECT_EQ(Form().height(), 480);                      // the minimum height
    // A top of 900 plus a height of 480 would end at 1380 on a screen 1080 high, so the window
    // moves up to 600.
    EXPECT_EQ(Form().y(), 1080 - 480);                    // pulled up into the work area
    EXPECT_EQ(Find<QWidget>("EditorHost")->width(), 360); // the editor's minimum

    FForm.reset();
    // The second round tries the other direction: a negative left edge and a width larger than the
    // screen.
    Setting(QStringLiteral("Window/Left"), -50);
    Setting(QStringLiteral("Window/Width"), 3000);
    Setting(QStringLiteral("Window/Height"), 700);
    Setting(QStringLiteral("Window/Maximized"), true);
    Show();
    // A maximised window reports the screen's size, so the restored placement has to be read from
    // normalGeometry. The work area is rounded to whole device pixels first and then divided back,
    // and the expected value follows the same steps.
    EXPECT_EQ(Form().normalGeometry().width(), qRound(1920 * ratio) / ratio);
    EXPECT_EQ(Form().normalGeometry().x(), 0);
    EXPECT_TRUE(Form().isMaximized());
}

// The new book is unsaved, so closing asks about it. Cancel must stop the close before the
// placement is stored.
TEST_F(MainFormTest, ARefusedCloseWritesNoWindowSettings) {
    Show();
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Cancel);
    EXPECT_FALSE(Form().close());
    EXPECT_FALSE(StoredSetting(QStringLiteral("Window/Width")).isValid());
}

// Plays two program starts with the same settings, first accepting the question and then rejecting
// it.
TEST_F(MainFormTest, StartupQuestionContinuesTheLastProjectOrKeepsTheNewBook) {
    const QString path = DemoCopy();
    Setting(QStringLiteral("Files/LastProject"), path);
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    {
        // The scripted answers live in their own block, so they are gone before the second start
        // installs its own.
        TScriptedModals modals;
        QString prompt, shownPath, title;
        // The function runs inside Show(), while the dialog exists. The texts are copied out
        // because they are compared after it has closed.
        modals.Then([&](QDialog& dialog) {
            EXPECT_NE(qobject_cast<TStartupDialog*>(&dialog), nullptr);
            title = dialog.windowTitle();
            prompt = dialog.findChild<QLabel*>(QStringLiteral("PromptLabel"))->text();
            shownPath = dialog.findChild<QLabel*>(QStringLiteral("PathLabel"))->text();
            EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("ContinueButton"))->text(),
                      QStringLiteral("Continue working"));
            EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("NewButton"))->text(),
                      QStringLiteral("Create new"));
            EXPECT_EQ(dialog.size(), QSize(520, 190));
            return int(QDialog::Accepted);
        });
        Show();
        EXPECT_EQ(title, QStringLiteral("Cantiloom"));
        EXPECT_EQ(prompt,
                  QStringLiteral("Continue working on your last project or create a new one?"));
        EXPECT_EQ(shownPath, QDir::toNativeSeparators(path));
        EXPECT_EQ(Form().FileName(), path);
        EXPECT_FALSE(Form().BookDirty());
        // The cover and the four songs of the demo.
        EXPECT_EQ(List()->count(), 5);
        EXPECT_EQ(Form().windowTitle(), QStringLiteral("Cantiloom - demo.cbk"));
        // The question is asked at the first showing only.
        Form().hide();
        Show();
        // Only one answer was scripted, and the count shows that hiding and showing the window did
        // not ask again.
        EXPECT_EQ(modals.Count(), 1);
    }
    FForm.reset();
    {
        TScriptedModals modals; // Escape or "Create new"
        modals.Then([](QDialog&) { return int(QDialog::Rejected); });
        Show();
        EXPECT_TRUE(Form().FileName().isEmpty());
        EXPECT_TRUE(Form().BookDirty());
        // The last project is still named in the settings, but rejecting the question leaves the
        // new book with its cover and one song.
        EXPECT_EQ(List()->count(), 2);
    }
}

TEST_F(MainFormTest, AFailedReopenNamesTheLastProjectAndKeepsTheNewBook) {
    const QString path = PathIn(QStringLiteral("future.cbk"));
    // The loader's message names the file in the interface language.
    UseEnglish = true;
    // The file is well-formed JSON in the expected format; only its version number is too high, so
    // the refusal comes from the version check.
    ASSERT_TRUE(WriteFileBytes(
        path, QByteArray(R"({"format":"Cantiloom","version":99,"cover":{},"songs":[]})")));
    Setting(QStringLiteral("Files/LastProject"), path);
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    TScriptedModals modals;
    // Accepting stands for "Continue working", which leads to the failing load.
    modals.Then([](QDialog&) { return int(QDialog::Accepted); });
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Ok);
    Show();
    // The whole list of messages is compared, so a second box after the first would fail the test
    // too.
    EXPECT_EQ(
        MessageTexts(boxes),
        QStringList{QStringLiteral(
            "Could not open the songbook \"future.cbk\": Unsupported project version. (It was "
            "saved by a newer version of Cantiloom.)")});
    EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Error);
    // The failed load must not leave a half-opened project: no file name is taken over and the new
    // book's two lines remain.
    EXPECT_TRUE(Form().FileName().isEmpty());
    EXPECT_EQ(List()->count(), 2);
}

// A project passed to the program takes priority over the one in the settings and replaces it
// there.
TEST_F(MainFormTest, AProjectGivenAtStartOpensWithoutTheQuestionAndIsRemembered) {
    const QString last = DemoCopy(QStringLiteral("last.cbk"));
    const QString given = DemoCopy(QStringLiteral("given.cbk"));
    Setting(QStringLiteral("Files/LastProject"), last);
    // No answer is scripted here. The count below confirms that no dialog was opened.
    TScriptedModals modals;
    // The project has to be opened before the first showing, since the start-up question is asked
    // just after it.
    ASSERT_TRUE(Form().OpenStartupProject(given));
    Show();
    EXPECT_EQ(modals.Count(), 0);
    EXPECT_EQ(Form().FileName(), given);
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastProject")).toString(), given);
    // The folder is stored with native separators and one at its end.
    EXPECT_EQ(StoredSetting(QStringLiteral("Files/LastDirectory")).toString(),
              QDir::toNativeSeparators(FDir.path()) + QDir::separator());
}

TEST_F(MainFormTest, CtrlSSavesAndOtherModifiersDoNot) {
    const QString path = DemoCopy();
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Show();
    // An added song gives the book an unsaved change, which then shows whether a key press saved
    // anything.
    Click("AddSongButton");
    ASSERT_TRUE(Form().BookDirty());
    QWidget* focus = List();
    TScriptedFileDialogs dialogs;
    dialogs.Choose(QString()); // Ctrl+Shift+S asks for a new name; cancelled, it saves nothing
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].Title, QStringLiteral("Сохранить песенник как"));
    // Ctrl+Alt+S and a plain S must neither save nor open a dialog; an unexpected dialog would
    // have no scripted answer left.
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(focus, Qt::Key_S);
    EXPECT_TRUE(Form().BookDirty());
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Form().BookDirty());
    // Reads the file again from disk: the four demo songs and the added one.
    EXPECT_EQ(BookSongs(LoadBook(path)).size(), 5u);
}
