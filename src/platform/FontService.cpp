/*
 * Finds an installed TrueType face for a family, weight and slant, and keeps its file bytes for
 * measuring and embedding. fontconfig ranks the candidates; they are walked in order, and a usable
 * one is read whole, cut out of its collection if need be, and opened by FreeType from memory.
 * Unusable faces come back as null so that the search moves on, while a read failure is thrown and
 * ends it.
 */
#include "platform/FontService.h"
#include "language/AppLanguage.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "platform/SfntBytes.h"

#include <QFile>
#include <QFont>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <cstring>

namespace {

/// Font files larger than this are not embedded (the largest CJK collections are ~120 MB).
constexpr qint64 MaxFontFileBytes = 256LL * 1024 * 1024;

/// One FreeType library for the process; faces are opened and closed as fonts come and go.
FT_Library FreeType() {
    // Built on the first call, with concurrent first calls guarded by C++. If the lambda throws,
    // nothing is stored and the next call tries again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw EAppError(Tr("Не удалось запустить FreeType", "Cannot initialise FreeType"));
        return lib;
    }();
    return library;
}

QString PatternString(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// A font may carry several family names, so the values are tried from index 0 until fontconfig has
// no more.
bool HasFamily(FcPattern* pattern, const QString& family) {
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, n, &value) != FcResultMatch)
            return false;
        if (QString::fromUtf8(reinterpret_cast<const char*>(value))
                .compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
}

/// Opens the face a fontconfig pattern points at, or null when it is not usable for embedding:
/// not a file, a variable font or named instance, CFF outlines, or a collection member that
/// cannot be extracted. A file that exists but cannot be read raises the system's message.
std::unique_ptr<TFontFace> OpenPattern(FcPattern* pattern) {
    const QString path = PatternString(pattern, FC_FILE);
    int index = 0;
    FcBool variable = FcFalse;
    // The low 16 bits of the index pick the collection member, the high 16 bits a named instance:
    // 0x00020001 is turned away below because the shift gives 2.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable);
    // The whole file is embedded, so a variable font would always show its default instance.
    if (path.isEmpty() || variable || (index >> 16) != 0)
        return nullptr;
    const QString format = PatternString(pattern, FC_FONTFORMAT);
    if (!format.isEmpty() && format != QLatin1String("TrueType"))
        return nullptr;
    QByteArray data = ReadWholeFile(path, MaxFontFileBytes);
    if (data.startsWith("ttcf"))
        data = ExtractCollectionFace(data, index);
    else if (index != 0)
        return nullptr;
    if (data.isEmpty())
        return nullptr;
    return TFontFace::FromData(data, path);
}

/// fontconfig's candidates for one family, weight and slant, best match first.
FcFontSet* SortedFaces(const QString& family, bool bold, bool italic) {
    // The caller owns the returned set. Both substitution calls must precede the sort, which
    // expects a completed pattern. FcFalse for trim keeps faces that add no new characters, so
    // that a usable face further down is still reached.
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return set;
}

/// The first usable face of the sorted set; when `family` is not empty only faces of that
/// family count.
std::unique_ptr<TFontFace> FirstUsable(FcFontSet* set, const QString& family) {
    if (set == nullptr)
        return nullptr;
    for (int i = 0; i < set->nfont; ++i) {
        // The sort ranks other families too; without this test a family that is not installed
        // would yield a different one.
        if (!family.isEmpty() && !HasFamily(set->fonts[i], family))
            continue;
        if (auto face = OpenPattern(set->fonts[i]))
            return face;
    }
    return nullptr;
}

// Frees the set on an early return and also when reading a font file throws.
struct TFontSetHolder {
    FcFontSet* Set;
    ~TFontSetHolder() {
        if (Set != nullptr)
            FcFontSetDestroy(Set);
    }
};

} // namespace

