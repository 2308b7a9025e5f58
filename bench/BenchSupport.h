#pragma once
// Pieces shared by the PDF benchmarks.

#include "project/JsonMembers.h"

#include <QByteArray>

#include <vector>

class TPdfDocument;

/// The bytes a document's file compresses: every font file, then every page's content.
std::vector<QByteArray> PdfStreamBytes(const TPdfDocument& doc);

/// The total size of the streams in bytes.
qint64 TotalBytes(const std::vector<QByteArray>& streams);

/// Deflates each stream alone at the default level, as a floor for the writer's own cost.
/// out is scratch kept warm between calls.
void DeflateEach(const std::vector<QByteArray>& streams, std::vector<unsigned char>& out);

/// A songbook of `count` songs of 24 lines, every other one with two chords out of twelve, in
/// all diagram placements, printed double-sided. The cover is text only, or with pictureCover a
/// 1748 × 2480 photograph-like background that does not compress to nothing.
TJson BenchBookOfSongs(int count, bool pictureCover);

/// The songbook of BenchBookOfSongs with `lines` lines a song and two chords on every line, out
/// of `chordsPerSong` different chords a song (songs from public collections mostly have 3 to 6).
TJson BenchBookOfChordSongs(int count, int lines, int chordsPerSong = 12);

/// The decompressed bytes of every stream of a written PDF file, in the order of the file:
/// what the writer compressed to make it.
std::vector<QByteArray> PdfFileStreams(const QByteArray& file);
