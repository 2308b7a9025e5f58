// The window's export commands: the open song as PNG or PDF, the whole songbook as PDF.
#include "app/SongEditorPanel.h"

#include "WindowSeams.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Drives the window's export buttons against a two-song book with scripted dialogs, then inspects
// the files written, the messages and the status line. A test opens TOpenWindow on a book, creates
// TWindowSeams and queues the dialog's answer with Choose before the click that uses it. Row 0 of
// the list is the cover and rows 1 and 2 are the songs, so edits made through EditOpenSong go to
// whichever row was selected last. Snapshots of the stored book and the project file taken before
// an export are compared with their state after it.
TJson TwoSongBook() {
    TJson book = NewBook();
    SetMember(BookCover(book), "title", "Песни двора");
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (const char* title : {"Первая", "Вторая"}) {
        TJson song = NewSong();
        SetMember(song, "title", title);
        song["lyrics"] = "[Am]Stored line";
        songs.push_back(std::move(song));
    }
    return book;
}

// The "-" argument sends the text to standard output, where r.Out picks it up, and -layout keeps
// words roughly where they stand on the page. A failed run is a non-fatal failure here, so the
// caller still gets whatever was printed.
QString PdfText(const QString& pdf) {
    const TProcessResult r = RunProcess("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    return QString::fromUtf8(r.Out);
}

/// Types into the open song's lyrics and title, as a person would, without storing the book.
void EditOpenSong(TOpenWindow& window, const QString& title, const QString& lyrics) {
    window.Find<QLineEdit>("TitleEdit")->setText(title);
    auto* editor = window.Form.findChild<QWidget*>(QStringLiteral("Lyrics"));
    // A fatal assertion leaves only this helper; the calling test goes on with the title changed
    // and the lyrics as they were.
    ASSERT_NE(editor, nullptr);
    // The lyrics widget is looked up as a plain QWidget because it may be either of two editor
    // classes; both branches end in setPlainText, so "[Am]" arrives as typed characters.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setPlainText(lyrics);
    else
        qobject_cast<QTextEdit*>(editor)->setPlainText(lyrics);
}

} // namespace