const std::vector<TFontSubstitution>& FontSubstitutions() {
    static const std::vector<TFontSubstitution> table = {
        {QStringLiteral("Segoe UI"),
         {QStringLiteral("Segoe UI"), QStringLiteral("Open Sans"), QStringLiteral("Noto Sans"),
          QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Consolas"),
         {QStringLiteral("Consolas"), QStringLiteral("JetBrains Mono"),
          QStringLiteral("DejaVu Sans Mono")}},
    };
    return table;
}

const std::vector<TFontFallback>& FontFallbacks() {
    static const std::vector<TFontFallback> table = {
        {QStringLiteral("Open Sans"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")}},
        {QStringLiteral("JetBrains Mono"),
         {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("Symbola")}},
    };
    return table;
}

// "Segoe UI" has no fallback entry itself, but its second candidate "Open Sans" does, so the
// result is DejaVu Sans, Symbola. Whether a family is installed plays no part.
QStringList FontFallbackChain(const QString& family) {
    for (const QString& candidate : FontCandidates(family))
        for (const TFontFallback& entry : FontFallbacks())
            if (entry.Family.compare(candidate, Qt::CaseInsensitive) == 0)
                return entry.Faces;
    return {};
}

QStringList FontCandidates(const QString& family) {
    for (const TFontSubstitution& entry : FontSubstitutions())
        if (entry.Family.compare(family, Qt::CaseInsensitive) == 0)
            return entry.Faces;
    return {family};
}

void InstallQtFontSubstitutions() {
    for (const TFontSubstitution& entry : FontSubstitutions()) {
        QStringList others = entry.Faces;
        others.removeAll(entry.Family);
        // insertSubstitutions adds to whatever list is there, so clearing it first leaves exactly
        // this table's order.
        QFont::removeSubstitutions(entry.Family);
        QFont::insertSubstitutions(entry.Family, others);
    }
}

bool AddApplicationFontFile(const QString& path) {
    FcInit();
    const QByteArray name = QFile::encodeName(path);
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(name.constData()));
}

// The header holds the face count at byte 8 and, from byte 12, one 32-bit directory offset per
// face, so the offset of face 1 is at byte 16. The chosen directory is copied first, then its
// tables behind it.
QByteArray ExtractCollectionFace(const QByteArray& collection, int index) {
    const qsizetype size = collection.size();
    if (size < 12 || !collection.startsWith("ttcf") || index < 0)
        return {};
    const quint32 count = SfntU32(collection, 8);
    if (quint32(index) >= count || 12 + qsizetype(count) * 4 > size)
        return {};
    const qsizetype dir = SfntU32(collection, 12 + qsizetype(index) * 4);
    if (dir + 12 > size)
        return {};
    const int tables = SfntU16(collection, dir + 4);
    if (dir + 12 + qsizetype(tables) * 16 > size)
        return {};

    // Table offsets count from the start of the collection, so the copied records need new ones;
    // tags, checksums and lengths are kept. With 10 tables the directory takes 12 + 160 = 172
    // bytes, and the first table lands at 172.
    QByteArray out = collection.mid(dir, 12 + qsizetype(tables) * 16);
    qsizetype headAt = -1;
    for (int t = 0; t < tables; ++t) {
        const qsizetype record = dir + 12 + qsizetype(t) * 16;
        const qsizetype offset = SfntU32(collection, record + 8);
        const qsizetype length = SfntU32(collection, record + 12);
        if (offset + length > size)
            return {};
        // Tables start on four-byte boundaries: a 54-byte table placed at 172 ends at 226, so the
        // next starts at 228.
        while (out.size() % 4 != 0)
            out.append('\0');
        // The length test ensures that bytes 8 to 11, patched at the end, lie inside the table.
        if (SfntU32(collection, record) == TTAG_head && length >= 12)
            headAt = out.size();
        SetSfntU32(out, 12 + qsizetype(t) * 16 + 8, quint32(out.size()));
        out.append(collection.constData() + offset, length);
    }
    while (out.size() % 4 != 0)
        out.append('\0');
    // The whole-file checksum changes with the new layout; readers that verify it expect it fixed.
    if (headAt >= 0) {
        // The sum must be taken with this field at zero and the final padding in place.
        SetSfntU32(out, headAt + 8, 0);
        SetSfntU32(out, headAt + 8, SfntFileChecksum - SfntChecksum(out));
    }
    return out;
}

// Each candidate is first searched under its own name. Only when all of them fail does the last
// search drop the family filter and accept the first usable face fontconfig ranks for the
// requested name.
std::unique_ptr<TFontFace> TFontFace::Open(const QString& family, bool bold, bool italic) {
    FcInit();
    for (const QString& candidate : FontCandidates(family)) {
        TFontSetHolder set{SortedFaces(candidate, bold, italic)};
        if (auto face = FirstUsable(set.Set, candidate))
            return face;
    }
    TFontSetHolder set{SortedFaces(family, bold, italic)};
    if (auto face = FirstUsable(set.Set, QString()))
        return face;
    throw EAppError(Tr("Не удалось прочитать шрифт TrueType: ", "Cannot read TrueType font: ") +
                    family);
}

std::unique_ptr<TFontFace> TFontFace::OpenInstalled(const QString& family, bool bold, bool italic) {
    FcInit();
    TFontSetHolder set{SortedFaces(family, bold, italic)};
    return FirstUsable(set.Set, family);
}

// FreeType reads from the given buffer for as long as the face is open, so the bytes are stored in
// the object first and must stay unchanged.
std::unique_ptr<TFontFace> TFontFace::FromData(const QByteArray& data, const QString& path) {
    std::unique_ptr<TFontFace> face(new TFontFace);
    face->FData = data;
    face->FPath = path;
    if (FT_New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(face->FData.constData()),
                           FT_Long(face->FData.size()), 0, &face->FFace) != 0) {
        face->FFace = nullptr;
        return nullptr;
    }
    // With a null buffer and length 0 the call only reports the table's size. A zero units_per_EM
    // is refused because AdvanceWidth divides by it; the destructor then closes the face.
    FT_ULong glyf = 0;
    if (!FT_IS_SFNT(face->FFace) || face->FFace->units_per_EM == 0 ||
        FT_Load_Sfnt_Table(face->FFace, TTAG_glyf, 0, nullptr, &glyf) != 0 || glyf == 0)
        return nullptr;
    return face;
}

// The body runs before the members are destroyed, so FreeType lets go of the face while FData
// still holds its bytes.
TFontFace::~TFontFace() {
    if (FFace != nullptr)
        FT_Done_Face(FFace);
}

QString TFontFace::FamilyName() const {
    return QString::fromUtf8(FFace->family_name);
}

std::optional<quint16> TFontFace::FsType() const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 == nullptr || os2->version == 0xFFFF)
        return std::nullopt;
    return quint16(os2->fsType);
}

int TFontFace::GlyphIndex(char32_t code) const {
    return int(FT_Get_Char_Index(FFace, code));
}

int TFontFace::AdvanceWidth(int glyph) const {
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives the advance in font units: at 2048 units per em, 1139 becomes 556.15
    // and is returned as 556.
    const FT_Error error = FT_Get_Advance(FFace, FT_UInt(glyph), FT_LOAD_NO_SCALE, &advance);
    if (error != 0)
        throw EAppError(Tr("Не удалось прочитать ширину глифа %1 (ошибка FreeType %2)",
                           "Cannot read the width of glyph %1 (FreeType error %2)")
                            .arg(glyph)
                            .arg(error));
    return int(std::lround(double(advance) * 1000.0 / FFace->units_per_EM));
}
