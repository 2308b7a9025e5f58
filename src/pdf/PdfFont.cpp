/*
 * Maps text to the glyph numbers of one TrueType face and keeps a record of the glyphs used.
 * Looking a character up is also what registers it: Width and EncodeTo both go through GlyphIndex,
 * which stores the glyph's advance and code on first use. UsedGlyphs, the subset bytes and the
 * subset tag are all read from that record, so they describe only the text measured or encoded so
 * far. A font from OpenFallback is embedded as a subset, one from the public constructor whole.
 */
#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"

#include "platform/AppError.h"
#include "platform/FontService.h"

namespace {

/// Restricted-licence embedding and bitmap-only embedding: the outlines may not go into a file.
constexpr quint16 EmbeddingForbiddenBits = 0x0002 | 0x0200;

} // namespace

// Spaces go and the styles follow in fixed order: "Noto Sans" in bold italic gives
// "NotoSans-Bold-Italic".
QString PdfFontName(const QString& Family, bool Bold, bool Italic) {
    QString name = Family;
    name.remove(QLatin1Char(' '));
    if (Bold)
        name += QStringLiteral("-Bold");
    if (Italic)
        name += QStringLiteral("-Italic");
    return name;
}

// Pads to at least four digits and never cuts: 0x41 gives "U+0041", 0x1F600 gives "U+1F600".
QString CodePointText(char32_t Code) {
    return QStringLiteral("U+") +
           QString::fromLatin1(
               QByteArray::number(qulonglong(Code), 16).toUpper().rightJustified(4, '0'));
}

QString UnsupportedCharacterText(char32_t Code) {
    return QStringLiteral("Unsupported character: ") + CodePointText(Code);
}

TPdfFont::TPdfFont(const QString& Family, bool Bold, bool Italic)
    : Name(PdfFontName(Family, Bold, Italic)) {
    FFace = TFontFace::Open(Family, Bold, Italic);
    const std::optional<quint16> fsType = FFace->FsType();
    // A face that reports no fsType passes; a value of 0x0008 passes too, since it shares no bit
    // with the mask.
    if (fsType && (*fsType & EmbeddingForbiddenBits) != 0)
        throw EAppError(Tr("Шрифт запрещено встраивать: ", "Font embedding is restricted: ") +
                        Family);
    if (FFace->Data().isEmpty())
        throw EAppError(Tr("Не удалось прочитать шрифт TrueType: ", "Cannot read TrueType font: ") +
                        Family);
}

// Checks nothing itself: OpenFallback has already tested the face for data and embedding rights.
TPdfFont::TPdfFont(std::unique_ptr<TFontFace> Face, const QString& Family, bool Bold, bool Italic)
    : Name(PdfFontName(Family, Bold, Italic)), FFace(std::move(Face)) {}

// Answers null for a missing face, empty data or forbidden embedding, where the public constructor
// throws for the last two.
std::unique_ptr<TPdfFont> TPdfFont::OpenFallback(const QString& Family, bool Bold, bool Italic) {
    std::unique_ptr<TFontFace> face = TFontFace::OpenInstalled(Family, Bold, Italic);
    if (!face || face->Data().isEmpty())
        return nullptr;
    const std::optional<quint16> fsType = face->FsType();
    if (fsType && (*fsType & EmbeddingForbiddenBits) != 0)
        return nullptr;
    std::unique_ptr<TPdfFont> font(new TPdfFont(std::move(face), Family, Bold, Italic));
    // A symbol face is megabytes for the few characters a song borrows from it.
    font->FSubset = true;
    return font;
}

TPdfFont::~TPdfFont() = default;

// Uses the same glyph range as GlyphIndex and Glyph but registers nothing, so probing a font does
// not enlarge its subset.
bool TPdfFont::Covers(char32_t Code) const {
    const int glyph = FFace->GlyphIndex(Code);
    return glyph > 0 && glyph < 0xFFFF;
}

// A width of -1 marks a glyph not used yet. When several characters share a glyph, the first one
// registered stays as its Unicode value.
void TPdfFont::Register(int Glyph, char32_t Code) {
    if (size_t(Glyph) >= FWidths.size()) {
        FWidths.resize(size_t(Glyph) + 1, -1);
        FUnicode.resize(size_t(Glyph) + 1, 0);
    }
    if (FWidths[size_t(Glyph)] < 0) {
        FWidths[size_t(Glyph)] = FFace->AdvanceWidth(Glyph);
        FUnicode[size_t(Glyph)] = Code;
        ++FUsedCount;
    }
}

