// The main window's start-up, settings, keys and closing, and the project workflow: new, open,
// save, import and the song-list commands with their questions about unsaved edits.
#include "app/MainForm.h"

#include "app/AppLanguageUi.h"
#include "app/BookUndo.h"
#include "app/FileDialogs.h"
#include "app/QtTranslations.h"
#include "app/StartupDialog.h"
#include "chords/Instruments.h"
#include "interchange/SongImport.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "project/AppSettings.h"
#include "project/BookPreload.h"
#include "project/ExportCommands.h"
#include "project/FileFailure.h"
#include "project/ProjectLock.h"
#include "project/SongbookProject.h"
#include "widgets/BookListWidget.h"
#include "widgets/ModalExec.h"
#include "widgets/RecentMenuEntry.h"
#include "widgets/SplitButton.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <exception>
#include <new>

namespace {

/// The program's documentation, opened by the site label: the README that is installed with the
/// program (or lies in the source tree beside a build). The one place that names it.
constexpr const char* kDocumentationFile = "README.md";

/// Where the documentation is found, nearest first: beside the executable, in the installed
/// documentation folder, in the source tree of a build folder.
QUrl DocumentationUrl() {
    const QString app = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(kDocumentationFile);
    for (const QString& folder :
         {app, app + QStringLiteral("/../share/doc/Cantiloom"),
          app + QStringLiteral("/../share/doc/cantiloom"), app + QStringLiteral("/..")}) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            return QUrl::fromLocalFile(file.canonicalFilePath());
    }
    return QUrl::fromLocalFile(QDir(app).filePath(name));
}

/// The file dialogs' filter for project files.
QString ProjectFilter() {
    return QStringLiteral("Cantiloom (*.cbk)");
}

void ShowError(const QString& text) {
    ShowMessageBox(text, TMsgKind::Error, mbOK);
}

/// The folder of a file path, with a trailing separator as the settings keep it.
QString FolderOf(const QString& filePath) {
    QString folder = QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

} // namespace

TSongbookForm::TSongbookForm(QWidget* parent) : QWidget(parent) {
    FormCreate();
}

TSongbookForm::~TSongbookForm() {
    FormDestroy();
    // The undo stack, a child, empties itself when Qt deletes it after this destructor has run;
    // its signals must not reach the window by then.
    if (BookUndo)
        BookUndo->disconnect(this);
}

void TSongbookForm::FormCreate() {
    FLoading = true;
    UseEnglish = LanguageSettingIsEnglish();
    ApplyQtTranslations(UseEnglish);
    FBook = NewBook();
    FDiagramChoices = TJson::object();
    FCustomDiagrams = TJson::object();
    FDiagramNames.clear();
    FDiagramKeys.clear();
    FCurrent = -1;
    FBookDirty = true;
    FUseH = true;

    BuildUi();
    BuildDiagramStrip();
    BuildExportCommands();
    BuildBookPreviewCommands();
    BuildCoverEditor();
    ConnectShell();
    BuildBookUndo();
    ResetBookUndo(false);

    FLastDirectory = ReadLastDirectory(DefaultDocumentsFolder());
    FLoading = false;
    FCreated = true;

    ShowSiteAddress();
    RestoreWindowSettings();
    ApplyLanguage(this);
    LayoutChanged();
    (UseEnglish ? EnglishRadio : RussianRadio)->setChecked(true);
    LoadCurrentItem();
}

