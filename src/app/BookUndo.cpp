/*
 * Carries out the undo commands of the open book by editing its JSON in place. Songs and covers
 * are moved between the book and the command that holds the version currently out of it, and Show
 * then tells the window which item to open. Undo and redo must alternate, as QUndoStack runs them,
 * because each relies on the positions and held objects the other left behind.
 */
#include "app/BookUndo.h"

#include "app/BookOptions.h"
#include "chords/Instruments.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

#include <utility>

namespace {

// TReplaceItemCommand::KeepPictureInBook spells out the same key in the header, so the two must
// change together.
constexpr const char* kPicture = "imageData";

/// A song's title as the status line names it.
QString TitleOf(const TJson& song) {
    return ReadStr(song, "title");
}

TJson& ItemOf(TJson& book, int item) {
    return item < 0 ? BookCover(book) : BookSongs(book).at(std::size_t(item));
}

} // namespace

// Both descriptions are completed here, so Description can still follow a language switch made
// later. An English text “delete song “%1”” with a blank title becomes “delete song “Untitled””.
TBookCommand::TBookCommand(TBookUndoTarget target, const char* russian, const char* english,
                           const QString& title)
    : FTarget(std::move(target)), FRussian(QString::fromUtf8(russian)),
      FEnglish(QString::fromUtf8(english)) {
    // A blank title is named as the list shows it, in each language.
    const bool blank = title.trimmed().isEmpty();
    // QString::arg warns when its text has no place marker, hence the check.
    if (FRussian.contains(QStringLiteral("%1")))
        FRussian = FRussian.arg(blank ? QStringLiteral("Без названия") : title);
    if (FEnglish.contains(QStringLiteral("%1")))
        FEnglish = FEnglish.arg(blank ? QStringLiteral("Untitled") : title);
    setText(FEnglish);
}

QString TBookCommand::Description() const {
    return Tr(FRussian, FEnglish);
}

TJson& TBookCommand::Songs() {
    return BookSongs(*FTarget.Book);
}

void TBookCommand::Show(int current) const {
    if (FTarget.Show)
        FTarget.Show(current);
}

// FCount is taken from FSongs, which is declared before it and so already filled; the parameter
// has been moved from by then.
TInsertSongsCommand::TInsertSongsCommand(TBookUndoTarget target, int first,
                                         std::vector<TJson> songs, int currentBefore,
                                         const char* russian, const char* english,
                                         const QString& title)
    : TBookCommand(std::move(target), russian, english, title), FFirst(first),
      FCurrentBefore(currentBefore), FSongs(std::move(songs)), FCount(int(FSongs.size())) {}

// Three songs with FFirst 2 land at 2, 3 and 4. begin() is asked for again on each pass because an
// insertion may invalidate iterators.
void TInsertSongsCommand::redo() {
    TJson& songs = Songs();
    for (std::size_t i = 0; i < FSongs.size(); ++i)
        songs.insert(songs.begin() + FFirst + std::ptrdiff_t(i), std::move(FSongs[i]));
    FSongs.clear();
    // SetInstrument has to be called before the command is pushed, since the push runs this at
    // once; an empty id leaves the book's instrument alone.
    if (!FInstrument.isEmpty()) {
        FInstrumentBefore = CoverInstrument(BookCover(Book()));
        SetCoverInstrument(BookCover(Book()), FInstrument);
    }
    Show(FFirst);
}

void TInsertSongsCommand::undo() {
    TJson& songs = Songs();
    const auto begin = songs.begin() + FFirst;
    FSongs.clear();
    for (auto it = begin; it != begin + FCount; ++it)
        FSongs.push_back(std::move(*it));
    songs.erase(begin, begin + FCount);
    if (!FInstrument.isEmpty())
        SetCoverInstrument(BookCover(Book()), FInstrumentBefore);
    // With no songs left the limit is -1, which opens the cover.
    Show(qMin(FCurrentBefore, int(songs.size()) - 1));
}