int TPdfFont::GlyphIndex(char16_t Ch) {
    if (FCharGlyph.empty())
        FCharGlyph.assign(0x10000, 0);
    // Zero means "not looked up yet", which is unambiguous because glyph 0 is refused below. A
    // refused character is not cached and throws again next time.
    int glyph = FCharGlyph[Ch];
    if (glyph != 0)
        return glyph;
    glyph = FFace->GlyphIndex(Ch);
    if (glyph <= 0 || glyph >= 0xFFFF)
        throw EUnsupportedCharacter(Ch);
    // Registering comes before caching, so a glyph returned from the cache has its entry in
    // FWidths, which Width indexes without a check.
    Register(glyph, Ch);
    FCharGlyph[Ch] = quint16(glyph);
    return glyph;
}

// Takes a whole code point, whereas Width and EncodeTo pass on single UTF-16 units. Codes from
// 0x10000 up are cached in a map instead of the table.
int TPdfFont::Glyph(char32_t Code) {
    if (Code < 0x10000)
        return GlyphIndex(char16_t(Code));
    if (const auto it = FAstralGlyph.find(Code); it != FAstralGlyph.end())
        return it->second;
    const int glyph = FFace->GlyphIndex(Code);
    if (glyph <= 0 || glyph >= 0xFFFF)
        throw EUnsupportedCharacter(Code);
    Register(glyph, Code);
    FAstralGlyph.emplace(Code, glyph);
    return glyph;
}

double TPdfFont::Width(const QString& S, double Size) {
    double total = 0;
    // Advances are in thousandths of the size: 500 at size 12 adds 6. GlyphIndex runs before the
    // element is fetched, so it may grow FWidths here.
    for (const QChar ch : S)
        total += FWidths[size_t(GlyphIndex(ch.unicode()))] * Size / 1000.0;
    return total;
}

QByteArray TPdfFont::Encode(const QString& S) {
    QByteArray out(S.size() * 4, Qt::Uninitialized);
    EncodeTo(out.data(), S);
    return out;
}

// Writes four digits per UTF-16 unit, glyph 0x1A3 as "01A3", with no terminator. Out needs room
// for 4 * S.size() bytes; the result points just past the last digit.
char* TPdfFont::EncodeTo(char* Out, const QString& S) {
    static const char digits[] = "0123456789ABCDEF";
    for (const QChar ch : S) {
        const unsigned glyph = unsigned(GlyphIndex(ch.unicode()));
        Out[0] = digits[(glyph >> 12) & 15];
        Out[1] = digits[(glyph >> 8) & 15];
        Out[2] = digits[(glyph >> 4) & 15];
        Out[3] = digits[glyph & 15];
        Out += 4;
    }
    return Out;
}

const QByteArray& TPdfFont::Data() const {
    return FFace->Data();
}

QByteArray TPdfFont::EmbeddedData() const {
    if (!FSubset)
        return FFace->Data();
    // Glyphs are only ever added, so an equal count means an equal set and the cached subset still
    // fits.
    if (FSubsetCount != FUsedCount) {
        std::vector<int> glyphs;
        glyphs.reserve(size_t(FUsedCount));
        for (size_t g = 0; g < FWidths.size(); ++g)
            if (FWidths[g] >= 0)
                glyphs.push_back(int(g));
        FSubsetData = SubsetTrueTypeFace(FFace->Data(), glyphs);
        FSubsetCount = FUsedCount;
    }
    return FSubsetData;
}

QString TPdfFont::EmbeddedName() const {
    if (!FSubset)
        return Name;
    // The tag stands for the set of glyphs, so that two different subsets of one face never
    // share a name and the same document always gives the same file.
    quint32 hash = 2166136261u;
    // Walks glyphs in ascending order, so the order in which the text used them does not change
    // the tag.
    for (size_t g = 0; g < FWidths.size(); ++g)
        if (FWidths[g] >= 0)
            hash = (hash ^ quint32(g)) * 16777619u;
    QString tag;
    // Base-26 digits, lowest first: a hash of 27 would give "BBAAAA".
    for (int i = 0; i < 6; ++i) {
        tag += QChar(u'A' + char16_t(hash % 26));
        hash /= 26;
    }
    return tag + QLatin1Char('+') + Name;
}

QString TPdfFont::FilePath() const {
    return FFace->FilePath();
}

std::vector<TPdfGlyph> TPdfFont::UsedGlyphs() const {
    std::vector<TPdfGlyph> glyphs;
    for (size_t g = 0; g < FWidths.size(); ++g)
        if (FWidths[g] >= 0)
            glyphs.push_back({int(g), FWidths[g], FUnicode[g]});
    return glyphs;
}
