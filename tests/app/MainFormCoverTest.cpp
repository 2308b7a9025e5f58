// The cover editor in the window: options per layout, the cover image chosen, dropped or
// removed, the A5 preview and the double-sided printing option.
#include "app/CoverEditorPanel.h"
#include "book/CoverArtwork.h"
#include "platform/ImageFiles.h"

#include "WindowSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

#include <cmath>

#include <zlib.h>

namespace {

// Builds a new songbook whose cover has a known title and the given extra members. The tests rely
// on its list order: row 0 is the cover and row 1 a song.
TJson CoverBook(std::initializer_list<std::pair<const char*, TJson>> cover = {}) {
    TJson book = NewBook();
    SetMember(BookCover(book), "title", "Песни двора");
    for (const auto& [name, value] : cover)
        SetMember(BookCover(book), name, value);
    return book;
}

// Writes a plain red picture and returns its path, so the call can be passed straight to Choose.
// The color can be counted in the preview, and the size tells two pictures with the same file name
// apart after saving.
QString RedPng(const QString& path, int width = 60, int height = 80) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

/// Drops `files` onto the cover fields as the window system would deliver them.
void DropFiles(TOpenWindow& window, const QStringList& files) {
    // A scroll area receives drag and drop events through its viewport, so they are sent there
    // rather than to the area itself.
    auto* fields = window.Find<QScrollArea>("CoverFields");
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint at = fields->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fields->viewport(), &enter);
    // Entering must be accepted even for two files or an unsupported type. The choice is judged at
    // the drop, where a message can explain the refusal.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fields->viewport(), &drop);
}

/// What the editor holds as the cover's image, through the item it would save.
QString EditorImageName(TOpenWindow& window) {
    // Reads the label under the preview settings: the file name of the picture, or a fixed text
    // when there is none or it has no name.
    return window.Find<QLabel>("CoverImageName")->text();
}

} // namespace

TEST(MainFormCover, LayoutShowsAndEnablesItsOptions) {
    TOpenWindow window(CoverBook());
    auto* mode = window.Find<QComboBox>("CoverModeCombo");
    auto* options = window.Find<QWidget>("CoverImageOptions");
    struct TCase {
        int Mode;
        bool FitRow, WidthRow, TextsEnabled;
    };
    // Indexes follow the layout list: text only, image only, image and text, background and text.
    // Fitting applies wherever there is a picture, the width just to the illustration of layout 2,
    // and the texts are disabled just for the image-only layout.
    const TCase cases[] = {{0, false, false, true},
                           {1, true, false, false},
                           {2, true, true, true},
                           {3, true, false, true}};
    for (const TCase& c : cases) {
        mode->setCurrentIndex(c.Mode);
        // isVisible is true only if the ancestors are shown too, so this works in an open window
        // but not on a detached panel.
        EXPECT_EQ(window.Find<QWidget>("CoverFitRow")->isVisible(), c.FitRow) << c.Mode;
        EXPECT_EQ(window.Find<QWidget>("CoverWidthRow")->isVisible(), c.WidthRow) << c.Mode;
        const int rows = int(c.FitRow) + int(c.WidthRow);
        // The block closes up around hidden rows: 99 pixels for layout 0, 146 for 1 and 3, and 193
        // for 2.
        EXPECT_EQ(options->height(), 99 + 47 * rows) << c.Mode;
        for (const char* name : {"CoverTitle", "CoverSubtitle", "CoverCompiler", "CoverPlaceYear",
                                 "CoverFont", "CoverSize", "CoverAlignment", "CoverTitleLabel",
                                 "CoverSubtitleLabel", "CoverCompilerLabel", "CoverPlaceLabel",
                                 "CoverFontLabel", "CoverSizeLabel", "CoverAlignmentLabel"})
            EXPECT_EQ(window.Find<QWidget>(name)->isEnabled(), c.TextsEnabled) << name << c.Mode;
    }
    EXPECT_EQ(window.Find<QLineEdit>("CoverTitle")->text(), "Песни двора")
        << "the texts stay while disabled";
    // The loop ends on layout 3, which differs from the text-only layout the cover was opened
    // with.
    EXPECT_TRUE(window.Form.ItemDirty());
}