void TSongbookForm::ConnectShell() {
    connect(OpenButton, &QPushButton::clicked, this, &TSongbookForm::OpenProject);
    connect(SaveButton, &QPushButton::clicked, this, &TSongbookForm::SaveProject);
    connect(NewBookButton, &QPushButton::clicked, this, &TSongbookForm::NewProject);
    connect(AddSongButton, &QPushButton::clicked, this, &TSongbookForm::AddSong);
    connect(ImportSongButton, &QPushButton::clicked, this, &TSongbookForm::ImportSongs);
    connect(CopySongButton, &QPushButton::clicked, this, &TSongbookForm::CopySong);
    connect(DeleteSongButton, &QPushButton::clicked, this, &TSongbookForm::DeleteSong);
    connect(UpSongButton, &QPushButton::clicked, this, [this] { MoveSong(-1); });
    connect(DownSongButton, &QPushButton::clicked, this, [this] { MoveSong(+1); });
    connect(SaveAsAction, &QAction::triggered, this, &TSongbookForm::SaveBookAs);
    connect(RecentMenu, &QMenu::aboutToShow, this, &TSongbookForm::FillRecentMenu);
    connect(BookList, &QListWidget::itemSelectionChanged, this, &TSongbookForm::BookListClick);
    connect(BookList, &TBookListWidget::LineDropped, this, &TSongbookForm::BookLineDropped);
    connect(SongFilterEdit, &QLineEdit::textChanged, this, &TSongbookForm::SongFilterChange);
    connect(PreviewButton, &QPushButton::clicked, this, &TSongbookForm::RefreshPreview);
    connect(RussianRadio, &QRadioButton::clicked, this, [this] { LanguageClick(RussianRadio); });
    connect(EnglishRadio, &QRadioButton::clicked, this, [this] { LanguageClick(EnglishRadio); });
    connect(SiteLabel, &QLabel::linkActivated, this, [this] { SiteClick(); });
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { LayoutChanged(); });
    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
}

void TSongbookForm::FormDestroy() {
    FCreated = false;
    if (qApp)
        qApp->removeEventFilter(this);
    if (FCoverFieldsWindowProc) {
        delete FCoverFieldsWindowProc;
        FCoverFieldsWindowProc = nullptr;
    }
    // The wheel hook calls back into this form; the widgets deleted after this destructor still
    // send events (closing, hiding) that must not reach a form that is already gone.
    delete WheelEvents;
    WheelEvents = nullptr;
}

int TSongbookForm::CurrentPpi() const {
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const int logical = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return qRound(logical * ratio);
}

void TSongbookForm::RestoreWindowSettings() {
    FLastProject = ReadSetting(QStringLiteral("Files/LastProject"), QString()).toString();

    // Stored sizes are device pixels, so a window keeps its size in inches on a screen of
    // another density; Qt works in logical pixels, hence the ratio on the way in and out.
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const auto toDevice = [ratio](int logical) { return qRound(logical * ratio); };
    const auto toLogical = [ratio](int device) { return qRound(device / ratio); };

    TStoredPlacement current;
    current.Left = toDevice(x());
    current.Top = toDevice(y());
    current.Width = toDevice(width());
    current.Height = toDevice(height());
    current.Dpi = CurrentPpi();
    const TStoredPlacement stored = ReadWindowPlacement(current);
    if (!stored.Present) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The design size grows with the screen's density and may pass the screen itself
            // (2091 pixels wide at 150 %): the window never starts larger than the work area.
            const QRect area = screen->availableGeometry();
            const QSize frame = frameGeometry().size() - geometry().size();
            const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
            setMinimumSize(minimumSize().boundedTo(room));
            resize(size().boundedTo(room));
            QRect bounds = geometry();
            bounds.moveCenter(area.center());
            move(bounds.topLeft());
        }
        return;
    }

    const TWorkAreaFor workArea = [&](const QRect& device) {
        const QRect logical(toLogical(device.x()), toLogical(device.y()), toLogical(device.width()),
                            toLogical(device.height()));
        QScreen* screen = QGuiApplication::screenAt(logical.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        return QRect(toDevice(area.x()), toDevice(area.y()), toDevice(area.width()),
                     toDevice(area.height()));
    };
    const QSize minimum(toDevice(minimumWidth()), toDevice(minimumHeight()));
    const TRestoredPlacement placed = RestorePlacement(
        stored, CurrentPpi(), minimum, toDevice(EditorHost->minimumWidth()), workArea);

    setMinimumSize(toLogical(placed.MinimumSize.width()), toLogical(placed.MinimumSize.height()));
    setGeometry(toLogical(placed.Bounds.x()), toLogical(placed.Bounds.y()),
                toLogical(placed.Bounds.width()), toLogical(placed.Bounds.height()));
    if (placed.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    FRestoredEditorWidth = qMax(EditorHost->minimumWidth(), toLogical(placed.EditorWidth));
}

void TSongbookForm::SaveWindowSettings() {
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const auto toDevice = [ratio](int logical) { return qRound(logical * ratio); };
    // The normal rectangle is what the window returns to from maximised or minimised.
    const QRect normal = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                             ? normalGeometry()
                             : geometry();
    if (!normal.isValid())
        return;
    TStoredPlacement placement;
    placement.Left = toDevice(normal.x());
    placement.Top = toDevice(normal.y());
    placement.Width = toDevice(normal.width());
    placement.Height = toDevice(normal.height());
    placement.Dpi = CurrentPpi();
    placement.Maximized = windowState().testFlag(Qt::WindowMaximized);
    placement.EditorWidth = toDevice(EditorHost->width());
    WriteWindowPlacement(placement);
}

void TSongbookForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TSongbookForm::KeepFrameOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (area.contains(frame))
        return;
    const QSize border = frame.size() - geometry().size();
    const QSize room = (area.size() - border).expandedTo(QSize(1, 1));
    setMinimumSize(minimumSize().boundedTo(room));
    resize(size().boundedTo(room));
    QRect placed(frame.topLeft(), size() + border);
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    move(placed.topLeft());
}

