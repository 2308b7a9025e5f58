/*
 * Carries a song or a cover between its stored JSON object and the widgets of its panel. Loading
 * fills the widgets and returns a struct with the values that the widgets do not hold; building
 * reads widgets and struct into a new object, so the struct has to be kept beside the panel in
 * between. Choices are matched by list index through small name tables or by the entry's text as a
 * number. The other functions work mostly on the lyrics field: reading it in stored form,
 * converting its chords, inserting one and collecting the preview's input.
 */
#include "app/EditorBinding.h"

#include "app/CoverEditorPanel.h"
#include "app/SongEditorPanel.h"
#include "chords/Instruments.h"
#include "export/SongText.h"
#include "music/MusicTheory.h"
#include "project/SongbookProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

namespace {

// A name's position in these tables is the index of its combo entry, for loading and for storing,
// so the order has to match the order of the entries in the panel.
const char* const kPlacements[] = {"left", "right", "bottom", "hidden"};
const char* const kCoverModes[] = {"text", "image", "illustration", "background"};

/// Selects the entry whose text is `value` in decimal, else the entry `fallbackText`.
void SelectNumberEntry(QComboBox& combo, int value, const QString& fallbackText) {
    // A value without an entry falls back to the given text: 25 is not among the cover widths 20,
    // 30 .. 100, so 70 gets selected. If the fallback is missing too, the index stays -1 and
    // nothing is selected.
    int index = combo.findText(QString::number(value), Qt::MatchExactly);
    if (index < 0)
        index = combo.findText(fallbackText, Qt::MatchExactly);
    combo.setCurrentIndex(index);
}

/// The selected entry as an integer, `fallback` when it is not a number.
int SelectedNumber(const QComboBox& combo, int fallback) {
    bool ok = false;
    // The text of a combo without a selection is empty and does not parse, so that case ends in
    // the fallback as well.
    const int value = combo.currentText().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The key is passed as a list index rather than a name, so it carries over when the names are
// refilled in the other notation.
void FillKeyCombo(QComboBox& combo, bool useH, int index) {
    QStringList keys;
    FillKeyNames(keys, useH);
    ReplaceComboItems(combo, keys, index);
}

} // namespace

QString LyricsText(const QPlainTextEdit& lyrics) {
    // The raw text keeps every character as typed (the plain-text form would turn no-break
    // spaces into spaces); blocks and soft line breaks become the stored CR LF.
    QString text = lyrics.document()->toRawText();
    QString stored;
    // Each line break grows from one character to two. The extra sixteenth covers that without a
    // new allocation while there is at most one break per 16 characters: 1600 characters reserve
    // 1700.
    stored.reserve(text.size() + text.size() / 16);
    for (const QChar ch : std::as_const(text)) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            stored += QStringLiteral("\r\n");
        else
            stored += ch;
    }
    return stored;
}

int SelectedDiagramWidthOf(const TSongEditorPanel& editor) {
    // An entry of 40 gives 30, one of 5 gives 14, and a text that is no number gives 20.
    return std::clamp(SelectedNumber(*editor.DiagramSizeCombo, 20), 14, 30);
}

TSongWorkingCopies LoadSongIntoEditor(TSongEditorPanel& editor, const TJson& song) {
    TSongWorkingCopies copies;
    editor.TitleEdit->setText(ReadStr(song, "title"));
    editor.AuthorsEdit->setText(ReadStr(song, "authors"));
    editor.ComposerEdit->setText(ReadStr(song, "composer"));
    editor.CompositionEdit->setText(ReadStr(song, "compositionDate"));
    const bool sameAuthor = SongSameAuthor(song);
    editor.SameAuthorCheck->setChecked(sameAuthor);
    // Set directly as well, since setChecked sends no toggled signal when the box already has that
    // state.
    editor.ComposerEdit->setEnabled(!sameAuthor);
    editor.ComposerLabel->setEnabled(!sameAuthor);
    editor.Lyrics->setPlainText(ReadStr(song, "lyrics"));
    // The diagrams are cloned so that editing them leaves the stored song alone until an object
    // built by SongFromEditor replaces it.
    copies.DiagramChoices = CloneJSON(SongDiagrams(song));
    copies.CustomDiagrams = CloneJSON(SongCustomDiagrams(song));
    editor.ShowBassCheck->setChecked(SongShowBassNote(song));
    SelectNumberEntry(*editor.DiagramSizeCombo, SongDiagramWidthMM(song), QStringLiteral("20"));
    const QString placement = SongDiagramPlacement(song);
    const auto* placementIt =
        std::find_if(std::begin(kPlacements), std::end(kPlacements),
                     [&](const char* name) { return placement == QLatin1String(name); });
    // The distance from the start of the table is the entry's index: "bottom" is found at 2.
    editor.DiagramPlacementCombo->setCurrentIndex(int(placementIt - std::begin(kPlacements)));
    copies.UseH = SongUseH(song);
    // Entry 0 stands for H/B, which SwitchEditorNotation relies on too.
    editor.NotationCombo->setCurrentIndex(copies.UseH ? 0 : 1);
    FillKeyCombo(*editor.KeyCombo, copies.UseH, SongKeyIndex(song));
    editor.CapoCombo->setCurrentIndex(SongCapo(song));
    return copies;
}