TEST(MainFormExport, SongExportsTakeTheEditorsEditsAndLeaveTheProjectAlone) {
    TOpenWindow window(TwoSongBook());
    TWindowSeams seams;
    window.SelectRow(2);
    EditOpenSong(window, "Дом: лето?", "[Am]Edited line");
    // Guards the point of the test: without an unsaved edit, the checks on edited text and on the
    // untouched book would prove nothing.
    ASSERT_TRUE(window.Form.ItemDirty());
    // These three snapshots are taken after the edit and before the first export, so a later
    // difference can only come from exporting.
    const std::string stored = JsonText(window.Form.Book());
    const QByteArray file = ReadFileBytes(window.FPath);
    const bool bookDirty = window.Form.BookDirty();

    struct TCase {
        const char* Button;
        const char* Kind;
    };
    // Both passes share one window, so the second also shows that the PNG export left the edits in
    // place for the PDF one.
    for (const TCase c : {TCase{"ExportPNGButton", "PNG"}, TCase{"ExportPDFButton", "PDF"}}) {
        const QString kind = QLatin1String(c.Kind);
        const QString target = window.PathIn("out/song." + kind.toLower());
        QDir().mkpath(window.PathIn("out"));
        seams.Choose(target);
        window.Find<QPushButton>(c.Button)->click();

        // Must be fatal, since back() on an empty list is undefined.
        ASSERT_FALSE(seams.Dialogs().empty());
        const TFileDialogRequest& request = seams.Dialogs().back();
        EXPECT_EQ(request.Kind, TFileDialogRequest::Save);
        EXPECT_EQ(request.Title, "Export to " + kind);
        // The button's own format comes first; the others are a filter away.
        EXPECT_EQ(request.Filter, kind == "PNG" ? "PNG (*.png);;PDF (*.pdf);;ChordPro (*.cho)"
                                                : "PDF (*.pdf);;PNG (*.png);;ChordPro (*.cho)");
        EXPECT_EQ(request.DefaultSuffix, kind.toLower());
        // The proposal comes from the edited title, with characters unfit for file names replaced
        // one for one: "Дом: лето?" has a colon and a question mark, so it becomes "Дом_ лето_".
        EXPECT_EQ(request.FileName, "Дом_ лето_." + kind.toLower());
        EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
        EXPECT_EQ(window.StatusText(), "Song exported as " + kind + ": " + target);
        EXPECT_TRUE(QFileInfo::exists(target)) << c.Kind;
    }
    // The PDF must hold the editor's words; the stored lyrics say "Stored line" instead.
    EXPECT_TRUE(PdfText(window.PathIn("out/song.pdf")).contains("Edited line"));
    // A QImage that fails to load is null, so this shows the file decodes as a picture and does
    // not merely exist.
    EXPECT_FALSE(QImage(window.PathIn("out/song.png")).isNull());
    EXPECT_EQ(seams.Dialogs().size(), 2u);

    EXPECT_EQ(JsonText(window.Form.Book()), stored) << "the stored book is untouched";
    EXPECT_EQ(ReadFileBytes(window.FPath), file);
    EXPECT_TRUE(window.Form.ItemDirty()) << "the edits stay unsaved";
    EXPECT_EQ(window.Form.BookDirty(), bookDirty);

    // The next dialog opens in the folder of the last export.
    seams.Choose("");
    // The empty choice cancels the dialog, but the request is still recorded, which is enough to
    // read the folder it proposed.
    window.Find<QPushButton>("ExportPDFButton")->click();
    EXPECT_EQ(QDir(seams.Dialogs().back().Folder).absolutePath(), window.PathIn("out"));
}

TEST(MainFormExport, FailedOrCancelledSongExportChangesNothing) {
    TOpenWindow window(TwoSongBook());
    TWindowSeams seams;
    // Four boxes are expected: two for the overlong chord, one for the impossible folder and one
    // in Russian. The cancelled export adds none.
    seams.ExpectBoxes(4);
    window.SelectRow(1);
    const QString target = window.PathIn("song.pdf");
    // The target exists beforehand with known bytes, so a failed export that truncated or replaced
    // it would show up below.
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    // A chord no lyric column can hold stops both exports.
    EditOpenSong(window, "Song", "[" + QString(200, 'A') + "]la");
    // Read after the edit, so that only the exports can account for a change in the status line.
    const QString status = window.StatusText();

    // Cancelled: no message, no change.
    seams.Choose("");
    window.Find<QPushButton>("ExportPDFButton")->click();
    EXPECT_EQ(seams.Dialogs().size(), 1u);
    EXPECT_EQ(window.StatusText(), status);

    for (const char* button : {"ExportPDFButton", "ExportPNGButton"}) {
        seams.Choose(target);
        window.Find<QPushButton>(button)->click();
    }
    // A target in a folder that cannot exist.
    EditOpenSong(window, "Song", "[Am]la");
    // song.pdf is a regular file, so nothing can be created beneath it. The lyrics were made valid
    // again first, which leaves the path as the only cause of failure.
    seams.Choose(window.PathIn("song.pdf/inside.pdf"));
    window.Find<QPushButton>("ExportPDFButton")->click();

    // Fatal, because the loop and the checks below index these messages: 0 is the PDF button, 1
    // the PNG button and 2 the bad path.
    ASSERT_EQ(seams.Messages().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seams.Messages()[i].startsWith("Could not export the song: "))
            << seams.Messages()[i].toStdString();
        EXPECT_EQ(seams.Kind(i), TMsgKind::Error);
    }
    // The message names the song by its title in the editor and counts lyrics lines from 1.
    EXPECT_EQ(seams.Messages()[0],
              "Could not export the song: The chord name is too long for the line in the song "
              "\"Song\", lyrics line 1");
    EXPECT_EQ(window.StatusText(), status) << "the status line stays";
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    // A failed export must also clear away any temporary file it made in the project's folder.
    EXPECT_TRUE(TempFilesIn(window.FDir.path()).isEmpty());

    // Russian messages in a Russian window.
    TLanguageScope russian(false);
    // The language scope stays in force to the end of the test. The overlong chord is put back
    // because the previous step had replaced it with valid lyrics.
    EditOpenSong(window, "Song", "[" + QString(200, 'A') + "]la");
    seams.Choose(target);
    window.Find<QPushButton>("ExportPNGButton")->click();
    ASSERT_EQ(seams.Messages().size(), 4);
    EXPECT_TRUE(seams.Messages()[3].startsWith("Не удалось экспортировать песню: "));
}

