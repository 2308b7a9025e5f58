#pragma once

#include "project/JsonMembers.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the readers of other song formats hand back, and the rules they share: building a song
// object, guessing a song's notation and key from its chords, reading key names, and reading
// a whole file of any supported kind.

/// The most songs one file may add; a file with more is refused rather than swelling the book.
inline constexpr int kMaxImportedSongs = 10000;

/// The largest file the readers accept. Song files are small; anything far bigger is not one.
inline constexpr qint64 kMaxImportFileBytes = 32 * 1024 * 1024;

/// Throws the message for a song file past kMaxImportFileBytes.
[[noreturn]] void RaiseImportFileTooLarge();

/// The bytes `text` takes in UTF-8, the measure kMaxImportFileBytes counts in.
qint64 Utf8Length(QStringView text);

/// One song as a reader collected it, before it becomes a song object.
struct TImportedSong {
    QString Title;
    QString Authors; ///< lyricist
    QString Composer;
    bool SameAuthor = false;
    QString Date;                ///< compositionDate
    QStringList Lines;           ///< the lyric lines with their chord marks
    std::optional<int> KeyIndex; ///< as the file states it; guessed from the chords when absent
    std::optional<bool> UseH;    ///< as the file states it; guessed from the spelling when absent
    int Capo = 0;                ///< the fret of the capo, 0 without one
    TJson Diagrams = TJson::object();       ///< chosen fingerings, as stored in a song
    TJson CustomDiagrams = TJson::object(); ///< the song's own fingerings, as stored in a song

    /// True when nothing was collected: no title, credits or lyric text.
    bool IsEmpty() const;
};

/// The songs of one file, in file order, and the notes about what was skipped.
struct TSongImport {
    std::vector<TJson> Songs;
    QStringList Notes; ///< "line N: ..." in the interface language, at most kMaxImportNotes
    int MoreNotes = 0; ///< notes left out beyond kMaxImportNotes
    /// The instrument the file's songs were written out for ({x_instrument}); empty when it
    /// names none (the six-string guitar).
    QString Instrument;
};

/// How many notes one file reports; the rest are only counted.
inline constexpr int kMaxImportNotes = 20;

/// Adds a note about line `lineNumber` (from 1), or counts it once the list is full.
void AddImportNote(TSongImport& result, qsizetype lineNumber, const QString& text);

/// A new song object holding what was collected: leading and trailing blank lines dropped,
/// lines joined by CR LF, `fallbackTitle` when the song has no title, the notation and key
/// guessed from the chords when the file did not state them.
TJson SongFromImport(const TImportedSong& imported, const QString& fallbackTitle);

/// Appends the song to the result unless it is empty (files full of empty song separators add
/// nothing). Throws EAppError when the file would add more than kMaxImportedSongs songs.
void AddImportedSong(TSongImport& result, const TImportedSong& imported,
                     const QString& fallbackTitle);

/// True when a chord of the lyrics is spelled with H, which only the H/B system has.
bool GuessUseH(const QString& lyrics);

/// The key the chords of the lyrics suggest (GuessKeyFromChords), or nullopt when the lyrics
/// hold no chord.
std::optional<int> GuessKeyIndex(const QString& lyrics, bool useH);

/// The key index of a key name such as "Am", "F#", "Bb minor", "C major", "Hm" (read in the
/// notation `useH`); nullopt when it is not a key.
std::optional<int> ParseKeyName(const QString& text, bool useH);

/// Reads a song file: ChordPro (.cho .chordpro .chopro .crd .pro), a chord sheet (.txt, and any
/// other extension), or a project (.cbk, whose songs are taken as they are). A text file that
/// turns out to hold ChordPro directives is read as ChordPro. Throws EAppError with a message
/// in the interface language when the file cannot be read, is not text, is too large, or holds
/// too many songs, or when a song file (not a project) holds none.
TSongImport ImportSongFile(const QString& path);

/// One file of a multiple import: its songs, or why it could not be read.
struct TFileImport {
    QString Path;
    TSongImport Import; ///< empty when the file failed
    QString Error;      ///< the message naming the file and the reason; empty when it was read
};

/// Reads every file with ImportSongFile, in order, before the caller adds anything: one file
/// that fails must leave the songbook as it was, and every failure is reported at once.
std::vector<TFileImport> ImportSongFiles(const QStringList& paths);

/// True when any file of a multiple import failed.
bool AnyImportFailed(const std::vector<TFileImport>& files);

/// The file name filters of every importable kind, in the Qt file dialog form.
QStringList ImportFileFilters();
