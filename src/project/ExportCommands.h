#pragma once

#include "project/JsonMembers.h"

#include <QList>
#include <QString>
#include <QStringList>

// The parts of the window's export commands that need no window: the file names they propose
// and the book they export, with the editor's unsaved edits in place of the stored item.

/// A file name (without extension) proposed from a title: trimmed of spaces and control
/// characters, every character a file name may not hold on any common system (control
/// characters and " * / : < > ? \ |) replaced by "_", trailing spaces and full stops removed,
/// and cut short where the name, its extension and the temporary name written first would
/// pass the 255-byte limit of file systems.
/// An empty result gives `fallback`.
QString DefaultExportName(const QString& text, const QString& fallback);

/// The proposed name of a song export: the title's DefaultExportName (fallback "Song"), a full
/// stop and the extension ("png" or "pdf").
QString SongExportFileName(const QString& title, const QString& extension);

/// The name a songbook goes by: its cover title without outer blanks, else the project file's
/// name without folder and extension (empty when there is neither). Proposed file names and the
/// PDF's document title both start from it.
QString BookShownTitle(const QString& coverTitle, const QString& projectFileName);

/// The proposed name of the songbook PDF: the cover title, else the project file's name without
/// folder and extension, else "Songbook", made a file name by DefaultExportName, plus ".pdf".
/// A booklet's name says so (" (booklet)" in the interface language), so that it is not taken
/// for the A5 file when both are printed from the same folder.
QString BookExportFileName(const QString& coverTitle, const QString& projectFileName,
                           bool booklet = false);

/// The text of the one information box after an export that printed characters as "□": the
/// first `shown` warnings, one a line, then "…и ещё N" / "…and N more" for the rest.
QString ExportWarningsText(const QStringList& warnings, int shown = 10);

/// The name a save dialog proposes for the project: the open file's name, else the cover title
/// made a file name by DefaultExportName (fallback "Songbook") with ".cbk".
QString ProjectSaveFileName(const QString& coverTitle, const QString& projectFileName);

/// The file formats the export commands write.
enum class TExportFormat { Pdf, Png, ChordPro };

/// The extension of a format, without the dot: "pdf", "png", "cho".
QString ExportFormatExtension(TExportFormat format);

/// The file dialog filter of a format: "PDF (*.pdf)", "PNG (*.png)", "ChordPro (*.cho)".
QString ExportFormatFilter(TExportFormat format);

/// The format whose filter is `filter`, or `fallback` when none is.
TExportFormat ExportFormatOfFilter(const QString& filter, TExportFormat fallback);

/// What an export writes under a chosen name: the format the name's extension names (in any
/// letter case) when it is one of `offered`; otherwise `chosen`, the dialog's filter, whose
/// extension is then appended to `path`. So a PDF is never written under a ".cho" name.
TExportFormat ExportFormatForName(QString& path, TExportFormat chosen,
                                  const QList<TExportFormat>& offered);

/// A new book for export: a deep copy of `book` in which the item open in the editor is
/// `editorItem` — the cover when `current` is negative, else the song at index `current`. The
/// stored book is not changed. An index past the last song replaces nothing.
TJson BookForExport(const TJson& book, int current, TJson editorItem);