// The target is copied, not moved, because the title argument reads target.Book in the same call.
TRemoveSongCommand::TRemoveSongCommand(TBookUndoTarget target, int index)
    : TBookCommand(target, "удаление песни «%1»", "delete song “%1”",
                   TitleOf(BookSongs(*target.Book).at(std::size_t(index)))),
      FIndex(index) {}

// Removing index 4 of five songs leaves four, so qMin(4, 3) opens song 3.
void TRemoveSongCommand::redo() {
    TJson& songs = Songs();
    FSong = std::move(songs[std::size_t(FIndex)]);
    songs.erase(songs.begin() + FIndex);
    // The neighbour takes the removed song's place; the cover when none is left.
    Show(qMin(FIndex, int(songs.size()) - 1));
}

void TRemoveSongCommand::undo() {
    TJson& songs = Songs();
    songs.insert(songs.begin() + FIndex, std::move(FSong));
    FSong = TJson();
    Show(FIndex);
}

TMoveSongCommand::TMoveSongCommand(TBookUndoTarget target, int from, int to)
    : TBookCommand(target, "перемещение песни «%1»", "move song “%1”",
                   TitleOf(BookSongs(*target.Book).at(std::size_t(from)))),
      FFrom(from), FTo(to) {}

// The index `to` counts in the list after the removal. Moving 0 to 2 in A B C D gives B C D, then
// B C A D, and Move(2, 0) restores it.
void TMoveSongCommand::Move(int from, int to) {
    // The songs keep their objects; only their order changes.
    TJson& songs = Songs();
    TJson moved = std::move(songs[std::size_t(from)]);
    songs.erase(songs.begin() + from);
    songs.insert(songs.begin() + to, std::move(moved));
    Show(to);
}

void TMoveSongCommand::redo() {
    Move(FFrom, FTo);
}

void TMoveSongCommand::undo() {
    Move(FTo, FFrom);
}

TReplaceItemCommand::TReplaceItemCommand(TBookUndoTarget target, int item, TJson other,
                                         bool applied, int showItem, const char* russian,
                                         const char* english, const QString& title)
    : TBookCommand(target, russian, english, title), FItem(item), FShowItem(showItem),
      FSkipRedo(applied), FOther(std::move(other)) {
    // The cover's picture is by far its largest part and seldom what changed: when both
    // versions have the same one, only the book keeps it.
    if (item < 0 && FOther.is_object() && FOther.contains(kPicture)) {
        const TJson& inBook = BookCover(*target.Book);
        if (inBook.contains(kPicture) && inBook[kPicture] == FOther[kPicture]) {
            FOther[kPicture] = TJson(std::string());
            FSharedPicture = true;
        }
    }
}

void TReplaceItemCommand::Swap() {
    TJson& item = ItemOf(Book(), FItem);
    std::swap(item, FOther);
    if (FSharedPicture)
        std::swap(item[kPicture], FOther[kPicture]);
    Show(FShowItem);
}

void TReplaceItemCommand::redo() {
    // Pushing runs redo immediately; an already applied change skips just that first call.
    if (std::exchange(FSkipRedo, false))
        return;
    Swap();
}

void TReplaceItemCommand::undo() {
    Swap();
}

TBookOptionCommand::TBookOptionCommand(TBookUndoTarget target, const TBookOption& option, bool on,
                                       const QString& caption)
    : TReplaceItemCommand(
          target, -1,
          [&] {
              TJson cover = CoverWithoutPicture(BookCover(*target.Book));
              option.Write(cover, on);
              return cover;
          }(),
          false, kKeepCurrentItem, "параметр «%1»", "option “%1”", caption) {
    KeepPictureInBook();
}

// Copies member by member, so the picture's text is never duplicated, not even temporarily.
TJson CoverWithoutPicture(const TJson& cover) {
    TJson copy = TJson::object();
    for (auto it = cover.begin(); it != cover.end(); ++it)
        copy[it.key()] = it.key() == kPicture ? TJson(std::string()) : it.value();
    return copy;
}
