// Characters the chosen face lacks: drawn and measured from the fallback chain, embedded only
// when used, copied back out of the file as the characters they are.
#include "PdfTestSupport.h"
#include "support/TestSupport.h"

#include "pdf/PdfDocument.h"
#include "platform/FontService.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The two families stand for the two fallback roles. Their chains differ, so most cases below are
// run through one or both of them.
const QString Sans = QStringLiteral("Segoe UI");
const QString Mono = QStringLiteral("Consolas");

/// The width in points a single face gives a character at a size, as the document sums it.
double FaceWidth(const QString& family, char32_t code, double size) {
    // Advance widths are in thousandths of the font size: 600 at size 10 gives 6 points. A face
    // that is not installed fails the test and counts as 0, so the null pointer is never followed.
    const auto face = TFontFace::OpenInstalled(family, false, false);
    EXPECT_TRUE(face) << family.toStdString();
    return face ? face->AdvanceWidth(face->GlyphIndex(code)) * size / 1000.0 : 0;
}

/// The name and the "emb" and "sub" columns of every font pdffonts lists; a subset's six-letter
/// tag is written as "TAG+".
QStringList EmbeddedFonts(const QString& path) {
    const TProcessResult fonts = RunProcess(QStringLiteral("pdffonts"), {path});
    EXPECT_EQ(fonts.ExitCode, 0) << fonts.Err.constData();
    QStringList result;
    // The first two rows of the pdffonts output are the column titles and the rule under them.
    for (const QString& row : QString::fromUtf8(fonts.Out).split('\n', Qt::SkipEmptyParts).mid(2)) {
        QStringList cols = row.simplified().split(' ');
        // A full row has at least eight words: name, type, encoding, emb, sub, uni and the two
        // numbers of the object ID.
        if (cols.size() < 8)
            continue;
        static const QRegularExpression tag(QStringLiteral("^[A-Z]{6}\\+"));
        cols[0].replace(tag, QStringLiteral("TAG+"));
        // Columns are counted from the end because the type, such as "CID TrueType", may hold a
        // space. Backwards come the two object numbers, uni, sub at -4 and emb at -5.
        result << cols[0] + ' ' + cols[cols.size() - 5] + ' ' + cols[cols.size() - 4];
    }
    // Sorting lets callers compare with a fixed list, whatever order the fonts have in the file.
    result.sort();
    return result;
}

