/*
 * Checks the complete PDF file, from the byte offsets of an empty document to its safe replacement
 * on disk. FileImage returns the file as bytes, and Save puts the same bytes at a path by way of a
 * temporary file. Small documents are compared object by object, while a fuller sample goes to
 * outside tools that validate it and extract its text and fonts. Expected object numbers depend on
 * the writing order: catalog, page tree, fonts, images, content and page pairs, then the
 * information.
 */
#include "PdfTestSupport.h"

#include "pdf/PdfDocument.h"
#include "platform/AppError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString Sans = QStringLiteral("Segoe UI");
const QString Mono = QStringLiteral("Consolas");
constexpr double A5Width = 148 * 72 / 25.4;
constexpr double A5Height = 210 * 72 / 25.4;

/// A document with the four faces the exports use, Latin and Cyrillic text, lines, circles and
/// an image with transparency, over two pages; `Drawn` lists its text, page by page.
struct TSampleDocument {
    TPdfDocument Doc{A5Width, A5Height};
    QStringList Drawn[2];

    TSampleDocument() {
        const struct {
            const char* Text;
            bool Bold, Italic, Mono;
        } lines[] = {
            {"Песня о Cantiloom", true, false, false},
            {"Слова: Анна Ёлкина, music: John Smith", false, false, false},
            {"Москва, 1 мая 2024 — «дата»", false, true, false},
            {"Am Dm E7 Ёё Щщ Ъъ", false, false, true},
            {"Съешь же ещё этих мягких французских булок", false, false, false},
        };
        for (int page = 0; page < 2; ++page) {
            Doc.NewPage();
            double y = 40;
            for (const auto& line : lines) {
                const QString text = QString::fromUtf8(line.Text);
                Doc.Text(34, y, text, line.Mono ? Mono : Sans, 10, line.Bold, line.Italic);
                // Recorded in drawing order, because the text extracted later is compared with
                // this list line by line.
                Drawn[page] << text;
                y += 30;
            }
            Doc.Line(34, y, 300, y, 0.8);
            Doc.Circle(100, y + 40, 5, true);
            Doc.Circle(120, y + 40, 5, false);
        }
        QImage image(40, 20, QImage::Format_ARGB32);
        // An alpha of 100 makes the image partly transparent, so the sample also covers a picture
        // that is not opaque.
        image.fill(QColor(0, 128, 0, 100));
        Doc.SelectPage(1);
        Doc.BitmapImage(34, 400, 100, 50, image);
    }
};

} // namespace

TEST(PdfSave, EmptyDocumentIsTheCatalogAnEmptyPageTreeAndTheDocumentInformation) {
    // Kept apart because its length varies with the version text, and the position of the xref
    // table depends on it.
    const QByteArray info = "3 0 obj\n<< /Creator (Cantiloom " CANTILOOM_VERSION
                            ") /Producer (Cantiloom " CANTILOOM_VERSION ") >>\nendobj\n";
    // The offsets are byte positions: the two header lines take 9 + 11 = 20 bytes, object 1 takes
    // 49 and ends at 69, object 2 takes 52 and ends at 121. The table starts after the
    // information, at 121 plus its size. Each xref entry is exactly 20 bytes, which is why a space
    // stands before the line break.
    const QByteArray expected = "%PDF-1.4\n%Cantiloom\n"
                                "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                                "2 0 obj\n<< /Type /Pages /Count 0 /Kids [] >>\nendobj\n" +
                                info +
                                "xref\n0 4\n"
                                "0000000000 65535 f \n"
                                "0000000020 00000 n \n"
                                "0000000069 00000 n \n"
                                "0000000121 00000 n \n"
                                "trailer << /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
                                QByteArray::number(121 + info.size()) + "\n%%EOF\n";
    EXPECT_EQ(TPdfDocument(100, 100).FileImage(), expected);
}