TJson SongFromEditor(const TSongEditorPanel& editor, const TSongWorkingCopies& copies) {
    TJson song = TJson::object();
    SetMember(song, "title", editor.TitleEdit->text());
    SetMember(song, "authors", editor.AuthorsEdit->text());
    SetMember(song, "composer", editor.ComposerEdit->text());
    SetMember(song, "compositionDate", editor.CompositionEdit->text());
    SetMember(song, "sameAuthor", TJson(editor.SameAuthorCheck->isChecked()));
    SetMember(song, "lyrics", LyricsText(*editor.Lyrics));
    SetMember(song, "keyIndex", TJson(editor.KeyCombo->currentIndex()));
    // Only a song with a capo has the member, so songs without one stay as they were stored.
    SetSongCapo(song, editor.CapoCombo->currentIndex());
    // The notation comes from the working copies, not from the combo: it has to name the one the
    // lyrics are written in, and the combo runs ahead of it until SwitchEditorNotation has
    // converted them.
    SetMember(song, "notation", copies.UseH ? "H/B" : "B/Bb");
    SetMember(song, "diagrams", CloneJSON(copies.DiagramChoices));
    SetMember(song, "customDiagrams", CloneJSON(copies.CustomDiagrams));
    SetMember(song, "showBassNote", TJson(editor.ShowBassCheck->isChecked()));
    SetMember(song, "diagramWidthMM", TJson(SelectedDiagramWidthOf(editor)));
    const int placement = editor.DiagramPlacementCombo->currentIndex();
    // Entry 3 and no selection (-1) are both stored as "hidden"; the range test also keeps -1 from
    // indexing the table.
    SetMember(song, "diagramPlacement",
              placement >= 0 && placement <= 2 ? kPlacements[placement] : kPlacements[3]);
    return song;
}

TCoverWorkingCopies LoadCoverIntoEditor(TCoverEditorPanel& editor, const TJson& cover) {
    TCoverWorkingCopies copies;
    editor.CoverTitle->setText(ReadStr(cover, "title"));
    editor.CoverSubtitle->setText(ReadStr(cover, "subtitle"));
    editor.CoverCompiler->setText(ReadStr(cover, "compiler"));
    editor.CoverPlaceYear->setText(ReadStr(cover, "placeYear"));
    // Font names are matched without regard to letter case (MatchFixedString).
    int font = editor.CoverFont->findText(CoverFont(cover), Qt::MatchFixedString);
    // A font that is not in the list is shown as the sans face, and CoverFromEditor then stores
    // that face in place of the old name.
    if (font < 0)
        font = editor.CoverFont->findText(SongSansFamily, Qt::MatchFixedString);
    editor.CoverFont->setCurrentIndex(font);
    SelectNumberEntry(*editor.CoverSize, CoverTitleSize(cover), QStringLiteral("36"));
    editor.CoverAlignment->setCurrentIndex(CoverAlignment(cover));
    // These options have no control in this panel. They are carried along so that CoverFromEditor
    // can write them back and not lose them.
    copies.DuplexPrint = CoverDuplexPrint(cover);
    copies.BookletPrint = CoverBookletPrint(cover);
    copies.CompactLayout = CoverCompactLayout(cover);
    copies.AlphabeticalIndex = CoverAlphabeticalIndex(cover);
    copies.SpreadLayout = CoverSpreadLayout(cover);
    copies.StyledSections = CoverStyledSections(cover);
    copies.LyricsOnly = CoverLyricsOnly(cover);
    copies.Instrument = CoverInstrument(cover);
    const QString mode = CoverImageMode(cover);
    const auto* modeIt =
        std::find_if(std::begin(kCoverModes), std::end(kCoverModes),
                     [&](const char* name) { return mode == QLatin1String(name); });
    // A mode outside the table selects entry 0, text only; "illustration" is found at 2.
    editor.CoverModeCombo->setCurrentIndex(
        modeIt == std::end(kCoverModes) ? 0 : int(modeIt - std::begin(kCoverModes)));
    editor.CoverFitCombo->setCurrentIndex(CoverImageFit(cover) == QLatin1String("fill") ? 1 : 0);
    SelectNumberEntry(*editor.CoverWidthCombo, CoverImageWidthPercent(cover), QStringLiteral("70"));
    // The image data travels as the stored string beside the panel, whose widgets hold only the
    // choices about it.
    copies.ImageData = ReadStr(cover, "imageData");
    copies.ImageName = ReadStr(cover, "imageName");
    return copies;
}

