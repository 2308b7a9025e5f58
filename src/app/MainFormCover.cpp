// The cover editor: which options the chosen layout shows, the cover image (chosen, dropped or
// removed), the A5 preview, and the double-sided printing option.
#include "app/MainForm.h"

#include "app/BusyWork.h"
#include "app/CoverEditorPanel.h"
#include "app/FileDialogs.h"
#include "book/CoverArtwork.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"
#include "widgets/PaintBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

#include <utility>

namespace {

/// Margin around the preview page, in design pixels.
constexpr int kPreviewMargin = 12;

/// Cover layouts by their index in `CoverModeCombo`.
constexpr int kTextOnly = 0;
// The seven text fields are greyed out but stay visible in this layout; the fit row is shown and
// the width row hidden.
constexpr int kImageOnly = 1;
// The one layout that shows the width row. LoadCoverImage switches to it from text only, so a new
// picture gets a place on the cover without discarding the text.
constexpr int kImageAndText = 2;

/// Takes files dropped anywhere on the cover fields, the edit boxes included, which would
/// otherwise take a dropped file's name as text. Drops of plain text pass on untouched.
class TCoverDropFilter : public QObject {
public:
    TCoverDropFilter(QObject* parent, std::function<void(const QStringList&)> dropped)
        : QObject(parent), FDropped(std::move(dropped)) {}

protected:
    // Returning true ends the event here, so the edit box under the pointer does not see it;
    // returning false lets the widget handle it as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves the two
            // cases.
            auto* drag = static_cast<QDropEvent*>(event);
            if (!drag->mimeData()->hasUrls())
                return false;
            // The action is set to copy before accepting, so a source that offered a move is not
            // told to delete the user's file.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // A URL that is not a local file becomes an empty string rather than being skipped, so
            // the list keeps the number of dropped items. One local file and one web link give two
            // entries, and CoverFilesDropped turns the drop down as more than one.
            QStringList files;
            for (const QUrl& url : drop->mimeData()->urls())
                files << (url.isLocalFile() ? url.toLocalFile() : QString());
            FDropped(files);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const QStringList&)> FDropped;
};

} // namespace

