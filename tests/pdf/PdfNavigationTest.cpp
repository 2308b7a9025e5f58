// Bookmarks, links and the document information as a PDF reader finds them.
#include "PdfTestSupport.h"

#include "pdf/PdfDocument.h"
#include "pdf/PdfNavigation.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Whole points, so that the rectangles read back below are whole numbers too.
constexpr double Width = 300;
constexpr double Height = 400;

/// Four pages with a word on each, so that a reader has something to show.
struct TFourPages {
    TPdfDocument Doc{Width, Height};
    TFourPages() {
        for (int p = 0; p < 4; ++p) {
            Doc.NewPage();
            Doc.Text(20, 20, QStringLiteral("Page %1").arg(p + 1), QStringLiteral("Segoe UI"), 12,
                     false, false);
        }
    }
    // Writes the document into `dir` and has qpdf check it before the path is handed on, so a
    // malformed file is reported here and not only as odd values in the reading tests. The path is
    // good only while `dir` lives.
    QString Save(const QTemporaryDir& dir) {
        const QString path = dir.filePath(QStringLiteral("nav.pdf"));
        Doc.Save(path);
        const TProcessResult check = RunProcess(QStringLiteral("qpdf"), {"--check", path});
        EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
        return path;
    }
};

} // namespace

TEST(PdfNavigation, BookmarksLinksAndTitleReadBackAsWritten) {
    TFourPages pages;
    // Parentheses and the backslash have a meaning in PDF strings, and Cyrillic does not fit plain
    // ASCII, so this title tries both kinds of trouble at once.
    pages.Doc.SetTitle(QStringLiteral("Песни (у костра) \\ 2024"));
    // Page indexes count from 0. The targets 1, 3, 2 are out of page order on purpose of the check
    // below: the outline must keep the order of adding.
    pages.Doc.AddBookmark(QStringLiteral("Содержание"), 1);
    pages.Doc.AddBookmark(QStringLiteral("Yesterday"), 3);
    pages.Doc.AddBookmark(QStringLiteral("Ёлочка «зелёная»"), 2);
    // The fields are page, x, y, width, height and target page, with y measured down from the top
    // of the page.
    pages.Doc.AddLink({1, 20, 50, 200, 16, 3});
    pages.Doc.AddLink({1, 20, 70, 200, 16, 2});
    pages.Doc.AddLink({0, 0, 0, 10, 10, 0}); // added later, on an earlier page
    QTemporaryDir dir;
    const QJsonObject json = QpdfJson(pages.Save(dir));

    const QJsonArray outlines = json[QStringLiteral("outlines")].toArray();
    ASSERT_EQ(outlines.size(), 3);
    const struct {
        const char* Title;
        int Page; // 1-based, as qpdf counts
    } expected[] = {{"Содержание", 2}, {"Yesterday", 4}, {"Ёлочка «зелёная»", 3}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject item = outlines[i].toObject();
        EXPECT_EQ(item[QStringLiteral("title")].toString(), QString::fromUtf8(expected[i].Title));
        // The reader counts from 1, so index 3 given to AddBookmark comes back as 4.
        EXPECT_EQ(item[QStringLiteral("destpageposfrom1")].toInt(), expected[i].Page);
        EXPECT_TRUE(item[QStringLiteral("kids")].toArray().isEmpty());
    }

    // Each link lies on its page, without a border, and opens the top of its target page.
    const QJsonArray pageList = json[QStringLiteral("pages")].toArray();
    ASSERT_EQ(pageList.size(), 4);
    const QStringList pageRefs = QpdfPageRefs(json);
    // The annotation references of one page, by index from 0; a page without links gives an empty
    // array.
    const auto annotationsOf = [&](int page) {
        return ObjectValue(json, pageRefs[page])[QStringLiteral("/Annots")].toArray();
    };
    // The link added last belongs to page 0, so links must be sorted out by page and not by the
    // order of adding.
    EXPECT_EQ(annotationsOf(0).size(), 1);
    // ASSERT, since the loop below indexes both entries.
    ASSERT_EQ(annotationsOf(1).size(), 2);
    EXPECT_TRUE(annotationsOf(2).isEmpty());
    const struct {
        int Index;
        int Target;
        // PDF measures y up from the bottom. For the link at y 50 with height 16 on a page 400
        // high, the top edge is 400 - 50 = 350 and the bottom 350 - 16 = 334; x runs from 20 to 20
        // + 200 = 220.
        QJsonArray Rect;
    } links[] = {{0, 3, {20, 334, 220, 350}}, {1, 2, {20, 314, 220, 330}}};
    for (const auto& link : links) {
        // The page holds references, not the annotations themselves, so each is looked up first.
        const QJsonObject annot = ObjectValue(json, annotationsOf(1)[link.Index].toString());
        EXPECT_EQ(annot[QStringLiteral("/Subtype")].toString(), QStringLiteral("/Link"));
        EXPECT_EQ(annot[QStringLiteral("/Rect")].toArray(), link.Rect);
        EXPECT_EQ(annot[QStringLiteral("/Border")].toArray(), (QJsonArray{0, 0, 0}));
        const QJsonArray dest = annot[QStringLiteral("/Dest")].toArray();
        // Page, /XYZ, left, top and zoom. The top equals the page height, because y 0 is the
        // bottom edge in PDF.
        ASSERT_EQ(dest.size(), 5);
        EXPECT_EQ(dest[0].toString(), pageRefs[link.Target]);
        EXPECT_EQ(dest[1].toString(), QStringLiteral("/XYZ"));
        EXPECT_EQ(dest[3].toInt(), int(Height));
    }

    // The catalog opens the outline; the trailer names the information.
    const QJsonObject catalog = ObjectValue(json, QStringLiteral("1 0 R"));
    EXPECT_EQ(catalog[QStringLiteral("/PageMode")].toString(), QStringLiteral("/UseOutlines"));
    const QJsonObject info = QpdfInfo(json);
    // qpdf puts "u:" before a text string in its JSON; it is not part of the title.
    EXPECT_EQ(info[QStringLiteral("/Title")].toString(),
              QStringLiteral("u:Песни (у костра) \\ 2024"));
    EXPECT_EQ(info[QStringLiteral("/Creator")].toString(),
              QStringLiteral("u:Cantiloom " CANTILOOM_VERSION));
    EXPECT_EQ(info[QStringLiteral("/Producer")].toString(),
              QStringLiteral("u:Cantiloom " CANTILOOM_VERSION));
}