void TSongbookForm::FormShow() {
    if (FStartupDone)
        return;
    FStartupDone = true;

    if (FRestoredEditorWidth > 0) {
        const int minimum = EditorHost->minimumWidth();
        const int maximum =
            qMax(minimum, width() - LibraryPanel->width() - Splitter->handleWidth() - Scaled(260));
        const int editor = qBound(minimum, FRestoredEditorWidth, maximum);
        const int total = Splitter->width() - Splitter->handleWidth();
        Splitter->setSizes({editor, qMax(0, total - editor)});
        LayoutChanged();
    }
    ApplyTextMargins();

    // The window manager adds its title bar only once the window is mapped, and the first size
    // could not count it: when the frame then passes the work area, the window gives way.
    QTimer::singleShot(250, this, &TSongbookForm::KeepFrameOnScreen);

    // The question waits until the window is on the screen, so that it stands over the window
    // rather than over an empty desktop.
    if (!FSkipStartupQuestion)
        QTimer::singleShot(0, this, &TSongbookForm::AskStartupQuestion);
}

void TSongbookForm::AskStartupQuestion() {
    if (FLastProject.isEmpty() || !QFileInfo(FLastProject).isFile())
        return;
    TStartupDialog dialog(QDir::toNativeSeparators(FLastProject), this);
    ApplyLanguage(&dialog);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    try {
        const TFileStamp stamp = FileStampOf(FLastProject);
        TakeLoadedBook(OpenBook(FLastProject), FLastProject, stamp);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e)); // names the project and says what is wrong
    }
}

bool TSongbookForm::OpenStartupProject(const QString& path) {
    return OpenStartupBook(path, [&path](TFileStamp& stamp) {
        stamp = FileStampOf(path);
        return OpenBook(path);
    });
}

bool TSongbookForm::OpenStartupProject(const QString& path, TBookPreload& preload) {
    return OpenStartupBook(path, [&preload](TFileStamp& stamp) { return preload.Take(stamp); });
}

bool TSongbookForm::OpenStartupBook(const QString& path,
                                    const std::function<TJson(TFileStamp&)>& read) {
    try {
        TFileStamp stamp;
        TJson book = read(stamp);
        TakeLoadedBook(std::move(book), QFileInfo(path).absoluteFilePath(), stamp);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return false;
    }
    // The project given on the command line takes the place of the start-up question.
    FSkipStartupQuestion = true;
    return true;
}

void TSongbookForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TSongbookForm::FormCloseQuery() {
    if (!ConfirmCloseBook())
        return false;
    SaveWindowSettings();
    return true;
}

void TSongbookForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChanged();
}

bool TSongbookForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && FormKey(static_cast<QKeyEvent*>(event), watched))
            return true;
    } else if (event->type() == QEvent::Resize &&
               (watched == PreviewHost || watched == EditorHost || watched == LibraryPanel)) {
        LayoutChanged();
    }
    return QWidget::eventFilter(watched, event);
}

