// The main window's start-up, settings, keys and closing, and the project workflow: new, open,
// save, import and the song-list commands with their questions about unsaved edits.
#include "app/MainForm.h"

#include "app/AppLanguageUi.h"
#include "app/FileDialogs.h"
#include "app/StartupDialog.h"
#include "interchange/SongImport.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "project/AppSettings.h"
#include "project/SongbookProject.h"
#include "widgets/ModalExec.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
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
}

void TSongbookForm::FormCreate() {
    FLoading = true;
    UseEnglish = LanguageSettingIsEnglish();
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
    BuildCoverEditor();
    ConnectShell();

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
    connect(BookList, &QListWidget::itemSelectionChanged, this, &TSongbookForm::BookListClick);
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
            QRect bounds = geometry();
            bounds.moveCenter(screen->availableGeometry().center());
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
        TakeLoadedBook(LoadBook(FLastProject), FLastProject);
    } catch (const std::exception& e) {
        ShowError(Tr("Не удалось открыть последний проект: ", "Could not open the last project: ") +
                  ErrorMessage(e));
    }
}

bool TSongbookForm::OpenStartupProject(const QString& path) {
    try {
        TakeLoadedBook(LoadBook(path), QFileInfo(path).absoluteFilePath());
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return false;
    }
    RememberLastProject();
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
        if (widget && widget->window() == this && FormKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::Resize &&
               (watched == PreviewHost || watched == EditorHost || watched == LibraryPanel)) {
        LayoutChanged();
    }
    return QWidget::eventFilter(watched, event);
}

bool TSongbookForm::FormKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_S && mods == Qt::ControlModifier) {
        SaveBook();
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
}

void TSongbookForm::RebuildBookList() {
    // The book may have changed: the filter's texts are made again when it next needs them.
    FSearchTextsValid = false;
    FSearchTexts.clear();
    FillBookList();

    const int count = int(BookSongs(FBook).size());
    CopySongButton->setEnabled(FCurrent >= 0);
    DeleteSongButton->setEnabled(FCurrent >= 0);
    UpSongButton->setEnabled(FCurrent > 0);
    DownSongButton->setEnabled(FCurrent >= 0 && FCurrent < count - 1);
    UpdateCaption();
}

