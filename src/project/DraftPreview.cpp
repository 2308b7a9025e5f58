/*
 * Turns the editor's texts into a chords-over-lyrics preview in two stages. BuildDraftPreview
 * makes plain lines, using SplitDraftLyricLine for the lyrics, and describes them by line number:
 * Spacing and Styles run parallel to Lines, while the credit, composition and scroll members are
 * indexes into it. FillDraftDocument makes one text block per line from this and marks the chorus
 * blocks. DraftChorusRules finds those marks again, so it needs a document already filled, at the
 * same dpi.
 */
#include "project/DraftPreview.h"

#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "music/ChordMarks.h"
#include "music/LyricParagraphs.h"
#include "project/SongbookProject.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Marks the blocks of a chorus, so that its rule can be found in the laid-out document.
constexpr int kChorusBlockProperty = QTextFormat::UserProperty + 1;

} // namespace

// Walks the line once, adding to both rows as it goes. `textColumns` is the screen width of the
// text so far, and the chord row is padded to it before a chord is added: with Am at column 0 and
// G at column 6, the row is Am, four blanks, G.
TDraftLyricLine SplitDraftLyricLine(const QString& typed) {
    TDraftLyricLine result;
    const QString line = ExpandLyricTabs(typed); // chords keep their columns after a tab
    const TLyricChordMarks marks(line);
    const qsizetype n = line.size();
    // Chords stand over screen columns, which combining marks (stress marks over vowels) and
    // invisible characters do not take.
    qsizetype textColumns = 0;
    qsizetype p = 0;
    while (p < n) {
        // Tested before the marks, and both characters are consumed, so an escaped bracket does
        // not open a chord. A backslash before anything else is ordinary text.
        if (line[p] == u'\\' && p + 1 < n && line[p + 1] == u'[') {
            result.Text += u'[';
            ++textColumns;
            p += 2;
            continue;
        }
        if (const qsizetype q = marks.CloseAt[size_t(p)]; q >= 0) {
            const QString chord = MarkShownText(QStringView(line).sliced(p + 1, q - p - 1));
            // Two marks in a row share one column: Am and G at column 0 come out as Am, a blank,
            // G, which pushes G to column 3.
            const qsizetype column = textColumns;
            if (result.Chords.size() < column)
                result.Chords += QString(column - result.Chords.size(), u' ');
            // A chord that would start inside the one before it keeps one blank of distance.
            if (!chord.isEmpty() && result.Chords.size() > column)
                result.Chords += u' ';
            result.Chords += chord;
            p = q + 1;
            continue;
        }
        const qsizetype length = CharLengthAt(line, p);
        result.Text += QStringView(line).sliced(p, length);
        // Characters without a column are kept in the text but not counted, or each later chord
        // would stand too far right.
        textColumns += TakesColumn(line, p, length) ? 1 : 0;
        p += length;
    }
    return result;
}

TDraftPreview BuildDraftPreview(const TDraftPreviewInput& input) {
    TDraftPreview preview;
    QStringList& lines = preview.Lines;
    lines << ExpandTabs(input.Title);
    preview.TitleLength = lines.back().size();

    const QString authors = ExpandTabs(TrimBlank(input.Authors));
    const QString composer = ExpandTabs(TrimBlank(input.Composer));
    const QString capo = CapoLine(input.Capo);
    // The blank line is added only when a credit follows, so this condition must match the tests
    // below; a composer alone does not count with SameAuthor set.
    if (!authors.isEmpty() || (!input.SameAuthor && !composer.isEmpty()) || !capo.isEmpty())
        lines << QString();
    preview.CreditStart = int(lines.size());
    if (input.SameAuthor) {
        if (!authors.isEmpty())
            lines << Tr("Слова и музыка: ", "Lyrics and music: ") + authors;
    } else {
        if (!authors.isEmpty())
            lines << Tr("Слова: ", "Lyrics: ") + authors;
        if (!composer.isEmpty())
            lines << Tr("Музыка: ", "Music: ") + composer;
    }
    if (!capo.isEmpty())
        lines << capo;
    preview.CreditCount = int(lines.size()) - preview.CreditStart;
    lines << QString();

    QStringList lyricLines = SplitLyricLines(input.Lyrics);
    // A lyric line adds at most a chord line and a text line, so the loop can write to index
    // lines.size() before appending. With 3 lines so far and 4 of lyrics that is 11 entries; the
    // surplus is cut at the end.
    preview.Spacing.assign(size_t(lines.size() + 2 * lyricLines.size()), 0);
    std::vector<TLyricParagraphLine> read;
    if (input.StyledSections) {
        for (QString& line : lyricLines)
            line = ExpandLyricTabs(line);
        read = ReadLyricParagraphs(lyricLines);
        // The heading lines get default styles; from here one style is pushed with each lyric or
        // chord line, which keeps the two lists in step.
        preview.Styles.resize(size_t(lines.size()));
    }
    for (qsizetype n = 0; n < lyricLines.size(); ++n) {
        // Noted before anything is appended, so it is the chord line when the caret's line has
        // one.
        if (n == input.CaretLine && !input.HeaderFocus)
            preview.ScrollLine = int(lines.size());
        TDraftLineStyle style;
        if (!read.empty()) {
            const TLyricParagraphLine& r = read[size_t(n)];
            lyricLines[n] = r.Text;
            style = {r.LabelLength, r.Role == TLyricLineRole::Remark, r.Chorus};
        }
        TDraftLyricLine split = SplitDraftLyricLine(lyricLines[n]);
        if (!split.Chords.isEmpty()) {
            preview.Spacing[size_t(lines.size())] = DraftChordLineTwips;
            lines << std::move(split.Chords);
            // The chord line takes only the indent, so that a chorus stays one unbroken run of
            // blocks for its rule.
            if (!read.empty())
                preview.Styles.push_back({0, false, style.Indented});
        } else if (TrimBlank(split.Text).isEmpty()) {
            preview.Spacing[size_t(lines.size())] = DraftBlankLineTwips;
        }
        lines << std::move(split.Text);
        if (!read.empty())
            preview.Styles.push_back(style);
    }

    const QString composition = ExpandTabs(TrimBlank(input.Composition));
    if (!composition.isEmpty()) {
        lines << QString();
        preview.CompositionLine = int(lines.size());
        lines << composition;
        // Overrides the scroll line set for the caret; without a composition the caret's line
        // stands.
        if (input.CompositionFocus)
            preview.ScrollLine = preview.CompositionLine;
    }
    preview.Spacing.resize(size_t(lines.size()), 0);
    if (!read.empty())
        preview.Styles.resize(size_t(lines.size()));
    return preview;
}

