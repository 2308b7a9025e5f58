// Bookmarks, links and the document information of the PDF writer.
#include "pdf/PdfNavigation.h"

#include "platform/AppError.h"

namespace {

QByteArray Ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

// Pages count from zero, so a document without pages refuses every index.
void CheckPage(int Page, int PageCount) {
    if (Page < 0 || Page >= PageCount)
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Page));
}

} // namespace

// The page must already exist when its bookmark is added.
void TPdfDocument::AddBookmark(const QString& Title, int Page) {
    CheckPage(Page, PageCount());
    FBookmarks.push_back({Title, Page});
}

// Both ends are checked here because AssembleFile later uses Page as an index and computes an
// object number from Target without testing either.
void TPdfDocument::AddLink(const TPdfLink& Link) {
    CheckPage(Link.Page, PageCount());
    CheckPage(Link.Target, PageCount());
    FLinks.push_back(Link);
}

QByteArray PdfTextString(const QString& Text) {
    bool plain = true;
    // One character from 0x7F up switches the whole string to the hexadecimal form.
    for (const QChar ch : Text)
        plain = plain && ch.unicode() < 0x7F;
    QByteArray out;
    if (plain) {
        out.reserve(Text.size() + 2);
        out += '(';
        for (const QChar ch : Text) {
            // "A(b" becomes "(A\(b)", and an empty text gives "()".
            const char c = ch.unicode() < 0x20 ? ' ' : char(ch.unicode());
            if (c == '\\' || c == '(' || c == ')')
                out += '\\';
            out += c;
        }
        out += ')';
        return out;
    }
    out.reserve(Text.size() * 4 + 6);
    out += "<FEFF";
    // Each UTF-16 unit becomes four digits, so "é" gives <FEFF00E9> and a surrogate pair simply
    // follows as two units.
    for (const QChar ch : Text)
        AppendPdfHex4(out, ch.unicode() < 0x20 ? 0x20u : unsigned(ch.unicode()));
    out += '>';
    return out;
}

QByteArray PdfInfoDictionary(const QString& Title) {
    const QByteArray program = PdfTextString(QStringLiteral("Cantiloom " CANTILOOM_VERSION));
    QByteArray info = "<< ";
    // Trimming only decides whether there is a title; the text is written with its outer spaces.
    if (!Title.trimmed().isEmpty())
        info += "/Title " + PdfTextString(Title) + ' ';
    info += "/Creator " + program + " /Producer " + program + " >>";
    return info;
}

QByteArray PdfPageDestination(int PageObject, double PageHeight) {
    QByteArray dest = '[' + Ref(PageObject) + " /XYZ 0 ";
    AppendPdfNumber(dest, PageHeight);
    dest += " null]";
    return dest;
}

QByteArray PdfLinkDictionary(const TPdfLink& Link, double PageHeight, int TargetObject) {
    QByteArray link = "<< /Type /Annot /Subtype /Link /Rect [";
    // Link.Y runs down from the top edge, PDF coordinates up from the bottom. On a page 800 high,
    // X 50, Y 100, width 200 and height 20 give "50 680 250 700".
    for (const double value :
         {Link.X, PageHeight - Link.Y - Link.Height, Link.X + Link.Width, PageHeight - Link.Y}) {
        AppendPdfNumber(link, value);
        link += ' ';
    }
    link += "] /Border [0 0 0] /Dest " + PdfPageDestination(TargetObject, PageHeight) + " >>";
    return link;
}

// The caller must add these objects in order from FirstObject, as the references are computed
// beforehand. With FirstObject 20 and three bookmarks the root is 20 and the items are 21 to 23.
// No bookmarks give no objects, not even a root.
std::vector<QByteArray> PdfOutlineObjects(const std::vector<TPdfBookmark>& Bookmarks,
                                          int FirstObject, double PageHeight,
                                          const std::function<int(int)>& PageObject) {
    std::vector<QByteArray> objects;
    const int count = int(Bookmarks.size());
    if (count == 0)
        return objects;
    const int root = FirstObject;
    objects.push_back("<< /Type /Outlines /First " + Ref(root + 1) + " /Last " + Ref(root + count) +
                      " /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        QByteArray item =
            "<< /Title " + PdfTextString(Bookmarks[size_t(i)].Title) + " /Parent " + Ref(root);
        // Item i has number root + i + 1, so its neighbours are root + i and root + i + 2; the
        // first has no /Prev and the last no /Next.
        if (i > 0)
            item += " /Prev " + Ref(root + i);
        if (i + 1 < count)
            item += " /Next " + Ref(root + i + 2);
        item += " /Dest " + PdfPageDestination(PageObject(Bookmarks[size_t(i)].Page), PageHeight) +
                " >>";
        objects.push_back(item);
    }
    return objects;
}