void TSongbookForm::RememberLastProject() {
    if (FFileName.isEmpty())
        return;
    FLastProject = FFileName;
    WriteSetting(QStringLiteral("Files/LastProject"), FFileName);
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

bool TSongbookForm::SaveBook() {
    QString target = FFileName;
    if (target.isEmpty()) {
        target = ShowSaveDialog(Tr("Сохранить песенник", "Save songbook"), FLastDirectory,
                                ProjectFilter(), QStringLiteral("cbk"));
        if (target.isEmpty())
            return false;
    }
    TJson copy;
    TJson item;
    try {
        copy = CloneJSON(FBook);
        item = ItemFromEditor();
        if (FCurrent < 0) {
            copy["cover"] = std::move(item);
        } else {
            TJson songs = TJson::array();
            const TJson& stored = BookSongs(FBook);
            for (std::size_t i = 0; i < stored.size(); ++i)
                songs.push_back(int(i) == FCurrent ? item : CloneJSON(stored[i]));
            copy["songs"] = std::move(songs);
        }
        WriteBookFile(target, copy);
    } catch (const std::exception& e) {
        ShowError(Tr("Не удалось сохранить песенник: ", "Could not save the songbook: ") +
                  ErrorMessage(e));
        return false;
    }
    FBook = std::move(copy);
    FFileName = target;
    RememberLastProject();
    FItemDirty = false;
    RecordBaseline();
    FBookDirty = false;
    RememberLastDirectory(target);
    RebuildBookList();
    SetStatus(Tr("Песенник сохранён на диск", "Songbook saved to disk"));
    return true;
}

void TSongbookForm::TakeLoadedBook(TJson book, const QString& path) {
    ClearSongFilter();
    FBook = std::move(book);
    FFileName = path;
    FBookDirty = false;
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
    FBookDirty = true;
    FCurrent = -1;
    LoadCurrentItem();
}

void TSongbookForm::OpenProject() {
    const QString path = ShowOpenDialog(Tr("Открыть песенник или песню", "Open songbook or song"),
                                        FLastDirectory, ProjectFilter());
    if (path.isEmpty())
        return;
    try {
        LoadBook(path);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    if (!ConfirmCloseBook())
        return;
    // Read again: answering Yes above may have saved over this very file.
    TJson book;
    try {
        book = LoadBook(path);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    ClearSongFilter();
    FBook = std::move(book);
    FFileName = path;
    RememberLastProject();
    FBookDirty = false;
    FCurrent = -1;
    LoadCurrentItem();
    RememberLastDirectory(path);
}

void TSongbookForm::ImportSongs() {
    if (!ConfirmLeaveItem())
        return;
    // Projects, ChordPro files and chord sheets alike.
    const QString path = ShowOpenDialog(Tr("Открыть песенник или песню", "Open songbook or song"),
                                        FLastDirectory, ImportFileFilters().join(u";;"));
    if (path.isEmpty())
        return;
    TSongImport imported;
    try {
        imported = ImportSongFile(path);
    } catch (const std::exception& e) {
        ShowError(ErrorMessage(e));
        return;
    }
    TJson& songs = BookSongs(FBook);
    const int first = int(songs.size());
    for (TJson& song : imported.Songs)
        songs.push_back(std::move(song));
    if (int(songs.size()) == first)
        return;
    ClearSongFilter(); // the songs just added are seen
    FCurrent = first;
    FBookDirty = true;
    LoadCurrentItem();
    RememberLastDirectory(path);
    SetStatus(Tr("Добавлено песен: %1", "Songs added: %1").arg(int(songs.size()) - first) +
              (imported.Notes.isEmpty() ? QString()
                                        : Tr(" (пропущено: %1)", " (skipped: %1)")
                                              .arg(imported.Notes.size() + imported.MoreNotes)));
}

void TSongbookForm::AddSong() {
    if (!ConfirmLeaveItem())
        return;
    TJson& songs = BookSongs(FBook);
    songs.push_back(NewSong());
    ClearSongFilter();
    FCurrent = int(songs.size()) - 1;
    FBookDirty = true;
    LoadCurrentItem();
    if (auto* title = findChild<QLineEdit*>(QStringLiteral("TitleEdit"))) {
        title->setFocus();
        title->selectAll();
    }
}

void TSongbookForm::CopySong() {
    if (FCurrent < 0 || !ConfirmLeaveItem())
        return;
    TJson& songs = BookSongs(FBook);
    TJson copy = CloneJSON(songs.at(std::size_t(FCurrent)));
    SetMember(copy, "title", ReadStr(copy, "title") + Tr(" (копия)", " (copy)"));
    songs.push_back(std::move(copy));
    ClearSongFilter();
    FCurrent = int(songs.size()) - 1;
    FBookDirty = true;
    LoadCurrentItem();
}

void TSongbookForm::DeleteSong() {
    if (FCurrent < 0 || !ConfirmLeaveItem())
        return;
    if (ShowMessageBox(Tr("Удалить песню из песенника?", "Delete this song from the songbook?"),
                       TMsgKind::Confirmation, mbYes | mbNo) != TMsgResult::Yes)
        return;
    TJson& songs = BookSongs(FBook);
    songs.erase(songs.begin() + FCurrent);
    if (FCurrent > int(songs.size()) - 1)
        FCurrent = int(songs.size()) - 1;
    FBookDirty = true;
    LoadCurrentItem();
}

void TSongbookForm::MoveSong(int step) {
    if (FCurrent < 0)
        return;
    const int target = FCurrent + step;
    if (target < 0 || target >= int(BookSongs(FBook).size()))
        return;
    if (!ConfirmLeaveItem())
        return;
    const TJson& stored = BookSongs(FBook);
    TJson songs = TJson::array();
    for (int i = 0; i < int(stored.size()); ++i) {
        const int from = i == FCurrent ? target : i == target ? FCurrent : i;
        songs.push_back(CloneJSON(stored[std::size_t(from)]));
    }
    FBook["songs"] = std::move(songs);
    FCurrent = target;
    FBookDirty = true;
    LoadCurrentItem();
}

void TSongbookForm::BookListClick() {
    if (FLoading)
        return;
    // The line carries its item: with the filter on, line and position in the book differ.
    const int index = BookListItemAt(BookList->currentRow());
    if (index < -1 || index == FCurrent)
        return;
    if (!ConfirmLeaveItem()) {
        SelectBookListItem(FCurrent);
        return;
    }
    FCurrent = index;
    LoadCurrentItem();
    SelectBookListItem(FCurrent);
}
