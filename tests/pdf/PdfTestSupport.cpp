/*
 * Reads PDF output back so that tests can check it three ways: the raw bytes through the xref
 * table, qpdf's JSON view, and the page content of a document still in memory. The qpdf helpers
 * work on the object that QpdfJson returned, so one run of the tool serves them all. A malformed
 * file is reported as a test failure rather than thrown, and the caller goes on with what was
 * read. The thread count comes from /proc, which ties it to Linux.
 */
#include "PdfTestSupport.h"

#include "pdf/PdfDocument.h"
#include "pdf/PdfStreamPool.h"
#include "platform/AppError.h"
#include "platform/FontService.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <zlib.h>

std::map<int, TPdfObject> ReadPdfObjects(const QByteArray& file) {
    std::map<int, TPdfObject> objects;
    // The last occurrence counts, because the same bytes may turn up earlier in the file. The
    // keyword and its newline are 10 bytes, skipped below to reach the offset.
    const qsizetype startxref = file.lastIndexOf("startxref\n");
    if (startxref < 0) {
        ADD_FAILURE() << "no startxref";
        return objects;
    }
    const qsizetype xref = file.mid(startxref + 10).split('\n').value(0).toLongLong();
    if (file.mid(xref, 7) != "xref\n0 ") {
        ADD_FAILURE() << "startxref does not point at the xref table";
        return objects;
    }
    const qsizetype countEnd = file.indexOf('\n', xref + 7);
    const int count = file.mid(xref + 7, countEnd - xref - 7).toInt();
    const qsizetype entries = countEnd + 1;
    // Entries are exactly 20 bytes, entry 0 being the head of the free list, so object n sits at
    // entries + 20 * n: with entries at 1000, object 3 is read from 1060.
    EXPECT_EQ(file.mid(entries, 20), QByteArray("0000000000 65535 f \n"));
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = file.mid(entries + qsizetype(n) * 20, 20);
        EXPECT_TRUE(entry.endsWith(" 00000 n \n")) << entry.constData();
        const qsizetype offset = entry.left(10).toLongLong();
        const QByteArray opening = QByteArray::number(n) + " 0 obj\n";
        EXPECT_EQ(file.mid(offset, opening.size()), opening) << "object " << n;
        const qsizetype bodyStart = offset + opening.size();
        const qsizetype end = file.indexOf("\nendobj\n", bodyStart);
        TPdfObject object;
        object.Offset = offset;
        const qsizetype stream = file.indexOf(" >>\nstream\n", bodyStart);
        // The search for a stream does not stop at this object, so a hit beyond its end belongs to
        // a later one. Bytes that look like "endobj" inside stream data do no harm, since /Length
        // decides where the data ends.
        if (stream >= 0 && stream < end) {
            object.Dictionary = file.mid(bodyStart, stream + 3 - bodyStart);
            // The space after the name keeps keys such as /Length1 from matching.
            const QRegularExpression length(QStringLiteral("/Length (\\d+) "));
            const qsizetype size =
                length.match(QString::fromLatin1(object.Dictionary)).captured(1).toLongLong();
            // The marker found is 11 bytes long; its first 3 close the dictionary and stay with it
            // above.
            object.Stream = file.mid(stream + 11, size);
            EXPECT_EQ(file.mid(stream + 11 + size, 18), QByteArray("\nendstream\nendobj\n"));
        } else {
            object.Dictionary = file.mid(bodyStart, end - bodyStart);
        }
        objects[n] = object;
    }
    // Every file ends with its document information as the last object.
    const QByteArray trailer = "trailer << /Size " + QByteArray::number(count) +
                               " /Root 1 0 R /Info " + QByteArray::number(count - 1) + " 0 R >>\n";
    EXPECT_EQ(file.mid(entries + qsizetype(count) * 20, trailer.size()), trailer);
    EXPECT_TRUE(file.endsWith("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n"));
    return objects;
}

QJsonObject QpdfJson(const QString& path) {
    const TProcessResult r =
        RunProcess(QStringLiteral("qpdf"), {"--json=2", "--json-key=outlines", "--json-key=pages",
                                            "--json-key=qpdf", path});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    return QJsonDocument::fromJson(r.Out).object();
}

namespace {

QJsonObject QpdfObjects(const QJsonObject& json) {
    // In version 2 the "qpdf" key holds an array: a header first, then the map of objects and
    // trailer.
    return json[QStringLiteral("qpdf")].toArray()[1].toObject();
}

} // namespace

QJsonObject ObjectValue(const QJsonObject& json, const QString& ref) {
    // An unknown reference or a stream object, which has no direct "value", comes out as an empty
    // object instead of an error.
    return QpdfObjects(json)[QStringLiteral("obj:") + ref]
        .toObject()[QStringLiteral("value")]
        .toObject();
}

QJsonObject QpdfInfo(const QJsonObject& json) {
    const QJsonObject trailer =
        QpdfObjects(json)[QStringLiteral("trailer")].toObject()[QStringLiteral("value")].toObject();
    return ObjectValue(json, trailer[QStringLiteral("/Info")].toString());
}

