#include "app/BookPreviewWindow.h"

#include "app/BookPageView.h"
#include "app/BookPrinting.h"
#include "book/BookPageSpreads.h"
#include "book/BookPdfNavigation.h"
#include "book/BookletImposition.h"
#include "export/SongPdfLayout.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"
#include "widgets/ModalExec.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

/// One build on the worker thread: its input copied in, its output read after it ended.
struct TBookPreviewWindow::TBuild {
    int Number = 0; ///< counts the builds from 1
    TJson Book;
    QString ProjectFile;
    TBookPdfImage Image;
    QString Error;
};

namespace {

constexpr double kZoomStep = 1.25;

/// The role of a song list line that carries the song's index in the book.
constexpr int kSongIndexRole = Qt::UserRole;

} // namespace

TBookPreviewWindow::TBookPreviewWindow(TBookSource Source, QString ProjectFile, QWidget* parent)
    : QWidget(parent, Qt::Window), FSource(std::move(Source)),
      FProjectFile(std::move(ProjectFile)) {
    setObjectName(QStringLiteral("BookPreviewWindow"));
    BuildUi();
    Connect();
    Retranslate();
}

TBookPreviewWindow::~TBookPreviewWindow() {
    if (FThread) {
        FThread->wait();
        delete FThread;
    }
}

void TBookPreviewWindow::BuildUi() {
    resize(1100, 800);
    PreviewSongList = new QListWidget;
    PreviewSongList->setObjectName(QStringLiteral("PreviewSongList"));
    FView = new TBookPageView;
    FView->setObjectName(QStringLiteral("PreviewPages"));
    PageScroll = new QScrollArea;
    PageScroll->setObjectName(QStringLiteral("PageScroll"));
    PageScroll->setWidget(FView);
    PageScroll->setWidgetResizable(false);
    PageScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PageScroll->setBackgroundRole(QPalette::Dark);

    PreviewError = new QLabel;
    PreviewError->setObjectName(QStringLiteral("PreviewError"));
    PreviewError->setWordWrap(true);
    PreviewError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PreviewError->setStyleSheet(QStringLiteral("color: #b00000; padding: 4px;"));
    PreviewError->hide();
    PreviewCountLine = new QLabel;
    PreviewCountLine->setObjectName(QStringLiteral("PreviewCountLine"));
    PreviewStatus = new QLabel;
    PreviewStatus->setObjectName(QStringLiteral("PreviewStatus"));

    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    ZoomOutButton = makeButton("ZoomOutButton");
    ZoomInButton = makeButton("ZoomInButton");
    FitWidthButton = makeButton("FitWidthButton");
    FitWidthButton->setCheckable(true);
    PrintButton = makeButton("PrintButton");
    CancelPrintButton = makeButton("CancelPrintButton");
    CancelPrintButton->hide();

    auto* tools = new QHBoxLayout;
    tools->addWidget(ZoomOutButton);
    tools->addWidget(ZoomInButton);
    tools->addWidget(FitWidthButton);
    tools->addStretch();
    tools->addWidget(PrintButton);

    auto* pagesColumn = new QWidget;
    auto* pagesLayout = new QVBoxLayout(pagesColumn);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addLayout(tools);
    pagesLayout->addWidget(PreviewError);
    pagesLayout->addWidget(PageScroll, 1);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(PreviewSongList);
    splitter->addWidget(pagesColumn);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 840});

    auto* footer = new QHBoxLayout;
    footer->addWidget(PreviewCountLine, 1);
    footer->addWidget(PreviewStatus);
    footer->addWidget(CancelPrintButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(footer);

    auto makeAction = [this](const char* name, const QKeySequence& key) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    PrintAction = makeAction("PrintAction", QKeySequence::Print);
    ZoomInAction = makeAction("ZoomInAction", QKeySequence::ZoomIn);
    ZoomOutAction = makeAction("ZoomOutAction", QKeySequence::ZoomOut);
    PageUpAction = makeAction("PageUpAction", QKeySequence(Qt::Key_PageUp));
    PageDownAction = makeAction("PageDownAction", QKeySequence(Qt::Key_PageDown));
    // Ctrl+= is where "+" is on most keyboards without Shift.
    ZoomInAction->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});

    RebuildTimer = new QTimer(this);
    RebuildTimer->setObjectName(QStringLiteral("RebuildTimer"));
    RebuildTimer->setSingleShot(true);
    RebuildTimer->setInterval(kRebuildDelay);
}