QString PdfText(const QString& path) {
    // The final "-" sends the text to standard output, so no second file is needed.
    const TProcessResult text =
        RunProcess(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_EQ(text.ExitCode, 0) << text.Err.constData();
    return QString::fromUtf8(text.Out);
}

void ExpectQpdfCheckPasses(const QString& path) {
    const TProcessResult check =
        RunProcess(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // qpdf exits with a code other than 0 for warnings too, so this asks for a file without either
    // errors or warnings.
    EXPECT_EQ(check.ExitCode, 0) << check.Out.constData() << check.Err.constData();
}

} // namespace

TEST(PdfFallback, ChainIsOneFixedTablePerRole) {
    EXPECT_EQ(FontFallbackChain(Sans),
              (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")}));
    // The monospaced chain tries a monospaced face first and then runs into the same two faces as
    // the sans chain. A family outside the table, as in the last check, gets an empty chain.
    EXPECT_EQ(FontFallbackChain(Mono),
              (QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Symbola")}));
    EXPECT_EQ(FontFallbackChain(QStringLiteral("JetBrains Mono")), FontFallbackChain(Mono));
    EXPECT_TRUE(FontFallbackChain(QStringLiteral("No Such Family")).isEmpty());
}

TEST(PdfFallback, CharactersTheChosenFaceLacksComeFromTheFirstFaceOfTheChainThatHasThem) {
    const struct {
        QString Family;
        char32_t Code;
        const char* FallbackName;
        const char* FallbackFamily;
    } cases[] = {
        {Sans, 0x266F, "DejaVuSans", "DejaVu Sans"},          // sharp sign
        {Sans, 0x1F600, "DejaVuSans", "DejaVu Sans"},         // beyond the BMP
        {Mono, 0x266A, "DejaVuSansMono", "DejaVu Sans Mono"}, // eighth note
        {Mono, 0x1F600, "DejaVuSans", "DejaVu Sans"},         // only a later face has it
        {Sans, 0x1F53B, "Symbola", "Symbola"},                // pictographs
        {Mono, 0x1D11E, "Symbola", "Symbola"},                // the G clef
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FallbackName);
        TPdfDocument doc(200, 200);
        doc.NewPage();
        // An "a" on each side makes the line leave the chosen face and come back to it, so both
        // switches can be seen in the page content. fromUcs4 makes a surrogate pair for codes
        // above U+FFFF.
        const QString text = QStringLiteral("a") + QString::fromUcs4(&c.Code, 1) + 'a';
        // Measuring with the chosen face first makes it font 0, so the fallback becomes font 1.
        // The names F0 and F1 below depend on this order.
        const double a = doc.TextWidth(QStringLiteral("a"), c.Family, 10, false, false);
        EXPECT_DOUBLE_EQ(doc.TextWidth(text, c.Family, 10, false, false),
                         2 * a + FaceWidth(c.FallbackFamily, c.Code, 10));
        ASSERT_EQ(doc.FontCount(), 2);
        EXPECT_EQ(doc.Font(1).Name, QString::fromLatin1(c.FallbackName));
        // Nothing has been drawn yet: measuring alone records the glyphs a font must carry.
        const std::vector<TPdfGlyph> glyphs = doc.Font(1).UsedGlyphs();
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].Unicode, c.Code); // one character, not two surrogates

        doc.Text(10, 10, text, c.Family, 10, false, false);
        const QByteArray drawn = doc.PageContent(0);
        // The first run follows the Tm operator, and the later ones only change the font with Tf.
        // There is one Tm for the whole text, so each run starts where the widths of the one
        // before it end.
        EXPECT_TRUE(drawn.contains(" Tm <")) << drawn.constData();
        EXPECT_TRUE(drawn.contains("> Tj /F1 10 Tf <")) << drawn.constData();
        EXPECT_TRUE(drawn.contains("> Tj /F0 10 Tf <")) << drawn.constData();
    }
}

TEST(PdfFallback, FallbackFaceIsEmbeddedOnlyWhenUsedAndOnceForAllRoutes) {
    TPdfDocument doc(200, 200);
    doc.NewPage();
    // Quotes, Cyrillic, dash, number sign and ellipsis are all in the chosen face, so the count of
    // 2 below is Segoe UI plus the measured Consolas and no fallback.
    doc.Text(0, 0, QStringLiteral("Plain text, «Ж» — №1…"), Sans, 10, false, false);
    doc.TextWidth(QStringLiteral("Plain"), Mono, 10, false, false);
    EXPECT_EQ(doc.FontCount(), 2);
    doc.Text(0, 20, QStringLiteral("☃"), Sans, 10, false, false);
    // DejaVu Sans Mono lacks this character, so the monospaced route moves on to DejaVu Sans,
    // which the line above already brought in through the other route.
    doc.Text(0, 40, QStringLiteral("😀"), Mono, 10, false, false);
    ASSERT_EQ(doc.FontCount(), 3); // both routes share the one DejaVu Sans
    EXPECT_EQ(doc.Font(2).Name, QStringLiteral("DejaVuSans"));
    QList<char32_t> recorded;
    for (const TPdfGlyph& g : doc.Font(2).UsedGlyphs())
        recorded << g.Unicode;
    // The comparison is about which characters were recorded, so it is made independent of the
    // order in which the font lists them.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (QList<char32_t>{0x2603, 0x1F600}));
}

TEST(PdfFallback, FileGivesTheCharactersBackAndListsTheFallbackAsEmbedded) {
    TPdfDocument doc(400, 300);
    doc.NewPage();
    const QString sans = QStringLiteral("F♯ blues, B♭ — «№ 5…»");
    // This line needs three faces: Consolas for the letters, DejaVu Sans Mono for the notes and
    // DejaVu Sans for the last character.
    const QString mono = QStringLiteral("♪ ♫ пе́сня 😀");
    doc.Text(10, 10, sans, Sans, 12, false, false);
    doc.Text(10, 40, mono, Mono, 11, false, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fallback.pdf"));
    doc.Save(path);
    ExpectQpdfCheckPasses(path);
    const QString text = PdfText(path);
    EXPECT_TRUE(text.contains(sans)) << text.toStdString();
    EXPECT_TRUE(text.contains(mono)) << text.toStdString();
    // The chosen faces whole, the fallback faces as subsets of the glyphs used.
    const QStringList fonts = EmbeddedFonts(path);
    EXPECT_EQ(fonts, (QStringList{"Consolas yes no", "SegoeUI yes no", "TAG+DejaVuSans yes yes",
                                  "TAG+DejaVuSansMono yes yes"}))
        << fonts.join(',').toStdString();
}

TEST(PdfFallback, TextWithoutFallbackIsWrittenExactlyAsOneFaceWritesIt) {
    const QString text = QStringLiteral("Привет, world — «1…2»");
    // A font object outside the document serves as the reference for both the width and the glyph
    // codes.
    TPdfFont font(Sans, false, false);
    TPdfDocument doc(200, 200);
    doc.NewPage();
    // Compared exactly and not within a tolerance: splitting text into runs must not change how
    // the widths of a single face are summed.
    EXPECT_EQ(doc.TextWidth(text, Sans, 11, false, false), font.Width(text, 11));
    doc.Text(10, 20, text, Sans, 11, false, false);
    // A single hex string with no font switch inside it. The baseline is 200 - 20 - 11 = 169.
    EXPECT_EQ(doc.PageContent(0),
              "0 g 0 G\nBT /F0 11 Tf 1 0 0 1 10 169 Tm <" + font.Encode(text) + "> Tj ET\n");
    EXPECT_EQ(doc.FontCount(), 1);
}

TEST(PdfFallback, InvisibleCharactersTakeNoRoomAndAreNotDrawn) {
    TPdfDocument doc(200, 200);
    doc.NewPage();
    // Consolas is measured first so that it is font 0 here as in plainDoc below. Had Segoe UI come
    // first, the two pages would differ in the font name alone.
    const double plain = doc.TextWidth(QStringLiteral("ab"), Mono, 10, false, false);
    // Soft hyphen, zero width space, non-joiner, joiner, word joiner and byte order mark. They are
    // skipped before any face is asked, so they neither fall back nor raise the unsupported
    // character error.
    for (const char16_t hidden :
         {u'\u00AD', u'\u200B', u'\u200C', u'\u200D', u'\u2060', u'\uFEFF'}) {
        const QString text = QStringLiteral("a") + QChar(hidden) + 'b';
        EXPECT_EQ(doc.TextWidth(text, Mono, 10, false, false), plain) << int(hidden);
        EXPECT_EQ(doc.TextWidth(QString(QChar(hidden)), Sans, 10, false, false), 0.0);
    }
    doc.Text(0, 0, QStringLiteral("a\u00ADb"), Mono, 10, false, false);
    const QByteArray withHidden = doc.PageContent(0);
    TPdfDocument plainDoc(200, 200);
    plainDoc.NewPage();
    plainDoc.Text(0, 0, QStringLiteral("ab"), Mono, 10, false, false);
    EXPECT_EQ(withHidden, plainDoc.PageContent(0));

    doc.Text(0, 20, QStringLiteral("\u200B\u00AD"), Sans, 10, false, false);
    EXPECT_EQ(doc.PageContent(0), withHidden); // nothing visible, nothing written
}

TEST(PdfFallback, CharacterNoFaceHasIsRefusedWithoutADescriberAndLeavesThePage) {
    const struct {
        QString Text;
        char32_t Code;
        const char* Message;
    } cases[] = {
        {QStringLiteral("ab\uE000"), 0xE000, "Unsupported character: U+E000"},
        {QStringLiteral("a\U0010FFFD"), 0x10FFFD, "Unsupported character: U+10FFFD"},
        {QStringLiteral("a") + QChar(char16_t(0xD83D)), 0xD83D, "Unsupported character: U+D83D"},
    };
    for (const auto& c : cases) {
        TPdfDocument doc(100, 100);
        doc.NewPage();
        // Caught by hand because the code carried by the exception is checked along with its
        // message. ADD_FAILURE is reached only when nothing was thrown.
        try {
            doc.Text(0, 0, c.Text, Sans, 10, false, false);
            ADD_FAILURE() << c.Message;
        } catch (const EUnsupportedCharacter& e) {
            EXPECT_EQ(e.Code(), c.Code);
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
        EXPECT_EQ(doc.PageContent(0), QByteArray("0 g 0 G\n"));
        // Measuring refuses the same text with the same message, so a caller that lays out before
        // it draws meets the error at that point.
        EXPECT_EQ(ErrorOf([&] { doc.TextWidth(c.Text, Mono, 10, false, false); }),
                  QString::fromLatin1(c.Message));
    }
}

TEST(PdfFallback, CharacterNoFaceHasPrintsAsABoxFromDejaVuSansAndIsReportedOncePerPlace) {
    TPdfDocument doc(300, 200);
    doc.NewPage();
    QString place = QStringLiteral("first");
    // While this object lives, a character that no face has is replaced and reported instead of
    // throwing. The lambda holds place by reference, so assigning a new value to place further
    // down changes later messages without a new object.
    const TMissingCharacterPlace named(
        doc, [&place](char32_t code) { return place + ' ' + CodePointText(code); });
    // The box is U+25A1 from DejaVu Sans for both families, although the monospaced chain starts
    // with another face.
    const double box = FaceWidth(QStringLiteral("DejaVu Sans"), 0x25A1, 10);
    for (const QString& family : {Sans, Mono}) {
        const double a = doc.TextWidth(QStringLiteral("a"), family, 10, false, false);
        EXPECT_DOUBLE_EQ(doc.TextWidth(QStringLiteral("a\uE000a"), family, 10, false, false),
                         2 * a + box);
    }
    doc.Text(10, 10, QStringLiteral("a\uE000b"), Sans, 10, false, false);
    doc.Text(10, 30, QStringLiteral("c\U0010FFFDd"), Mono, 10, false, false);
    place = QStringLiteral("second");
    doc.Text(10, 50, QStringLiteral("e\uE000f"), Mono, 10, false, false);
    // U+E000 turns up under "first" in two measurements and one drawing and still gives one entry.
    // Under "second" the message differs, so it is listed again.
    EXPECT_EQ(doc.MissingCharacterWarnings(),
              (QStringList{"first U+E000", "first U+10FFFD", "second U+E000"}));
    {
        // An empty message reports nothing; the place before comes back afterwards.
        const TMissingCharacterPlace silent(doc, [](char32_t) { return QString(); });
        doc.Text(10, 70, QStringLiteral("\uE001"), Sans, 10, false, false);
    }
    // The same character was just drawn silently. It must be reported now, so an empty message may
    // not mark it as already known.
    doc.Text(10, 90, QStringLiteral("\uE001"), Sans, 10, false, false);
    EXPECT_EQ(doc.MissingCharacterWarnings().size(), 4);
    EXPECT_EQ(doc.MissingCharacterWarnings().back(), "second U+E001");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("box.pdf"));
    doc.Save(path);
    ExpectQpdfCheckPasses(path);
    const QString text = PdfText(path);
    // Copied text holds the box itself, since the glyph is recorded under the box's own code and
    // not that of the character it replaces.
    for (const char* line : {"a□b", "c□d", "e□f"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
    EXPECT_TRUE(EmbeddedFonts(path).contains(QStringLiteral("TAG+DejaVuSans yes yes")));
}

TEST(PdfFallback, SymbolFaceIsEmbeddedAsASmallSubsetAndPrints) {
    // The same page with and without one pictograph drawn large in a corner of its own.
    const auto save = [](const QString& path, bool withSymbol) {
        TPdfDocument doc(300, 300);
        doc.NewPage();
        doc.Text(10, 10, QStringLiteral("Strum: "), Sans, 12, false, false);
        if (withSymbol)
            doc.Text(150, 150, QStringLiteral("\U0001F53B"), Sans, 100, false, false);
        doc.Save(path);
        return doc.FontCount();
    };
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString symbol = dir.filePath(QStringLiteral("symbol.pdf"));
    EXPECT_EQ(save(plain, false), 1);
    EXPECT_EQ(save(symbol, true), 2);
    ExpectQpdfCheckPasses(symbol);
    // Both files carry the whole of Segoe UI, so it cancels out and the difference is the price of
    // the symbol font, its objects and the extra drawing.
    const qint64 cost = QFileInfo(symbol).size() - QFileInfo(plain).size();
    EXPECT_LT(cost, 16 * 1024) << "Symbola is 3 MB; one glyph must cost kilobytes";
    EXPECT_TRUE(PdfText(symbol).contains(QStringLiteral("\U0001F53B")));
    EXPECT_TRUE(EmbeddedFonts(symbol).contains(QStringLiteral("TAG+Symbola yes yes")));

    // Rendered, the pictograph's corner is inked; the plain page's corner stays white.
    const auto inked = [&](const QString& path) {
        const QString prefix = path + QStringLiteral(".render");
        // At 72 dots per inch a pixel is a point, so the document's coordinates, also counted from
        // the top, can be used on the image directly. With -singlefile the output is the prefix
        // plus ".png", without a page number.
        const TProcessResult r =
            RunProcess(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), path, prefix});
        EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
        const QImage page(prefix + QStringLiteral(".png"));
        int dark = 0;
        // The symbol is drawn at (150, 150) in size 100, so the square of 110 pixels holds it.
        // "Strum: " sits near the top left, well outside. The size checks keep pixel() within the
        // image.
        for (int y = 150; y < 260 && y < page.height(); ++y)
            for (int x = 150; x < 260 && x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inked(symbol), 500);
    EXPECT_EQ(inked(plain), 0);
}

TEST(PdfFallback, SubsetGrowsWithGlyphsUsedAfterAnEarlierSave) {
    TPdfDocument doc(300, 200);
    doc.NewPage();
    doc.Text(10, 10, QStringLiteral("\u2603"), Sans, 12, false, false);
    // Finishing the page and saving once puts the document in the state where results may already
    // be kept. The second character then goes onto the same page.
    doc.FinishPage(0);
    QTemporaryDir dir;
    doc.Save(dir.filePath(QStringLiteral("first.pdf")));
    doc.Text(10, 40, QStringLiteral("\u2602"), Sans, 12, false, false);
    const QString path = dir.filePath(QStringLiteral("second.pdf"));
    doc.Save(path);
    ExpectQpdfCheckPasses(path);
    // The characters stand at y = 10 and y = 40, so the extracted text has them on two lines in
    // this order.
    EXPECT_TRUE(PdfText(path).contains(QStringLiteral("\u2603\n\u2602")))
        << PdfText(path).toStdString();
    // The file carries the subset of both glyphs, not the one compressed for the first save.
    const TPdfFont& fallback = doc.Font(1);
    ASSERT_TRUE(fallback.IsSubset());
    const auto face = TFontFace::FromData(fallback.EmbeddedData(), QString());
    ASSERT_NE(face, nullptr);
    // The glyph numbers recorded by the document are looked up in the subset directly, so
    // subsetting has to keep the original numbering.
    for (const TPdfGlyph& g : fallback.UsedGlyphs())
        EXPECT_GT(face->AdvanceWidth(g.Glyph), 0);
    int matching = 0;
    // /Length1 marks the embedded font programs. It is tested first so that only those streams are
    // inflated. The whole Segoe UI has one too but different bytes, so exactly one stream may
    // match, and a leftover first subset would not count.
    for (const auto& [number, object] : ReadPdfObjects(ReadFileBytes(path)))
        matching += object.Dictionary.contains("/Length1") &&
                    Inflate(object.Stream) == fallback.EmbeddedData();
    EXPECT_EQ(matching, 1);
}