TEST(PdfSave, TextPageHasTheFiveFontObjectsThenContentAndPage) {
    TPdfDocument doc(A5Width, A5Height);
    doc.NewPage();
    // 12 mm from the left is 34.016 points, the x in the content stream below.
    doc.Text(12 * 72 / 25.4, 100, QStringLiteral("AA"), Sans, 11, false, false);
    const QByteArray file = doc.FileImage();
    const std::map<int, TPdfObject> objects = ReadPdfObjects(file);
    ASSERT_EQ(objects.size(), 10u);
    // Object 1 follows straight after the 20 bytes of header.
    EXPECT_EQ(objects.at(1).Offset, 20);

    const TPdfFont& font = doc.Font(0);
    const QByteArray a = GlyphHex(Sans, false, false, u'A');
    // The content stream and the Unicode map write the glyph in hex, the width array in decimal,
    // so both forms are needed.
    const int glyph = a.toInt(nullptr, 16);
    // Two equal letters use one glyph, so there is one width and one map entry to expect.
    ASSERT_EQ(font.UsedGlyphs().size(), 1u);
    const QByteArray width = QByteArray::number(font.UsedGlyphs()[0].Width);
    // Compressed sizes depend on the compressor, so /Length is compared with the stream actually
    // found.
    const auto length = [&](int n) { return QByteArray::number(objects.at(n).Stream.size()); };

    EXPECT_EQ(objects.at(1).Dictionary, QByteArray("<< /Type /Catalog /Pages 2 0 R >>"));
    EXPECT_EQ(objects.at(2).Dictionary, QByteArray("<< /Type /Pages /Count 1 /Kids [9 0 R ] >>"));
    // /Length1 is the size of the font before compression, unlike /Length.
    EXPECT_EQ(objects.at(3).Dictionary, "<< /Length " + length(3) +
                                            " /Filter /FlateDecode /Length1 " +
                                            QByteArray::number(font.Data().size()) + " >>");
    // The font goes in whole, not cut down to the glyphs used.
    EXPECT_EQ(Inflate(objects.at(3).Stream), font.Data());
    EXPECT_EQ(objects.at(4).Dictionary,
              QByteArray("<< /Type /FontDescriptor /FontName /SegoeUI /Flags 32 /FontBBox [-1000 "
                         "-400 2000 1400] /ItalicAngle 0 /Ascent 1000 /Descent -300 /CapHeight "
                         "750 /StemV 80 /FontFile2 3 0 R >>"));
    // The two spaces before the closing brackets belong to the expected bytes; the image
    // dictionary further down fills that place with its extra keys.
    EXPECT_EQ(objects.at(5).Dictionary, "<< /Length " + length(5) + " /Filter /FlateDecode  >>");
    // Maps the glyph code back to U+0041, which is what lets a reader copy or search the text.
    EXPECT_EQ(Inflate(objects.at(5).Stream),
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap \n"
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def \n"
              "/CMapName /SongbookUnicode def /CMapType 2 def \n"
              "1 begincodespacerange <0000> <FFFF> endcodespacerange \n"
              "1 beginbfchar <" +
                  a +
                  "> <0041> endbfchar \n"
                  "endcmap CMapName currentdict /CMap defineresource pop end end");
    // /W lists a glyph number followed by its width in brackets; glyphs not listed fall back to
    // the 1000 of /DW.
    EXPECT_EQ(objects.at(6).Dictionary,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SegoeUI /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 4 0 R "
              "/CIDToGIDMap /Identity /DW 1000 /W [" +
                  QByteArray::number(glyph) + " [" + width + "] ] >>");
    EXPECT_EQ(objects.at(7).Dictionary,
              QByteArray("<< /Type /Font /Subtype /Type0 /BaseFont /SegoeUI /Encoding /Identity-H "
                         "/DescendantFonts [6 0 R] /ToUnicode 5 0 R >>"));
    EXPECT_EQ(objects.at(8).Dictionary, "<< /Length " + length(8) + " /Filter /FlateDecode  >>");
    // The y given to Text is the top of the line, while Tm wants the baseline measured from the
    // bottom: 595.276 - 100 - 11 = 484.276, with the font size taken off as well.
    EXPECT_EQ(Inflate(objects.at(8).Stream),
              "0 g 0 G\nBT /F0 11 Tf 1 0 0 1 34.016 484.276 Tm <" + a + a + "> Tj ET\n");
    EXPECT_EQ(objects.at(9).Dictionary,
              QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 419.528 595.276] "
                         "/Resources << /Font << /F0 7 0 R >> /XObject << >> >> /Contents 8 0 R "
                         ">>"));
}

