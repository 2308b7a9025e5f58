#pragma once

#include "project/JsonMembers.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <vector>

struct TBookOption;

/// `TBookUndoTarget::Show` with this value: the change leaves the open item where it is.
inline constexpr int kKeepCurrentItem = -2;

/// The open book as the undo commands change it, and what the window does after each change.
struct TBookUndoTarget {
    /// The open book; outlives every command that refers to it.
    TJson* Book = nullptr;
    /// Shows the book after a change: `current` is the item to open (-1 the cover, 0.. a song)
    /// or kKeepCurrentItem.
    std::function<void(int current)> Show;
};

/// One change of the open book on the window's undo stack. Done and undone by moving the parts
/// of the book in and out, so the book after an undo is the book before, member order included.
class TBookCommand : public QUndoCommand {
public:
    /// What the change did, in the language in use ("удаление песни «X»" / "delete song “X”").
    QString Description() const;
    /// True when undoing or redoing opens another item, so unsaved edits must be settled first.
    virtual bool OpensItem() const { return true; }

protected:
    /// `russian` and `english` describe the change; `%1` in them stands for `title`.
    TBookCommand(TBookUndoTarget target, const char* russian, const char* english,
                 const QString& title = QString());
    TJson& Book() { return *FTarget.Book; }
    TJson& Songs();
    void Show(int current) const;

private:
    TBookUndoTarget FTarget;
    QString FRussian;
    QString FEnglish;
};

/// Songs put into the book at one place: add, duplicate, import.
class TInsertSongsCommand : public TBookCommand {
public:
    /// `songs` go in at `first`; undoing opens `currentBefore` again.
    TInsertSongsCommand(TBookUndoTarget target, int first, std::vector<TJson> songs,
                        int currentBefore, const char* russian, const char* english,
                        const QString& title = QString());
    /// The book takes this instrument with the songs (files written for the ukulele, imported
    /// into a book of the default guitar), and gives it back when they are taken out.
    void SetInstrument(const QString& id) { FInstrument = id; }
    void redo() override;
    void undo() override;

private:
    int FFirst;
    int FCurrentBefore;
    std::vector<TJson> FSongs; ///< empty while they are in the book
    int FCount;
    QString FInstrument;
    QString FInstrumentBefore;
};

/// One song taken out of the book.
class TRemoveSongCommand : public TBookCommand {
public:
    /// Removes the song at `index`; redoing opens the song that takes its place.
    TRemoveSongCommand(TBookUndoTarget target, int index);
    void redo() override;
    void undo() override;

private:
    int FIndex;
    TJson FSong; ///< null while it is in the book
};

/// One song moved to another place.
class TMoveSongCommand : public TBookCommand {
public:
    /// Moves the song at `from` so that it stands at `to`.
    TMoveSongCommand(TBookUndoTarget target, int from, int to);
    void redo() override;
    void undo() override;

private:
    void Move(int from, int to);
    int FFrom;
    int FTo;
};

/// An item of the book (-1 the cover, 0.. a song) replaced by another version of it. The
/// version not in the book is kept; a cover picture the two share is kept only in the book.
class TReplaceItemCommand : public TBookCommand {
public:
    /// `other` is the version that is NOT in the book now: the new one to be put in by the
    /// first redo, or, with `applied`, the old one already replaced (the first redo does
    /// nothing). `showItem` is the item to open afterwards (or kKeepCurrentItem).
    TReplaceItemCommand(TBookUndoTarget target, int item, TJson other, bool applied, int showItem,
                        const char* russian, const char* english, const QString& title = QString());
    void redo() override;
    void undo() override;
    bool OpensItem() const override { return FShowItem != kKeepCurrentItem; }

protected:
    /// The kept cover's picture is an empty stand-in: the book's own picture belongs to both.
    void KeepPictureInBook() { FSharedPicture = FOther.contains("imageData"); }

private:
    void Swap();
    int FItem;
    int FShowItem;
    bool FSkipRedo;
    bool FSharedPicture = false;
    TJson FOther;
};

/// A book option switched on or off: one command type for every option of the table.
class TBookOptionCommand : public TReplaceItemCommand {
public:
    /// Sets `option` to `on` in the book's cover; `caption` names it for the status line.
    TBookOptionCommand(TBookUndoTarget target, const TBookOption& option, bool on,
                       const QString& caption);
};

/// A copy of `cover` with the picture's text left empty: the copy an option change keeps,
/// without duplicating a picture that may be megabytes long.
TJson CoverWithoutPicture(const TJson& cover);
