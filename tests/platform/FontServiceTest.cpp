/*
 * Tests font substitution, opening of faces, extraction from collections and subsetting. U32 and
 * PutU32 give big-endian access to raw font bytes; Tables and BuildCollection use them to take a
 * font apart and to join several. The extraction and subset tests check the service's output
 * against this separate reading and also load it again through TFontFace::FromData.
 */
#include "platform/FontService.h"
#include "platform/AppError.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Each byte goes through quint8 first because a plain char may be signed: 0xFF would otherwise
// widen to 0xFFFFFFFF and spill into the higher bytes. The caller makes sure that at + 3 lies
// inside the array.
quint32 U32(const QByteArray& d, qsizetype at) {
    return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) |
           (quint32(quint8(d[at + 2])) << 8) | quint32(quint8(d[at + 3]));
}

// Overwrites four bytes, high byte first, that must already exist, so callers append room
// beforehand. 258 is stored as 00 00 01 02.
void PutU32(QByteArray& d, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = char(v >> (24 - 8 * i));
}

/// The tables of a standalone TrueType file by tag.
std::map<QByteArray, QByteArray> Tables(const QByteArray& font) {
    std::map<QByteArray, QByteArray> tables;
    // The table count sits in bytes 4 and 5. Records of 16 bytes follow from offset 12, holding
    // tag, checksum, offset and length, so record 2 starts at 44 and its offset field at 52.
    const int count = (quint8(font[4]) << 8) | quint8(font[5]);
    for (int t = 0; t < count; ++t) {
        const qsizetype record = 12 + qsizetype(t) * 16;
        tables[font.mid(record, 4)] = font.mid(U32(font, record + 8), U32(font, record + 12));
    }
    return tables;
}

/// A collection file holding the given standalone fonts, each with its own copy of its tables.
QByteArray BuildCollection(const QList<QByteArray>& fonts) {
    QByteArray ttc = "ttcf";
    ttc.append(QByteArray("\0\1\0\0", 4));
    ttc.append(4, '\0');
    // The count replaces the four zeros just added. One offset per font follows, filled in once
    // its directory's place is known; with two fonts the first directory starts at 12 + 8 = 20.
    PutU32(ttc, 8, quint32(fonts.size()));
    ttc.append(fonts.size() * 4, '\0');
    for (int f = 0; f < fonts.size(); ++f) {
        const QByteArray& font = fonts[f];
        const int count = (quint8(font[4]) << 8) | quint8(font[5]);
        const qsizetype dir = ttc.size();
        PutU32(ttc, 12 + f * 4, quint32(dir));
        ttc.append(font.left(12 + count * 16));
        for (int t = 0; t < count; ++t) {
            // Padding has to come before the offset is recorded, or the record would point at the
            // padding instead of the table.
            while (ttc.size() % 4 != 0)
                ttc.append('\0');
            const qsizetype record = 12 + qsizetype(t) * 16;
            // Offsets in a collection count from the start of the whole file, so the copied record
            // is patched, while the data is still fetched through the offset in the untouched
            // source font.
            PutU32(ttc, dir + record + 8, quint32(ttc.size()));
            ttc.append(font.mid(U32(font, record + 8), U32(font, record + 12)));
        }
    }
    return ttc;
}

} // namespace

TEST(FontService, SubstitutionTableListsTheFallbackFaces) {
    EXPECT_EQ(FontCandidates(QStringLiteral("Segoe UI")),
              (QStringList{"Segoe UI", "Open Sans", "Noto Sans", "DejaVu Sans"}));
    EXPECT_EQ(FontCandidates(QStringLiteral("Consolas")),
              (QStringList{"Consolas", "JetBrains Mono", "DejaVu Sans Mono"}));
    EXPECT_EQ(FontCandidates(QStringLiteral("Arial")), QStringList{"Arial"});
}

