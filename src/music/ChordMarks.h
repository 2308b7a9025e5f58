#pragma once

#include <QString>
#include <QStringView>

// What the text of a chord mark ("[...]" in lyrics) stands for. Every part of the program that
// shows, collects or draws a song's chords asks here, so that the chord list, the diagram strip,
// the exports and the ChordPro files agree on which marks are chords.

/// The kinds of chord mark.
enum class TMarkKind {
    Chord,      ///< a chord, also an optional one in parentheses "(E7)": it gets a diagram
    Annotation, ///< "[*riff]": text printed above the lyrics without its star, no diagram
    Other,      ///< no chord ("N.C.", "x2", "|", "Chorus", an empty mark): no diagram
};

/// The kind of a mark's text (blanks around it do not count). A chord begins with a note name:
/// A..G, and H in the H/B system (`useH`), and is not a section label ("Chorus", "Bridge 2",
/// "Coda"); an annotation begins with "*".
TMarkKind ChordMarkKind(QStringView mark, bool useH);

/// The chord symbol of a chord mark: its trimmed text, without the parentheses of an optional
/// chord ("(E7)" gives "E7") and the stars after a chord played another way ("D*" gives "D").
QString MarkChordSymbol(QStringView mark);

/// The text printed above the lyrics for a mark: an annotation without its star, any other mark
/// as written.
QString MarkShownText(QStringView mark);

/// The section label of a line that is only a bracketed label, such as "[Chorus]", "[Verse 2]",
/// "[Intro]", "[Припев]", "[Куплет 1]": the text inside the brackets. Empty for any other line,
/// a chord alone on its line ("[Am]") included. Readers put the label in place of the line.
QString LineSectionLabel(QStringView line);

/// The lyrics without their chord marks, still written as lyrics: an escaped bracket "\[" stays
/// escaped. A mark inside a word leaves the word whole ("при[Am]вет" gives "привет").
QString RemoveChordMarks(const QString& Lyrics);

/// The lyrics as they are sung: every chord mark removed, the escape "\[" written as "[".
QString LyricsWithoutChords(const QString& Lyrics);
