/*
 * Works out the new key first, since the lyric chords are respelled for it, then stores both in
 * the song.
 */
#include "interchange/SongTranspose.h"

#include "music/Transposition.h"
#include "project/SongbookProject.h"

void TransposeSong(TJson& song, int steps) {
    if (steps % 12 == 0)
        return;
    const int key = TransposeKeyIndex(SongKeyIndex(song), steps);
    const QString lyrics =
        TransposeLyricsInKey(ReadStr(song, "lyrics"), steps, SongUseH(song), key);
    SetMember(song, "lyrics", lyrics);
    SetMember(song, "keyIndex", key);
}
