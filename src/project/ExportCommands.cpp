/*
 * Works out the names, extensions and dialog filters proposed when a song or book is exported or
 * saved, and the copy of the book that is exported. Proposed names made from a title go through
 * DefaultExportName, whose steps run in a fixed order. ExportFormatForName and
 * ExportFormatOfFilter search the results of ExportFormatExtension and ExportFormatFilter
 * backwards, so a new format needs a case in both and a place in the list that
 * ExportFormatOfFilter goes through.
 */
#include "project/ExportCommands.h"

#include "language/AppLanguage.h"
#include "music/LyricText.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

namespace {

/// Longest proposed name in UTF-8 bytes. A file name may have 255 bytes, and every file is
/// first written under its name + "." + a 38-character GUID + ".tmp"; with the extension that
/// leaves a little over 200.
constexpr qsizetype kMaxNameBytes = 200;

bool IsForbiddenInFileName(QChar c) {
    return c.unicode() < 32 || QStringView(u"\"*/:<>?\\|").contains(c);
}

// Windows drops such endings from a file name, so the file would be stored under another name.
void DropTrailingSpacesAndDots(QString& name) {
    while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('.')))
        name.chop(1);
}

/// Cuts whole characters (never half of a surrogate pair) until the UTF-8 form fits in
/// `maxBytes`.
void LimitUtf8Length(QString& name, qsizetype maxBytes = kMaxNameBytes) {
    // Measured in bytes, not characters: a Cyrillic letter takes two, so 200 bytes hold 100 of
    // them.
    while (name.toUtf8().size() > maxBytes) {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    }
}

} // namespace

QString DefaultExportName(const QString& text, const QString& fallback) {
    QString name = TrimBlank(text);
    for (QChar& c : name)
        if (IsForbiddenInFileName(c))
            c = QLatin1Char('_');
    LimitUtf8Length(name);
    // Comes after the cut, which may itself leave a blank or dot at the end. A text of dots alone
    // ends up empty and gives `fallback`.
    DropTrailingSpacesAndDots(name);
    return name.isEmpty() ? fallback : name;
}

QString SongExportFileName(const QString& title, const QString& extension) {
    return DefaultExportName(title, QStringLiteral("Song")) + QLatin1Char('.') + extension;
}

QString BookShownTitle(const QString& coverTitle, const QString& projectFileName) {
    const QString title = TrimBlank(coverTitle);
    if (!title.isEmpty() || projectFileName.isEmpty())
        return title;
    // Only the last suffix goes: my.songs.cbk gives my.songs.
    return QFileInfo(projectFileName).completeBaseName();
}

QString BookExportFileName(const QString& coverTitle, const QString& projectFileName,
                           bool booklet) {
    QString name =
        DefaultExportName(BookShownTitle(coverTitle, projectFileName), QStringLiteral("Songbook"));
    if (booklet) {
        // The suffix shares the length limit, so a long title gives way to it.
        const QString suffix = Tr(" (брошюра)", " (booklet)");
        // The English suffix takes 10 bytes, leaving 190 for the name, and the Russian one 17,
        // leaving 183.
        LimitUtf8Length(name, kMaxNameBytes - suffix.toUtf8().size());
        DropTrailingSpacesAndDots(name);
        // Possible when the title is mostly dots: 195 of them and a letter pass the first limit,
        // are cut to dots alone here and then dropped.
        if (name.isEmpty())
            name = QStringLiteral("Songbook");
        name += suffix;
    }
    return name + QStringLiteral(".pdf");
}

QString ExportWarningsText(const QStringList& warnings, int shown) {
    QStringList lines = warnings.mid(0, shown);
    if (warnings.size() > lines.size())
        lines << Tr("…и ещё %1", "…and %1 more").arg(warnings.size() - lines.size());
    return lines.join(QLatin1Char('\n'));
}

QString ProjectSaveFileName(const QString& coverTitle, const QString& projectFileName) {
    if (!projectFileName.isEmpty())
        return QFileInfo(projectFileName).fileName();
    return DefaultExportName(coverTitle, QStringLiteral("Songbook")) + QStringLiteral(".cbk");
}

QString ExportFormatExtension(TExportFormat format) {
    switch (format) {
    case TExportFormat::Png:
        return QStringLiteral("png");
    case TExportFormat::ChordPro:
        return QStringLiteral("cho");
    case TExportFormat::Pdf:
        break;
    }
    return QStringLiteral("pdf");
}

QString ExportFormatFilter(TExportFormat format) {
    switch (format) {
    case TExportFormat::Png:
        return QStringLiteral("PNG (*.png)");
    case TExportFormat::ChordPro:
        return QStringLiteral("ChordPro (*.cho)");
    case TExportFormat::Pdf:
        break;
    }
    return QStringLiteral("PDF (*.pdf)");
}

TExportFormat ExportFormatOfFilter(const QString& filter, TExportFormat fallback) {
    for (const TExportFormat format :
         {TExportFormat::Pdf, TExportFormat::Png, TExportFormat::ChordPro})
        if (filter == ExportFormatFilter(format))
            return format;
    return fallback;
}

TExportFormat ExportFormatForName(QString& path, TExportFormat chosen,
                                  const QList<TExportFormat>& offered) {
    // A typed extension of an offered format wins over `chosen`, in capitals or not. Anything else
    // counts as part of the name: with PNG chosen, Song.v2 becomes Song.v2.png.
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const TExportFormat format : offered)
        if (extension == ExportFormatExtension(format))
            return format;
    path += QLatin1Char('.') + ExportFormatExtension(chosen);
    return chosen;
}

TJson BookForExport(const TJson& book, int current, TJson editorItem) {
    const TJson& songs = BookSongs(book); // throws on a book without a song list
    TJson copy = TJson::object();
    for (auto it = book.begin(); it != book.end(); ++it) {
        // A negative `current` means the editor's item is the cover. Only members already in the
        // book are replaced, so without a "cover" the item is not added.
        if (current < 0 && it.key() == "cover") {
            copy[it.key()] = std::move(editorItem);
        } else if (current >= 0 && it.key() == "songs") {
            // Built song by song, so that the stored song being replaced is never copied.
            TJson array = TJson::array();
            array.get_ref<TJson::array_t&>().reserve(songs.size());
            // Each index comes up once, so the item is moved from at most once; an index past the
            // end replaces nothing.
            for (size_t i = 0; i < songs.size(); ++i)
                array.push_back(i == size_t(current) ? std::move(editorItem) : songs[i]);
            copy[it.key()] = std::move(array);
        } else {
            copy[it.key()] = it.value();
        }
    }
    return copy;
}
