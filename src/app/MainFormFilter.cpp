// The song filter above the contents list: the list shows the cover and the songs whose title,
// authors or lyrics contain what is typed, each under its number in the book. List commands
// keep working on the songs' real positions: every line carries the index of its item.
#include "app/MainForm.h"

#include "language/AppLanguage.h"
#include "music/LyricText.h"
#include "project/SongSearch.h"
#include "project/SongbookProject.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

/// The item a list line stands for is kept in the line itself.
constexpr int kItemRole = Qt::UserRole;

} // namespace

void TSongbookForm::FillBookList() {
    const bool wasLoading = FLoading;
    FLoading = true;
    BookList->setUpdatesEnabled(false);
    BookList->clear();
    const QSize rowSize(0, Scaled(17));
    auto* cover = new QListWidgetItem(Tr("Обложка", "Cover"), BookList);
    cover->setSizeHint(rowSize);
    cover->setData(kItemRole, -1);
    // The cover line stays first: it is neither dragged nor dropped on.
    cover->setFlags(cover->flags() & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));

    const TJson& songs = BookSongs(FBook);
    std::vector<int> shown;
    if (TrimBlank(SongFilterEdit->text()).isEmpty()) {
        shown.resize(songs.size());
        for (size_t i = 0; i < songs.size(); ++i)
            shown[i] = int(i);
    } else {
        if (!FSearchTextsValid) {
            FSearchTexts.Update(FBook);
            FSearchTextsValid = true;
        }
        shown = MatchingSongs(FSearchTexts.Texts(), SongFilterEdit->text());
    }
    for (const int i : shown) {
        // The current song shows the editor's title as typed; the stored book is unchanged.
        const QString title =
            i == FCurrent ? EditorTitleText() : ReadStr(songs[size_t(i)], "title");
        auto* item = new QListWidgetItem(BookListLine(i, title), BookList);
        item->setSizeHint(rowSize);
        item->setData(kItemRole, i);
    }
    SelectBookListItem(FCurrent);
    BookList->setUpdatesEnabled(true);
    FLoading = wasLoading;
}

int TSongbookForm::BookListItemAt(int row) const {
    const QListWidgetItem* line = row >= 0 ? BookList->item(row) : nullptr;
    return line ? line->data(kItemRole).toInt() : -2;
}

int TSongbookForm::BookListRow(int item) const {
    // Lines are in book order, so the item's line is never past its own position.
    for (int row = qMin(item + 1, BookList->count() - 1); row >= 0; --row) {
        const int shown = BookListItemAt(row);
        if (shown == item)
            return row;
        if (shown < item)
            break;
    }
    return -1;
}

void TSongbookForm::SelectBookListItem(int item) {
    const bool wasLoading = FLoading;
    FLoading = true;
    const int row = BookListRow(item);
    BookList->setCurrentRow(row);
    if (row >= 0)
        BookList->scrollToItem(BookList->item(row));
    FLoading = wasLoading;
}

void TSongbookForm::SongFilterChange() {
    if (!FCreated)
        return;
    FillBookList();
}

void TSongbookForm::ClearSongFilter() {
    const QSignalBlocker blocker(SongFilterEdit);
    SongFilterEdit->clear();
}

bool TSongbookForm::SongFilterKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_F && mods == Qt::ControlModifier) {
        SongFilterEdit->setFocus(Qt::ShortcutFocusReason);
        SongFilterEdit->selectAll();
        return true;
    }
    // The window's focus child, not hasFocus(): the key is meant for the field even while
    // another window is being activated.
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier &&
        focusWidget() == SongFilterEdit && !SongFilterEdit->text().isEmpty()) {
        SongFilterEdit->clear();
        return true;
    }
    return false;
}