void TBookPreviewWindow::Connect() {
    connect(RebuildTimer, &QTimer::timeout, this, &TBookPreviewWindow::StartBuild);
    connect(ZoomOutButton, &QPushButton::clicked, this, [this] { ZoomBy(-1); });
    connect(ZoomInButton, &QPushButton::clicked, this, [this] { ZoomBy(1); });
    connect(FitWidthButton, &QPushButton::clicked, this, &TBookPreviewWindow::FitWidth);
    // The scroll area's own size, not its viewport's: the viewport narrows when the scroll
    // bar comes, which a fit would undo again.
    PageScroll->installEventFilter(this);
    connect(PrintButton, &QPushButton::clicked, this, &TBookPreviewWindow::Print);
    connect(CancelPrintButton, &QPushButton::clicked, this, [this] { FCancelPrint = true; });
    connect(PrintAction, &QAction::triggered, this, &TBookPreviewWindow::Print);
    connect(ZoomInAction, &QAction::triggered, this, [this] { ZoomBy(1); });
    connect(ZoomOutAction, &QAction::triggered, this, [this] { ZoomBy(-1); });
    connect(PageUpAction, &QAction::triggered, this, [this] { TurnSpreads(-1); });
    connect(PageDownAction, &QAction::triggered, this, [this] { TurnSpreads(1); });
    connect(FView, &TBookPageView::ZoomRequested, this, &TBookPreviewWindow::ZoomBy);
    connect(FView, &TBookPageView::PageDoubleClicked, this, [this](int page, QPointF where) {
        const int song = SongAtViewPage(page, where);
        if (song >= 0)
            Q_EMIT OpenSongRequested(song);
    });
    connect(PreviewSongList, &QListWidget::itemClicked, this, &TBookPreviewWindow::SongListClick);
    connect(PreviewSongList, &QListWidget::itemActivated, this, &TBookPreviewWindow::SongListClick);
}

void TBookPreviewWindow::Retranslate() {
    ZoomOutButton->setText(QStringLiteral("−"));
    ZoomOutButton->setToolTip(Tr("Уменьшить (Ctrl+−)", "Zoom out (Ctrl+−)"));
    ZoomInButton->setText(QStringLiteral("+"));
    ZoomInButton->setToolTip(Tr("Увеличить (Ctrl++)", "Zoom in (Ctrl++)"));
    FitWidthButton->setText(Tr("По ширине", "Fit width"));
    PrintButton->setText(Tr("Печать…", "Print…"));
    PrintButton->setToolTip(Tr("Напечатать песенник (Ctrl+P)", "Print the songbook (Ctrl+P)"));
    CancelPrintButton->setText(Tr("Отменить печать", "Cancel printing"));
    PrintAction->setText(Tr("Печать…", "Print…"));
    UpdateCaption();
    UpdateCountLine();
    if (!FError.isEmpty())
        ShowError(FError);
}

void TBookPreviewWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void TBookPreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes made while the window was hidden were not followed. The window system's own show
    // events (a restore, an expose) change nothing; the pause after a change must hold.
    if (!event->spontaneous() && FStale && !FThread)
        RebuildNow();
}

void TBookPreviewWindow::UpdateCaption() {
    const QString title = FCoverTitle.isEmpty() ? Tr("Без названия", "Untitled") : FCoverTitle;
    setWindowTitle(Tr("Просмотр песенника — ", "Songbook preview — ") + title);
}

void TBookPreviewWindow::SetProjectFile(const QString& ProjectFile) {
    FProjectFile = ProjectFile;
}

bool TBookPreviewWindow::Busy() const {
    return FThread || RebuildTimer->isActive() || FRebuildWanted;
}

void TBookPreviewWindow::BookChanged() {
    FStale = true;
    if (!isVisible())
        return; // made again when the window is next shown
    RebuildTimer->start();
}

void TBookPreviewWindow::RebuildNow() {
    RebuildTimer->stop();
    StartBuild();
}

