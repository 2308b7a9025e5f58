#pragma once

#include <QtGlobal>

#include <vector>

// A lyrics-only song whose lines are short enough is set in two columns, as singers' books
// are: the columns split between paragraphs, fill each page left then right, and the two on the
// song's last page are balanced. The plan works on heights alone, so that measuring a song and
// printing it place every paragraph alike.

/// The gap between the two columns of a lyrics-only song set in two.
constexpr double SongLyricColumnGapMM = 6;

/// One paragraph of a song to be set in columns, in points.
struct TColumnParagraph {
    /// The height of its rows.
    double Height = 0;
    /// The height of the blank rows before it, printed only when it follows a paragraph in the
    /// same column.
    double GapBefore = 0;
    /// It must begin a page unless it is the first one.
    bool BreaksPage = false;
};

/// Where a column of the plan begins.
struct TLyricColumn {
    /// The index of its first paragraph.
    qsizetype First = 0;
    /// It stands right of the column before it on the same page; else it begins a new page
    /// (the first column begins where the lyrics begin).
    bool Right = false;
};

/// Plans the columns of Paragraphs: FirstPage is the height left for the lyrics on the song's
/// first page, NextPages that of every page after it, Tail the height that must stay free below
/// the longer column of the last page (the date). Each page holds a left and a right column, each
/// as full as whole paragraphs allow; on the last page the split is the one that leaves the
/// longer column shortest, the left one the longer at a tie. Empty when the song needs no two
/// columns (fewer than two paragraphs) or cannot have them (a paragraph taller than a column).
std::vector<TLyricColumn> PlanLyricColumns(const std::vector<TColumnParagraph>& Paragraphs,
                                           double FirstPage, double NextPages, double Tail);
