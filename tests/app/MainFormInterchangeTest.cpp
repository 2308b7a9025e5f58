// Songs from other formats and transposition in the main window.
#include "MainFormTestFixture.h"

#include "app/EditorBinding.h"
#include "app/SongEditorPanel.h"
#include "chords/Instruments.h"
#include "project/SongbookProject.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Brings songs in from ChordPro and chord-sheet files, and shifts chords, key and capo, through
// the main window's own controls. Import tests write small files, queue them as dialog answers and
// click the button, then read the songs appended to the book. Transposing and capo tests open a
// saved project, select a song by its row (row 0 is the cover) and compare the editor, the book
// and the saved file after clicks, undo and redo. Lyrics use CRLF in the book but plain newlines
// in the editor, so expected texts differ by where they are read.
const char* const kLyrics = "[Am]Текст [Dm]песни\r\n[E7]x [Chorus]";

// Fills in the one song a new book starts with and hands the path back, so the call can be nested
// inside the one that opens the project.
QString ProjectWithOneSong(const QString& path) {
    TJson book = NewBook();
    TJson& song = BookSongs(book)[0];
    song["title"] = "One";
    song["lyrics"] = kLyrics;
    // In this notation H is B natural and B is B flat, which decides how the transposed chords
    // below are spelled.
    song["notation"] = "H/B";
    WriteBookFile(path, book);
    return path;
}

} // namespace

TEST_F(MainFormTest, ImportReadsChordProAndChordSheets) {
    const QString pro = PathIn(QStringLiteral("two.cho"));
    // {ns} starts a second song, so the file yields two. {odd} is no known directive and is the
    // one item the status line reports as skipped.
    ASSERT_TRUE(WriteFileBytes(pro, "{title: Pro}\n[C]la\n{ns}\n{title: Second}\n{odd}\nx\n"));
    const QString sheet = PathIn(QStringLiteral("Sheet.txt"));
    ASSERT_TRUE(WriteFileBytes(sheet, "Em   H7\nla la la\n"));
    // Written ahead of the first Form() call; the English status text checked below depends on it.
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    Form();
    TScriptedFileDialogs dialogs;
    // The answers are used in order, one per click: the ChordPro file first, then the chord sheet.
    dialogs.Choose(pro).Choose(sheet);
    Click("ImportSongButton");
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    for (const char* pattern :
         {"*.cho", "*.chordpro", "*.chopro", "*.crd", "*.pro", "*.txt", "*.cbk"})
        EXPECT_TRUE(dialogs.Seen()[0].Filter.contains(QLatin1String(pattern))) << pattern;
    // Works back from the size after the first import, which added two songs, to the size the book
    // had at the start. This is also the index of the first imported song.
    const qsizetype before = qsizetype(BookSongs(Form().Book()).size()) - 2;
    EXPECT_EQ(Find<QLabel>("Status")->text(), QStringLiteral("Songs added: 2 (skipped: 1)"));
    Click("ImportSongButton");
    const TJson& songs = BookSongs(Form().Book());
    ASSERT_EQ(qsizetype(songs.size()), before + 3);
    EXPECT_EQ(ReadStr(songs[size_t(before)], "title"), QStringLiteral("Pro"));
    // The sheet has no title line of its own, so the title is taken from the file name, Sheet.txt.
    EXPECT_EQ(ReadStr(songs.back(), "title"), QStringLiteral("Sheet"));
    // Chords go in at the column they stand over: Em is at column 0 and H7 at column 5, the space
    // after the second "la", so the result is "la la[H7] la".
    EXPECT_EQ(ReadStr(songs.back(), "lyrics"), QStringLiteral("[Em]la la[H7] la"));
    EXPECT_TRUE(Form().BookDirty());

    // A file that is not text is refused with an error box and adds nothing.
    const QString binary = PathIn(QStringLiteral("image.txt"));
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    ASSERT_TRUE(WriteFileBytes(binary, QByteArray("\x89PNG\x00\x00", 6)));
    TScriptedMessageBoxes boxes;
    boxes.Answer(TMsgResult::Ok);
    dialogs.Choose(binary);
    Click("ImportSongButton");
    EXPECT_EQ(MessageTexts(boxes).size(), 1);
    // The .txt name is among the accepted patterns, so the refusal has to come from the file's
    // content.
    EXPECT_TRUE(MessageTexts(boxes).value(0).contains(QStringLiteral("not a text file")));
    EXPECT_EQ(qsizetype(BookSongs(Form().Book()).size()), before + 3);
}

