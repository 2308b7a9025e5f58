#include "pdf/PdfDocument.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"

#include <zlib.h>

#include <algorithm>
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

/// The indirect objects of the file, numbered from 1 in the order they are added and written
/// straight into the file image, so that no object is built apart and copied again.
class TObjectList {
public:
    explicit TObjectList(QByteArray& file) : FFile(file) {}

    int AddObject(const QByteArray& body) {
        Open();
        FFile.append(body).append("\nendobj\n");
        return Count();
    }

    /// Appends a Flate-compressed stream object with the extra dictionary entries.
    int AddStream(const QByteArray& data, const QByteArray& extra) {
        const QByteArrayView compressed = FDeflater.Compress(data);
        Open();
        FFile.append("<< /Length ").append(QByteArray::number(compressed.size()));
        FFile.append(" /Filter /FlateDecode ").append(extra).append(" >>\nstream\n");
        FFile.append(compressed).append("\nendstream\nendobj\n");
        return Count();
    }

    int Count() const { return int(FOffsets.size()); }
    /// Where each object starts in the file, in the order of their numbers.
    const std::vector<qsizetype>& Offsets() const { return FOffsets; }

private:
    void Open() {
        FOffsets.push_back(FFile.size());
        FFile.append(QByteArray::number(Count())).append(" 0 obj\n");
    }

    QByteArray& FFile;
    TDeflater FDeflater;
    std::vector<qsizetype> FOffsets;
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
        // The destination is UTF-16: a character beyond the BMP is its surrogate pair.
        if (g.Unicode > 0xFFFF) {
            AppendPdfHex4(map, QChar::highSurrogate(g.Unicode));
            AppendPdfHex4(map, QChar::lowSurrogate(g.Unicode));
        } else {
            AppendPdfHex4(map, unsigned(g.Unicode));
        }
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

namespace {

QByteArray MediaBox(double width, double height) {
    QByteArray box = "[0 0 ";
    AppendPdfNumber(box, width);
    box += ' ';
    AppendPdfNumber(box, height);
    box += ']';
    return box;
}

/// Refuses an imposition that would give a broken file, before anything is built.
void CheckImposition(const TPdfImposition& imposition, int pageCount) {
    if (!(imposition.Width > 0) || !(imposition.Height > 0))
        throw EAppError(QStringLiteral("Invalid PDF sheet size"));
    for (const auto& sheet : imposition.Sheets)
        for (const TPdfPlacement& placed : sheet)
            if (placed.Page < 0 || placed.Page >= pageCount)
                throw EAppError(
                    QStringLiteral("PDF page index out of range (%1)").arg(placed.Page));
}

/// The drawing and the resources of one sheet: each placement moves the page's form to its
/// corner. A page placed twice on a sheet is named once in the resources.
void SheetContent(const TPdfImposition& imposition, const std::vector<TPdfPlacement>& sheet,
                  double pageHeight, const std::vector<int>& forms, QByteArray& content,
                  QByteArray& resources) {
    QByteArray xobjects;
    std::vector<int> named;
    for (const TPdfPlacement& placed : sheet) {
        const QByteArray name = "/P" + QByteArray::number(placed.Page);
        content += "q 1 0 0 1 ";
        AppendPdfNumber(content, placed.X);
        content += ' ';
        AppendPdfNumber(content, imposition.Height - placed.Y - pageHeight);
        content += " cm " + name + " Do Q\n";
        if (std::find(named.begin(), named.end(), placed.Page) == named.end()) {
            named.push_back(placed.Page);
            xobjects += name + ' ' + Ref(forms[size_t(placed.Page)]) + ' ';
        }
    }
    resources = "<< /XObject << " + xobjects + ">> >>";
}

} // namespace

QByteArray TPdfDocument::FileImage() const {
    return BuildFile(nullptr);
}

QByteArray TPdfDocument::FileImage(const TPdfImposition& Imposition) const {
    CheckImposition(Imposition, PageCount());
    return BuildFile(&Imposition);
}

QByteArray TPdfDocument::BuildFile(const TPdfImposition* Imposition) const {
    // Objects are numbered in a fixed order: catalog, page tree, five per font, one per image,
    // (imposed: one form per page), then a content stream and a page per page of the file.
    // Knowing the page numbers up front lets the page tree be written in its place before the
    // pages.
    const int forms = Imposition ? PageCount() : 0;
    const int leaves = Imposition ? int(Imposition->Sheets.size()) : PageCount();
    const int firstContent = 3 + 5 * FontCount() + ImageCount() + forms;
    QByteArray kids;
    for (int p = 0; p < leaves; ++p)
        kids += Ref(firstContent + 2 * p + 1) + ' ';

    // Room for the streams at a guessed compression; a larger file grows by reallocation.
    qsizetype estimate = 4096 + qsizetype(PageCount() + leaves) * 512;
    for (const auto& font : FFonts)
        estimate += font->Data().size() + 4096;
    for (const auto& image : FImages)
        estimate += image->Pixels.size() / 2;
    for (const QByteArray& page : FPages)
        estimate += page.size() / 4;
    QByteArray file;
    file.reserve(estimate);
    file.append("%PDF-1.4\n%Cantiloom\n");

    TObjectList objects(file);
    objects.AddObject("<< /Type /Catalog /Pages 2 0 R >>");
    objects.AddObject("<< /Type /Pages /Count " + QByteArray::number(leaves) + " /Kids [" + kids +
                      "] >>");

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

    // The page tree already names the page objects; a drift would leave a broken file.
    const auto addLeaf = [&](int leaf, const QByteArray& head, const QByteArray& content) {
        const int stream = objects.AddStream(content, QByteArray());
        if (objects.AddObject(head + Ref(stream) + " >>") != stream + 1 ||
            stream != firstContent + 2 * leaf)
            throw EAppError(QStringLiteral("Cannot write the PDF page tree"));
    };

    const QByteArray pageBox = MediaBox(FWidth, FHeight);
    if (!Imposition) {
        const QByteArray pageHead = "<< /Type /Page /Parent 2 0 R /MediaBox " + pageBox +
                                    " /Resources " + resources + " /Contents ";
        for (int p = 0; p < PageCount(); ++p)
            addLeaf(p, pageHead, FPages[size_t(p)]);
    } else {
        // Each page once, as a form that carries the shared resources; the sheets only place
        // the forms, so a page costs the same however it is imposed.
        const QByteArray formHead =
            "/Type /XObject /Subtype /Form /BBox " + pageBox + " /Resources " + resources;
        std::vector<int> formObjects;
        formObjects.reserve(FPages.size());
        for (const QByteArray& page : FPages)
            formObjects.push_back(objects.AddStream(page, formHead));

        const QByteArray sheetBox = MediaBox(Imposition->Width, Imposition->Height);
        QByteArray content;
        QByteArray sheetResources;
        for (int s = 0; s < leaves; ++s) {
            content.clear();
            SheetContent(*Imposition, Imposition->Sheets[size_t(s)], FHeight, formObjects, content,
                         sheetResources);
            addLeaf(s,
                    "<< /Type /Page /Parent 2 0 R /MediaBox " + sheetBox + " /Resources " +
                        sheetResources + " /Contents ",
                    content);
        }
    }

    const qsizetype xref = file.size();
    file.append("xref\n0 " + QByteArray::number(objects.Count() + 1) + "\n0000000000 65535 f \n");
    for (const qsizetype offset : objects.Offsets()) {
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

void TPdfDocument::Save(const QString& FileName, const TPdfImposition& Imposition) const {
    WriteFileAtomically(FileName, FileImage(Imposition));
}