TEST(MainFormCover, ChoosingAnImageShowsItAndSwitchesTextOnlyToImageAndText) {
    TOpenWindow window(CoverBook());
    TWindowSeams seams;
    const QString picture = RedPng(window.PathIn("red.png"));
    EXPECT_EQ(EditorImageName(window), "No image selected");
    EXPECT_FALSE(window.Find<QPushButton>("RemoveCoverImageButton")->isEnabled());
    // The answer of the file dialog has to be queued before the click, because the click runs the
    // whole request and needs the path at once.
    seams.Choose(picture);
    window.Find<QPushButton>("ChooseCoverImageButton")->click();

    // A fatal check, since the lines below index the first dialog.
    ASSERT_EQ(seams.Dialogs().size(), 1u);
    EXPECT_EQ(seams.Dialogs()[0].Kind, TFileDialogRequest::Open);
    EXPECT_EQ(seams.Dialogs()[0].Title, "Cover image");
    EXPECT_EQ(seams.Dialogs()[0].Filter, "Images (*.png *.jpg *.jpeg *.bmp)");
    EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
    // A picture would not show in the text-only layout, so choosing one moves to layout 2. That in
    // turn reveals both the fit and the width rows.
    EXPECT_EQ(window.Find<QComboBox>("CoverModeCombo")->currentIndex(), 2);
    EXPECT_TRUE(window.Find<QWidget>("CoverWidthRow")->isVisible());
    EXPECT_TRUE(window.Find<QWidget>("CoverFitRow")->isVisible());
    EXPECT_EQ(EditorImageName(window), "red.png");
    EXPECT_EQ(window.Find<QLabel>("CoverImageName")->toolTip(), "red.png");
    EXPECT_TRUE(window.Find<QPushButton>("RemoveCoverImageButton")->isEnabled());
    EXPECT_TRUE(window.Form.ItemDirty());
    EXPECT_EQ(window.StatusText(), "A5 cover preview updated");

    // The preview shows the picture between the title and the lower texts.
    auto* paint = window.Find<QWidget>("CoverPaint");
    // Counts pure red pixels in the painted widget and asks for more than a twentieth of its area.
    // Scaling may blend the edges of the picture, so an exact count would be fragile.
    const QImage shown = paint->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    EXPECT_GT(red, shown.width() * shown.height() / 20);

    // Saving stores the picture as PNG with its name.
    window.Find<QPushButton>("SaveButton")->click();
    // Read back from disk, not from the window, so this covers the written file. The picture keeps
    // its 60 × 80 pixels; fitting it to the page affects just the drawing.
    const TJson saved = LoadBook(window.FPath);
    const TJson& cover = BookCover(saved);
    EXPECT_EQ(ReadStr(cover, "imageName"), "red.png");
    EXPECT_EQ(DecodeCoverImage(ReadStr(cover, "imageData")).size(), QSize(60, 80));
    EXPECT_EQ(ReadStr(cover, "imageMode"), "illustration");
}

