#pragma once

#include <QString>

// The sections of a ChordPro song ({start_of_X} … {end_of_X}) and the lines they give: the
// headings the import writes, grids, notations, and labels written in brackets.

/// A text the import writes into a song, in both languages: the song's own one is chosen
/// when the song is complete.
struct TLabelText {
    QString Russian;
    QString English;
};

/// The kind of section a directive starts (`start`) or ends: "chorus" for {soc} and
/// {end_of_chorus}, "intro" for {start_of_intro}; empty for any other directive.
QString ChordProSectionKind(const QString& name, bool start);

/// The heading of a section without a label: Chorus, Bridge, Intro, Outro, Solo, Interlude,
/// Intermezzo by name (Припев, Бридж, … in Russian), any other kind as the file names it, with
/// a capital and blanks for underscores.
TLabelText ChordProSectionHeading(const QString& kind);

/// Notations printed by other programs' engines (ABC, LilyPond, SVG, MusicXML); a songbook of
/// lyrics leaves them out.
bool IsNotationSection(const QString& kind);

/// True when a grid's value is its shape in the old form ("1+4x2+4", "4x4"), not a label.
bool IsGridShape(const QString& value);

/// A line of a chord grid with its chords made chord marks, so that they join the song's chord
/// list and get diagrams; bars, dots and repeat signs stay as written ("C~G" gives "[C]~[G]").
QString ChordProGridLine(const QString& line);

/// The line with every "[" escaped: in a tab or a text block a bracket is drawing, not a chord.
QString EscapeChordBrackets(const QString& line);

/// True when the text holds a Cyrillic letter.
bool HasCyrillicLetter(const QString& text);
