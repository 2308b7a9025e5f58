/*
 * Checks how a font used by the PDF writer is named, measured, encoded and refused. Measuring and
 * encoding both enter glyphs in the list that UsedGlyphs returns, so several tests run one of them
 * and then read that list. The embedding test needs faces with chosen permissions: FindTable
 * locates tables inside a real font, and TPatchedFont edits a copy, writes it to a temporary
 * folder and registers it, all before the font under test is opened by family name.
 */
#include "PdfTestSupport.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"
#include "platform/FontService.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Sans = QStringLiteral("Segoe UI");

// Reads a big-endian number: bytes 00 01 02 03 give 0x00010203. The quint8 casts come first
// because char may be signed, and a byte such as 0xFF would otherwise spread ones over the higher
// bits. All four bytes must lie inside `d`.
quint32 U32(const QByteArray& d, qsizetype at) {
    return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) |
           (quint32(quint8(d[at + 2])) << 8) | quint32(quint8(d[at + 3]));
}

/// Offset and length of a table of a standalone TrueType file.
std::pair<qsizetype, qsizetype> FindTable(const QByteArray& font, const char* tag) {
    const int tables = (quint8(font[4]) << 8) | quint8(font[5]);
    for (int t = 0; t < tables; ++t) {
        // Table records of 16 bytes follow a 12-byte header, so record 2 starts at 44. Within a
        // record the tag is at 0, the offset at 8 and the length at 12.
        const qsizetype record = 12 + qsizetype(t) * 16;
        if (font.mid(record, 4) == tag)
            return {U32(font, record + 8), U32(font, record + 12)};
    }
    // An absent table has length 0, which the caller's length check reports.
    return {-1, 0};
}

/// A copy of the regular sans face renamed to `family` (same length as the original family)
/// with its embedding permissions set to `fsType`, registered with the font lookup.
class TPatchedFont {
public:
    TPatchedFont(const QString& family, quint16 fsType) {
        const auto original = TFontFace::Open(QStringLiteral("Open Sans"), false, false);
        QByteArray font = original->Data();
        const QByteArray from = original->FamilyName().toUtf8();
        const QByteArray to = family.toUtf8();
        // The name is replaced in place. A different length would shift the tables behind it and
        // leave the offsets in the table directory wrong.
        EXPECT_EQ(from.size(), to.size()) << "the test family must be as long as " << from.data();

        const auto [os2, os2Length] = FindTable(font, "OS/2");
        // The permissions occupy bytes 8 and 9 of the table, hence at least 10 bytes.
        EXPECT_GE(os2Length, 10);
        // High byte first, as in the rest of the font: 0x0104 is stored as 01 04.
        font[os2 + 8] = char(fsType >> 8);
        font[os2 + 9] = char(fsType);

        // The family appears in the name table in 8-bit and in UTF-16BE records.
        const auto [name, nameLength] = FindTable(font, "name");
        QByteArray table = font.mid(name, nameLength);
        QByteArray from16, to16;
        // A zero byte before each character makes UTF-16BE only for ASCII names, so test families
        // must stay within ASCII.
        for (qsizetype i = 0; i < from.size(); ++i) {
            from16.append('\0').append(from[i]);
            to16.append('\0').append(to[i]);
        }
        table.replace(from16, to16).replace(from, to);
        font.replace(name, nameLength, table);

        Path = Dir.filePath(family + QStringLiteral(".ttf"));
        EXPECT_TRUE(WriteFileBytes(Path, font));
        EXPECT_TRUE(AddApplicationFontFile(Path));
    }

    // Deletes the folder with the font file when the object goes, so a TPatchedFont must outlive
    // the use of its face.
    QTemporaryDir Dir;
    QString Path;
};

} // namespace

