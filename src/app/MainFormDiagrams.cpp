// The diagram strip beside or below the draft preview, the commands that open the diagram
// chooser and the chord library, and the routing of wheel messages to the window's scroll boxes.
#include "app/MainForm.h"

#include "chords/Instruments.h"

#include "app/CoverEditorPanel.h"
#include "app/EditorBinding.h"
#include "app/SongEditorPanel.h"
#include "diagrams/DiagramStrip.h"
#include "diagrams/FingeringDialog.h"
#include "widgets/ModalExec.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include <functional>

namespace {

// Room for the side strip's vertical scroll bar, in design pixels.
constexpr int kScrollBarRoom = 18;
// Lowest height of the strip below the preview, in design pixels.
constexpr int kBottomStripMinimum = 80;
// One wheel step scrolls this far, in design pixels.
constexpr int kWheelStep = 48;

/// An application-wide event filter that hands every event to a function.
class TEventHook : public QObject {
public:
    using THandler = std::function<bool(QObject*, QEvent*)>;
    TEventHook(QObject* parent, THandler handler) : QObject(parent), FHandler(std::move(handler)) {}

protected:
    // Returning true here ends the event's delivery, so its receiver never sees it. A false from
    // the handler goes on to the base class, which also answers false, and the event travels on as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        return FHandler(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    THandler FHandler;
};

// True when the global point lies in the client area (the viewport) of a visible scroll box.
bool InClientArea(const QScrollArea* box, const QPoint& global) {
    // A null box and a hidden one both count as no hit, so callers may pass the box without
    // testing it first.
    if (!box || !box->isVisible())
        return false;
    const QWidget* viewport = box->viewport();
    // The test uses the viewport's own rectangle, so a point over the box's scroll bar is outside
    // and the bar handles its wheel events itself.
    return viewport->rect().contains(viewport->mapFromGlobal(global));
}

} // namespace

void TSongbookForm::BuildDiagramStrip() {
    DiagramScroll->setFrameShape(QFrame::NoFrame);
    DiagramScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayoutDiagramStrip sets the paint box's size itself. A resizable widget would be stretched
    // or shrunk by the scroll box instead.
    DiagramScroll->setWidgetResizable(false);
    QPalette white = DiagramScroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    DiagramScroll->setPalette(white);
    DiagramScroll->viewport()->setAutoFillBackground(true);
    DiagramScroll->viewport()->setPalette(white);

    DiagramPaint = new TPaintBox;
    DiagramPaint->setObjectName(QStringLiteral("DiagramPaint"));
    DiagramPaint->setCursor(Qt::PointingHandCursor);
    DiagramPaint->SetOnPaint(
        [this](QPainter& canvas, const QRect& dirty) { DiagramPaintPaint(canvas, dirty); });
    DiagramPaint->SetOnMouseDown(
        [this](Qt::MouseButton button, QPoint pos) { DiagramMouseDown(button, pos); });
    // The paint box is created without a parent; setWidget makes the scroll box its owner.
    DiagramScroll->setWidget(DiagramPaint);

    // The two combo boxes also signal when code sets their index, for instance while an item is
    // loaded, which is why DiagramPlacementChange tests FLoading first.
    connect(SongPanel->DiagramPlacementCombo, &QComboBox::currentIndexChanged, this,
            &TSongbookForm::DiagramPlacementChange);
    connect(SongPanel->DiagramSizeCombo, &QComboBox::currentIndexChanged, this,
            &TSongbookForm::DiagramPlacementChange);
    connect(SongPanel->ShowBassCheck, &QCheckBox::clicked, this,
            &TSongbookForm::DiagramPlacementChange);
    connect(SongPanel->ChooseDiagramsButton, &QPushButton::clicked, this,
            &TSongbookForm::ChooseDiagrams);
    connect(ChordLibraryButton, &QPushButton::clicked, this, &TSongbookForm::ShowChordLibrary);

    WheelEvents = new TEventHook(this, [this](QObject* watched, QEvent* event) {
        return RouteDiagramWheel(watched, event);
    });
    WheelEvents->setObjectName(QStringLiteral("WheelEvents"));
    // Installed on the application, the hook sees a wheel event before the widget under the
    // pointer does. The form is its parent, so the hook dies with the form and Qt then drops the
    // filter.
    qApp->installEventFilter(WheelEvents);
}

int TSongbookForm::SelectedDiagramWidth() const {
    return SelectedDiagramWidthOf(*SongPanel);
}

TStripGeometry TSongbookForm::DiagramGeometry() const {
    // Painting and hit testing both come through here, so a click finds the diagram drawn at that
    // spot. The geometry is made without a width, and its column count is then replaced by the one
    // the last layout stored in FDiagramColumns. Size and placement are those of the last rebuild,
    // not what the combo boxes show now.
    TStripGeometry g = StripGeometry(FPreviewDiagramMM, Scaled(96), FRenderedPlacement, 0,
                                     BookInstrument().Strings);
    g.Columns = std::max(1, FDiagramColumns);
    return g;
}