TEST(MainFormExport, SongExportDoesNothingWhileTheCoverIsOpen) {
    TOpenWindow window(TwoSongBook());
    TWindowSeams seams;
    // Row 0 is the cover, so no song is open. No dialog answer is queued because neither button
    // should get as far as asking for a file.
    window.SelectRow(0);
    window.Find<QPushButton>("ExportPDFButton")->click();
    window.Find<QPushButton>("ExportPNGButton")->click();
    EXPECT_TRUE(seams.Dialogs().empty());
    EXPECT_TRUE(seams.Messages().isEmpty());
}

TEST(MainFormExport, SongbookExportTakesTheEditorsEditsAndProposesItsName) {
    TOpenWindow window(TwoSongBook());
    TWindowSeams seams;
    // Only the second song is edited; the first keeps its stored lyrics and must be exported from
    // the book as it is.
    window.SelectRow(2);
    EditOpenSong(window, "Вторая, исправленная", "[Am]Edited line");
    const std::string stored = JsonText(window.Form.Book());
    const QByteArray file = ReadFileBytes(window.FPath);
    const QString target = window.PathIn("book.pdf");
    seams.Choose(target);
    window.Find<QPushButton>("ExportBookPDFButton")->click();

    ASSERT_EQ(seams.Dialogs().size(), 1u);
    EXPECT_EQ(seams.Dialogs()[0].Title, "Export songbook to PDF");
    EXPECT_EQ(seams.Dialogs()[0].Filter, "PDF (*.pdf);;ChordPro (*.cho)");
    // The name comes from the cover title, not from the open song or the project file.
    EXPECT_EQ(seams.Dialogs()[0].FileName, "Песни двора.pdf");
    EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
    EXPECT_EQ(window.StatusText(),
              "Songbook exported to PDF: " + target + ". Page turns inside songs: 0");
    const QString text = PdfText(target);
    EXPECT_TRUE(text.contains("Вторая, исправленная")) << "the contents list the edited title";
    EXPECT_TRUE(text.contains("Edited line"));
    // The first song still legitimately contains "Stored line", so the words alone cannot be ruled
    // out. The check looks for them right before a form feed, which pdftotext writes at the end of
    // a page.
    EXPECT_FALSE(text.contains("Stored line\n\f")) << "the edited song replaced the stored one";
    EXPECT_EQ(JsonText(window.Form.Book()), stored);
    EXPECT_EQ(ReadFileBytes(window.FPath), file);
    EXPECT_TRUE(window.Form.ItemDirty());
}