TEST(FontService, OpensTheSubstituteFaceForWeightAndSlant) {
    const struct {
        const char* Family;
        bool Bold, Italic;
        const char* File;
    } cases[] = {
        {"Segoe UI", false, false, "OpenSans-Regular.ttf"},
        {"Segoe UI", true, false, "OpenSans-Bold.ttf"},
        {"Segoe UI", false, true, "OpenSans-Italic.ttf"},
        {"Segoe UI", true, true, "OpenSans-BoldItalic.ttf"},
        {"Consolas", false, false, "JetBrainsMono-Regular.ttf"},
        {"Consolas", true, false, "JetBrainsMono-Bold.ttf"},
        {"Consolas", false, true, "JetBrainsMono-Italic.ttf"},
        {"Consolas", true, true, "JetBrainsMono-BoldItalic.ttf"},
    };
    for (const auto& c : cases) {
        const auto face = TFontFace::Open(QString::fromLatin1(c.Family), c.Bold, c.Italic);
        EXPECT_EQ(QFileInfo(face->FilePath()).fileName(), QString::fromLatin1(c.File))
            << c.Family << c.Bold << c.Italic;
        EXPECT_EQ(face->Data(), ReadFileBytes(face->FilePath()));
        // Glyph 0 stands for a missing character, so this shows that the face covers Cyrillic.
        EXPECT_NE(face->GlyphIndex(U'Ж'), 0);
        EXPECT_GT(face->AdvanceWidth(face->GlyphIndex(U'W')), 0);
    }
}

TEST(FontService, QtUsesTheSameSubstitutes) {
    InstallQtFontSubstitutions();
    // Qt keeps substitutes in lower case.
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Segoe UI")),
              (QStringList{"open sans", "noto sans", "dejavu sans"}));
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Consolas")),
              (QStringList{"jetbrains mono", "dejavu sans mono"}));
    // QFontInfo reports the family actually matched, where QFont would repeat the name requested.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Segoe UI"))).family(), QStringLiteral("Open Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Consolas"))).family(),
              QStringLiteral("JetBrains Mono"));
}

TEST(FontService, PassesOverFacesWithoutTrueTypeOutlines) {
    const QString otf =
        QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    // Where this file is not installed, the check is skipped and the loop below still runs.
    if (QFileInfo::exists(otf)) {
        EXPECT_EQ(TFontFace::FromData(ReadFileBytes(otf), otf), nullptr);
    }
    for (const char* family : {"Nimbus Sans", "No Such Family Anywhere"}) {
        const auto face = TFontFace::Open(QString::fromLatin1(family), false, false);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->FilePath().endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive))
            << face->FilePath().toStdString();
        EXPECT_NE(TFontFace::FromData(face->Data(), face->FilePath()), nullptr);
    }
}