TEST(PdfSave, NumbersFontsBeforeImagesBeforePagesAndSharesTheResources) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    // This also makes Sans the first font, F0, ahead of Mono.
    doc.TextWidth(QStringLiteral("x"), Sans, 10, false, false); // measured only, still embedded
    doc.Text(0, 0, QStringLiteral("y"), Mono, 10, false, false);
    QImage image(2, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    doc.BitmapImage(0, 0, 10, 10, image);
    doc.NewPage();
    const std::map<int, TPdfObject> objects = ReadPdfObjects(doc.FileImage());
    // Two fonts of five objects take 3 to 12, the image 13, the two pages 14 to 17 and the
    // information 18.
    ASSERT_EQ(objects.size(), 18u);
    const QByteArray resources =
        "/Resources << /Font << /F0 7 0 R /F1 12 0 R >> /XObject << /Im0 13 0 R >> >>";
    EXPECT_EQ(objects.at(2).Dictionary,
              QByteArray("<< /Type /Pages /Count 2 /Kids [15 0 R 17 0 R ] >>"));
    EXPECT_TRUE(objects.at(5).Dictionary.endsWith("/FlateDecode  >>"));
    EXPECT_TRUE(objects.at(7).Dictionary.contains("/BaseFont /SegoeUI "));
    EXPECT_TRUE(objects.at(12).Dictionary.contains("/BaseFont /Consolas "));
    // U+0078 is the "x" that was measured and never drawn.
    EXPECT_TRUE(Inflate(objects.at(5).Stream).contains("<0078> endbfchar"));
    EXPECT_EQ(objects.at(13).Dictionary,
              "<< /Length " + QByteArray::number(objects.at(13).Stream.size()) +
                  " /Filter /FlateDecode /Type /XObject /Subtype /Image /Width 2 /Height 3 "
                  "/ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
    // Six blue pixels of three bytes, 18 in all, with no padding between rows. The explicit length
    // 3 is needed because the literal starts with zero bytes, where a plain string would end.
    EXPECT_EQ(Inflate(objects.at(13).Stream), QByteArray("\0\0\xff", 3).repeated(6));
    // The second page draws nothing and still lists every font and image, because the resources
    // are those of the document.
    for (const int page : {15, 17})
        EXPECT_TRUE(objects.at(page).Dictionary.contains(resources)) << page;
    EXPECT_EQ(Inflate(objects.at(16).Stream), QByteArray("0 g 0 G\n"));
}

TEST(PdfSave, SampleDocumentPassesTheCheckersAndGivesBackItsText) {
    TSampleDocument sample;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.pdf"));
    sample.Doc.Save(path);
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
    const QByteArray file = ReadFileBytes(path);
    EXPECT_EQ(file, sample.Doc.FileImage());
    // Catalog and tree, four faces of five objects, one image, two pages of two objects, and the
    // information: 28. The transparent image adds no separate mask object.
    EXPECT_EQ(ReadPdfObjects(file).size(), size_t(2 + 4 * 5 + 1 + 2 * 2 + 1));

    const TProcessResult check =
        RunProcess(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.constData() << check.Err.constData();
    // Messages on the error stream count as failures too, even if the exit code is 0.
    EXPECT_TRUE(check.Err.isEmpty()) << check.Err.constData();

    const TProcessResult text =
        RunProcess(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.constData();
    // pdftotext puts an empty line and a form feed after the text of each page.
    const QString expected = sample.Drawn[0].join('\n') + QStringLiteral("\n\n\f") +
                             sample.Drawn[1].join('\n') + QStringLiteral("\n\n\f");
    EXPECT_EQ(QString::fromUtf8(text.Out), expected);

    const TProcessResult fonts = RunProcess(QStringLiteral("pdffonts"), {path});
    ASSERT_EQ(fonts.ExitCode, 0) << fonts.Err.constData();
    // The first two rows are the column titles and the rule under them.
    const QStringList rows = QString::fromUtf8(fonts.Out).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 4) << fonts.Out.constData();
    QStringList names;
    for (const QString& row : rows) {
        // "CID TrueType" splits into two words, so the columns after the name shift by one: 3 is
        // the encoding, and 4 to 6 tell whether the font is embedded, is a subset and has a
        // Unicode map.
        const QStringList cols = row.simplified().split(' ');
        ASSERT_GE(cols.size(), 8) << row.toStdString();
        names << cols[0];
        EXPECT_TRUE(row.contains(QStringLiteral(" CID TrueType "))) << row.toStdString();
        EXPECT_EQ(cols.mid(3, 4), (QStringList{"Identity-H", "yes", "no", "yes"}))
            << row.toStdString();
    }
    // Sorted, so that the order in which the tool lists the fonts does not matter.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Consolas", "SegoeUI", "SegoeUI-Bold", "SegoeUI-Italic"}));
}

TEST(PdfSave, FontNameDelimitersAreEscapedInTheFile) {
    TPdfDocument doc(100, 100);
    // A slash, parentheses or a hash would end or alter a PDF name, so each is written as # and
    // its hex code, 2F for the slash. The space is dropped as in other font names. Measuring is
    // enough to embed the font, without any page.
    doc.TextWidth(QStringLiteral("a"), QStringLiteral("Odd/Family (x)#"), 10, false, false);
    const QByteArray file = doc.FileImage();
    EXPECT_TRUE(file.contains("/BaseFont /Odd#2FFamily#28x#29#23 ")) << file.left(2000).constData();
}

TEST(PdfSave, SavingAgainGivesTheSameFile) {
    TSampleDocument sample;
    // Writing must not change the document, nor put a time or a random identifier into the file.
    EXPECT_EQ(sample.Doc.FileImage(), sample.Doc.FileImage());
}

TEST(PdfSave, FailedReplaceKeepsTheOldTargetAndLeavesNoTemporaryFile) {
    TSampleDocument sample;
    QTemporaryDir dir;
    // A folder in the way: the final move fails after the temporary file was written.
    const QString folder = dir.filePath(QStringLiteral("taken.pdf"));
    // The inner folder keeps the target from being empty and shows afterwards that it was left
    // alone.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    EXPECT_THROW(sample.Doc.Save(folder), EAppError);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inner")).isDir());

    // A name too long to carry the temporary suffix is still saved, through a short
    // temporary name.
    const QString longName = dir.filePath(QString(220, QLatin1Char('n')) + QStringLiteral(".pdf"));
    ASSERT_TRUE(WriteFileBytes(longName, "old content"));
    EXPECT_NO_THROW(sample.Doc.Save(longName));
    EXPECT_TRUE(ReadFileBytes(longName).startsWith("%PDF-"));
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());

    // A read-only folder (only meaningful without root's override of permissions).
    if (::geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        const QString target = locked + QStringLiteral("/song.pdf");
        ASSERT_TRUE(WriteFileBytes(target, "old content"));
        // Without write permission on the folder no entry can be created or renamed in it,
        // although the file inside can still be read.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(sample.Doc.Save(target), EAppError);
        // Write permission has to come back so that the temporary folder can be removed at the
        // end. EXPECT_THROW does not leave the test when it fails, so this line is still reached.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadFileBytes(target), QByteArray("old content"));
        EXPECT_TRUE(TempFilesIn(locked).isEmpty());
    }
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
}
