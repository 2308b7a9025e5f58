#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The installed-font layer: fontconfig finds a face, FreeType reads its character map and
// metrics. Everything that needs a font file (the PDF writer) goes through here so that the rest
// of the program never calls fontconfig or FreeType directly.

/// One entry of the substitution table: a family the program asks for and the installed
/// families tried for it, best first (the requested family itself comes first).
struct TFontSubstitution {
    QString Family;
    QStringList Faces;
};

/// The one substitution table shared by the screen, the PNG export and the PDF writer.
const std::vector<TFontSubstitution>& FontSubstitutions();

/// The families to try for `family`, best first: its table entry, or just the family itself.
QStringList FontCandidates(const QString& family);

/// One entry of the fallback table: an installed family and the families that stand in for a
/// character it has no glyph for, in the order they are tried.
struct TFontFallback {
    QString Family;
    QStringList Faces;
};

/// The one fallback table of the PDF writer, fixed so that every machine with the set-up prints
/// a character from the same face.
const std::vector<TFontFallback>& FontFallbacks();

/// The fallback families for a family the program asks for: the table entry of the first of its
/// substitution candidates that has one, else none.
QStringList FontFallbackChain(const QString& family);

/// Gives the substitution table to Qt, so that widgets and QPainter pick the same faces as the
/// PDF writer. Call once at program start, after the application object exists.
void InstallQtFontSubstitutions();

/// Makes a font file known to the font lookup of this process only (not to Qt).
/// Returns false when fontconfig cannot read the file.
bool AddApplicationFontFile(const QString& path);

/// A standalone TrueType file holding face `index` of a collection (.ttc) file; empty when the
/// data is not a collection, the index does not exist or a table lies outside the data.
QByteArray ExtractCollectionFace(const QByteArray& collection, int index);

/// A standalone TrueType file cut down to the glyphs with the given ids (with glyph 0 and the
/// components of composite glyphs): every glyph keeps its id, the outlines and metrics of all
/// others are emptied, glyph names and layout tables are left out. Data that cannot be read as
/// a TrueType file comes back unchanged.
QByteArray SubsetTrueTypeFace(const QByteArray& Face, const std::vector<int>& Glyphs);

/// One installed TrueType-outline face opened for measuring and embedding.
class TFontFace {
public:
    /// Finds the installed face for a family (after substitution), weight 400 or 700 and roman
    /// or italic, and reads its file. Faces with CFF outlines, variable fonts and collection
    /// members that cannot be extracted are passed over for the next candidate; a family that
    /// is not installed falls back to fontconfig's best TrueType match. Throws EAppError with
    /// "Cannot read TrueType font: " + family when no TrueType face is found at all, and the
    /// system's message when the file cannot be read.
    static std::unique_ptr<TFontFace> Open(const QString& family, bool bold, bool italic);

    /// Finds an installed face of exactly this family (no substitution, no nearest match), weight
    /// 400 or 700 and roman or italic, the nearest style of the family when that one is missing;
    /// null when the family has no usable TrueType face here.
    static std::unique_ptr<TFontFace> OpenInstalled(const QString& family, bool bold, bool italic);

    /// Opens a standalone TrueType file held in memory; null when FreeType cannot parse it or
    /// its outlines are not TrueType.
    static std::unique_ptr<TFontFace> FromData(const QByteArray& data, const QString& path);

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    /// The complete font file as it is embedded (a collection member already extracted).
    const QByteArray& Data() const { return FData; }
    /// The file the face was read from.
    const QString& FilePath() const { return FPath; }
    /// The family name the face gives itself.
    QString FamilyName() const;
    /// The OS/2 embedding-permission field; empty when the face has no OS/2 table.
    std::optional<quint16> FsType() const;
    /// The glyph id of a character through the face's character map; 0 when it has none.
    int GlyphIndex(char32_t code) const;
    /// The advance width of a glyph in 1/1000 em, rounded to the nearest integer.
    int AdvanceWidth(int glyph) const;

private:
    TFontFace() = default;

    QByteArray FData;
    QString FPath;
    struct FT_FaceRec_* FFace = nullptr;
};