TEST_F(MainFormTest, ImportedFilesForAnotherInstrumentSetTheBookOfTheGuitarOnly) {
    const QString uke = PathIn(QStringLiteral("uke.cho"));
    ASSERT_TRUE(WriteFileBytes(uke, "{x_instrument: ukulele}\n{title: Uke}\n[C]la\n"));
    const QString mandolin = PathIn(QStringLiteral("mandolin.cho"));
    ASSERT_TRUE(WriteFileBytes(mandolin, "{x_instrument: mandolin}\n{title: M}\n[G]la\n"));
    Form();
    auto* combo = Find<QComboBox>("InstrumentCombo");
    // The starting point matters: a book still set to guitar takes over the instrument of an
    // imported file.
    ASSERT_EQ(combo->currentData().toString(), QStringLiteral("guitar"));
    TScriptedFileDialogs dialogs;
    dialogs.Choose(uke);
    Click("ImportSongButton");
    EXPECT_EQ(CoverInstrument(BookCover(Form().Book())), QStringLiteral("ukulele"));
    EXPECT_EQ(combo->currentData().toString(), QStringLiteral("ukulele"));
    // A book that already has its instrument keeps it.
    dialogs.Choose(mandolin);
    Click("ImportSongButton");
    EXPECT_EQ(CoverInstrument(BookCover(Form().Book())), QStringLiteral("ukulele"));
    // Only the instrument is held back; the mandolin song itself is still added.
    EXPECT_EQ(ReadStr(BookSongs(Form().Book()).back(), "title"), QStringLiteral("M"));
}

TEST_F(MainFormTest, TransposeButtonsMoveChordsAndKeyInOneUndoStep) {
    ASSERT_TRUE(Form().OpenStartupProject(ProjectWithOneSong(PathIn(QStringLiteral("b.cbk")))));
    List()->setCurrentRow(1);
    auto* editor = Find<TSongEditorPanel>("Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->TransposeUpButton->isVisibleTo(editor));
    // Key indexes go up by semitone, with minor keys from 12: 21 is Am, 22 is B flat minor and 23
    // is Hm.
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 21);

    Click("TransposeUpButton");
    Click("TransposeUpButton");
    // Two semitones up: Am, Dm, E7 become Hm, Em, F#7. [Chorus] is in brackets too but is no
    // chord, so it must stay as it is.
    EXPECT_EQ(editor->Lyrics->toPlainText(),
              QStringLiteral("[Hm]Текст [Em]песни\n[F#7]x [Chorus]"));
    EXPECT_EQ(editor->KeyCombo->currentText(), QStringLiteral("Hm"));
    EXPECT_FALSE(Form().ItemDirty()) << "the book's song moved with the editor";

    // Each click is one undo step that takes the key back with the chords.
    editor->Lyrics->undo();
    // One undo takes back one click, not both, which leaves the song a semitone above the start;
    // "Bm" here means B flat minor.
    EXPECT_EQ(editor->Lyrics->toPlainText(),
              QStringLiteral("[Bm]Текст [Ebm]песни\n[F7]x [Chorus]"));
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 22);
    editor->Lyrics->undo();
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 21);
    EXPECT_EQ(editor->Lyrics->toPlainText(), QString::fromUtf8(kLyrics).replace("\r\n", "\n"));
    EXPECT_TRUE(Form().ItemDirty()) << "the book keeps the moved song: the field's undo edits it";

    Click("TransposeDownButton");
    // Both upward steps were undone, so this click starts from Am and lands one semitone below it.
    EXPECT_EQ(editor->KeyCombo->currentText(), QStringLiteral("G#m"));
    EXPECT_EQ(editor->Lyrics->toPlainText(),
              QStringLiteral("[G#m]Текст [C#m]песни\n[D#7]x [Chorus]"));
    Click("SaveButton");
    const TJson book = LoadBook(PathIn(QStringLiteral("b.cbk")));
    const TJson& saved = BookSongs(book)[0];
    // 20 is G#m, one below the original 21, which shows that the key was saved along with the
    // chords.
    EXPECT_EQ(SongKeyIndex(saved), 20);
    // Saving turns the editor's plain newline back into the CRLF the lyrics had in the file.
    EXPECT_EQ(ReadStr(saved, "lyrics"), QStringLiteral("[G#m]Текст [C#m]песни\r\n[D#7]x [Chorus]"));
}

