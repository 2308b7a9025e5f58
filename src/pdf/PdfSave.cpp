#include "pdf/PdfDocument.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

/// Text as file bytes: ASCII, anything else becomes "?".
QByteArray Ascii(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text)
        out.append(ch.unicode() < 0x80 ? char(ch.unicode()) : '?');
    return out;
}

/// A font name as a PDF name token. Characters that would end or break the token (white space,
/// delimiters, "#") are written as #XX so that an unusual family cannot corrupt the file.
QByteArray PdfName(const QString& name) {
    QByteArray out;
    for (const char c : Ascii(name)) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::strchr("#()<>[]{}/%", c) != nullptr) {
            out.append(QByteArray("#") +
                       QByteArray::number(u, 16).toUpper().rightJustified(2, '0'));
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray Ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

/// One Deflate compressor (zlib format, default level, 32 KB window) reused for every stream of
/// a file: resetting it is much cheaper than setting up a new one, and the scratch buffer stays
/// warm, so compression costs about what deflating the bytes alone costs.
class TDeflater {
public:
    TDeflater() {
        if (deflateInit(&FStream, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw EAppError(QStringLiteral("Cannot compress a PDF stream"));
    }
    ~TDeflater() { deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    /// Compresses data into the scratch buffer; valid until the next call.
    QByteArrayView Compress(const QByteArray& data) {
        deflateReset(&FStream);
        const uLong bound = deflateBound(&FStream, uLong(data.size()));
        if (FScratch.size() < bound)
            FScratch.resize(bound);
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        FStream.avail_in = uInt(data.size());
        FStream.next_out = FScratch.data();
        FStream.avail_out = uInt(FScratch.size());
        if (deflate(&FStream, Z_FINISH) != Z_STREAM_END)
            throw EAppError(QStringLiteral("Cannot compress a PDF stream"));
        return QByteArrayView(reinterpret_cast<const char*>(FScratch.data()),
                              qsizetype(FStream.total_out));
    }

private:
    z_stream FStream{};
    std::vector<Bytef> FScratch;
};

/// The indirect objects of the file, numbered from 1 in the order they are added.
class TObjectList {
public:
    int AddObject(QByteArray body) {
        FBodies.push_back(std::move(body));
        return int(FBodies.size());
    }

    /// Appends a Flate-compressed stream object with the extra dictionary entries.
    int AddStream(const QByteArray& data, const QByteArray& extra) {
        const QByteArrayView compressed = FDeflater.Compress(data);
        const QByteArray dict = "<< /Length " + QByteArray::number(compressed.size()) +
                                " /Filter /FlateDecode " + extra + " >>\nstream\n";
        QByteArray body;
        body.reserve(dict.size() + compressed.size() + 10);
        body.append(dict).append(compressed).append("\nendstream");
        return AddObject(std::move(body));
    }

    int Count() const { return int(FBodies.size()); }
    QByteArray& Body(int object) { return FBodies[size_t(object) - 1]; }
    const std::vector<QByteArray>& Bodies() const { return FBodies; }

private:
    TDeflater FDeflater;
    std::vector<QByteArray> FBodies;
};

QByteArray ToUnicodeMap(const std::vector<TPdfGlyph>& glyphs) {
    QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap \n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def \n"
                     "/CMapName /SongbookUnicode def /CMapType 2 def \n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange \n";
    for (const TPdfGlyph& g : glyphs) {
        map.append("1 beginbfchar <");
        AppendPdfHex4(map, unsigned(g.Glyph));
        map.append("> <");
        AppendPdfHex4(map, g.Unicode);
        map.append("> endbfchar \n");
    }
    map.append("endcmap CMapName currentdict /CMap defineresource pop end end");
    return map;
}

QByteArray WidthsText(const std::vector<TPdfGlyph>& glyphs) {
    QByteArray w;
    for (const TPdfGlyph& g : glyphs)
        w.append(QByteArray::number(g.Glyph) + " [" + QByteArray::number(g.Width) + "] ");
    return w;
}

/// The five objects of one font; returns the number of the Type0 font object.
int AddFont(TObjectList& objects, const TPdfFont& font) {
    const QByteArray name = PdfName(font.Name);
    const std::vector<TPdfGlyph> glyphs = font.UsedGlyphs();
    const int file =
        objects.AddStream(font.Data(), "/Length1 " + QByteArray::number(font.Data().size()));
    const int descriptor = objects.AddObject(
        "<< /Type /FontDescriptor /FontName /" + name +
        " /Flags 32 /FontBBox [-1000 -400 2000 1400] /ItalicAngle 0 /Ascent 1000 /Descent -300 "
        "/CapHeight 750 /StemV 80 /FontFile2 " +
        Ref(file) + " >>");
    const int toUnicode = objects.AddStream(ToUnicodeMap(glyphs), QByteArray());
    const int descendant = objects.AddObject(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
        "/FontDescriptor " +
        Ref(descriptor) + " /CIDToGIDMap /Identity /DW 1000 /W [" + WidthsText(glyphs) + "] >>");
    return objects.AddObject("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                             " /Encoding /Identity-H /DescendantFonts [" + Ref(descendant) +
                             "] /ToUnicode " + Ref(toUnicode) + " >>");
}

} // namespace

QByteArray TPdfDocument::FileImage() const {
    TObjectList objects;
    objects.AddObject("<< /Type /Catalog /Pages 2 0 R >>");
    const int pageTree = objects.AddObject(QByteArray());

    QByteArray resources = "<< /Font << ";
    for (size_t i = 0; i < FFonts.size(); ++i)
        resources +=
            "/F" + QByteArray::number(qint64(i)) + ' ' + Ref(AddFont(objects, *FFonts[i])) + ' ';
    resources += ">> /XObject << ";
    for (size_t j = 0; j < FImages.size(); ++j) {
        const TPdfBitmap& image = *FImages[j];
        const int object =
            objects.AddStream(image.Pixels, "/Type /XObject /Subtype /Image /Width " +
                                                QByteArray::number(image.Width) + " /Height " +
                                                QByteArray::number(image.Height) +
                                                " /ColorSpace /DeviceRGB /BitsPerComponent 8");
        resources += "/Im" + QByteArray::number(qint64(j)) + ' ' + Ref(object) + ' ';
    }
    resources += ">> >>";

    QByteArray mediaBox = "[0 0 ";
    AppendPdfNumber(mediaBox, FWidth);
    mediaBox += ' ';
    AppendPdfNumber(mediaBox, FHeight);
    mediaBox += ']';

    QByteArray kids;
    for (const QByteArray& page : FPages) {
        const int content = objects.AddStream(page, QByteArray());
        const int pageObject =
            objects.AddObject("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
                              " /Resources " + resources + " /Contents " + Ref(content) + " >>");
        kids += Ref(pageObject) + ' ';
    }
    objects.Body(pageTree) =
        "<< /Type /Pages /Count " + QByteArray::number(PageCount()) + " /Kids [" + kids + "] >>";

    qsizetype total = 64 + qsizetype(objects.Count() + 1) * 20;
    for (const QByteArray& body : objects.Bodies())
        total += body.size() + 32;
    QByteArray file;
    file.reserve(total);
    file.append("%PDF-1.4\n%Cantiloom\n");
    std::vector<qsizetype> offsets;
    offsets.reserve(size_t(objects.Count()));
    int number = 0;
    for (const QByteArray& body : objects.Bodies()) {
        offsets.push_back(file.size());
        file.append(QByteArray::number(++number)).append(" 0 obj\n");
        file.append(body).append("\nendobj\n");
    }
    const qsizetype xref = file.size();
    file.append("xref\n0 " + QByteArray::number(objects.Count() + 1) + "\n0000000000 65535 f \n");
    for (const qsizetype offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%.10lld 00000 n \n", static_cast<long long>(offset));
        file.append(entry, 20);
    }
    file.append("trailer << /Size " + QByteArray::number(objects.Count() + 1) +
                " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(qint64(xref)) + "\n%%EOF\n");
    return file;
}

void TPdfDocument::Save(const QString& FileName) const {
    WriteFileAtomically(FileName, FileImage());
}