bool TSongbookForm::FormKey(QKeyEvent* event, const QObject* target) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = event->key();
    if (BookUndoKey(event, target))
        return true;
    if (key == Qt::Key_S && mods == Qt::ControlModifier) {
        SaveBook();
        return true;
    }
    // The list commands' keys; each is named in its button's hint.
    const struct {
        int Key;
        Qt::KeyboardModifiers Mods;
        void (TSongbookForm::*Command)();
    } commands[] = {
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, &TSongbookForm::SaveBookAs},
        {Qt::Key_N, Qt::ControlModifier, &TSongbookForm::NewProject},
        {Qt::Key_O, Qt::ControlModifier, &TSongbookForm::OpenProject},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, &TSongbookForm::AddSong},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, &TSongbookForm::OpenBookPreview},
        {Qt::Key_P, Qt::ControlModifier, &TSongbookForm::PrintBook},
    };
    for (const auto& command : commands) {
        if (key == command.Key && mods == command.Mods) {
            (this->*command.Command)();
            return true;
        }
    }
    // Alt+Down keeps opening the lists and menus of the controls that have one.
    const bool dropsDown =
        qobject_cast<const QComboBox*>(target) || dynamic_cast<const TSplitButton*>(target);
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::AltModifier && !dropsDown) {
        MoveSong(key == Qt::Key_Up ? -1 : +1);
        return true;
    }
    // Delete removes a song only from the list; in the fields it deletes text.
    if (key == Qt::Key_Delete && mods == Qt::NoModifier &&
        (target == BookList || target == BookList->viewport())) {
        DeleteSong();
        return true;
    }
    if (event->key() == Qt::Key_F5) {
        RefreshPreview();
        return true;
    }
    return SongFilterKey(event);
}

void TSongbookForm::SiteClick() {
    QDesktopServices::openUrl(DocumentationUrl());
}

void TSongbookForm::ShowSiteAddress() {
    SiteLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(DocumentationUrl().toString().toHtmlEscaped(),
                                QString::fromLatin1(kDocumentationFile)));
}

// ---- Project workflow ----

TJson& TSongbookForm::CurrentItemObject() {
    if (FCurrent < 0)
        return BookCover(FBook);
    return BookSongs(FBook).at(std::size_t(FCurrent));
}

void TSongbookForm::SetStatus(const QString& text) {
    Status->setText(text);
}

void TSongbookForm::UpdateCaption() {
    QString caption = QStringLiteral("Cantiloom");
    if (!FFileName.isEmpty())
        caption += QStringLiteral(" - ") + QFileInfo(FFileName).fileName();
    if (FBookDirty || FItemDirty)
        caption += QStringLiteral(" *");
    setWindowTitle(caption);
    // Every change of the book or of the editor's item passes here.
    NotifyBookPreview();
}

void TSongbookForm::RebuildBookList() {
    // The book may have changed: the filter's texts are checked when it next needs them.
    FSearchTextsValid = false;
    FillBookList();

    const int count = int(BookSongs(FBook).size());
    CopySongButton->setEnabled(FCurrent >= 0);
    DeleteSongButton->setEnabled(FCurrent >= 0);
    UpSongButton->setEnabled(FCurrent > 0);
    DownSongButton->setEnabled(FCurrent >= 0 && FCurrent < count - 1);
    UpdateCaption();
}

QString TSongbookForm::BookListLine(int index, const QString& title) {
    const QString shown = title.trimmed().isEmpty() ? Tr("Без названия", "Untitled") : title;
    return QString::number(index + 1) + QStringLiteral(". ") + shown;
}

void TSongbookForm::UpdateCurrentListLine() {
    if (FCurrent < 0)
        return;
    if (QListWidgetItem* item = BookList->item(BookListRow(FCurrent)))
        item->setText(BookListLine(FCurrent, EditorTitleText()));
}

void TSongbookForm::RememberLastProject() {
    if (FFileName.isEmpty())
        return;
    FLastProject = FFileName;
    WriteSetting(QStringLiteral("Files/LastProject"), FFileName);
    AddRecentProject(FFileName);
}

void TSongbookForm::RememberLastDirectory(const QString& filePath) {
    FLastDirectory = FolderOf(filePath);
    WriteSetting(QStringLiteral("Files/LastDirectory"), FLastDirectory);
}

bool TSongbookForm::ConfirmLeaveItem() {
    if (!FItemDirty)
        return true;
    const QString target = FCurrent < 0 ? Tr("обложке", "the cover")
                                        : Tr("песне «%1»", "the song “%1”").arg(EditorTitleText());
    const QString text = Tr("Сохранить изменения в %1?\r\n«Да» — сохранить песенник на диск.\r\n"
                            "«Нет» — отменить текущие правки.\r\n«Отмена» — остаться в редакторе.",
                            "Save changes to %1?\r\n“Yes” saves the songbook to disk.\r\n"
                            "“No” discards the current edits.\r\n“Cancel” stays in the editor.")
                             .arg(target);
    switch (ShowMessageBox(text, TMsgKind::Confirmation, mbYes | mbNo | mbCancel)) {
    case TMsgResult::Yes:
        return SaveBook();
    case TMsgResult::No:
        LoadCurrentItem();
        return true;
    default:
        return false;
    }
}