QStringList QpdfPageRefs(const QJsonObject& json) {
    QStringList refs;
    for (const auto& page : json[QStringLiteral("pages")].toArray())
        refs << page.toObject()[QStringLiteral("object")].toString();
    return refs;
}

QList<TFoundLink> QpdfLinks(const QJsonObject& json) {
    const QStringList pages = QpdfPageRefs(json);
    QList<TFoundLink> links;
    for (int p = 0; p < pages.size(); ++p) {
        for (const auto& ref : ObjectValue(json, pages[p])[QStringLiteral("/Annots")].toArray()) {
            const QJsonObject annot = ObjectValue(json, ref.toString());
            if (annot[QStringLiteral("/Subtype")].toString() != QLatin1String("/Link"))
                continue;
            TFoundLink link;
            link.Page = p;
            // Targets are compared as reference strings: with pages 5 0 R and 7 0 R, a destination
            // 7 0 R gives 1, and one outside the page list gives -1.
            link.Target =
                int(pages.indexOf(annot[QStringLiteral("/Dest")].toArray()[0].toString()));
            for (const auto& v : annot[QStringLiteral("/Rect")].toArray())
                link.Rect << v.toDouble();
            links << link;
        }
    }
    return links;
}

int PdfCompressThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and this open, and is then not counted. The kernel
        // ends comm with a newline and keeps only 15 bytes of a name.
        if (comm.open(QIODevice::ReadOnly) &&
            comm.readAll().trimmed() == QByteArray(PdfCompressThreadName))
            ++count;
    }
    return count;
}

int LeftoverPdfCompressThreads() {
    QDeadlineTimer settled(2000);
    int count = PdfCompressThreads();
    while (count > 0 && !settled.hasExpired()) {
        QThread::msleep(5);
        count = PdfCompressThreads();
    }
    return count;
}

QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAppError& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

QByteArray Inflate(const QByteArray& compressed) {
    QByteArray out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    char buffer[1 << 16];
    int rc = Z_OK;
    // Truncated input ends the loop with Z_BUF_ERROR once no progress is possible; only
    // Z_STREAM_END counts as success. 100000 bytes of output take two rounds, 65536 and 34464.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray GlyphHex(const QString& family, bool bold, bool italic, char16_t ch) {
    const auto face = TFontFace::Open(family, bold, italic);
    // Padding gives the form used in page content, so glyph 43 becomes 002B.
    return QByteArray::number(face->GlyphIndex(ch), 16).toUpper().rightJustified(4, '0');
}

QList<TDrawnText> DrawnTexts(const TPdfDocument& doc, int page, double pageHeight) {
    // A text object is one run in its font, or several when characters come from fallback faces:
    // "BT /F0 s Tf 1 0 0 1 x y Tm <..> Tj /F1 s Tf <..> Tj ... ET".
    static const QRegularExpression text(
        QStringLiteral("^BT /F(\\d+) (\\S+) Tf 1 0 0 1 (\\S+) (\\S+) Tm <([0-9A-F]*)> Tj(( /F\\d+ "
                       "\\S+ Tf <[0-9A-F]*> Tj)*) ET$"));
    // A repeated group keeps just its last repetition, so the fallback runs are captured as one
    // string and split again with this pattern.
    static const QRegularExpression run(QStringLiteral("/F(\\d+) \\S+ Tf <([0-9A-F]*)> Tj"));
    QList<TDrawnText> result;
    const auto decode = [&doc](int fontIndex, const QString& hex) {
        const TPdfFont& font = doc.Font(fontIndex);
        std::map<int, char32_t> chars;
        for (const TPdfGlyph& g : font.UsedGlyphs())
            chars[g.Glyph] = g.Unicode;
        QString decoded;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
            // Four digits make one glyph; a glyph the font has no record of decodes to U+0000.
            const char32_t code = chars[hex.mid(i, 4).toInt(nullptr, 16)];
            decoded += QString::fromUcs4(&code, 1);
        }
        return decoded;
    };
    for (const QByteArray& line : doc.PageContent(page).split('\n')) {
        const auto m = text.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const TPdfFont& font = doc.Font(m.captured(1).toInt());
        TDrawnText drawn;
        drawn.Size = m.captured(2).toDouble();
        drawn.X = m.captured(3).toDouble();
        // PDF measures y upward to the baseline: on a page 600 high, y 556 at size 14 gives a top
        // of 30.
        drawn.Top = pageHeight - m.captured(4).toDouble() - drawn.Size;
        drawn.Font = font.Name;
        drawn.Text = decode(m.captured(1).toInt(), m.captured(5));
        for (auto it = run.globalMatch(m.captured(6)); it.hasNext();) {
            const auto r = it.next();
            drawn.Text += decode(r.captured(1).toInt(), r.captured(2));
        }
        result << drawn;
    }
    return result;
}