void TSongbookForm::RebuildDiagramStrip() {
    if (!DiagramPaint || !SongPanel)
        return;
    // Everything the strip shows is reset first. With the cover open nothing is filled in again,
    // the placement stays hidden and LayoutDiagramStrip hides the scroll box.
    FDiagramNames.clear();
    FDiagramKeys.clear();
    FPreviewChoices = nullptr;
    FPreviewCustom = nullptr;
    FRenderedPlacement = QString::fromLatin1(kPlacementHidden);
    if (FCurrent >= 0) {
        CollectSongChords(LyricsText(*SongPanel->Lyrics), FUseH, FDiagramNames, FDiagramKeys);
        // This can add fingerings to FDiagramChoices, which is part of the song's data, and so it
        // must run before the choices are taken over for painting below. It also makes
        // LoadCurrentItem record its baseline a second time after the refresh.
        RecordDefaultChoices(FDiagramKeys, FDiagramChoices,
                             FCustomDiagrams.is_object() ? &FCustomDiagrams : nullptr,
                             BookInstrument());
        FPreviewChoices = FDiagramChoices;
        FPreviewCustom = FCustomDiagrams;
        FPreviewUseH = FUseH;
        FPreviewShowBass = SongPanel->ShowBassCheck->isChecked();
        FPreviewDiagramMM = SelectedDiagramWidth();
        FRenderedPlacement = PlacementOfIndex(SongPanel->DiagramPlacementCombo->currentIndex());
    }
    DiagramScroll->horizontalScrollBar()->setValue(0);
    DiagramScroll->verticalScrollBar()->setValue(0);
    LayoutDiagramStrip();
}

void TSongbookForm::LayoutDiagramStrip() {
    if (!DiagramPaint)
        return;
    // A song without chords hides the strip whatever placement is chosen.
    const bool visible =
        FRenderedPlacement != QLatin1String(kPlacementHidden) && !FDiagramKeys.isEmpty();
    DiagramScroll->setVisible(visible);
    if (!visible)
        return;
    const QRect area = PreviewArea();
    const int count = static_cast<int>(FDiagramKeys.size());
    const int strings = BookInstrument().Strings;
    // This first geometry has no width yet; it serves to measure how high or wide the strip should
    // be.
    TStripGeometry g = StripGeometry(FPreviewDiagramMM, Scaled(96), FRenderedPlacement, 0, strings);
    const int scrollBar = DiagramScroll->verticalScrollBar()->sizeHint().width();
    QRect strip;
    QRect preview = area;
    int clientWidth = 0;
    if (FRenderedPlacement == QLatin1String(kPlacementBottom)) {
        // The strip never gets higher than the area itself, even when the scaled minimum is
        // larger.
        const int height = std::min(
            area.height(), BottomStripHeight(g, area.height(), Scaled(kBottomStripMinimum)));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With an area of 600
        // rows from 0 and a strip of 120, bottom() is 599, the strip starts at 480 and the preview
        // ends at 479, so the two meet without overlapping.
        strip = QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
        preview.setBottom(strip.top() - 1);
        // The columns are what fits beside the vertical scroll bar when the rows need one.
        g = StripGeometry(FPreviewDiagramMM, Scaled(96), FRenderedPlacement, strip.width(),
                          strings);
        clientWidth = strip.width();
        // The full width is tried first. If the rows then need scrolling, the bar's width is taken
        // off and the columns are counted again: with a strip 500 wide and a bar of 17, they must
        // fit in 483.
        if (StripPaintSize(g, count, clientWidth).height() > strip.height()) {
            clientWidth = std::max(0, strip.width() - scrollBar);
            g = StripGeometry(FPreviewDiagramMM, Scaled(96), FRenderedPlacement, clientWidth,
                              strings);
        }
    } else {
        const int width = std::min(area.width(), SideStripWidth(g, Scaled(kScrollBarRoom)));
        const bool left = FRenderedPlacement == QLatin1String(kPlacementLeft);
        // The right side needs the same + 1 as the bottom: for an area 900 wide from 0 and a strip
        // 200 wide, right() is 899, the strip starts at 700 and the preview ends at 699.
        strip =
            QRect(left ? area.left() : area.right() + 1 - width, area.top(), width, area.height());
        if (left)
            preview.setLeft(strip.right() + 1);
        else
            preview.setRight(strip.left() - 1);
        clientWidth = width;
        // Beside the preview the column count stays as it is; only the painted width gives way to
        // the scroll bar, since the strip has no horizontal bar to reach a covered edge.
        if (StripPaintSize(g, count, width).height() > strip.height())
            clientWidth = std::max(0, width - scrollBar);
    }
    // DiagramGeometry reads this count, so it must be stored before the next paint or click.
    FDiagramColumns = g.Columns;
    DiagramScroll->setGeometry(strip);
    Preview->setGeometry(preview);
    DiagramPaint->resize(StripPaintSize(g, count, clientWidth));
    // A resize to the same size repaints nothing, so new chords or fingerings need this explicit
    // update.
    DiagramPaint->update();
}