TJson CoverFromEditor(const TCoverEditorPanel& editor, const TCoverWorkingCopies& copies) {
    TJson cover = TJson::object();
    SetMember(cover, "title", editor.CoverTitle->text());
    SetMember(cover, "subtitle", editor.CoverSubtitle->text());
    SetMember(cover, "compiler", editor.CoverCompiler->text());
    SetMember(cover, "placeYear", editor.CoverPlaceYear->text());
    // Without a selected entry an empty name is stored.
    SetMember(cover, "font",
              editor.CoverFont->currentIndex() >= 0 ? editor.CoverFont->currentText() : QString());
    SetMember(cover, "titleSize", TJson(SelectedNumber(*editor.CoverSize, 36)));
    SetMember(cover, "alignment", TJson(editor.CoverAlignment->currentIndex()));
    SetMember(cover, "duplexPrint", TJson(copies.DuplexPrint));
    SetCoverBookletPrint(cover, copies.BookletPrint);
    SetCoverCompactLayout(cover, copies.CompactLayout);
    SetCoverAlphabeticalIndex(cover, copies.AlphabeticalIndex);
    SetCoverSpreadLayout(cover, copies.SpreadLayout);
    SetCoverStyledSections(cover, copies.StyledSections);
    SetCoverLyricsOnly(cover, copies.LyricsOnly);
    SetCoverInstrument(cover, copies.Instrument);
    const int mode = editor.CoverModeCombo->currentIndex();
    SetMember(cover, "imageMode", mode >= 1 && mode <= 3 ? kCoverModes[mode] : kCoverModes[0]);
    SetMember(cover, "imageFit", editor.CoverFitCombo->currentIndex() == 1 ? "fill" : "fit");
    // No usable number gives 70, and the result is held within 20..100 whatever the entry says.
    SetMember(cover, "imageWidthPercent",
              TJson(std::clamp(SelectedNumber(*editor.CoverWidthCombo, 70), 20, 100)));
    SetMember(cover, "imageData", copies.ImageData);
    SetMember(cover, "imageName", copies.ImageName);
    return cover;
}

bool SwitchEditorNotation(TSongEditorPanel& editor, bool& useH) {
    const bool newUseH = editor.NotationCombo->currentIndex() == 0;
    // useH tells which notation the text is in now, so selecting the matching entry must not
    // convert the chords a second time.
    if (newUseH == useH)
        return false;
    const int key = editor.KeyCombo->currentIndex();
    QTextCursor cursor = editor.Lyrics->textCursor();
    // Of a selection only the start survives; the selection itself is dropped when the caret is
    // set again below.
    const int caret = cursor.selectionStart();
    const QString converted = ConvertLyricsNotation(LyricsText(*editor.Lyrics), useH, newUseH);
    // Replacing the text as one edit keeps the switch undoable in the lyrics field.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // insertText takes each CR LF as a single new block, so the stored line ends do not double the
    // lines.
    cursor.insertText(converted);
    cursor.endEditBlock();
    // The converted text can be shorter, as when Bb becomes B, so the old offset may lie past its
    // end. characterCount includes the final block separator: 10 characters count as 11, and 10 is
    // the last valid position.
    cursor.setPosition(std::min(caret, editor.Lyrics->document()->characterCount() - 1));
    editor.Lyrics->setTextCursor(cursor);
    // Changed only now, because the conversion needed the old notation and the key list below
    // needs the new one.
    useH = newUseH;
    FillKeyCombo(*editor.KeyCombo, useH, key);
    return true;
}

void InsertChordMark(QPlainTextEdit& lyrics, int position, const QString& chordName) {
    lyrics.setFocus();
    QTextCursor cursor = lyrics.textCursor();
    // Moving the cursor clears any selection, which insertPlainText would otherwise replace with
    // the mark. The position has to lie within the document, as Qt ignores one outside it.
    cursor.setPosition(position);
    lyrics.setTextCursor(cursor);
    lyrics.insertPlainText(QStringLiteral("[") + TrimBlank(chordName) + QStringLiteral("]"));
}

TDraftPreviewInput DraftInputFromEditor(const TSongEditorPanel& editor) {
    TDraftPreviewInput input;
    input.Title = editor.TitleEdit->text();
    input.Authors = editor.AuthorsEdit->text();
    input.Composer = editor.ComposerEdit->text();
    input.Composition = editor.CompositionEdit->text();
    input.SameAuthor = editor.SameAuthorCheck->isChecked();
    // No selection (-1) counts as no capo.
    input.Capo = std::max(0, editor.CapoCombo->currentIndex());
    input.Lyrics = LyricsText(*editor.Lyrics);
    const QTextCursor cursor = editor.Lyrics->textCursor();
    // Blocks count from 0, so a caret in the third one gives 2; with a selection, the block where
    // it starts counts.
    input.CaretLine = editor.Lyrics->document()->findBlock(cursor.selectionStart()).blockNumber();
    input.CompositionFocus = editor.CompositionEdit->hasFocus();
    // The preview follows the caret only while the lyrics are being edited (also while a
    // dialog of theirs is open); otherwise, as when a song is opened from the list, it shows
    // the song from its title.
    const bool lyricsFocus =
        editor.Lyrics->hasFocus() || editor.Lyrics->window()->focusWidget() == editor.Lyrics;
    // True for focus in the title or authors and also when no field of the song has it.
    input.HeaderFocus = !lyricsFocus && !input.CompositionFocus;
    return input;
}