TEST(MainFormExport, BookletOptionGivesFoldedA4SheetsUnderItsOwnName) {
    TOpenWindow window(TwoSongBook());
    TWindowSeams seams;
    window.SelectRow(0);
    window.Find<QCheckBox>("BookletPrintCheck")->click(); // not saved: the export takes the edit
    const QString target = window.PathIn("booklet.pdf");
    seams.Choose(target);
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    ASSERT_EQ(seams.Dialogs().size(), 1u);
    // The suffix gives the booklet a different proposed name from the ordinary book, so exporting
    // both does not by default aim at one file.
    EXPECT_EQ(seams.Dialogs()[0].FileName, "Песни двора (booklet).pdf");
    EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();

    const TProcessResult info = RunProcess("pdfinfo", {target});
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    // This is A4 on its side: 297 mm / 25.4 * 72 = 841.89 points wide and 210 mm / 25.4 * 72 =
    // 595.276 high, room for two A5 pages next to each other.
    EXPECT_TRUE(info.Out.contains("841.89 x 595.276 pts")) << info.Out.toStdString();
    EXPECT_TRUE(PdfText(target).contains("Stored line"));
    // qpdf exits with a non-zero code for warnings as well as errors, so 0 means it found neither
    // in the file's structure.
    EXPECT_EQ(RunProcess("qpdf", {"--check", target}).ExitCode, 0);

    // Switched off again, the next export is the A5 book under the plain name.
    window.Find<QCheckBox>("BookletPrintCheck")->click();
    // Cancelled on purpose: only the proposed name is of interest, and it is recorded either way.
    seams.Choose("");
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    EXPECT_EQ(seams.Dialogs().back().FileName, "Песни двора.pdf");
}

TEST(MainFormExport, SongbookNameFallsBackToTheProjectFileThenSongbook) {
    TJson book = TwoSongBook();
    // Two spaces, not an empty string: a blank title has to count as no title, and the project
    // file book.cbk then supplies "book".
    SetMember(BookCover(book), "title", "  ");
    TOpenWindow window(book);
    TWindowSeams seams;
    seams.Choose(""); // cancelled
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    ASSERT_EQ(seams.Dialogs().size(), 1u);
    EXPECT_EQ(seams.Dialogs()[0].FileName, "book.pdf");
    // The cover open with an edited title: the edit is what the name comes from.
    window.SelectRow(0);
    // The slash would split the name into a folder and a file, so it becomes an underscore: "A/B"
    // gives "A_B.pdf". The title is not saved before the export.
    window.Find<QLineEdit>("CoverTitle")->setText("A/B");
    seams.Choose("");
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    EXPECT_EQ(seams.Dialogs().back().FileName, "A_B.pdf");
    EXPECT_TRUE(seams.Messages().isEmpty());
}

TEST(MainFormExport, FailedSongbookExportKeepsTheOldFileAndTheStatus) {
    TJson book = TwoSongBook();
    // The mode is set along with the data so that the cover really uses the picture and the export
    // has to decode it.
    SetMember(BookCover(book), "imageMode", "image");
    SetMember(BookCover(book), "imageData", "bm90IGEgcG5n"); // "not a png"
    TOpenWindow window(book);
    TWindowSeams seams;
    seams.ExpectBoxes(1);
    window.SelectRow(1);
    const QString status = window.StatusText();
    const QString target = window.PathIn("book.pdf");
    // As with a song, an existing file stands at the target to show that a failed export leaves
    // its bytes alone.
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    seams.Choose(target);
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    ASSERT_EQ(seams.Messages().size(), 1);
    EXPECT_TRUE(seams.Messages()[0].startsWith(
        "Could not export the songbook: The cover picture is damaged or not an image."))
        << seams.Messages()[0].toStdString();
    EXPECT_EQ(window.StatusText(), status);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(window.FDir.path()).isEmpty());
}

