#pragma once

#include "book/BookPdfExport.h"
#include "project/JsonMembers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QBuffer;
class QLabel;
class QListWidget;
class QPdfDocument;
class QPrinter;
class QPushButton;
class QScrollArea;
class QThread;
class QTimer;
class TBookPageView;

/// The songbook as it will print: the pages the songbook export writes, made in memory on a
/// worker thread and shown as facing pairs for a double-sided book (booklet sheets for a
/// booklet), with the list of songs, the page and page-turn count, and printing. It follows the
/// book: every change is made into new pages a short pause after the last one, the page in view
/// staying in view; a book that cannot be exported keeps its last good pages under a grey veil
/// and shows why.
class TBookPreviewWindow : public QWidget {
    Q_OBJECT

public:
    /// The book to show as it stands now, unsaved edits included; called on the window's thread.
    using TBookSource = std::function<TJson()>;

    /// The pause after the last change before the pages are made again, in milliseconds.
    static constexpr int kRebuildDelay = 300;

    /// A window (top-level, owned by parent) showing the book Source gives; ProjectFile names
    /// the document when the cover has no title.
    TBookPreviewWindow(TBookSource Source, QString ProjectFile, QWidget* parent = nullptr);
    /// Waits for a build still running: it must not outlive the window that receives it.
    ~TBookPreviewWindow() override;

    /// The book changed: new pages are made kRebuildDelay ms after the last call.
    void BookChanged();
    /// Makes new pages now (the pause skipped), as opening the window does.
    void RebuildNow();
    /// The project file was saved under another name.
    void SetProjectFile(const QString& ProjectFile);
    /// Sets every caption in the interface language.
    void Retranslate();

    /// Scrolls the first page of song Index (0-based) into view.
    void ShowSong(int Index);
    /// The print dialog, then printing of the shown pages.
    void Print();
    /// Prints the shown pages onto Printer as set up (PreparePrinterForBook is the caller's),
    /// showing progress and offering to cancel. Returns true when every page was printed.
    bool PrintTo(QPrinter& Printer);
    /// Sets Printer up for the shown book.
    void PreparePrinter(QPrinter& Printer) const;

    /// The book whose pages are shown (Bytes and page numbers); empty before the first build.
    const TBookPdfImage& Shown() const { return FShown; }
    /// The document shown; null before the first build succeeded.
    QPdfDocument* Document() const { return FDocument.get(); }
    /// True while the cover alone is shown, drawn before the first whole book is made.
    bool ShowsCoverDraft() const { return FShowsCoverDraft; }
    /// The message of the last failed build; empty when the last build succeeded.
    const QString& Error() const { return FError; }
    /// The builds started since the window was made.
    int BuildsStarted() const { return FBuildsStarted; }
    /// True while a build runs or waits for the pause to end.
    bool Busy() const;
    /// The page-view widget (for its zoom and layout).
    TBookPageView* PageView() const { return FView; }
    /// True while the zoom follows the width of the page area ("Fit width").
    bool FitsWidth() const { return FFitWidth; }

Q_SIGNALS:
    /// The user asked to edit song Index (0-based) in the main window.
    void OpenSongRequested(int Index);
    /// A build ended and its pages or its error are shown.
    void PagesShown();
    /// The cover alone is shown while the first whole book is being made.
    void CoverDraftShown();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    /// Fits the pages to the width again when the page area is resized in fit-width mode.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TBuild;

    void BuildUi();
    void Connect();
    void StartBuild();
    void BuildFinished(const std::shared_ptr<TBuild>& Build);
    /// Shows Image's pages; Title is the cover's title for the caption.
    void ShowPages(TBookPdfImage Image);
    /// Shows the cover Build handed out before its whole book is made, when no book is shown.
    void ShowCoverDraft(const std::shared_ptr<TBuild>& Build, TBookCoverDraft Draft);
    /// Forgets the cover's draft, the view showing the whole book or nothing.
    void DropCoverDraft();
    /// The zoom that shows the first spread whole.
    void FitFirstSpread();
    void ShowError(const QString& Message);
    void FillSongList(const TJson& Book);
    void UpdateCountLine();
    void UpdateCaption();
    void SetZoom(double Zoom);
    void ZoomBy(int Steps);
    /// Fits the widest spread to the width and keeps it fitted while the window is resized.
    void FitWidth();
    /// The width in pixels a spread has to fill to fit the page area.
    int FitWidthPixels() const;
    /// Turns the fit-width mode on or off, its button showing it.
    void SetFitWidthMode(bool On);
    /// The spread at the top of the view, the one a zoom or a turn starts from.
    int TopSpread() const;
    /// Scrolls by Step spreads from the one at the top of the view.
    void TurnSpreads(int Step);
    /// The view's spread index that shows A5 page Page of the book.
    int SpreadOfBookPage(int Page) const;
    /// The song (0-based) on the page double-clicked; -1 when none.
    int SongAtViewPage(int ViewPage, QPointF Where) const;
    void SongListClick();

    TBookSource FSource;
    QString FProjectFile;
    QString FCoverTitle;
    TBookPdfImage FShown;
    std::unique_ptr<QPdfDocument> FDocument;
    std::unique_ptr<QBuffer> FBuffer;
    bool FShowsCoverDraft = false;    ///< the cover alone, while the first book is made
    std::optional<double> FDraftZoom; ///< the zoom the cover's draft opened with
    QString FError;
    QThread* FThread = nullptr;
    bool FRebuildWanted = false;
    bool FStale = true;
    int FBuildsStarted = 0;
    bool FFirstPages = true;
    bool FFitWidth = false; ///< the zoom follows the page area's width
    bool FPrinting = false;
    bool FCancelPrint = false;
    QString FPrintStatusText;
    std::shared_ptr<TBuild> FHeldBuild; ///< a build that ended while printing

    QTimer* RebuildTimer = nullptr;
    QListWidget* PreviewSongList = nullptr;
    QScrollArea* PageScroll = nullptr;
    TBookPageView* FView = nullptr;
    QLabel* PreviewError = nullptr;
    QLabel* PreviewCountLine = nullptr;
    QLabel* PreviewStatus = nullptr;
    QPushButton* ZoomOutButton = nullptr;
    QPushButton* ZoomInButton = nullptr;
    QPushButton* FitWidthButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* CancelPrintButton = nullptr;
    QAction* PrintAction = nullptr;
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* PageUpAction = nullptr;
    QAction* PageDownAction = nullptr;
};