bool TSongbookForm::ConfirmCloseBook() {
    if (!ConfirmLeaveItem())
        return false;
    if (!FBookDirty)
        return true;
    switch (ShowMessageBox(Tr("Сохранить изменения состава песенника на диск?",
                              "Save changes to the songbook contents to disk?"),
                           TMsgKind::Confirmation, mbYes | mbNo | mbCancel)) {
    case TMsgResult::Yes:
        return SaveBook();
    case TMsgResult::No:
        return true;
    default:
        return false;
    }
}

QString TSongbookForm::AskProjectTarget(const QString& title) {
    const QString coverTitle =
        FCurrent < 0 ? ReadStr(ItemFromEditor(), "title") : ReadStr(BookCover(FBook), "title");
    return ShowSaveDialog(title, FLastDirectory, ProjectFilter(), QStringLiteral("cbk"),
                          ProjectSaveFileName(coverTitle, FFileName));
}

bool TSongbookForm::SaveBook() {
    QString target = FFileName;
    if (target.isEmpty()) {
        target = AskProjectTarget(Tr("Сохранить песенник", "Save songbook"));
        if (target.isEmpty())
            return false;
    }
    return SaveBookTo(target);
}

void TSongbookForm::SaveBookAs() {
    const QString target = AskProjectTarget(Tr("Сохранить песенник как", "Save songbook as"));
    if (!target.isEmpty())
        SaveBookTo(target);
}

bool TSongbookForm::SaveBookTo(const QString& target) {
    TJson copy;
    try {
        copy = ::BookForExport(FBook, FCurrent, ItemFromEditor());
        if (!ConfirmOverwriteIfChanged(target))
            return false;
        StoreBookFile(target, copy);
    } catch (const std::exception& e) {
        ShowError(Tr("Не удалось сохранить песенник: ", "Could not save the songbook: ") +
                  ErrorMessage(e));
        return false;
    }
    // The editor's edits reach the book here: one step that undo can take back. An item the
    // user did not touch may still come back from the editor written out in full (its diagram
    // choices, its members' order); that is no step of theirs.
    TJson& stored = CurrentItemObject();
    const bool edited =
        FItemDirty && (FCurrent < 0 ? stored != BookCover(copy)
                                    : stored != BookSongs(copy).at(std::size_t(FCurrent)));
    TJson before = edited ? std::move(stored) : TJson();
    FBook = std::move(copy);
    if (edited) {
        if (FCurrent < 0)
            PushBookCommand(new TReplaceItemCommand(UndoTarget(), -1, std::move(before), true, -1,
                                                    "правка обложки", "edit the cover"));
        else
            PushBookCommand(new TReplaceItemCommand(UndoTarget(), FCurrent, std::move(before), true,
                                                    FCurrent, "правка песни «%1»", "edit song “%1”",
                                                    EditorTitleText()));
    }
    FFileName = target;
    RememberLastProject();
    FItemDirty = false;
    RecordBaseline();
    BookUndo->setClean();
    RememberLastDirectory(target);
    RebuildBookList();
    SetStatus(Tr("Песенник сохранён на диск", "Songbook saved to disk"));
    return true;
}

bool TSongbookForm::ConfirmOverwriteIfChanged(const QString& target) {
    // Only the open file has a known earlier state; a file that is gone has nothing to lose.
    if (target != FFileName || !FFileStamp.Exists)
        return true;
    const TFileStamp now = FileStampOf(target);
    if (!now.Exists || now == FFileStamp)
        return true;
    return ShowMessageBox(Tr("Файл «%1» изменён другой программой. Перезаписать его?",
                             "The file \"%1\" was changed by another program. Overwrite it?")
                              .arg(QFileInfo(target).fileName()),
                          TMsgKind::Confirmation, mbYes | mbNo) == TMsgResult::Yes;
}