TEST(FontService, ExtractsOneFaceOfACollectionAsAStandaloneFont) {
    const QByteArray sans = TFontFace::Open(QStringLiteral("Open Sans"), false, false)->Data();
    const QByteArray mono = TFontFace::Open(QStringLiteral("JetBrains Mono"), false, false)->Data();
    const QByteArray ttc = BuildCollection({sans, mono});

    const QByteArray extracted = ExtractCollectionFace(ttc, 1);
    const auto face = TFontFace::FromData(extracted, QStringLiteral("test.ttc"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->FamilyName(), QStringLiteral("JetBrains Mono"));
    auto expected = Tables(mono);
    auto actual = Tables(extracted);
    // Only the whole-file checksum in the head table may differ from the original.
    expected[QByteArray("head")].replace(8, 4, QByteArray(4, '\0'));
    actual[QByteArray("head")].replace(8, 4, QByteArray(4, '\0'));
    EXPECT_TRUE(expected == actual);
    EXPECT_EQ(TFontFace::FromData(ExtractCollectionFace(ttc, 0), QString())->FamilyName(),
              QStringLiteral("Open Sans"));

    // Two faces make 2 the first index past the end. A plain font, a file cut off before the
    // second face ends and a face count far beyond what 12 bytes can hold also give an empty
    // array.
    EXPECT_TRUE(ExtractCollectionFace(ttc, 2).isEmpty());
    EXPECT_TRUE(ExtractCollectionFace(ttc, -1).isEmpty());
    EXPECT_TRUE(ExtractCollectionFace(sans, 0).isEmpty());
    EXPECT_TRUE(ExtractCollectionFace(ttc.left(ttc.size() / 2), 1).isEmpty());
    EXPECT_TRUE(ExtractCollectionFace(QByteArray("ttcf\0\1\0\0\xff\xff\xff\xff", 12), 0).isEmpty());
}

TEST(FontService, SubsetKeepsGlyphIdsAndOnlyTheOutlinesUsed) {
    const auto face = TFontFace::OpenInstalled(QStringLiteral("DejaVu Sans"), false, false);
    ASSERT_NE(face, nullptr);
    const int aUmlaut = face->GlyphIndex(U'Ä'); // a composite of "A" and the dieresis
    const int a = face->GlyphIndex(U'A');
    const int b = face->GlyphIndex(U'B');
    const QByteArray subset = SubsetTrueTypeFace(face->Data(), {aUmlaut});

    const auto cut = TFontFace::FromData(subset, QStringLiteral("subset.ttf"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GlyphIndex(U'Ä'), aUmlaut);
    EXPECT_EQ(cut->AdvanceWidth(aUmlaut), face->AdvanceWidth(aUmlaut));
    // Glyph ids stay put, so an unused glyph keeps its slot, with zero width and an empty outline.
    EXPECT_EQ(cut->AdvanceWidth(b), 0);
    EXPECT_LT(subset.size() * 4, face->Data().size());

    auto tables = Tables(subset);
    for (const char* dropped : {"GPOS", "GSUB", "kern", "MATH"})
        EXPECT_EQ(tables.count(dropped), 0u) << dropped;
    EXPECT_EQ(tables["post"].size(), 32);
    const QByteArray& loca = tables["loca"];
    // An outline ends where the next entry starts, so equal neighbours mean no outline. Four bytes
    // per entry relies on the long loca format: glyph 5 uses the values at bytes 20 and 24.
    const auto length = [&](int glyph) { return U32(loca, 4 * glyph + 4) - U32(loca, 4 * glyph); };
    EXPECT_GT(length(0), 0u) << "the missing-glyph box stays";
    EXPECT_GT(length(aUmlaut), 0u);
    EXPECT_GT(length(a), 0u) << "a component of a kept composite stays";
    EXPECT_EQ(length(b), 0u);

    // Every table's checksum and the whole file's adjustment are right.
    const int count = (quint8(subset[4]) << 8) | quint8(subset[5]);
    for (int t = 0; t < count; ++t) {
        const qsizetype record = 12 + 16 * qsizetype(t);
        QByteArray table = subset.mid(U32(subset, record + 8), U32(subset, record + 12));
        // The checksum of head is taken with its adjustment field at zero, since that field
        // depends on the finished file.
        if (subset.mid(record, 4) == "head")
            table.replace(8, 4, QByteArray(4, '\0'));
        while (table.size() % 4 != 0)
            table.append('\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < table.size(); i += 4)
            sum += U32(table, i);
        EXPECT_EQ(sum, U32(subset, record + 4)) << subset.mid(record, 4).constData();
    }
    quint32 total = 0;
    for (qsizetype i = 0; i < subset.size(); i += 4)
        total += U32(subset, i);
    // The adjustment in head is chosen so that all words of the file add up to this TrueType
    // constant, modulo 2^32.
    EXPECT_EQ(total, 0xB1B0AFBAu);

    // What is not a TrueType file comes back as it was.
    for (const QByteArray& junk : {QByteArray(), QByteArray("not a font at all"), subset.left(40)})
        EXPECT_EQ(SubsetTrueTypeFace(junk, {1}), junk);
}
