#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

/// One indirect object of a written PDF file, found through the cross-reference table.
struct TPdfObject {
    qsizetype Offset = 0;
    QByteArray Dictionary; // the body up to "stream" (or the whole body without a stream)
    QByteArray Stream;     // the raw stream bytes, empty without a stream
};

/// The objects of a file by number, read through its xref table. Adds a test failure when an
/// xref entry does not point at "N 0 obj" or the trailer is malformed.
std::map<int, TPdfObject> ReadPdfObjects(const QByteArray& file);

/// The message of the EAppError that `action` throws, or "<no error>".
QString ErrorOf(const std::function<void()>& action);

/// How many of this process's threads compress PDF streams in the background now.
int PdfCompressThreads();

/// The compress threads still listed once joined threads have had up to two seconds to leave
/// the process's task list: the kernel wakes a joiner before it unlists the finished thread.
int LeftoverPdfCompressThreads();

/// Inflates a zlib stream; empty when it is not valid zlib data.
QByteArray Inflate(const QByteArray& compressed);

/// What qpdf makes of a file: its JSON (version 2) with the outline, the pages and the objects.
QJsonObject QpdfJson(const QString& path);
/// The dictionary of an object ("3 0 R") in qpdf's JSON.
QJsonObject ObjectValue(const QJsonObject& json, const QString& ref);
/// The document information dictionary in qpdf's JSON.
QJsonObject QpdfInfo(const QJsonObject& json);
/// The object of every page ("12 0 R"), in page order.
QStringList QpdfPageRefs(const QJsonObject& json);

/// A link annotation as a reader finds it: the page it lies on and the page it opens (both
/// zero-based), and its rectangle in PDF space.
struct TFoundLink {
    int Page = -1;
    int Target = -1;
    QList<double> Rect;
};
/// Every link annotation of a file read by QpdfJson, page by page in the order of /Annots.
QList<TFoundLink> QpdfLinks(const QJsonObject& json);

class TPdfDocument;

/// One text object of a page as a reader sees it.
struct TDrawnText {
    double X = 0;
    double Top = 0; // the top of the one-size box, y downward as the caller gave it
    double Size = 0;
    QString Font; // the font's name
    QString Text;
};

/// The text objects of a page of a document with the given page height, in drawing order,
/// decoded through the fonts' glyph records.
QList<TDrawnText> DrawnTexts(const TPdfDocument& doc, int page, double pageHeight);

/// The glyph id the installed face for a family gives a character, as four hex digits.
QByteArray GlyphHex(const QString& family, bool bold, bool italic, char16_t ch);

#include <ostream>

/// Readable failure output for byte strings and texts.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