QString DraftPreviewFamily() {
    return SongMonoFamily;
}

void FillDraftDocument(QTextDocument& document, const TDraftPreview& preview, double dpi) {
    // A preview is rebuilt whole on every refresh; an undo history would only cost time.
    document.setUndoRedoEnabled(false);
    document.clear();

    QTextCharFormat regular;
    regular.setFontFamilies({DraftPreviewFamily()});
    regular.setFontPointSize(12);
    regular.setFontWeight(QFont::Normal);
    regular.setFontItalic(false);
    QTextCharFormat title = regular;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(18);
    QTextCharFormat credit = regular;
    credit.setFontItalic(true);
    QTextCharFormat composition = regular;
    composition.setFontItalic(true);
    composition.setFontPointSize(10);
    QTextCharFormat label = regular;
    label.setFontWeight(QFont::Bold);
    QTextCharFormat remark = regular;
    remark.setFontItalic(true);

    QTextBlockFormat single;
    single.setTopMargin(0);
    single.setBottomMargin(0);
    single.setAlignment(Qt::AlignLeft);
    single.setLineHeight(100, QTextBlockFormat::SingleHeight);

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype n = 0; n < preview.Lines.size(); ++n) {
        QTextBlockFormat block = single;
        const int twips = size_t(n) < preview.Spacing.size() ? preview.Spacing[size_t(n)] : 0;
        // 1440 twips make an inch, so a chord line of 240 is 16 pixels high at 96 dpi.
        if (twips > 0)
            block.setLineHeight(twips * dpi / 1440.0, QTextBlockFormat::FixedHeight);
        const QTextCharFormat* text = &regular;
        if (n == 0 && preview.TitleLength > 0)
            text = &title;
        else if (n >= preview.CreditStart && n < preview.CreditStart + preview.CreditCount)
            text = &credit;
        else if (n == preview.CompositionLine) {
            text = &composition;
            block.setAlignment(Qt::AlignRight);
        }
        const TDraftLineStyle style =
            size_t(n) < preview.Styles.size() ? preview.Styles[size_t(n)] : TDraftLineStyle();
        if (style.Indented) {
            block.setLeftMargin(SongChorusIndentMM * dpi / 25.4);
            block.setProperty(kChorusBlockProperty, true);
        }
        // A cleared document still holds one empty block. The first line goes into it, as
        // inserting a block would leave an empty one on top and put blocks out of step with line
        // numbers.
        if (n == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(regular);
        } else {
            cursor.insertBlock(block, regular);
        }
        const qsizetype bold = std::min(style.BoldLength, preview.Lines[n].size());
        if (bold > 0)
            cursor.insertText(preview.Lines[n].left(bold), label);
        cursor.insertText(preview.Lines[n].mid(bold), style.Italic ? remark : *text);
    }
    cursor.endEditBlock();
}

std::vector<QLineF> DraftChorusRules(QTextDocument& document, double dpi) {
    std::vector<QLineF> rules;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const double x =
        document.documentMargin() + (SongChorusIndentMM - SongChorusRuleGapMM) * dpi / 25.4;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().boolProperty(kChorusBlockProperty))
            continue;
        const QRectF first = layout->blockBoundingRect(block);
        QRectF last = first;
        // Moves the outer loop's own `block` to the end of the run, so that the run gives one rule
        // and is not visited again. Chorus blocks 4 to 6 and 9 give two rules.
        while (block.next().isValid() &&
               block.next().blockFormat().boolProperty(kChorusBlockProperty)) {
            block = block.next();
            last = layout->blockBoundingRect(block);
        }
        rules.emplace_back(x, first.top(), x, last.bottom());
    }
    return rules;
}

double DraftChorusRuleWidth(double dpi) {
    // The printed width is in points, 72 to the inch: at 96 dpi a width of 0.5 would be 0.67
    // pixels and is raised to 1.
    return std::max(1.0, SongChorusRuleWidth * dpi / 72);
}
