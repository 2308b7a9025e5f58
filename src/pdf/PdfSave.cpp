#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"

#include "pdf/PdfNavigation.h"
#include "pdf/PdfStreamPool.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"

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

    /// Appends a stream object of compressed bytes with the extra dictionary entries.
    int AddStream(const QByteArray& compressed, const QByteArray& extra) {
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

/// The five objects of one font, from its compressed file and ToUnicode map; returns the number
/// of the Type0 font object.
int AddFont(TObjectList& objects, const TPdfFont& font, const std::vector<TPdfGlyph>& glyphs,
            const QByteArray& fontFile, qsizetype fileLength, const QByteArray& toUnicodeMap) {
    const QByteArray name = PdfName(font.EmbeddedName());
    const int file = objects.AddStream(fontFile, "/Length1 " + QByteArray::number(fileLength));
    const int descriptor = objects.AddObject(
        "<< /Type /FontDescriptor /FontName /" + name +
        " /Flags 32 /FontBBox [-1000 -400 2000 1400] /ItalicAngle 0 /Ascent 1000 /Descent -300 "
        "/CapHeight 750 /StemV 80 /FontFile2 " +
        Ref(file) + " >>");
    const int toUnicode = objects.AddStream(toUnicodeMap, QByteArray());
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

TPdfStreamPool& TPdfDocument::Pool() const {
    if (!FPool)
        FPool = std::make_unique<TPdfStreamPool>();
    return *FPool;
}

TPdfStreamJob& TPdfDocument::StreamJob(std::shared_ptr<TPdfStreamJob>& Job,
                                       const QByteArray& Bytes) const {
    if (!Job)
        Job = Pool().Submit(Bytes);
    return *Job;
}

void TPdfDocument::SubmitFontsAndImages() const {
    // An image never changes once it is in the document, nor does a whole font file; a subset
    // grows with every glyph used, and its job is then done again.
    FFontJobs.resize(FFonts.size());
    FFontJobGlyphs.resize(FFonts.size(), -1);
    for (size_t i = 0; i < FFonts.size(); ++i) {
        const TPdfFont& font = *FFonts[i];
        if (font.IsSubset() && FFontJobGlyphs[i] != font.UsedGlyphCount())
            FFontJobs[i].reset();
        FFontJobGlyphs[i] = font.UsedGlyphCount();
        if (!FFontJobs[i])
            StreamJob(FFontJobs[i], font.EmbeddedData());
    }
    FImageJobs.resize(FImages.size());
    for (size_t j = 0; j < FImages.size(); ++j)
        StreamJob(FImageJobs[j], FImages[j]->Pixels);
}

void TPdfDocument::FinishPage(int Index) {
    PageContent(Index); // refuses an index out of range
    SubmitFontsAndImages();
    FPageJobs.resize(FPages.size());
    StreamJob(FPageJobs[size_t(Index)], FPages[size_t(Index)]);
}

QByteArray TPdfDocument::BuildFile(const TPdfImposition* Imposition) const {
    // Whatever happens, the threads end with the save; the compressed streams stay for the next.
    struct TStopPool {
        const std::unique_ptr<TPdfStreamPool>& Pool;
        ~TStopPool() {
            if (Pool)
                Pool->Stop();
        }
    } stopPool{FPool};
    try {
        SubmitFontsAndImages();
        FPageJobs.resize(FPages.size());
        for (size_t p = 0; p < FPages.size(); ++p)
            StreamJob(FPageJobs[p], FPages[p]);
        return AssembleFile(Imposition);
    } catch (...) {
        // Nothing of a failed save is kept: the next one compresses every stream again.
        FPageJobs.clear();
        FFontJobs.clear();
        FImageJobs.clear();
        throw;
    }
}

QByteArray TPdfDocument::AssembleFile(const TPdfImposition* Imposition) const {
    // Objects are numbered in a fixed order: catalog, page tree, five per font, one per image,
    // (imposed: one form per page), then a content stream and a page per page of the file.
    // Knowing the page numbers up front lets the page tree be written in its place before the
    // pages.
    const int forms = Imposition ? PageCount() : 0;
    const int leaves = Imposition ? int(Imposition->Sheets.size()) : PageCount();
    const int firstForm = 3 + 5 * FontCount() + ImageCount();
    const int firstContent = firstForm + forms;
    QByteArray kids;
    for (int p = 0; p < leaves; ++p)
        kids += Ref(firstContent + 2 * p + 1) + ' ';
    const auto pageObject = [firstContent](int page) { return firstContent + 2 * page + 1; };

    // Links and bookmarks point at the document's pages, which an imposed file does not have:
    // it keeps the document information only. Links follow the pages in page order, each page
    // naming its own; then the outline.
    std::vector<size_t> linkOrder;
    std::vector<QByteArray> annotations(size_t(Imposition ? 0 : leaves));
    std::vector<QByteArray> outline;
    int next = firstContent + 2 * leaves;
    if (!Imposition) {
        for (size_t l = 0; l < FLinks.size(); ++l)
            linkOrder.push_back(l);
        std::stable_sort(linkOrder.begin(), linkOrder.end(),
                         [this](size_t a, size_t b) { return FLinks[a].Page < FLinks[b].Page; });
        for (const size_t l : linkOrder) {
            QByteArray& annots = annotations[size_t(FLinks[l].Page)];
            annots += (annots.isEmpty() ? " /Annots [" : " ") + Ref(next++);
        }
        for (QByteArray& annots : annotations)
            if (!annots.isEmpty())
                annots += ']';
        outline = PdfOutlineObjects(FBookmarks, next, FHeight, pageObject);
    }
    const int firstOutline = next;
    const int infoObject = next + int(outline.size());

    // The streams that only exist now go to the pool behind the pages, fonts and images handed
    // over during layout: the glyphs' Unicode maps and, imposed, the sheets.
    std::vector<std::vector<TPdfGlyph>> glyphs;
    std::vector<std::shared_ptr<TPdfStreamJob>> maps;
    for (const auto& font : FFonts) {
        glyphs.push_back(font->UsedGlyphs());
        maps.push_back(Pool().Submit(ToUnicodeMap(glyphs.back())));
    }
    std::vector<QByteArray> sheetResources(size_t(Imposition ? leaves : 0));
    std::vector<std::shared_ptr<TPdfStreamJob>> sheets;
    if (Imposition) {
        std::vector<int> formObjects(FPages.size());
        for (size_t p = 0; p < FPages.size(); ++p)
            formObjects[p] = firstForm + int(p);
        for (int s = 0; s < leaves; ++s) {
            QByteArray content;
            SheetContent(*Imposition, Imposition->Sheets[size_t(s)], FHeight, formObjects, content,
                         sheetResources[size_t(s)]);
            sheets.push_back(Pool().Submit(content));
        }
    }

    // Every stream in the order of the file: the first that failed fails the save with what a
    // writer compressing them one after the other would have met first.
    qsizetype streamBytes = 0;
    const auto wait = [&](TPdfStreamJob& job) { streamBytes += Pool().Result(job).size(); };
    for (size_t i = 0; i < FFonts.size(); ++i) {
        wait(*FFontJobs[i]);
        wait(*maps[i]);
    }
    for (const auto& job : FImageJobs)
        wait(*job);
    for (const auto& job : FPageJobs)
        wait(*job);
    for (const auto& job : sheets)
        wait(*job);

    QByteArray resources = "<< /Font << ";
    for (int i = 0; i < FontCount(); ++i)
        resources += "/F" + QByteArray::number(i) + ' ' + Ref(3 + 5 * i + 4) + ' ';
    resources += ">> /XObject << ";
    for (int j = 0; j < ImageCount(); ++j)
        resources += "/Im" + QByteArray::number(j) + ' ' + Ref(3 + 5 * FontCount() + j) + ' ';
    resources += ">> >>";
    const QByteArray pageBox = MediaBox(FWidth, FHeight);
    const QByteArray pageHead = "<< /Type /Page /Parent 2 0 R /MediaBox " + pageBox +
                                " /Resources " + resources + " /Contents ";
    const QByteArray formHead =
        "/Type /XObject /Subtype /Form /BBox " + pageBox + " /Resources " + resources;
    const QByteArray sheetBox =
        Imposition ? MediaBox(Imposition->Width, Imposition->Height) : QByteArray();

    // The file is written into one buffer of the size it will need: the streams are all known,
    // the dictionaries take at most their text and a few numbers each.
    constexpr qsizetype ObjectText = 160; // numbers, "obj", "stream" and the xref entry
    const int objectCount = firstContent - 1 + 2 * leaves;
    qsizetype size = 256 + kids.size() + streamBytes + objectCount * ObjectText;
    for (size_t i = 0; i < FFonts.size(); ++i)
        size +=
            800 + 3 * PdfName(FFonts[i]->EmbeddedName()).size() + qsizetype(glyphs[i].size()) * 24;
    size += ImageCount() * 120 + forms * formHead.size();
    size += qsizetype(linkOrder.size()) * 160 + 512;
    for (const QByteArray& item : outline)
        size += item.size() + ObjectText;
    if (Imposition) {
        for (const QByteArray& sheet : sheetResources)
            size += 80 + sheetBox.size() + sheet.size();
    } else {
        size += leaves * pageHead.size();
    }
    QByteArray file;
    file.reserve(size);
    file.append("%PDF-1.4\n%Cantiloom\n");

    TObjectList objects(file);
    objects.AddObject(outline.empty() ? QByteArray("<< /Type /Catalog /Pages 2 0 R >>")
                                      : "<< /Type /Catalog /Pages 2 0 R /Outlines " +
                                            Ref(firstOutline) + " /PageMode /UseOutlines >>");
    objects.AddObject("<< /Type /Pages /Count " + QByteArray::number(leaves) + " /Kids [" + kids +
                      "] >>");
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (AddFont(objects, *FFonts[i], glyphs[i], FFontJobs[i]->Output,
                    FFonts[i]->EmbeddedData().size(),
                    maps[i]->Output) != 3 + 5 * int(i) + 4) // the number the resources name
            throw EAppError(
                Tr("Не удалось записать дерево страниц PDF", "Cannot write the PDF page tree"));
    for (size_t j = 0; j < FImages.size(); ++j) {
        const TPdfBitmap& image = *FImages[j];
        objects.AddStream(FImageJobs[j]->Output, "/Type /XObject /Subtype /Image /Width " +
                                                     QByteArray::number(image.Width) + " /Height " +
                                                     QByteArray::number(image.Height) +
                                                     " /ColorSpace /DeviceRGB /BitsPerComponent 8");
    }

    // The page tree already names the page objects; a drift would leave a broken file.
    const auto addLeaf = [&](int leaf, const QByteArray& head, const QByteArray& content) {
        const int stream = objects.AddStream(content, QByteArray());
        const QByteArray& tail = Imposition ? QByteArray() : annotations[size_t(leaf)];
        if (objects.AddObject(head + Ref(stream) + tail + " >>") != stream + 1 ||
            stream != firstContent + 2 * leaf)
            throw EAppError(
                Tr("Не удалось записать дерево страниц PDF", "Cannot write the PDF page tree"));
    };

    if (!Imposition) {
        for (int p = 0; p < PageCount(); ++p)
            addLeaf(p, pageHead, FPageJobs[size_t(p)]->Output);
    } else {
        // Each page once, as a form that carries the shared resources; the sheets only place
        // the forms, so a page costs the same however it is imposed.
        for (const auto& job : FPageJobs)
            objects.AddStream(job->Output, formHead);
        for (int s = 0; s < leaves; ++s)
            addLeaf(s,
                    "<< /Type /Page /Parent 2 0 R /MediaBox " + sheetBox + " /Resources " +
                        sheetResources[size_t(s)] + " /Contents ",
                    sheets[size_t(s)]->Output);
    }

    // After the pages: what helps a reader find their way, then the document information.
    for (const size_t l : linkOrder) {
        const TPdfLink& link = FLinks[l];
        objects.AddObject(PdfLinkDictionary(link, FHeight, pageObject(link.Target)));
    }
    for (const QByteArray& item : outline)
        objects.AddObject(item);
    const int info = objects.AddObject(PdfInfoDictionary(FTitle));
    if (info != infoObject) // the catalog and the pages named the objects before them
        throw EAppError(
            Tr("Не удалось записать дерево страниц PDF", "Cannot write the PDF page tree"));

    const qsizetype xref = file.size();
    file.append("xref\n0 " + QByteArray::number(objects.Count() + 1) + "\n0000000000 65535 f \n");
    for (const qsizetype offset : objects.Offsets()) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%.10lld 00000 n \n", static_cast<long long>(offset));
        file.append(entry, 20);
    }
    file.append("trailer << /Size " + QByteArray::number(objects.Count() + 1) +
                " /Root 1 0 R /Info " + Ref(info) + " >>\nstartxref\n" +
                QByteArray::number(qint64(xref)) + "\n%%EOF\n");
    return file;
}

void TPdfDocument::Save(const QString& FileName) const {
    WriteFileAtomically(FileName, FileImage());
}

void TPdfDocument::Save(const QString& FileName, const TPdfImposition& Imposition) const {
    WriteFileAtomically(FileName, FileImage(Imposition));
}