// The dirty state compares content with the last saved state, picture data included. Setting a
// flag at the first keystroke would fail the undone edit, and comparing file names alone would
// miss the second picture.
TEST(MainFormCover, ThePictureCountsAsAnEditEvenUnderTheSameName) {
    QTemporaryDir dir;
    const QString first = RedPng(dir.filePath("a.png"));
    TOpenWindow window(CoverBook({{"imageMode", "image"},
                                  {"imageData", JsonString(EncodeCoverImageFile(first))},
                                  {"imageName", "a.png"}}));
    TWindowSeams seams;
    window.SelectRow(0);
    ASSERT_FALSE(window.Form.ItemDirty());
    // A keystroke and its undoing leave the item clean, picture and all.
    auto* title = window.Find<QLineEdit>("CoverTitle");
    title->setText(title->text() + "!");
    EXPECT_TRUE(window.Form.ItemDirty());
    // Drops the added "!" again, which brings the title back to its saved text.
    title->setText(title->text().chopped(1));
    EXPECT_FALSE(window.Form.ItemDirty());

    // Another picture under the same file name is an edit, and saving makes it the baseline.
    QTemporaryDir other;
    // Same file name, different folder and size: 90 × 40 instead of 60 × 80. Only the picture data
    // can reveal the change.
    seams.Choose(RedPng(other.filePath("a.png"), 90, 40));
    window.Find<QPushButton>("ChooseCoverImageButton")->click();
    EXPECT_TRUE(window.Form.ItemDirty());
    window.Find<QPushButton>("SaveButton")->click();
    EXPECT_FALSE(window.Form.ItemDirty());
    // Repeats the edit and its undoing after the save. Had the baseline kept the old picture, the
    // item would stay dirty here.
    title->setText(title->text() + "!");
    title->setText(title->text().chopped(1));
    EXPECT_FALSE(window.Form.ItemDirty());
    EXPECT_EQ(DecodeCoverImage(ReadStr(BookCover(LoadBook(window.FPath)), "imageData")).size(),
              QSize(90, 40));
    EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
}

TEST(MainFormCover, ImageKeepsAPictureLayoutAndRemovingKeepsTheLayout) {
    TOpenWindow window(CoverBook({{"imageMode", "background"}}));
    TWindowSeams seams;
    seams.Choose(RedPng(window.PathIn("red.png")));
    window.Find<QPushButton>("ChooseCoverImageButton")->click();
    // Layout 3 already shows a picture, so choosing one must not move it to layout 2 as it does
    // from text only.
    EXPECT_EQ(window.Find<QComboBox>("CoverModeCombo")->currentIndex(), 3);

    // Removing the picture leaves layout 1 selected, so choosing another picture afterwards needs
    // no new layout choice. The status line asks for an image instead.
    window.Find<QComboBox>("CoverModeCombo")->setCurrentIndex(1);
    window.Find<QPushButton>("RemoveCoverImageButton")->click();
    EXPECT_EQ(window.Find<QComboBox>("CoverModeCombo")->currentIndex(), 1);
    EXPECT_EQ(EditorImageName(window), "No image selected");
    EXPECT_FALSE(window.Find<QPushButton>("RemoveCoverImageButton")->isEnabled());
    EXPECT_EQ(window.StatusText(), "Choose an image for the cover.");
    // Image only without an image: a white page.
    const QImage shown = window.Find<QWidget>("CoverPaint")->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
}

TEST(MainFormCover, DropsTakeExactlyOneSupportedImage) {
    TOpenWindow window(CoverBook());
    TWindowSeams seams;
    // Two boxes are expected, one for two files at once and one for the unsupported type.
    seams.ExpectBoxes(2);
    const QString png = RedPng(window.PathIn("red.png"));
    const QString gif = window.PathIn("anim.gif");
    // If Qt cannot write GIF files here, save returns false and a bare GIF signature is written
    // instead. Either file will do, as it just has to be refused by type.
    ASSERT_TRUE(QImage(png).save(gif, "GIF") || WriteFileBytes(gif, "GIF89a"));
    // Records the state instead of assuming a clean item; a refused drop must leave it unchanged,
    // whatever it was.
    const bool dirty = window.Form.ItemDirty();

    DropFiles(window, {png, png});
    DropFiles(window, {gif});
    ASSERT_EQ(seams.Messages().size(), 2);
    EXPECT_EQ(seams.Messages()[0], "Drop one image for the cover.");
    EXPECT_EQ(seams.Messages()[1], "PNG, JPEG and BMP images are supported.");
    EXPECT_EQ(seams.Kind(0), TMsgKind::Information);
    EXPECT_EQ(EditorImageName(window), "No image selected");
    EXPECT_EQ(window.Form.ItemDirty(), dirty);

    DropFiles(window, {png});
    EXPECT_EQ(seams.Messages().size(), 2);
    EXPECT_EQ(EditorImageName(window), "red.png");

    // A drop while a song is open is ignored.
    window.Find<QPushButton>("SaveButton")->click();
    window.SelectRow(1);
    // Two files would bring up the "Drop one image" box on a cover. That the message count stays
    // at 2 shows the drop is ignored before the files are even judged.
    DropFiles(window, {png, png});
    EXPECT_EQ(seams.Messages().size(), 2);
    EXPECT_FALSE(window.Form.ItemDirty());
}

