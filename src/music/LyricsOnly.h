#pragma once

#include <QString>

// The lyrics-only edition of a song, for the singers of a group: the same lyrics without
// anything that is only for the player. It filters the lyrics before they are laid out, so
// every export and every page plan treats the result as ordinary lyrics.

/// The lyrics without chords: every chord mark removed (a mark inside a word leaves the word
/// whole), lines that hold only chords ("[Am] [Dm] [E]", "| Am | Dm |") and tab staves left
/// out, a label followed only by chords kept as the label alone, and a paragraph left with
/// nothing but labels (an instrumental part) left out. Remarks stay; one in brackets ("[x2]")
/// is escaped so that it prints as written. Paragraphs are separated by exactly one blank line,
/// with none before the first or after the last. Lines end with LF.
QString LyricsOnlyText(const QString& lyrics);
