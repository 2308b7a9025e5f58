#pragma once

#include <QString>
#include <QStringList>

// Small text rules shared by the song exports: what counts as blank, trimming, lyric lines and
// characters that must stay in one piece.

/// A space or a control character (code units up to U+0020).
bool IsBlankChar(QChar ch);

/// The text without spaces and control characters at both ends.
QString TrimBlank(const QString& s);

/// The lines of a text split at CR LF, CR or LF. A text ending in a break gets an empty last
/// line, which is blank like any other trailing blank line.
QStringList SplitLyricLines(const QString& text);

/// The length in UTF-16 units of the character at p: 2 for a surrogate pair, which must never
/// be split over two cells or rows, else 1.
qsizetype CharLengthAt(const QString& s, qsizetype p);