TEST(MainFormCover, BadPicturesAreRefusedAndTheCoverStaysAsItWas) {
    TOpenWindow window(CoverBook());
    TWindowSeams seams;
    // One box for each of the five cases below; the valid picture chosen first must not produce
    // any.
    seams.ExpectBoxes(5);
    // Saves a good picture first, so each failed choice can be checked against a clean cover with
    // a known image name.
    seams.Choose(RedPng(window.PathIn("first.png")));
    window.Find<QPushButton>("ChooseCoverImageButton")->click();
    window.Find<QPushButton>("SaveButton")->click();
    ASSERT_FALSE(window.Form.ItemDirty());

    // A PNG header claiming 100 000 × 100 000 pixels, a truncated PNG, text named .png.
    QByteArray bomb = EncodePngBytes(QImage(8, 8, QImage::Format_RGB888));
    // The explicit length is needed because the first byte is zero, which would end a plain C
    // string. The bytes are 0x000186A0, big-endian as PNG requires.
    const QByteArray side("\x00\x01\x86\xA0", 4); // 100 000
    // In a PNG the width stands at offset 16 and the height at 20, four bytes each. Together they
    // now claim 10 000 megapixels, far above the limit of 60, although the data holds an 8 × 8
    // picture.
    bomb.replace(16, 4, side).replace(20, 4, side);
    // The checksum of the header chunk covers its type and 13 data bytes, 17 bytes from offset 12.
    // It has to match the altered sizes, or a decoder could reject the file as damaged before the
    // dimensions are looked at.
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(bomb.constData() + 12), 17));
    // Stores the checksum at offset 29 with the highest byte first: the shifts are 24, 16, 8 and
    // 0.
    for (int i = 0; i < 4; ++i)
        bomb[29 + i] = char(crc >> (24 - 8 * i));
    // Half of a valid file keeps its header intact, so the damage shows up when the pixels are
    // decoded.
    const QByteArray whole = EncodePngBytes(QImage(400, 400, QImage::Format_RGB888));
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Message;
    };
    // Each box names the picture and says what is wrong with it.
    const TCase cases[] = {
        {"bomb.png", bomb, "invalid image dimensions (maximum 60 megapixels)"},
        {"cut.png", whole.left(whole.size() / 2), "the cover picture is damaged or not an image"},
        {"text.png", "just some text", "the cover picture is damaged or not an image"},
        {"empty.png", "", "the file is empty"},
        {"missing.jpg", QByteArray(), "No such file or directory"},
    };
    for (const TCase& c : cases) {
        const QString path = window.PathIn(QLatin1String(c.Name));
        // This file is deliberately not written, so the message carries the system's own reason
        // for the failed opening.
        if (QLatin1String(c.Name) != QLatin1String("missing.jpg")) {
            ASSERT_TRUE(WriteFileBytes(path, c.Bytes));
        }
        seams.Choose(path);
        window.Find<QPushButton>("ChooseCoverImageButton")->click();
        ASSERT_FALSE(seams.Messages().isEmpty()) << c.Name;
        // Messages accumulate over the loop, so the last one is compared. It contains the file
        // name of the case, which keeps a message left from an earlier case from matching.
        EXPECT_EQ(seams.Messages().back(),
                  QStringLiteral("Could not load the picture \"%1\": %2")
                      .arg(QLatin1String(c.Name), QLatin1String(c.Message)));
        EXPECT_EQ(seams.Kind(int(seams.Messages().size()) - 1), TMsgKind::Error);
        // A refused file must change neither the picture nor its name, and must not mark the item
        // as edited.
        EXPECT_EQ(EditorImageName(window), "first.png") << c.Name;
        EXPECT_FALSE(window.Form.ItemDirty()) << c.Name;
    }
    EXPECT_EQ(window.Find<QComboBox>("CoverModeCombo")->currentIndex(), 2);
}

