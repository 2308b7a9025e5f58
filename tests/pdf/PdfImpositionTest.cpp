/*
 * Checks the output that places several document pages on one larger sheet. Each page is written
 * once as a form object, and a sheet's content only moves and draws those forms, so a page can
 * appear on several sheets or twice on one. The tests share a three-page document and a
 * three-sheet layout; they compare the written objects exactly, have outside tools read the saved
 * file, and make sure that a bad layout leaves an existing target alone.
 */
#include "PdfTestSupport.h"

#include "pdf/PdfDocument.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Sans = QStringLiteral("Segoe UI");
// Millimetres to points, 72 to the inch of 25.4 mm: 148 mm is 419.528. Two pages take 296 of the
// sheet's 297 mm, so a strip 1 mm wide stays free on the right.
constexpr double PageWidth = 148 * 72 / 25.4;
constexpr double PageHeight = 210 * 72 / 25.4;
constexpr double SheetWidth = 297 * 72 / 25.4;
constexpr double SheetHeight = 210 * 72 / 25.4;

/// Three pages that say "Page 1"…"Page 3"; the first also holds an image.
struct TThreePages {
    TPdfDocument Doc{PageWidth, PageHeight};

    TThreePages() {
        for (int p = 1; p <= 3; ++p) {
            Doc.NewPage();
            Doc.Text(40, 40, QStringLiteral("Page %1").arg(p), Sans, 12, false, false);
        }
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The last NewPage left the third page current, so the first has to be selected again
        // before the image is drawn.
        Doc.SelectPage(0);
        Doc.BitmapImage(40, 100, 50, 50, image);
    }
};

/// Sheet 1: page 1 on the right half; sheet 2: page 3 left, page 2 right; sheet 3: blank.
TPdfImposition ThreeSheets() {
    TPdfImposition imposition;
    imposition.Width = SheetWidth;
    imposition.Height = SheetHeight;
    // Each entry is a page index from 0, then the x and y of its place, so {2, 0, 0} puts "Page 3"
    // at the left edge.
    imposition.Sheets = {{{0, PageWidth, 0}}, {{2, 0, 0}, {1, PageWidth, 0}}, {}};
    return imposition;
}

// The content line expected for one placement. The matrix 1 0 0 1 x y moves the form without
// scaling it, and q and Q keep that move from adding to the next placement's.
QByteArray Placement(double x, double y, int page) {
    QByteArray line = "q 1 0 0 1 ";
    AppendPdfNumber(line, x);
    line += ' ';
    AppendPdfNumber(line, y);
    return line + " cm /P" + QByteArray::number(page) + " Do Q\n";
}

} // namespace

TEST(PdfImposition, PagesAreFormsWrittenOnceAndSheetsOnlyPlaceThem) {
    TThreePages pages;
    const std::map<int, TPdfObject> objects = ReadPdfObjects(pages.Doc.FileImage(ThreeSheets()));
    // Catalog, tree, five font objects, the image, three forms, three sheets of two objects,
    // the document information.
    ASSERT_EQ(objects.size(), 18u);
    // Numbers run in writing order: font 3 to 7, image 8, forms 9 to 11, then content and page for
    // each sheet from 12 to 17, information 18. The tree therefore lists the odd numbers 13, 15
    // and 17.
    EXPECT_EQ(objects.at(2).Dictionary,
              QByteArray("<< /Type /Pages /Count 3 /Kids [13 0 R 15 0 R 17 0 R ] >>"));
    for (const int form : {9, 10, 11}) {
        const QByteArray& dict = objects.at(form).Dictionary;
        EXPECT_TRUE(dict.contains("/Type /XObject /Subtype /Form /BBox [0 0 419.528 595.276] "
                                  "/Resources << /Font << /F0 7 0 R >> /XObject << /Im0 8 0 R "
                                  ">> >> >>"))
            << dict.constData();
        EXPECT_TRUE(Inflate(objects.at(form).Stream).startsWith("0 g 0 G\n"));
    }
    // The forms all name the image in their resources, but page 1 is the one that draws it.
    EXPECT_TRUE(Inflate(objects.at(9).Stream).contains("/Im0 Do"));

    const struct {
        int Page;
        QByteArray Content;
        QByteArray XObjects;
    } sheets[] = {
        {13, Placement(PageWidth, 0, 0), "/P0 9 0 R "},
        {15, Placement(0, 0, 2) + Placement(PageWidth, 0, 1), "/P2 11 0 R /P1 10 0 R "},
        {17, "", ""},
    };
    for (const auto& sheet : sheets) {
        EXPECT_EQ(objects.at(sheet.Page).Dictionary,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 841.89 595.276] /Resources << "
                  "/XObject << " +
                      sheet.XObjects + ">> >> /Contents " + QByteArray::number(sheet.Page - 1) +
                      " 0 R >>");
        EXPECT_EQ(Inflate(objects.at(sheet.Page - 1).Stream), sheet.Content) << sheet.Page;
    }
}

TEST(PdfImposition, ImposedFilePassesTheCheckerAndShowsEachPageWhereItIsPlaced) {
    TThreePages pages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("imposed.pdf"));
    TPdfImposition imposition = ThreeSheets();
    imposition.Sheets[2] = {{1, 0, 0}, {1, PageWidth, 0}}; // one page twice: named once
    pages.Doc.Save(path, imposition);
    const TProcessResult check = RunProcess(QStringLiteral("qpdf"), {"--check", path});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString();

    // The text of each half of each sheet, as a reader crops it.
    const auto half = [&](int left) {
        // The tool's default of 72 dots per inch makes its pixels equal to points. 420 by 596 is
        // the page size of 419.528 by 595.276 rounded up.
        const TProcessResult r =
            RunProcess(QStringLiteral("pdftotext"), {"-x", QString::number(left), "-y", "0", "-W",
                                                     "420", "-H", "596", path, "-"});
        // EXPECT, because the bare return inside ASSERT does not compile in a lambda that returns
        // a value.
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        QStringList texts = QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
        // Every page ends with a form feed, so the split leaves one empty piece after the last
        // page.
        texts.removeLast();
        for (QString& t : texts)
            t = t.simplified();
        return texts;
    };
    // One entry per sheet; the left half of the first sheet has no page.
    EXPECT_EQ(half(0), QStringList({"", "Page 3", "Page 2"}));
    EXPECT_EQ(half(420), QStringList({"Page 1", "Page 2", "Page 2"}));
    const QByteArray file = ReadFileBytes(path);
    EXPECT_TRUE(file.contains("/XObject << /P1 10 0 R >>"));
}

TEST(PdfImposition, BadImpositionIsRefusedAndTheTargetKept) {
    TThreePages pages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.pdf"));
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    const struct {
        double Width, Height;
        int Page;
        const char* Message;
    } cases[] = {
        {SheetWidth, SheetHeight, 3, "PDF page index out of range (3)"},
        {SheetWidth, SheetHeight, -1, "PDF page index out of range (-1)"},
        {0, SheetHeight, 0, "Invalid PDF sheet size"},
        {SheetWidth, -1, 0, "Invalid PDF sheet size"},
    };
    for (const auto& c : cases) {
        TPdfImposition imposition;
        imposition.Width = c.Width;
        imposition.Height = c.Height;
        // The first sheet is valid and the bad index sits on the second, so the check has to reach
        // past the first sheet. With three pages, 3 is the first index out of range.
        imposition.Sheets = {{{0, 0, 0}}, {{c.Page, 0, 0}}};
        EXPECT_EQ(ErrorOf([&] { pages.Doc.Save(path, imposition); }), c.Message);
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
}