TEST(PdfNavigation, WithoutBookmarksAndLinksOnlyTheInformationIsAdded) {
    // The same document with and without a title: everything before the information object is
    // the same, and neither has an outline or annotations.
    TFourPages plain;
    TFourPages titled;
    titled.Doc.SetTitle(QStringLiteral("Songs"));
    const QByteArray a = plain.Doc.FileImage();
    const QByteArray b = titled.Doc.FileImage();
    const std::map<int, TPdfObject> objects = ReadPdfObjects(a);
    // The map is ordered by object number and the information has the highest, so rbegin finds it.
    // Its offset marks the end of the part that a title must not change.
    const qsizetype infoOffset = objects.rbegin()->second.Offset;
    EXPECT_EQ(a.left(infoOffset), b.left(infoOffset));
    // No /Outlines and no /PageMode entry: the exact match would fail on any extra key.
    EXPECT_EQ(objects.at(1).Dictionary, QByteArray("<< /Type /Catalog /Pages 2 0 R >>"));
    EXPECT_FALSE(a.contains("/Annots"));
    EXPECT_FALSE(a.contains("/Outlines"));
    EXPECT_EQ(objects.rbegin()->second.Dictionary,
              QByteArray("<< /Creator (Cantiloom " CANTILOOM_VERSION
                         ") /Producer (Cantiloom " CANTILOOM_VERSION ") >>"));
    EXPECT_EQ(ReadPdfObjects(b).rbegin()->second.Dictionary,
              QByteArray("<< /Title (Songs) /Creator (Cantiloom " CANTILOOM_VERSION
                         ") /Producer (Cantiloom " CANTILOOM_VERSION ") >>"));
}

TEST(PdfNavigation, AnImposedFileCarriesTheInformationOnly) {
    TFourPages pages;
    pages.Doc.SetTitle(QStringLiteral("Песенник"));
    // The bookmark and the link are valid and stored, so their absence from the file comes from
    // the imposition and not from an empty document.
    pages.Doc.AddBookmark(QStringLiteral("Contents"), 1);
    pages.Doc.AddLink({1, 0, 0, 10, 10, 3});
    TPdfImposition imposition;
    imposition.Width = 2 * Width;
    imposition.Height = Height;
    // Four pages on two sheets, with the right-hand page moved by one page width.
    imposition.Sheets = {{{0, 0, 0}, {1, Width, 0}}, {{2, 0, 0}, {3, Width, 0}}};
    const QByteArray file = pages.Doc.FileImage(imposition);
    EXPECT_FALSE(file.contains("/Annots"));
    EXPECT_FALSE(file.contains("/Outlines"));
    EXPECT_FALSE(file.contains("/Link"));
    // A title outside ASCII is written in hex as UTF-16BE after the mark FEFF: 041F is the first
    // letter, and four digits follow for each of the other seven.
    EXPECT_EQ(ReadPdfObjects(file).rbegin()->second.Dictionary,
              QByteArray("<< /Title <FEFF041F043504410435043D043D0438043A> /Creator "
                         "(Cantiloom " CANTILOOM_VERSION ") /Producer (Cantiloom " CANTILOOM_VERSION
                         ") >>"));
}

TEST(PdfNavigation, PagesOutsideTheDocumentAreRefused) {
    TFourPages pages;
    // Four pages have indexes 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(ErrorOf([&] { pages.Doc.AddBookmark(QStringLiteral("x"), 4); }),
              QStringLiteral("PDF page index out of range (4)"));
    EXPECT_EQ(ErrorOf([&] {
                  pages.Doc.AddLink({-1, 0, 0, 1, 1, 0});
              }),
              QStringLiteral("PDF page index out of range (-1)"));
    // Here the link's own page is valid and its target is not; the message names the index at
    // fault.
    EXPECT_EQ(ErrorOf([&] {
                  pages.Doc.AddLink({0, 0, 0, 1, 1, 7});
              }),
              QStringLiteral("PDF page index out of range (7)"));
    // Each call was refused before it stored anything.
    EXPECT_TRUE(pages.Doc.Bookmarks().empty());
    EXPECT_TRUE(pages.Doc.Links().empty());
}

TEST(PdfNavigation, TextStringsKeepAnyTitleIntact) {
    // ASCII becomes a literal string with parentheses and backslashes escaped and a tab turned
    // into a space; other text becomes hex UTF-16BE. For U+1F3B8, subtracting 0x10000 leaves
    // 0xF3B8: its upper bits 0x3C give D83C and its lower ten bits 0x3B8 give DFB8. Empty text
    // stays a literal.
    const struct {
        const char* Text;
        const char* Written;
    } cases[] = {
        {"Songs", "(Songs)"},
        {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
        {"tab\there", "(tab here)"},
        {"Ёж", "<FEFF04010436>"},
        {"\xF0\x9F\x8E\xB8", "<FEFFD83CDFB8>"}, // a guitar, outside the BMP: a surrogate pair
        {"", "()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfTextString(QString::fromUtf8(c.Text)), QByteArray(c.Written)) << c.Text;
}