TEST(PdfFont, NameIsTheFamilyWithoutSpacesAndTheStyle) {
    const struct {
        const char* Family;
        bool Bold, Italic;
        const char* Name;
    } cases[] = {
        {"Segoe UI", false, false, "SegoeUI"},
        {"Segoe UI", true, false, "SegoeUI-Bold"},
        {"Segoe UI", false, true, "SegoeUI-Italic"},
        {"Segoe UI", true, true, "SegoeUI-Bold-Italic"},
        {"Consolas", false, false, "Consolas"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPdfFont(QString::fromLatin1(c.Family), c.Bold, c.Italic).Name,
                  QString::fromLatin1(c.Name));
}

TEST(PdfFont, WidthIsTheSumOfCachedGlyphWidths) {
    TPdfFont font(Sans, false, false);
    const double a = font.Width(QStringLiteral("A"), 11);
    EXPECT_GT(a, 0);
    // Exact equality holds because widths are simply added, with no kerning between the letters.
    EXPECT_EQ(font.Width(QStringLiteral("AA"), 11), 2 * a);
    EXPECT_EQ(font.Width(QString(), 11), 0.0);

    // A fresh font, so that the list holds just these two glyphs. Measuring alone must be enough
    // to enter them.
    TPdfFont measured(Sans, false, false);
    measured.Width(QStringLiteral("Ab"), 10);
    const std::vector<TPdfGlyph> glyphs = measured.UsedGlyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    QString chars;
    for (const TPdfGlyph& g : glyphs) {
        chars += QChar(g.Unicode);
        EXPECT_GT(g.Width, 0);
    }
    EXPECT_TRUE(chars == "Ab" || chars == "bA") << chars.toStdString();
}

TEST(PdfFont, GlyphSharedByTwoCharactersKeepsTheFirst) {
    // Faces map look-alike characters (Latin, Cyrillic, Greek capitals...) to one glyph.
    const QString family = QStringLiteral("Consolas");
    const auto face = TFontFace::Open(family, false, false);
    std::map<int, char16_t> firstOf;
    char16_t first = 0, second = 0;
    // Looks for the lowest character whose glyph was already taken by an earlier one, and stops
    // there.
    for (char16_t ch = 0x20; ch < 0xFFFE && second == 0; ++ch) {
        const int glyph = face->GlyphIndex(ch);
        if (glyph == 0)
            continue;
        // emplace leaves an existing entry alone and returns it, so `it` still names the earlier
        // character.
        const auto [it, added] = firstOf.emplace(glyph, ch);
        if (!added) {
            first = it->second;
            second = ch;
        }
    }
    ASSERT_NE(second, 0) << "the face has no shared glyph";
    TPdfFont font(family, false, false);
    // The higher code goes first, so that keeping the first one encoded differs from keeping the
    // lowest code.
    font.Encode(QString(QChar(second)) + QChar(first));
    ASSERT_EQ(font.UsedGlyphs().size(), 1u);
    EXPECT_EQ(font.UsedGlyphs()[0].Unicode, second);
}

TEST(PdfFont, EncodeWritesFourUpperCaseHexDigitsPerCodeUnit) {
    TPdfFont font(QStringLiteral("Consolas"), false, false);
    // Three code units of four digits each make 12.
    const QByteArray hex = font.Encode(QStringLiteral("Ж z"));
    EXPECT_EQ(hex.size(), 12);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(font.Encode(QString()), QByteArray());
}

TEST(PdfFont, CharacterWithoutGlyphIsRefusedWithItsCodeAndNotCached) {
    const struct {
        char16_t Ch;
        const char* Message;
    } cases[] = {
        {u'\u4E2D', "Unsupported character: U+4E2D"},
        {u'\u2603', "Unsupported character: U+2603"},
        {u'\u0001', "Unsupported character: U+0001"},
        {char16_t(0xD83D), "Unsupported character: U+D83D"},
    };
    TPdfFont font(Sans, false, false);
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { font.Width(QString(QChar(c.Ch)), 10); }),
                  QString::fromLatin1(c.Message));
        // Encoding the same character after the failed measurement shows that the failure left no
        // entry that would let it through.
        EXPECT_EQ(ErrorOf([&] { font.Encode(QString(QChar(c.Ch))); }),
                  QString::fromLatin1(c.Message));
    }
    EXPECT_TRUE(font.UsedGlyphs().empty());
}

TEST(PdfFont, EmbeddingPermissionsDecideWhetherTheFaceIsUsed) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    const struct {
        const char* Family;
        // Either 0x0002 or 0x0200 is enough for a refusal, and 0x0202 has both; the bits of the
        // last two cases do not refuse.
        quint16 FsType;
        bool Refused;
    } cases[] = {
        {"Fstype Q1", 0x0002, true},  {"Fstype Q2", 0x0200, true},  {"Fstype Q3", 0x0202, true},
        {"Fstype Q4", 0x0008, false}, {"Fstype Q5", 0x0104, false},
    };
    for (const auto& c : cases) {
        const QString family = QString::fromLatin1(c.Family);
        TPatchedFont patched(family, c.FsType);
        if (c.Refused) {
            EXPECT_EQ(ErrorOf([&] { TPdfFont font(family, false, false); }),
                      QStringLiteral("Font embedding is restricted: ") + family);
            TPdfDocument doc(100, 100);
            doc.NewPage();
            EXPECT_EQ(
                ErrorOf([&] { doc.Text(0, 0, QStringLiteral("a"), family, 10, false, false); }),
                QStringLiteral("Font embedding is restricted: ") + family);
            // The refusal comes before anything is recorded: no font is added, and the page holds
            // only its opening colour line.
            EXPECT_EQ(doc.FontCount(), 0);
            EXPECT_EQ(doc.PageContent(0), QByteArray("0 g 0 G\n"));
        } else {
            TPdfFont font(family, false, false);
            // The path proves that the lookup found the patched face and not a substitute.
            EXPECT_EQ(font.FilePath(), patched.Path);
            EXPECT_EQ(font.Data(), ReadFileBytes(patched.Path));
        }
    }
}