TEST(MainFormCover, StoredImageWithoutNameAndDamagedStoredImage) {
    const QString stored = EncodeBase64Lines(EncodePngBytes(QImage(20, 20, QImage::Format_RGB888)));
    // There is picture data but no imageName, so the label needs a substitute text while the
    // preview works as usual.
    TOpenWindow window(CoverBook({{"imageMode", "image"}, {"imageData", JsonString(stored)}}));
    EXPECT_EQ(EditorImageName(window), "Image stored in the songbook");
    EXPECT_EQ(window.StatusText(), "A5 cover preview updated");

    // The stored data cannot be shown as a picture. Opening the book must still succeed, with the
    // reason in the status line; just the fixed start of that text is compared.
    TOpenWindow damaged(CoverBook({{"imageMode", "image"}, {"imageData", "bm90IGEgcG5n"}}));
    EXPECT_TRUE(damaged.StatusText().startsWith("Could not display the image: "))
        << damaged.StatusText().toStdString();
}

TEST(MainFormCover, PreviewKeepsTheA5ProportionAtAnyWidth) {
    TOpenWindow window(CoverBook());
    auto* scroll = window.Find<QScrollArea>("CoverPreviewScroll");
    auto* paint = window.Find<QWidget>("CoverPaint");
    for (int width : {1600, 1100, 900, 700}) {
        window.Form.resize(width, 800);
        // Delivers the pending resize and layout events, so the sizes read below belong to the new
        // window width.
        QCoreApplication::processEvents();
        const int margin = 12;
        const int page = std::max(1, paint->width() - 2 * margin);
        EXPECT_EQ(paint->width(), std::max(100, scroll->viewport()->width())) << width;
        // An A5 page is 148 × 210 mm, and the margin of 12 stands outside it on each side. For a
        // paint width of 100 the page is 76 wide; 76 × 210 / 148 is 107.8, rounded to 108, and the
        // widget becomes 132 high.
        EXPECT_EQ(paint->height(), int(std::nearbyint(page * 210.0 / 148.0)) + 2 * margin) << width;
    }
    scroll->resize(60, 300);
    QCoreApplication::processEvents();
    // The preview is refreshed after the area shrinks below the minimum; the paint widget then
    // stops at 100 pixels and is wider than the view.
    window.Find<QPushButton>("PreviewButton")->click();
    EXPECT_EQ(paint->width(), 100) << "never narrower than 100 pixels";
}

