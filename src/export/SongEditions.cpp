/*
 * Makes lyrics-only copies of songs and books, and exports one song by its cover's settings. The
 * copies are cloned first and then edited by one shared helper, so the caller's JSON stays
 * unchanged.
 */
#include "export/SongEditions.h"

#include "chords/Instruments.h"
#include "export/SongImageExport.h"
#include "export/SongPdfExport.h"
#include "music/LyricsOnly.h"
#include "project/SongbookProject.h"

namespace {

/// Turns a song (a copy) into its lyrics-only form.
void MakeLyricsOnly(TJson& song) {
    // A non-object entry in a book's songs passes through unchanged.
    if (!song.is_object())
        return;
    SetMember(song, "lyrics", LyricsOnlyText(ReadStr(song, "lyrics")));
    SetMember(song, "diagramPlacement", "hidden");
}

} // namespace

TJson LyricsOnlySong(const TJson& Song) {
    TJson song = CloneJSON(Song);
    MakeLyricsOnly(song);
    return song;
}

QStringList ExportSongAsPrinted(const TJson& Song, const TJson& Cover, const QString& Target,
                                TSongPrintKind Kind, bool LyricsOnly) {
    // Either source turns the edition on: passing false does not override the cover.
    const bool lyricsOnly = LyricsOnly || CoverLyricsOnly(Cover);
    const TJson song = lyricsOnly ? LyricsOnlySong(Song) : Song;
    const bool styled = CoverStyledSections(Cover);
    if (Kind == TSongPrintKind::Png) {
        ExportSongPNG(song, Target, styled, CoverInstrument(Cover));
        return {};
    }
    TPdfPageProfile profile = DefaultPageProfile();
    profile.StyledSections = styled;
    profile.LyricsOnly = lyricsOnly;
    profile.Instrument = CoverInstrument(Cover);
    return ExportSongPDF(song, Target, profile);
}

TJson LyricsOnlyBook(const TJson& Book) {
    TJson book = CloneJSON(Book);
    // Iterating by reference edits the clone in place; by value, the filtered songs would be lost.
    for (TJson& song : BookSongs(book))
        MakeLyricsOnly(song);
    return book;
}