void TSongbookForm::DiagramPaintPaint(QPainter& canvas, const QRect& dirty) {
    canvas.fillRect(dirty.isEmpty() ? DiagramPaint->rect() : dirty, Qt::white);
    // Both are null after a rebuild for the cover; the white background is then all that is
    // painted.
    if (FPreviewChoices.is_null() && FPreviewCustom.is_null())
        return;
    // The content holds only pointers to the form's members and lasts for this one call. A value
    // that is not a JSON object is passed as a null pointer.
    const TStripContent content{&FDiagramNames,
                                &FDiagramKeys,
                                FPreviewChoices.is_object() ? &FPreviewChoices : nullptr,
                                FPreviewCustom.is_object() ? &FPreviewCustom : nullptr,
                                FPreviewUseH,
                                FPreviewShowBass,
                                &BookInstrument()};
    PaintDiagramStrip(canvas, DiagramGeometry(), content, dirty);
}

void TSongbookForm::DiagramMouseDown(Qt::MouseButton button, QPoint pos) {
    if (button != Qt::LeftButton)
        return;
    // A negative index means that the click hit no diagram. The key count passed in is that of the
    // list indexed below.
    const int index = StripHitTest(DiagramGeometry(), pos, static_cast<int>(FDiagramKeys.size()));
    if (index >= 0)
        OpenDiagramChooser(FDiagramKeys[index]);
}

void TSongbookForm::OpenDiagramChooser(const QString& initialKey) {
    if (FCurrent < 0)
        return;
    TFingeringDialog chooser(this);
    // The chooser reads the lyrics as they stand now, so chords typed since the last preview
    // refresh are included.
    chooser.Configure(LyricsText(*SongPanel->Lyrics), FUseH, &FDiagramChoices, &FCustomDiagrams,
                      SongPanel->ShowBassCheck->isChecked(), initialKey, BookInstrument());
    chooser.SetOnApply([this](TFingeringDialog& sender) { ApplyDiagramChanges(sender); });
    ExecModal(chooser);
}

void TSongbookForm::ChooseDiagrams() {
    OpenDiagramChooser(QString());
}

void TSongbookForm::ShowChordLibrary() {
    TFingeringDialog library(this);
    // No apply handler is set, so the library changes nothing in the song, and it opens with the
    // cover as well.
    library.ConfigureLibrary(FUseH, SongPanel && SongPanel->ShowBassCheck->isChecked());
    ExecModal(library);
}

void TSongbookForm::ApplyDiagramChanges(TFingeringDialog& sender) {
    // Both copies are taken before either member is replaced: the chooser was configured with
    // pointers to these members, and if the second copy throws, the song keeps its old pair.
    TJson choices = sender.CopyChoices();
    TJson custom = sender.CopyCustom();
    FCustomDiagrams = std::move(custom);
    FDiagramChoices = std::move(choices);
    // Changed starts the preview timer and RefreshPreview stops it again. In the opposite order
    // the preview would be built a second time after the pause.
    Changed();
    RefreshPreview();
}

void TSongbookForm::DiagramPlacementChange() {
    if (FLoading || !FCreated)
        return;
    Changed();
    RefreshPreview();
}

bool TSongbookForm::RouteDiagramWheel(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !FCreated || !isEnabled() || !isActiveWindow())
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // The application filter also sees events for window objects that are not widgets, and for
    // popups and dialogs, which are windows of their own. Those pass through untouched.
    if (!widget || widget->window() != this)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint global = wheel->globalPosition().toPoint();
    QScrollArea* target = nullptr;
    // The box is chosen by the pointer's position, not by the watched widget, and the first hit
    // wins. The cover's fields are considered only while the cover is open.
    if (InClientArea(CoverPreviewScroll, global))
        target = CoverPreviewScroll;
    else if (FCurrent < 0 && CoverPanel && InClientArea(CoverPanel->CoverFields, global))
        target = CoverPanel->CoverFields;
    else if (InClientArea(DiagramScroll, global))
        target = DiagramScroll;
    if (!target)
        return false;
    // FDiagramWheelDelta is shared by the three boxes. When no steps result, nothing scrolls, but
    // the event is still consumed below.
    const int steps = TakeWheelSteps(FDiagramWheelDelta, wheel->angleDelta().y());
    if (steps != 0) {
        QScrollBar* bar = target->verticalScrollBar();
        // A positive angle means the wheel was turned away from the user, so steps are subtracted
        // to scroll up. At a scale of 1, one step takes the value 200 to 152; setValue keeps the
        // result within the bar's range.
        bar->setValue(bar->value() - steps * Scaled(kWheelStep));
    }
    wheel->accept();
    return true;
}