// The print options belong to the cover but stay available while a song is open. In that case a
// click writes straight into the book held in memory; with the cover open it is an ordinary edit
// that waits for a save. Each case names the check box, the member and the function that reads it.
TEST(MainFormCover, PrintOptionsWhileASongIsOpenMarkOnlyTheBook) {
    struct TCase {
        const char* Check;
        const char* Member;
        bool (*Read)(const TJson&);
    };
    const TCase cases[] = {
        {"DuplexPrintCheck", "duplexPrint", CoverDuplexPrint},
        {"BookletPrintCheck", "bookletPrint", CoverBookletPrint},
        {"CompactLayoutCheck", "compactLayout", CoverCompactLayout},
        {"AlphabeticalIndexCheck", "alphabeticalIndex", CoverAlphabeticalIndex},
        {"SpreadLayoutCheck", "spreadLayout", CoverSpreadLayout},
        {"StyledSectionsCheck", "styledSections", CoverStyledSections},
        {"LyricsOnlyCheck", "lyricsOnly", CoverLyricsOnly},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Check);
        TJson book = CoverBook();
        RemoveMember(BookCover(book), c.Member); // new books set sections off
        TOpenWindow window(book);
        TWindowSeams seams;
        window.SelectRow(1);
        ASSERT_FALSE(window.Form.ItemDirty());
        ASSERT_FALSE(window.Form.BookDirty());
        auto* check = window.Find<QCheckBox>(c.Check);
        ASSERT_FALSE(check->isChecked());
        check->click();
        EXPECT_TRUE(window.Form.BookDirty());
        EXPECT_FALSE(window.Form.ItemDirty()) << "the song is not edited";
        EXPECT_TRUE(window.Form.windowTitle().endsWith(" *"));
        // Read before any save, so it shows the click reached the book in memory and not just the
        // check box.
        const TJson& cover = BookCover(window.Form.Book());
        EXPECT_TRUE(c.Read(cover));
        // The object keeps its members in order, so the one before end is the member written last.
        EXPECT_EQ((--cover.end()).key(), c.Member) << "moved to the end of the cover";

        // With the cover open the option is an edit of the cover.
        window.Find<QPushButton>("SaveButton")->click();
        window.SelectRow(0);
        // This second click turns the option off. The book in memory still reads as on until the
        // save below, and the file then reads as off.
        check->click();
        EXPECT_TRUE(window.Form.ItemDirty());
        EXPECT_TRUE(c.Read(BookCover(window.Form.Book()))) << "stored on save only";
        window.Find<QPushButton>("SaveButton")->click();
        EXPECT_FALSE(c.Read(BookCover(LoadBook(window.FPath))));
        EXPECT_TRUE(seams.Messages().isEmpty()) << seams.Messages().join('\n').toStdString();
    }
}

TEST(MainFormCover, BookletOptionSurvivesEditingTheCoverAndReopening) {
    TJson book = CoverBook();
    // Puts the option into the book before the window opens, so any dirty state seen below would
    // come from loading.
    SetCoverBookletPrint(BookCover(book), true);
    TOpenWindow window(book);
    TWindowSeams seams;
    window.SelectRow(0);
    EXPECT_TRUE(window.Find<QCheckBox>("BookletPrintCheck")->isChecked());
    EXPECT_FALSE(window.Form.ItemDirty()) << "loading the option is not an edit";
    // Edits a different field on purpose: saving rebuilds the cover from the editor, which would
    // lose the option if it were not carried along.
    window.Find<QLineEdit>("CoverTitle")->setText("Песни двора, том 2");
    window.Find<QPushButton>("SaveButton")->click();
    // Held by value, because the loaded book is a temporary that ends with this statement.
    const TJson saved = BookCover(LoadBook(window.FPath));
    EXPECT_TRUE(CoverBookletPrint(saved)) << "an edited cover keeps the option";
    EXPECT_EQ(ReadStr(saved, "title"), "Песни двора, том 2");

    // A second window starts from the saved file, so the check box can get its state just from
    // what was stored.
    TOpenWindow reopened(LoadBook(window.FPath));
    EXPECT_TRUE(reopened.Find<QCheckBox>("BookletPrintCheck")->isChecked());
    // Opening a song must not clear the check box, as it shows an option of the whole book.
    reopened.SelectRow(1);
    EXPECT_TRUE(reopened.Find<QCheckBox>("BookletPrintCheck")->isChecked())
        << "the option stands beside the list whatever item is open";
}
