#pragma once

#include <QLineF>
#include <QString>
#include <QStringList>

#include <vector>

class QTextDocument;

// The draft preview of a song: a monospaced chords-over-lyrics rendering without pagination,
// built from the editor's texts. Building the lines is a pure function; filling a text
// document from them needs no widgets either, so both are tested without a window.

/// What the preview is built from: the editor's texts as typed, and where the user is.
struct TDraftPreviewInput {
    QString Title;
    QString Authors;
    QString Composer;
    QString Composition;
    /// The lyrics with chord marks, lines separated by CR LF, CR or LF.
    QString Lyrics;
    bool SameAuthor = false;
    /// The fret of the capo, 0 without one; shown as a line under the credits.
    int Capo = 0;
    /// The lyrics line holding the caret (0-based).
    int CaretLine = 0;
    /// The keyboard focus is in one of the heading controls: the preview stays at its top.
    bool HeaderFocus = false;
    /// The keyboard focus is in the composition field: the preview shows the composition line.
    bool CompositionFocus = false;
    /// The songbook sets sections off (its cover's "styledSections"), so the preview does too.
    bool StyledSections = false;
};

/// Line height of a chord line in twips: exactly 12 pt, so chords sit close over their lyrics.
constexpr int DraftChordLineTwips = 240;
/// Line height of an empty or blank lyric line without chords in twips: exactly 10 pt.
constexpr int DraftBlankLineTwips = 200;

/// How a preview line of lyrics is set when sections are set off.
struct TDraftLineStyle {
    /// The characters at the line's start that are a section label, set bold.
    qsizetype BoldLength = 0;
    /// A remark, set in italic.
    bool Italic = false;
    /// A line of a chorus (its chord line too), set in from the left.
    bool Indented = false;
};

/// The preview's lines and what sets each apart.
struct TDraftPreview {
    QStringList Lines;
    /// Per line: an exact line height in twips, or 0 for single spacing.
    std::vector<int> Spacing;
    /// Length of the title line (bold, 18 pt); the title as typed, so 0 for an empty one.
    qsizetype TitleLength = 0;
    /// The credit lines (italic), the capo line among them: first line number and count.
    int CreditStart = 0;
    int CreditCount = 0;
    /// The composition line (10 pt, italic, right-aligned), or -1 without one.
    int CompositionLine = -1;
    /// The line that should stand at the top of the view.
    int ScrollLine = 0;
    /// Per line with StyledSections, how it is set; empty without.
    std::vector<TDraftLineStyle> Styles;
};

/// One lyric line split into the chord line over it and the lyric text under it. Each chord
/// starts in the column of the character it precedes, or one blank after the chord before it
/// when that one reaches that column already; "\[" shows as "[".
struct TDraftLyricLine {
    QString Chords;
    QString Text;
};

/// Splits one lyric line (without line breaks) into its chord line and its text.
TDraftLyricLine SplitDraftLyricLine(const QString& line);

/// Builds the preview's lines from the editor's texts. The credit prefixes are in the current
/// interface language.
TDraftPreview BuildDraftPreview(const TDraftPreviewInput& input);

/// The font family of the preview, monospaced so that chords stand over their characters.
QString DraftPreviewFamily();

/// Replaces the document's content by the preview: 12 pt regular text, the title bold 18 pt,
/// the credits italic, the composition line 10 pt italic right-aligned, and the exact line
/// heights of chord and blank lines converted from twips to pixels at `dpi`; with Styles, labels
/// bold, remarks italic and choruses set in by the printed indent.
void FillDraftDocument(QTextDocument& document, const TDraftPreview& preview, double dpi);

/// The vertical rules at the left of the choruses FillDraftDocument set in, in document
/// coordinates at `dpi`: one per run of chorus blocks, from the top of its first to the bottom
/// of its last, as far left of the chorus text as the print sets it.
std::vector<QLineF> DraftChorusRules(QTextDocument& document, double dpi);

/// The thickness of a chorus rule in pixels at `dpi`, the printed thickness but at least one.
double DraftChorusRuleWidth(double dpi);