void TSongbookForm::BuildCoverEditor() {
    auto* paintBox = new TPaintBox;
    paintBox->SetOnPaint([this](QPainter& canvas, const QRect&) { CoverPaintPaint(canvas); });
    CoverPaint = paintBox;
    CoverPaint->setObjectName(QStringLiteral("CoverPaint"));
    // LayoutCoverPreview sets the page's size itself; a resizable widget would be stretched by the
    // scroll area instead.
    CoverPreviewScroll->setWidgetResizable(false);
    CoverPreviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CoverPreviewScroll->setWidget(CoverPaint);
    // The check boxes use clicked, which setChecked does not emit, so setting them from code does
    // not store an option.
    connect(DuplexPrintCheck, &QCheckBox::clicked, this, &TSongbookForm::DuplexPrintClick);
    connect(BookletPrintCheck, &QCheckBox::clicked, this, &TSongbookForm::BookletPrintClick);
    connect(CompactLayoutCheck, &QCheckBox::clicked, this, &TSongbookForm::CompactLayoutClick);
    connect(AlphabeticalIndexCheck, &QCheckBox::clicked, this,
            &TSongbookForm::AlphabeticalIndexClick);
    connect(StyledSectionsCheck, &QCheckBox::clicked, this, &TSongbookForm::StyledSectionsClick);
    connect(LyricsOnlyCheck, &QCheckBox::clicked, this, &TSongbookForm::LyricsOnlyClick);

    TCoverEditorPanel* panel = CoverPanel;
    // The print options above are connected before this test, so they work even when there is no
    // cover panel.
    if (!panel)
        return;
    // Unlike clicked, currentIndexChanged also fires when code changes the index.
    // CoverOptionsChange therefore checks FLoading, and LoadCoverImage blocks the signal.
    for (QComboBox* combo : {panel->CoverModeCombo, panel->CoverFitCombo, panel->CoverWidthCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &TSongbookForm::CoverOptionsChange);
    connect(panel->ChooseCoverImageButton, &QPushButton::clicked, this,
            &TSongbookForm::ChooseCoverImage);
    connect(panel->RemoveCoverImageButton, &QPushButton::clicked, this,
            &TSongbookForm::RemoveCoverImage);

    auto* filter =
        new TCoverDropFilter(this, [this](const QStringList& files) { CoverFilesDropped(files); });
    FCoverFieldsWindowProc = filter;
    panel->CoverFieldsContent->setAcceptDrops(true);
    panel->CoverFields->viewport()->setAcceptDrops(true);
    panel->CoverFields->viewport()->installEventFilter(filter);
    // The search is recursive but runs once: a field added to the panel later needs the filter
    // installed on it too. The viewport may turn up here again; Qt does not run the same filter
    // twice for one object.
    for (QWidget* widget : panel->CoverFields->findChildren<QWidget*>())
        widget->installEventFilter(filter);
}

// Brings the panel in line with the layout and the stored image, and changes neither. Call it
// after either one changes. For example, layout 1 disables the texts and shows only the fit row,
// while layout 2 enables the texts and shows both rows.
void TSongbookForm::UpdateCoverOptions() {
    TCoverEditorPanel* panel = CoverPanel;
    if (!panel)
        return;
    const int mode = panel->CoverModeCombo->currentIndex();
    const std::pair<QWidget*, QWidget*> texts[] = {
        {panel->CoverTitleLabel, panel->CoverTitle},
        {panel->CoverSubtitleLabel, panel->CoverSubtitle},
        {panel->CoverCompilerLabel, panel->CoverCompiler},
        {panel->CoverPlaceLabel, panel->CoverPlaceYear},
        {panel->CoverFontLabel, panel->CoverFont},
        {panel->CoverSizeLabel, panel->CoverSize},
        {panel->CoverAlignmentLabel, panel->CoverAlignment}};
    for (const auto& [label, control] : texts) {
        label->setEnabled(mode != kImageOnly);
        control->setEnabled(mode != kImageOnly);
    }
    // Tests the image data and not the name, because a stored image may have no file name.
    panel->RemoveCoverImageButton->setEnabled(!FCoverImageData.isEmpty());
    panel->CoverFitRow->setVisible(mode != kTextOnly);
    panel->CoverWidthRow->setVisible(mode == kImageAndText);
    panel->LayoutFields();

    QString name = FCoverImageName;
    if (name.isEmpty())
        name = FCoverImageData.isEmpty()
                   ? Tr("Изображение не выбрано", "No image selected")
                   : Tr("Изображение сохранено в песеннике", "Image stored in the songbook");
    panel->CoverImageName->setText(name);
    panel->CoverImageName->setToolTip(name);
}

// The handler for all three combo boxes. It does nothing while a book is loading or the form is
// not yet created, since index changes then do not come from the user and must not mark the item
// as changed.
void TSongbookForm::CoverOptionsChange() {
    if (FLoading || !FCreated)
        return;
    UpdateCoverOptions();
    Changed();
    RefreshPreview();
}

// A negative FCurrent means the cover is being edited; an index from 0 up is a song, and the
// cover's image is left alone then.
void TSongbookForm::ChooseCoverImage() {
    if (FCurrent >= 0)
        return;
    const QString fileName =
        ShowOpenDialog(Tr("Изображение для обложки", "Cover image"), FLastDirectory,
                       Tr("Изображения", "Images") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
    if (!fileName.isEmpty())
        LoadCoverImage(fileName);
}

// Both the file dialog and a drop end here. The members are assigned only after the encoding has
// succeeded, so an unsupported or unreadable file leaves the previous image in place.
void TSongbookForm::LoadCoverImage(const QString& fileName) {
    TCoverEditorPanel* panel = CoverPanel;
    if (FCurrent >= 0 || !panel)
        return;
    // Dropped files have not passed through the dialog's filter, so the type is checked again.
    // Only the part after the last dot counts, in any case: "cover.final.JPG" gives "jpg" and is
    // accepted.
    static const QStringList kSupported = {QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("bmp")};
    if (!kSupported.contains(QFileInfo(fileName).suffix().toLower())) {
        ShowMessageBox(Tr("Поддерживаются изображения PNG, JPEG и BMP.",
                          "PNG, JPEG and BMP images are supported."),
                       TMsgKind::Information, mbOK);
        return;
    }
    QString data;
    QImage picture;
    try {
        // The lambda writes to locals by reference and they are used straight afterwards, so the
        // work has to be finished when this call returns.
        RunCommandWork(Tr("Загрузка изображения…", "Loading the image…"),
                       [&] { data = EncodeCoverImageFile(fileName, &picture); });
    } catch (const std::exception& e) {
        ShowMessageBox(FileFailureText(TFileRole::CoverPicture, fileName, FailureReason(e)),
                       TMsgKind::Error, mbOK);
        return;
    }
    FCoverImageData = std::move(data);
    FCoverImageName = QFileInfo(fileName).fileName();
    // Files the picture obtained during encoding under its text, so the preview need not decode
    // that text again. The member is passed because data has already been moved from.
    FPreviewImages.Remember(FCoverImageData, picture);
    if (panel->CoverModeCombo->currentIndex() == kTextOnly) {
        // Without the blocker the index change would run CoverOptionsChange, and the update, the
        // change mark and the refresh below would all happen twice.
        const QSignalBlocker silent(panel->CoverModeCombo);
        panel->CoverModeCombo->setCurrentIndex(kImageAndText);
    }
    RememberLastDirectory(fileName);
    UpdateCoverOptions();
    Changed();
    RefreshPreview();
}

void TSongbookForm::CoverFilesDropped(const QStringList& fileNames) {
    if (FCurrent >= 0)
        return;
    if (fileNames.size() != 1) {
        ShowMessageBox(
            Tr("Перетащите одно изображение для обложки.", "Drop one image for the cover."),
            TMsgKind::Information, mbOK);
        return;
    }
    // An empty name stands for a single item that is not a local file; it is ignored without a
    // message.
    if (!fileNames.front().isEmpty())
        LoadCoverImage(fileNames.front());
}

// Clears the data and the name together, as UpdateCoverOptions would otherwise go on showing the
// old name. The chosen layout stays as it was.
void TSongbookForm::RemoveCoverImage() {
    if (FCurrent >= 0 || FCoverImageData.isEmpty())
        return;
    FCoverImageData.clear();
    FCoverImageName.clear();
    UpdateCoverOptions();
    Changed();
    RefreshPreview();
}

// Rebuilds what the preview draws from the editor's fields, then lays out the page and reports the
// result in the status line. FPreviewCover lacks the image text, so it is good for drawing but
// must not be stored as the book's cover.
void TSongbookForm::RefreshCoverPreview() {
    // The preview draws from the decoded picture, so the cover object it keeps leaves out the
    // stored text: converting up to 100 MB on every refresh would make typing in the cover
    // fields sluggish. The text is swapped out and back, not copied.
    QString data = std::exchange(FCoverImageData, QString());
    TJson cover;
    try {
        cover = ItemFromEditor();
    } catch (...) {
        // The image text now lives only in the local variable; without putting it back, an
        // exception here would lose the user's picture.
        FCoverImageData = std::move(data);
        throw;
    }
    // Put back before the decoding and the status test below, which both read it.
    FCoverImageData = std::move(data);

    QString error;
    // Reset first, so a text layout or a failed decoding does not keep the previous picture.
    FPreviewArtwork = QImage();
    if (CoverImageMode(cover) != QLatin1String("text")) {
        try {
            // Only a picture not seen before is decoded; a large one takes a moment.
            if (!FPreviewImages.Holds(FCoverImageData))
                RunCommandWork(Tr("Загрузка изображения…", "Loading the image…"),
                               [&] { FPreviewImages.Decode(FCoverImageData); });
            FPreviewArtwork = FPreviewImages.Decode(FCoverImageData);
        } catch (const std::exception& e) {
            // Kept until the end, so the page is still laid out and the success message does not
            // replace the error.
            error = ErrorMessage(e);
        }
    }
    // After this move cover must not be read, which is why the status test asks FPreviewCover for
    // the layout.
    FPreviewCover = std::move(cover);

    LayoutCoverPreview();
    CoverPreviewScroll->verticalScrollBar()->setValue(0);
    CoverPreviewScroll->horizontalScrollBar()->setValue(0);
    CoverPaint->update();

    if (!error.isEmpty())
        SetStatus(Tr("Не удалось показать изображение: ", "Could not display the image: ") + error);
    else if (CoverImageMode(FPreviewCover) == QLatin1String("text") || !FCoverImageData.isEmpty())
        SetStatus(Tr("Предпросмотр обложки А5 обновлён", "A5 cover preview updated"));
    else
        SetStatus(Tr("Выберите изображение для обложки.", "Choose an image for the cover."));
}

void TSongbookForm::LayoutCoverPreview() {
    if (!CoverPaint || !CoverPreviewScroll->isVisible() || FInCoverLayout || FLoading || !FCreated)
        return;
    // Resizing the page can change the scroll area and lead back here; the flag makes such a
    // nested call return at once. Any new exit below must clear it, or the layout would stop
    // working.
    FInCoverLayout = true;
    const int margin = Scaled(kPreviewMargin);
    // The page's height follows its width, and a page taller than the box brings the scroll
    // bar, which narrows the width. The scroll area shows or hides its bar only later, so the
    // width is worked out here from the box's own size, with and without the bar.
    const int frame = CoverPreviewScroll->frameWidth();
    // For a box 400 wide with a frame of 1, the page gets 398; if a bar 16 wide is needed, it gets
    // 382.
    const int width = CoverPreviewScroll->width() - 2 * frame;
    const int height = CoverPreviewScroll->height() - 2 * frame;
    QSize box = CoverPreviewBoxSize(width, margin);
    // The narrower size is not tested again. Even if the page now fits the height it stays narrow,
    // so the layout cannot swing between two sizes.
    if (box.height() > height)
        box = CoverPreviewBoxSize(
            width - CoverPreviewScroll->verticalScrollBar()->sizeHint().width(), margin);
    CoverPaint->resize(box);
    // Resizing to the same size does not repaint, so a repaint is requested explicitly.
    CoverPaint->update();
    FInCoverLayout = false;
}

// Until the first refresh has built a cover object, a null pointer is passed in its place. The
// margin must be the one LayoutCoverPreview used to size the page.
void TSongbookForm::CoverPaintPaint(QPainter& canvas) {
    PaintCoverPreview(canvas, CoverPaint->size(), Scaled(kPreviewMargin),
                      FPreviewCover.is_object() ? &FPreviewCover : nullptr, FPreviewImages,
                      palette().color(QPalette::Button));
}

void TSongbookForm::DuplexPrintClick() {
    StoreCoverPrintOption([on = DuplexPrintCheck->isChecked()](TJson& cover) {
        SetMember(cover, "duplexPrint", TJson(on));
    });
}

void TSongbookForm::BookletPrintClick() {
    StoreCoverPrintOption(
        [on = BookletPrintCheck->isChecked()](TJson& cover) { SetCoverBookletPrint(cover, on); });
}

void TSongbookForm::CompactLayoutClick() {
    StoreCoverPrintOption(
        [on = CompactLayoutCheck->isChecked()](TJson& cover) { SetCoverCompactLayout(cover, on); });
}

void TSongbookForm::AlphabeticalIndexClick() {
    StoreCoverPrintOption([on = AlphabeticalIndexCheck->isChecked()](TJson& cover) {
        SetCoverAlphabeticalIndex(cover, on);
    });
}

void TSongbookForm::StyledSectionsClick() {
    StoreCoverPrintOption([on = StyledSectionsCheck->isChecked()](TJson& cover) {
        SetCoverStyledSections(cover, on);
    });
    // The song's draft preview sets its sections off as the print will.
    if (FCurrent >= 0)
        RefreshPreview();
}

void TSongbookForm::LyricsOnlyClick() {
    StoreCoverPrintOption(
        [on = LyricsOnlyCheck->isChecked()](TJson& cover) { SetCoverLyricsOnly(cover, on); });
}

// Shared by the print option check boxes. With the cover open, store is not called at all; with
// song 3 open, it writes straight into the book's cover.
void TSongbookForm::StoreCoverPrintOption(const std::function<void(TJson& cover)>& store) {
    if (FLoading || !FCreated || !FBook.is_object())
        return;
    if (FCurrent < 0) {
        // The check box reaches the cover through the editor, like the cover's other fields.
        Changed();
        return;
    }
    // A song is open: the option belongs to the stored cover, which the song's edits leave
    // alone, so it is set there directly and only the book is marked as changed.
    store(BookCover(FBook));
    // Changed() is not called on this path, so the book's flag and the caption are updated by
    // hand.
    FBookDirty = true;
    UpdateCaption();
}