TEST_F(MainFormTest, TransposeButtonsFollowTheLanguageSwitch) {
    Form();
    auto* up = Find<QToolButton>("TransposeUpButton");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->toolTip(), QStringLiteral("Транспонировать вверх"));
    // Goes through the window's own radio button, so it covers the path from the language switch
    // to the tooltips.
    Click("EnglishRadio");
    EXPECT_EQ(up->toolTip(), QStringLiteral("Transpose up"));
    EXPECT_EQ(Find<QToolButton>("TransposeDownButton")->toolTip(),
              QStringLiteral("Transpose down"));
}

TEST_F(MainFormTest, TransposeButtonsSpeakBothLanguages) {
    Form();
    auto* editor = Find<TSongEditorPanel>("Editor");
    ASSERT_NE(editor, nullptr);
    for (const bool english : {false, true}) {
        // Sets the language for one pass only and calls Retranslate directly, without the window's
        // switch. The scope has to be alive during that call.
        const TLanguageScope language(english);
        editor->Retranslate();
        EXPECT_EQ(editor->TransposeUpButton->toolTip(),
                  english ? QStringLiteral("Transpose up")
                          : QStringLiteral("Транспонировать вверх"));
        EXPECT_EQ(editor->TransposeDownButton->toolTip(),
                  english ? QStringLiteral("Transpose down")
                          : QStringLiteral("Транспонировать вниз"));
    }
}

