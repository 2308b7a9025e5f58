// The song filter above the contents list, and list commands on a filtered list.
#include "MainFormTestFixture.h"

#include "project/SongbookProject.h"

#include <QLineEdit>
#include <QTest>

namespace {

TJson SongOf(const char* title, const char* authors, const char* lyrics) {
    TJson song = NewSong();
    SetMember(song, "title", QString::fromUtf8(title));
    SetMember(song, "authors", QString::fromUtf8(authors));
    SetMember(song, "lyrics", QString::fromUtf8(lyrics));
    return song;
}

class MainFormFilter : public MainFormTest {
protected:
    /// Opens a book of five songs and shows the window.
    void OpenSongs() {
        TJson book = NewBook();
        BookSongs(book) = TJson::array({
            SongOf("Ёлочка", "Р. Кудашева", "В [C]лесу родилась ёлочка"),
            SongOf("Yesterday", "Lennon", "[F]Yesterday, all my troubles"),
            SongOf("Кино", "Цой", "Группа [Am]крови"),
            SongOf("Под ёлкой", "", "[Am]Зима"),
            SongOf("Let it be", "Lennon", "When I find myself"),
        });
        FPath = PathIn(QStringLiteral("songs.cbk"));
        WriteBookFile(FPath, book);
        ASSERT_TRUE(Form().OpenStartupProject(FPath));
        Show();
    }
    QLineEdit* Filter() { return Find<QLineEdit>("SongFilterEdit"); }
    void Type(const QString& text) { Filter()->setText(text); }
    /// The text of the selected line, or "-" when none is selected.
    QString SelectedLine() {
        const QListWidgetItem* item = List()->currentItem();
        return item && item->isSelected() ? item->text() : QStringLiteral("-");
    }
    QStringList Titles() {
        QStringList titles;
        for (const TJson& song : BookSongs(Form().Book()))
            titles << ReadStr(song, "title");
        return titles;
    }

    QString FPath;
};

TEST_F(MainFormFilter, TheFieldStandsBetweenTheOptionsAndTheList) {
    Show();
    EXPECT_EQ(Find<QWidget>("PreviewBookButton")->geometry(), QRect(8, 220, 204, 28));
    EXPECT_EQ(Find<QWidget>("AlphabeticalIndexCheck")->geometry(), QRect(8, 324, 204, 36));
    EXPECT_EQ(Filter()->geometry(), QRect(8, 552, 204, 24));
    EXPECT_EQ(List()->y(), 580);
    EXPECT_EQ(Filter()->placeholderText(), QStringLiteral("Найти песню"));
    Find<QAbstractButton>("EnglishRadio")->click();
    EXPECT_EQ(Filter()->placeholderText(), QStringLiteral("Find a song"));
    EXPECT_EQ(Find<QAbstractButton>("AlphabeticalIndexCheck")->text(),
              QStringLiteral("Alphabetical index"));
    EXPECT_EQ(Find<QWidget>("AlphabeticalIndexCheck")->toolTip(),
              QStringLiteral("Titles and first lines in alphabetical order at the end of the "
                             "songbook."));
}

TEST_F(MainFormFilter, TypingShowsMatchingSongsUnderTheirNumbersAndClearingRestoresAll) {
    OpenSongs();
    const QStringList all = ListLines();
    List()->setCurrentRow(2); // Yesterday
    ASSERT_EQ(Form().Current(), 1);

    const struct {
        const char* Query;
        QStringList Lines;
    } cases[] = {
        {"ёлк", {"Обложка", "4. Под ёлкой"}},
        {"ЕЛ", {"Обложка", "1. Ёлочка", "4. Под ёлкой"}},        // "ё" as "е", any case
        {"lennon", {"Обложка", "2. Yesterday", "5. Let it be"}}, // the authors
        {"па кр", {"Обложка", "3. Кино"}},                       // lyrics without their chords
        {"Am", {"Обложка"}},                                     // chords are no text
    };
    for (const auto& c : cases) {
        Type(QString::fromUtf8(c.Query));
        EXPECT_EQ(ListLines(), c.Lines) << c.Query;
    }
    Type(QStringLiteral("lennon"));
    EXPECT_EQ(SelectedLine(), QStringLiteral("2. Yesterday")) << "the open song stays selected";
    Type(QStringLiteral("кино"));
    EXPECT_EQ(SelectedLine(), QStringLiteral("-")) << "the open song is hidden";
    EXPECT_EQ(Form().Current(), 1) << "filtering opens nothing";

    // Picking a song in the filtered list opens the song it shows.
    List()->setCurrentRow(1);
    EXPECT_EQ(Form().Current(), 2);
    Type(QString());
    EXPECT_EQ(ListLines(), all);
    EXPECT_EQ(SelectedLine(), QStringLiteral("3. Кино"));
    EXPECT_FALSE(Form().BookDirty());
}

TEST_F(MainFormFilter, ListCommandsOnAFilteredListActOnRealPositions) {
    OpenSongs();
    Type(QStringLiteral("ел"));
    List()->setCurrentRow(2); // "4. Под ёлкой"
    ASSERT_EQ(Form().Current(), 3);

    // Up swaps it with the hidden song before it in the book.
    Click("UpSongButton");
    EXPECT_EQ(Titles(), (QStringList{"Ёлочка", "Yesterday", "Под ёлкой", "Кино", "Let it be"}));
    EXPECT_EQ(Form().Current(), 2);
    EXPECT_EQ(ListLines(), (QStringList{"Обложка", "1. Ёлочка", "3. Под ёлкой"}));
    EXPECT_EQ(SelectedLine(), QStringLiteral("3. Под ёлкой"));
    EXPECT_EQ(Filter()->text(), QStringLiteral("ел"));

    // Delete removes that song, not the one on the same line of the full list.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(TMsgResult::Yes);
        Click("DeleteSongButton");
    }
    EXPECT_EQ(Titles(), (QStringList{"Ёлочка", "Yesterday", "Кино", "Let it be"}));
    EXPECT_EQ(Form().Current(), 2) << "the next song in the book takes its place";
    // The song now edited is hidden by the filter, so the filter gives way: the highlighted
    // line is always the edited song.
    EXPECT_EQ(ListLines(),
              (QStringList{"Обложка", "1. Ёлочка", "2. Yesterday", "3. Кино", "4. Let it be"}));
    EXPECT_EQ(SelectedLine(), QStringLiteral("3. Кино"));
    EXPECT_TRUE(Find<QWidget>("DownSongButton")->isEnabled()) << "buttons follow the book";

    // A song added is seen: the filter gives way.
    Click("AddSongButton");
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(ListLines().size(), 6);
    EXPECT_EQ(SelectedLine(), ListLines().back());
}

TEST_F(MainFormFilter, CtrlFFocusesTheFieldAndEscapeClearsIt) {
    OpenSongs();
    Form().activateWindow();
    List()->setFocus();
    Type(QStringLiteral("yes"));
    QTest::keyClick(List(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Form().focusWidget(), Filter());
    EXPECT_EQ(Filter()->selectedText(), QStringLiteral("yes"));
    QTest::keyClick(Filter(), Qt::Key_Escape);
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(ListLines().size(), 6);
}

TEST_F(MainFormFilter, OpeningAnotherBookClearsTheFilter) {
    OpenSongs();
    Type(QStringLiteral("кино"));
    TScriptedFileDialogs dialogs;
    dialogs.Choose(FPath);
    Click("OpenButton");
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(ListLines().size(), 6);
}

} // namespace
