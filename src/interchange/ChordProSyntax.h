#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The text rules of ChordPro lines that reading and writing share: directives in braces with
// their selectors, attributes and quotes, the backslash escapes and continued lines, markup,
// and the remark a comment becomes.

/// One directive as written, {name-selector!: value}.
struct TChordProDirective {
    QString Name;         ///< lower case, without its selector
    QString Selector;     ///< "ukulele" in {capo-ukulele: 2}; empty without one
    bool Negated = false; ///< {c-guitar!: …}: applies to every instrument but the selector's
    QString Value;        ///< as written, trimmed, without the quotes around a whole value
};

/// Reads the brace group that starts at `from` (line[from] is "{"). It ends at the first "}"
/// that is not escaped, or at the line end when the brace is never closed; `end` is set past
/// it. False when the group holds no directive name: empty, or made of other characters than
/// letters, digits, "_", "-" and "!" (a "{Припев}" cue is text, not a directive).
bool ReadChordProDirective(const QString& line, qsizetype from, TChordProDirective& d,
                           qsizetype& end);

/// True when a directive's selector names the book's instrument (or, negated, does not); a
/// directive without a selector always applies. The book's instrument is the guitar.
bool SelectsBookInstrument(const TChordProDirective& d);

/// The lines of a file with each line that ends in a backslash joined to the next one, whose
/// leading blanks are dropped. `firstLines` gets the number (from 1) of the file line each
/// joined line starts on.
QStringList JoinContinuedLines(const QStringList& lines, std::vector<qsizetype>& firstLines);

/// A lyric line in this program's form: the ChordPro escapes "\{", "\}", "\]", "\\" and
/// "\uXXXX" become their characters, "\[" stays the escaped bracket of the lyrics, and the
/// markup tags (<b>, <i>, <span …>, …) are removed, their text kept.
QString LyricFromChordPro(const QString& text);

/// The text of a directive that names something (a title, an artist) with escapes resolved,
/// "\[" too, and markup removed.
QString ChordProPlainText(const QString& text);

/// A value as a directive writes it so that ReadChordProDirective and ChordProPlainText (or,
/// when `lyric`, LyricFromChordPro) give it back: backslashes doubled ("\[" of a lyric kept),
/// "}" escaped, a quote at either end written as a \u escape.
QString ChordProValueText(const QString& text, bool lyric);

/// The lyric line a {comment} becomes: the text as a remark in parentheses, unless it is
/// wrapped in parentheses already; text wrapped in brackets is kept as written, its opening
/// bracket escaped so it prints and is no chord.
QString CommentRemark(const QString& text);

/// The label of a section directive's value: label="…" (or label='…') of the attribute form,
/// the plain text of the older form, empty when the value holds attributes but no label.
QString ChordProSectionLabel(const QString& value);

/// A lyric line of this program written as a ChordPro line that reads back the same: literal
/// backslashes doubled, a leading "{" escaped and a leading "#" written "\#".
QString ChordProLyricLine(const QString& line);