TEST_F(MainFormTest, CapoIsBoundLikeTheOtherSongFieldsAndFindACapoIsOneUndoStep) {
    const QString path = PathIn(QStringLiteral("capo.cbk"));
    TJson book = NewBook();
    TJson& song = BookSongs(book)[0];
    song["title"] = "Flat";
    song["lyrics"] = "[Eb]Ой, [Ab]то не [Bb7]вечер,\r\n[Cm]то не [Fm]вечер";
    // 3 is E flat major, the key the chords below are written in; finding a capo has to move it
    // together with them.
    song["keyIndex"] = 3;
    song["notation"] = "B/Bb";
    TJson second = NewSong();
    second["title"] = "Second";
    // The second song has a capo of its own, so that selecting it at the end shows the field being
    // loaded from the book.
    SetSongCapo(second, 5);
    BookSongs(book).push_back(second);
    WriteBookFile(path, book);
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    ASSERT_TRUE(Form().OpenStartupProject(path));
    Show();
    List()->setCurrentRow(1);
    auto* editor = Find<TSongEditorPanel>("Editor");
    ASSERT_NE(editor, nullptr);
    QComboBox* capo = editor->CapoCombo;
    EXPECT_TRUE(capo->isVisibleTo(editor));
    EXPECT_TRUE(editor->FindCapoButton->isVisibleTo(editor));
    // One entry for no capo and twelve frets, so an entry's index is also its fret number.
    ASSERT_EQ(capo->count(), 13);
    EXPECT_EQ(capo->itemText(0), QStringLiteral("\u2014"));
    EXPECT_EQ(capo->itemText(12), QStringLiteral("12"));
    EXPECT_EQ(capo->currentIndex(), 0);
    // The capo sits in the key row, between the key and the notation, and no control of the
    // row covers another.
    const QRect key = editor->TransposeUpButton->geometry();
    const QRect notation = editor->NotationCombo->geometry();
    EXPECT_EQ(capo->geometry().top(), key.top());
    // Edges are compared instead of fixed coordinates, so the order and the gaps are checked
    // without tying the test to exact widths.
    EXPECT_GT(capo->geometry().left(), key.right());
    EXPECT_GT(editor->FindCapoButton->geometry().left(), capo->geometry().right());
    EXPECT_LT(editor->FindCapoButton->geometry().right(), notation.left());
    EXPECT_LE(notation.right(), editor->width());

    // Choosing a capo is an edit; choosing none again is no edit, and no member is written.
    capo->setCurrentIndex(2);
    EXPECT_TRUE(Form().ItemDirty());
    EXPECT_EQ(SongCapo(SongFromEditor(*editor, {})), 2);
    capo->setCurrentIndex(0);
    EXPECT_FALSE(Form().ItemDirty());
    // No capo is stored as a missing member rather than as 0, so going back to none leaves the
    // song equal to the stored one.
    EXPECT_FALSE(HasMember(SongFromEditor(*editor, {}), "capo"));

    // D shapes over the 1st fret: Bm is the one barre chord left of five (C shapes over the
    // 3rd fret would cost as much, with F, and ties go to the lower fret).
    Click("FindCapoButton");
    // Each chord goes down one semitone (Eb to D, Ab to G, Bb7 to A7, Cm to Bm, Fm to Em), and the
    // capo on fret 1 raises the sound by the same amount.
    EXPECT_EQ(editor->Lyrics->toPlainText(),
              QStringLiteral("[D]Ой, [G]то не [A7]вечер,\n[Bm]то не [Em]вечер"));
    EXPECT_EQ(editor->KeyCombo->currentText(), QStringLiteral("D"));
    EXPECT_EQ(capo->currentText(), QStringLiteral("1"));
    // All five original shapes count as barre chords; after the move only Bm is left.
    EXPECT_EQ(StatusText(), QStringLiteral("Capo on the 1st fret: barre chords 5 → 1"));
    EXPECT_TRUE(
        Find<QTextEdit>("Preview")->toPlainText().contains(QStringLiteral("Capo: 1st fret")));
    EXPECT_FALSE(Form().ItemDirty()) << "the capo went into the book as a step of its own";

    // One undo takes back the chords, the key and the capo together.
    editor->Lyrics->undo();
    // The chords alone coming back would leave the song sounding wrong, so the key and the capo
    // are checked after the same single undo.
    EXPECT_EQ(editor->Lyrics->toPlainText(),
              QStringLiteral("[Eb]Ой, [Ab]то не [Bb7]вечер,\n[Cm]то не [Fm]вечер"));
    EXPECT_EQ(editor->KeyCombo->currentText(), QStringLiteral("Eb"));
    EXPECT_EQ(capo->currentIndex(), 0);
    EXPECT_FALSE(HasMember(SongFromEditor(*editor, {}), "capo"));
    editor->Lyrics->redo();
    // Redo has to restore the three together as well: capo 1 and key index 2, which is D.
    EXPECT_EQ(capo->currentIndex(), 1);
    EXPECT_EQ(editor->KeyCombo->currentIndex(), 2);

    // Already the easiest: nothing changes, and the status line says so.
    Click("FindCapoButton");
    // The search starts from the song as it stands, with its D shapes and capo 1, so a second
    // click must not add another shift.
    EXPECT_EQ(capo->currentIndex(), 1);
    EXPECT_EQ(StatusText(), QStringLiteral("No capo makes this song easier."));

    Click("SaveButton");
    const TJson saved = LoadBook(path);
    // Reads the file back to show that the capo and the matching key both reached the saved
    // project.
    EXPECT_EQ(SongCapo(BookSongs(saved)[0]), 1);
    EXPECT_EQ(SongKeyIndex(BookSongs(saved)[0]), 2);
    List()->setCurrentRow(2);
    EXPECT_EQ(capo->currentText(), QStringLiteral("5"));
    // Loading a song's capo into the field sets the combo from code, and that must not count as an
    // edit.
    EXPECT_FALSE(Form().ItemDirty());
}

TEST_F(MainFormTest, CapoControlsFollowTheLanguageSwitch) {
    Form();
    auto* editor = Find<TSongEditorPanel>("Editor");
    ASSERT_NE(editor, nullptr);
    // No language was set, so the window starts in Russian, and the switch below has a visible
    // change to make.
    EXPECT_EQ(editor->CapoLabel->text(), QStringLiteral("Каподастр"));
    EXPECT_EQ(editor->FindCapoButton->toolTip(),
              QStringLiteral("Перенести аккорды в простые аппликатуры и надеть каподастр так, "
                             "чтобы песня звучала так же."));
    Click("EnglishRadio");
    EXPECT_EQ(editor->CapoLabel->text(), QStringLiteral("Capo"));
    EXPECT_EQ(editor->FindCapoButton->text(), QStringLiteral("Find a capo"));
    EXPECT_EQ(editor->FindCapoButton->toolTip(),
              QStringLiteral("Move the chords to easy shapes and put on a capo so that the song "
                             "sounds the same."));
}