TEST(MainFormExport, ExportsNeverReplaceTheOpenProjectFile) {
    // A name typed over the proposal can be the project itself (or a link to it): refused with
    // the error box, and the project file stays as it was.
    TOpenWindow window(TwoSongBook());
    const QString project = window.PathIn("book.cbk");
    const QByteArray before = ReadFileBytes(project);
    // An empty result would make the later comparisons pass even if the project could not be read
    // at all.
    ASSERT_FALSE(before.isEmpty());
    // The link has a .pdf name, so comparing the path text would not reveal the project; the
    // export has to find out what the link leads to.
    ASSERT_TRUE(QFile::link(project, window.PathIn("link.pdf")));
    window.SelectRow(1);
    for (const char* button : {"ExportBookPDFButton", "ExportPDFButton", "ExportPNGButton"}) {
        // Fresh seams for each button keep the count at one and the message at index 0 on every
        // pass.
        TWindowSeams seams;
        seams.ExpectBoxes(1);
        seams.Choose(window.PathIn("link.pdf"));
        window.Find<QPushButton>(button)->click();
        ASSERT_EQ(seams.Messages().size(), 1) << button;
        EXPECT_TRUE(seams.Messages()[0].contains("is the project itself"))
            << seams.Messages()[0].toStdString();
        EXPECT_EQ(ReadFileBytes(project), before) << button;
    }
    {
        // The project's own name typed in the PNG dialog is no PNG name: the image gets the
        // filter's extension beside it, and the project stays as it was.
        TWindowSeams seams;
        seams.Choose(window.PathIn("book.cbk"));
        window.Find<QPushButton>("ExportPNGButton")->click();
        EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
        EXPECT_EQ(ReadFileBytes(project), before);
        // The extension is added to the whole name rather than swapped in: book.cbk becomes
        // book.cbk.png.
        EXPECT_TRUE(QFileInfo::exists(window.PathIn("book.cbk.png")));
    }
    EXPECT_TRUE(TempFilesIn(window.FDir.path()).isEmpty());
}

TEST(MainFormExport, CharactersNoFaceHasAreListedInOneInformationBoxAfterTheExport) {
    TJson book = TwoSongBook();
    std::string lyrics;
    // Twelve lines are two more than the box lists. U+E000 lies in Unicode's private use area, so
    // no standard character is assigned to it.
    for (int i = 1; i <= 12; ++i)
        lyrics += "la \uE000\n";
    // Index 0 in the book is row 1 in the window's list; the second song keeps clean lyrics for
    // the last step.
    BookSongs(book)[0]["lyrics"] = lyrics;
    TOpenWindow window(book);
    TWindowSeams seams;
    seams.ExpectBoxes(1);
    const QString target = window.PathIn("book.pdf");
    seams.Choose(target);
    window.Find<QPushButton>("ExportBookPDFButton")->click();
    ASSERT_EQ(seams.Messages().size(), 1);
    EXPECT_EQ(seams.Kind(0), TMsgKind::Information);
    const QStringList lines = seams.Messages()[0].split('\n');
    // Ten listed places and one closing line make 11; the other two of the twelve are only
    // counted, hence "…and 2 more".
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "No glyph for U+E000 in the song \"Первая\", lyrics line 1: printed as □.");
    EXPECT_EQ(lines[9],
              "No glyph for U+E000 in the song \"Первая\", lyrics line 10: printed as □.");
    EXPECT_EQ(lines[10], "…and 2 more");
    // Missing glyphs do not make the export fail: the status line reports success just as for a
    // clean book.
    EXPECT_EQ(window.StatusText(),
              "Songbook exported to PDF: " + target + ". Page turns inside songs: 0");
    EXPECT_TRUE(PdfText(target).contains("la □"));

    // The song's own PDF export tells the same; a clean song shows no box.
    window.SelectRow(1);
    // Allows one more box on the same seams. Messages accumulate, so the song's own box is at
    // index 1.
    seams.ExpectBoxes(1);
    seams.Choose(window.PathIn("song.pdf"));
    window.Find<QPushButton>("ExportPDFButton")->click();
    ASSERT_EQ(seams.Messages().size(), 2);
    EXPECT_TRUE(seams.Messages()[1].endsWith("…and 2 more"));
    window.SelectRow(2);
    seams.Choose(window.PathIn("clean.pdf"));
    window.Find<QPushButton>("ExportPDFButton")->click();
    // The count is still 2, so exporting the clean song added no box.
    EXPECT_EQ(seams.Messages().size(), 2);
}