void TBookPreviewWindow::StartBuild() {
    if (FThread) {
        // One build at a time: the newest book is taken once this one is done.
        FRebuildWanted = true;
        return;
    }
    FRebuildWanted = false;
    FStale = false;
    auto build = std::make_shared<TBuild>();
    try {
        build->Book = FSource();
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        Q_EMIT PagesShown();
        return;
    }
    build->ProjectFile = FProjectFile;
    build->Number = ++FBuildsStarted;
    // Until a whole book has been shown, its cover comes first: a big book takes a while, and
    // the cover is the page the window opens on.
    TBookCoverDraftReady draft;
    if (!FDocument) {
        draft = [this, build](TBookCoverDraft Cover) {
            // The window waits for this thread before it goes, so it is there to post to; a
            // posted call dies with it.
            QMetaObject::invokeMethod(
                this,
                [this, build, cover = std::move(Cover)]() mutable {
                    ShowCoverDraft(build, std::move(cover));
                },
                Qt::QueuedConnection);
        };
    }
    FThread = QThread::create([build, draft = std::move(draft)] {
        try {
            build->Image =
                BuildBookPDF(&build->Book, DefaultPageProfile(), {}, build->ProjectFile, draft);
        } catch (const std::exception& e) {
            build->Error = ErrorMessage(e);
            if (build->Error.isEmpty())
                build->Error = QStringLiteral("?");
        }
    });
    UpdateCountLine();
    connect(FThread, &QThread::finished, this, [this, build] {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
        BuildFinished(build);
        if (FRebuildWanted && !RebuildTimer->isActive())
            StartBuild();
    });
    FThread->start();
}

void TBookPreviewWindow::BuildFinished(const std::shared_ptr<TBuild>& Build) {
    if (FPrinting) {
        // The pages being printed stay until the printing ends.
        FHeldBuild = Build;
        return;
    }
    if (!Build->Error.isEmpty()) {
        ShowError(Build->Error);
    } else {
        // Only a book that was made has a title and songs to read.
        FCoverTitle = BookDocumentTitle(Build->Book, Build->ProjectFile);
        UpdateCaption();
        FillSongList(Build->Book);
        ShowPages(std::move(Build->Image));
    }
    Q_EMIT PagesShown();
}

namespace {

/// The document of Bytes read by the PDF module from Buffer (which must outlive it); null when
/// it cannot be read or has no pages.
std::unique_ptr<QPdfDocument> LoadPdf(QBuffer& Buffer, const QByteArray& Bytes) {
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    auto document = std::make_unique<QPdfDocument>();
    document->load(&Buffer);
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0)
        return nullptr;
    return document;
}

} // namespace

void TBookPreviewWindow::ShowCoverDraft(const std::shared_ptr<TBuild>& Build,
                                        TBookCoverDraft Draft) {
    // Only the build running now, and only while no whole book is shown: a draft never covers
    // real pages.
    if (!FThread || Build->Number != FBuildsStarted || FDocument || FPrinting)
        return;
    // The window opens on the cover as the whole book will show it, alone on the right of a
    // double-sided book.
    const bool facing = Draft.Duplex && !Draft.Booklet;
    FView->SetPicturePage(std::move(Draft.Picture), Draft.PagePoints, facing);
    FShowsCoverDraft = FView->PageCount() > 0;
    if (FFirstPages && FShowsCoverDraft) {
        FitFirstSpread();
        FDraftZoom = FView->Zoom();
    }
    FCoverTitle = BookDocumentTitle(Build->Book, Build->ProjectFile);
    UpdateCaption();
    if (FShowsCoverDraft)
        Q_EMIT CoverDraftShown();
}

void TBookPreviewWindow::DropCoverDraft() {
    if (!FShowsCoverDraft)
        return;
    FShowsCoverDraft = false;
    if (!FDocument)
        FView->SetPages(nullptr, {}, false);
}

void TBookPreviewWindow::FitFirstSpread() {
    // A whole spread in view to begin with.
    const QSizeF page = FView->PagePoints();
    const int height = PageScroll->viewport()->height() - 32;
    const int width =
        PageScroll->viewport()->width() - PageScroll->verticalScrollBar()->sizeHint().width();
    SetZoom(std::min(FView->FitWidthZoom(width), page.height() > 0 ? height / page.height() : 1.0));
}