void TSongbookForm::StoreBookFile(const QString& target, const TJson& book) {
    // The commands that change projects take the same lock, so a save never lands in the
    // middle of their read and write.
    const TProjectLock lock(target);
    WriteBookFile(target, book);
    FFileStamp = FileStampOf(target);
}

void TSongbookForm::TakeLoadedBook(TJson book, const QString& path, const TFileStamp& stamp) {
    ClearSongFilter();
    FBook = std::move(book);
    FFileName = path;
    RememberLastProject();
    FFileStamp = stamp;
    ResetBookUndo(true);
    FCurrent = -1;
    LoadCurrentItem();
    RememberLastDirectory(path);
}

void TSongbookForm::SaveProject() {
    SaveBook();
}

void TSongbookForm::NewProject() {
    if (!ConfirmCloseBook())
        return;
    ClearSongFilter();
    FBook = NewBook();
    FFileName.clear();
    ResetBookUndo(false);
    FCurrent = -1;
    LoadCurrentItem();
}

void TSongbookForm::OpenProject() {
    const QString path = ShowOpenDialog(Tr("Открыть песенник или песню", "Open songbook or song"),
                                        FLastDirectory, ProjectFilter());
    if (!path.isEmpty())
        OpenProjectFile(path);
}

void TSongbookForm::OpenProjectFile(const QString& path) {
    try {
        OpenBook(path);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    if (!ConfirmCloseBook())
        return;
    // Read again: answering Yes above may have saved over this very file.
    TJson book;
    const TFileStamp stamp = FileStampOf(path);
    try {
        book = OpenBook(path);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    TakeLoadedBook(std::move(book), path, stamp);
}

void TSongbookForm::FillRecentMenu() {
    RecentMenu->clear();
    const QStringList paths = ReadRecentProjects();
    if (paths.isEmpty()) {
        RecentMenu->addAction(Tr("Недавних песенников нет", "No recent songbooks"))
            ->setEnabled(false);
        return;
    }
    for (const QString& path : paths) {
        // The folder stands greyed after the name: two "songs.cbk" are told apart.
        auto* entry = new TRecentMenuEntry(path, RecentMenu);
        entry->setEnabled(QFileInfo(path).isFile()); // a file that has gone is shown greyed out
        connect(entry, &QAction::triggered, this, [this, path] { OpenProjectFile(path); });
        RecentMenu->addAction(entry);
    }
    RecentMenu->addSeparator();
    QAction* clear = RecentMenu->addAction(Tr("Очистить список", "Clear list"));
    clear->setObjectName(QStringLiteral("ClearRecentAction"));
    connect(clear, &QAction::triggered, this, [] { ClearRecentProjects(); });
}

void TSongbookForm::ImportSongs() {
    if (!ConfirmLeaveItem())
        return;
    // Projects, ChordPro files and chord sheets alike, several at once.
    const QStringList paths =
        ShowOpenFilesDialog(Tr("Открыть песенник или песню", "Open songbook or song"),
                            FLastDirectory, ImportFileFilters().join(u";;"));
    if (paths.isEmpty())
        return;
    std::vector<TFileImport> files;
    try {
        files = ImportSongFiles(paths);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    // As the import command: one file that cannot be read adds nothing at all.
    if (AnyImportFailed(files)) {
        QStringList lines;
        for (const TFileImport& file : files)
            if (!file.Error.isEmpty())
                lines << file.Error;
        if (files.size() > 1)
            lines << Tr("Песни не добавлены.", "No song was added.");
        ShowError(lines.join(u'\n'));
        return;
    }
    std::vector<TJson> added;
    qsizetype skipped = 0;
    for (TFileImport& file : files) {
        for (TJson& song : file.Import.Songs)
            added.push_back(std::move(song));
        skipped += file.Import.Notes.size() + file.Import.MoreNotes;
    }
    if (added.empty())
        return;
    const int count = int(added.size());
    ClearSongFilter(); // the songs just added are seen
    auto* command = new TInsertSongsCommand(
        UndoTarget(), int(BookSongs(FBook).size()), std::move(added), FCurrent,
        "добавление песен из файла (%1)", "import songs (%1)", QString::number(count));
    // As the import command: a book of the default guitar takes the instrument the files were
    // written for, in the same undo step.
    if (CoverInstrument(BookCover(FBook)).isEmpty())
        for (const TFileImport& file : files)
            if (!file.Import.Instrument.isEmpty()) {
                command->SetInstrument(file.Import.Instrument);
                break;
            }
    PushBookCommand(command);
    RememberLastDirectory(paths.front());
    QString status = Tr("Добавлено песен: %1", "Songs added: %1").arg(count);
    if (files.size() > 1)
        status += Tr(" из файлов: %1", " from %1 files").arg(files.size());
    if (skipped > 0)
        status += Tr(" (пропущено: %1)", " (skipped: %1)").arg(skipped);
    SetStatus(status);
}

void TSongbookForm::AddSong() {
    if (!ConfirmLeaveItem())
        return;
    std::vector<TJson> added;
    added.push_back(NewSong());
    ClearSongFilter();
    PushBookCommand(new TInsertSongsCommand(UndoTarget(), int(BookSongs(FBook).size()),
                                            std::move(added), FCurrent, "добавление песни",
                                            "add song"));
    if (auto* title = findChild<QLineEdit*>(QStringLiteral("TitleEdit"))) {
        title->setFocus();
        title->selectAll();
    }
}

void TSongbookForm::CopySong() {
    if (FCurrent < 0 || !ConfirmLeaveItem())
        return;
    const TJson& songs = BookSongs(FBook);
    const QString title = ReadStr(songs.at(std::size_t(FCurrent)), "title");
    std::vector<TJson> added;
    added.push_back(CloneJSON(songs.at(std::size_t(FCurrent))));
    SetMember(added.front(), "title", title + Tr(" (копия)", " (copy)"));
    ClearSongFilter();
    PushBookCommand(new TInsertSongsCommand(UndoTarget(), int(songs.size()), std::move(added),
                                            FCurrent, "копирование песни «%1»",
                                            "duplicate song “%1”", title));
}

void TSongbookForm::DeleteSong() {
    if (FCurrent < 0 || !ConfirmLeaveItem())
        return;
    const TJson& songs = BookSongs(FBook);
    QString title = ReadStr(songs.at(std::size_t(FCurrent)), "title");
    if (title.trimmed().isEmpty())
        title = Tr("Без названия", "Untitled");
    if (ShowMessageBox(Tr("Удалить песню «%1»?", "Delete the song “%1”?").arg(title),
                       TMsgKind::Confirmation, mbYes | mbNo) != TMsgResult::Yes)
        return;
    PushBookCommand(new TRemoveSongCommand(UndoTarget(), FCurrent));
}

void TSongbookForm::MoveSong(int step) {
    if (FCurrent < 0)
        return;
    const int target = FCurrent + step;
    if (target < 0 || target >= int(BookSongs(FBook).size()))
        return;
    MoveSongTo(FCurrent, target);
}

void TSongbookForm::MoveSongTo(int from, int to) {
    const int count = int(BookSongs(FBook).size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to || !ConfirmLeaveItem()) {
        RebuildBookList(); // a refused drop puts the line back
        return;
    }
    PushBookCommand(new TMoveSongCommand(UndoTarget(), from, to));
}

void TSongbookForm::BookLineDropped(int fromRow, int beforeRow) {
    const int from = BookListItemAt(fromRow);
    // Dropped where it stood (just above or below itself): nothing moves and nothing is asked.
    if (from < 0 || beforeRow == fromRow || beforeRow == fromRow + 1) {
        SelectBookListItem(FCurrent);
        return;
    }
    // Its new place in the book: right after the song above the drop (first after the cover),
    // so a filtered list moves it among the songs it shows.
    const int above = beforeRow > 0 ? BookListItemAt(beforeRow - 1) : -1;
    const int to = above < 0 ? 0 : above < from ? above + 1 : above;
    MoveSongTo(from, to);
}

void TSongbookForm::BookListClick() {
    if (FLoading)
        return;
    // The highlighted line is what the user sees as chosen; the view moves its current row
    // only after the highlight on some paths, so the selection is read, not the current row.
    const QList<QListWidgetItem*> selected = BookList->selectedItems();
    const int index = selected.isEmpty() ? -2 : BookListItemAt(BookList->row(selected.front()));
    if (index < -1 || index == FCurrent) {
        SelectBookListItem(FCurrent);
        return;
    }
    if (!ConfirmLeaveItem()) {
        SelectBookListItem(FCurrent);
        return;
    }
    FCurrent = index;
    LoadCurrentItem();
    SelectBookListItem(FCurrent);
}