void TBookPreviewWindow::ShowPages(TBookPdfImage Image) {
    auto buffer = std::make_unique<QBuffer>();
    std::unique_ptr<QPdfDocument> document = LoadPdf(*buffer, Image.Bytes);
    if (!document) {
        ShowError(Tr("Страницы песенника не удалось показать.",
                     "The songbook's pages could not be shown."));
        return;
    }
    // The new pages replace the old ones where the reader is looking.
    const int scroll = PageScroll->verticalScrollBar()->value();
    FView->SetPages(nullptr, {}, false);
    FShown = std::move(Image);
    FDocument = std::move(document);
    FBuffer = std::move(buffer);
    DropCoverDraft();
    FError.clear();
    PreviewError->hide();
    FView->SetGreyed(false);
    // Booklet sheets are seen one at a time, as they come off the printer.
    const bool facing = FShown.Duplex && !FShown.Booklet;
    FView->SetPages(FDocument.get(), PageSpreads(FDocument->pageCount(), facing), facing);
    if (FFirstPages) {
        FFirstPages = false;
        // The zoom the cover's draft opened with is fitted again (booklet sheets are wider);
        // one the reader chose meanwhile stays.
        if (FFitWidth)
            FitWidth();
        else if (!FDraftZoom || *FDraftZoom == FView->Zoom())
            FitFirstSpread();
        FDraftZoom.reset();
    }
    PageScroll->verticalScrollBar()->setValue(scroll);
    UpdateCountLine();
}

void TBookPreviewWindow::ShowError(const QString& Message) {
    // A cover alone is no book to keep under the veil.
    DropCoverDraft();
    FError = Message;
    PreviewError->setText(Tr("Песенник не собирается: ", "The songbook cannot be made: ") +
                          Message);
    PreviewError->show();
    FView->SetGreyed(FDocument != nullptr);
    UpdateCountLine();
}

void TBookPreviewWindow::FillSongList(const TJson& Book) {
    const int row = PreviewSongList->currentRow();
    PreviewSongList->clear();
    const TJson& songs = BookSongs(Book);
    int index = 0;
    for (const TJson& song : songs) {
        auto* item = new QListWidgetItem(QString::number(index + 1) + QStringLiteral(". ") +
                                         ContentsTitle(song));
        item->setData(kSongIndexRole, index);
        PreviewSongList->addItem(item);
        ++index;
    }
    if (row >= 0 && row < PreviewSongList->count())
        PreviewSongList->setCurrentRow(row);
}

void TBookPreviewWindow::UpdateCountLine() {
    if (!FDocument) {
        // The figures need the whole book; until it is made the line says so.
        if (FThread)
            PreviewCountLine->setText(Tr("Песенник собирается…", "The songbook is being made…"));
        else
            PreviewCountLine->clear();
        return;
    }
    QString text = Tr("Страниц: ", "Pages: ") + QString::number(FShown.PageCount);
    if (FShown.Booklet)
        text += Tr(" · Листов A4: ", " · A4 sheets: ") +
                QString::number(BookletPageCount(FShown.PageCount) / 4);
    if (FShown.Duplex || FShown.Booklet)
        text += Tr(" · Перелистываний внутри песен: ", " · Page turns inside songs: ") +
                QString::number(FShown.PageTurns);
    else
        text += Tr(" · Песен на нескольких страницах: ", " · Songs over several pages: ") +
                QString::number(SongsOverSeveralPages(FShown.StartPages, FShown.EndPages));
    PreviewCountLine->setText(text);
}

void TBookPreviewWindow::SetZoom(double Zoom) {
    FView->SetZoom(Zoom);
}

void TBookPreviewWindow::ZoomBy(int Steps) {
    // A zoom of the reader's own choice ends fitting to the width.
    SetFitWidthMode(false);
    // The spread at the top stays at the top.
    const int spread = TopSpread();
    SetZoom(FView->Zoom() * std::pow(kZoomStep, Steps));
    if (spread >= 0)
        PageScroll->verticalScrollBar()->setValue(FView->SpreadTop(spread) - 8);
}

void TBookPreviewWindow::FitWidth() {
    SetFitWidthMode(true);
    const int spread = TopSpread();
    SetZoom(FView->FitWidthZoom(FitWidthPixels()));
    if (spread >= 0)
        PageScroll->verticalScrollBar()->setValue(FView->SpreadTop(spread) - 8);
}

int TBookPreviewWindow::FitWidthPixels() const {
    // Room is left for the vertical scroll bar whether or not it shows now, so that its coming
    // and going never changes the fit.
    return PageScroll->width() - 2 * PageScroll->frameWidth() -
           PageScroll->verticalScrollBar()->sizeHint().width();
}

void TBookPreviewWindow::SetFitWidthMode(bool On) {
    FFitWidth = On;
    FitWidthButton->setChecked(On);
}

bool TBookPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PageScroll && event->type() == QEvent::Resize && FFitWidth)
        FitWidth();
    return QWidget::eventFilter(watched, event);
}

int TBookPreviewWindow::TopSpread() const {
    // A spread scrolled to stands 8 pixels below the view's top, in the gap after the one
    // before: the spread whose top is at or just above the view's top counts as the one shown.
    return FView->SpreadAt(PageScroll->verticalScrollBar()->value() + 9);
}

void TBookPreviewWindow::TurnSpreads(int Step) {
    if (FView->Spreads().empty())
        return;
    int spread = TopSpread();
    spread = std::clamp(spread + Step, 0, int(FView->Spreads().size()) - 1);
    PageScroll->verticalScrollBar()->setValue(FView->SpreadTop(spread) - 8);
}

int TBookPreviewWindow::SpreadOfBookPage(int Page) const {
    if (FShown.Booklet) {
        const std::vector<TBookletSide> sides = BookletSides(FShown.PageCount);
        for (size_t k = 0; k < sides.size(); ++k)
            if (sides[k].Left == Page || sides[k].Right == Page)
                return int(k);
        return -1;
    }
    const bool facing = FShown.Duplex;
    return SpreadOfPage(FShown.PageCount, facing, Page);
}

int TBookPreviewWindow::SongAtViewPage(int ViewPage, QPointF Where) const {
    int page = ViewPage;
    if (FShown.Booklet) {
        const std::vector<TBookletSide> sides = BookletSides(FShown.PageCount);
        if (ViewPage < 1 || ViewPage > int(sides.size()))
            return -1;
        const TBookletSide& side = sides[size_t(ViewPage - 1)];
        page = Where.x() < 0.5 ? side.Left : side.Right;
    }
    // On a shared page the song whose part is under the pointer is not known; the first wins.
    for (size_t i = 0; i < FShown.StartPages.size() && i < FShown.EndPages.size(); ++i)
        if (FShown.StartPages[i] <= page && page <= FShown.EndPages[i])
            return int(i);
    return -1;
}

void TBookPreviewWindow::ShowSong(int Index) {
    if (Index < 0 || Index >= int(FShown.StartPages.size()))
        return;
    const int spread = SpreadOfBookPage(FShown.StartPages[size_t(Index)]);
    if (spread >= 0)
        PageScroll->verticalScrollBar()->setValue(FView->SpreadTop(spread) - 8);
}

void TBookPreviewWindow::SongListClick() {
    if (QListWidgetItem* item = PreviewSongList->currentItem())
        ShowSong(item->data(kSongIndexRole).toInt());
}

void TBookPreviewWindow::PreparePrinter(QPrinter& Printer) const {
    PreparePrinterForBook(Printer, FShown,
                          FCoverTitle.isEmpty() ? QStringLiteral("Cantiloom") : FCoverTitle);
}

void TBookPreviewWindow::Print() {
    if (!FDocument || FPrinting)
        return;
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("BookPrintDialog"));
    dialog.setMinMax(1, FDocument->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    PrintTo(printer);
}

bool TBookPreviewWindow::PrintTo(QPrinter& Printer) {
    if (!FDocument || FPrinting)
        return false;
    FPrinting = true;
    FCancelPrint = false;
    CancelPrintButton->show();
    PrintButton->setEnabled(false);
    PrintAction->setEnabled(false);
    bool cancelled = false;
    const bool printed =
        PrintPdfPages(*FDocument, Printer, [this, &cancelled](int page, int count) {
            PreviewStatus->setText(
                Tr("Печать: страница %1 из %2", "Printing: page %1 of %2").arg(page).arg(count));
            // The cancel button and the window's repainting get their turn between pages.
            QCoreApplication::processEvents();
            cancelled = FCancelPrint;
            return !cancelled;
        });
    FPrinting = false;
    CancelPrintButton->hide();
    PrintButton->setEnabled(true);
    PrintAction->setEnabled(true);
    PreviewStatus->setText(
        printed     ? Tr("Песенник отправлен на печать.", "The songbook was sent to the printer.")
        : cancelled ? Tr("Печать отменена.", "Printing cancelled.")
                    : Tr("Не удалось начать печать.", "Printing could not be started."));
    if (FHeldBuild) {
        const std::shared_ptr<TBuild> held = std::move(FHeldBuild);
        BuildFinished(held);
    }
    return printed;
}
