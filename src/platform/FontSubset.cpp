// A TrueType face cut down to the glyphs a document uses: glyph ids stay as they are, the
// outlines of every other glyph are emptied, and the tables a PDF reader does not need are left
// out, so that a large symbol face costs kilobytes for a few characters.
#include "platform/FontService.h"

#include "platform/SfntBytes.h"

#include <algorithm>
#include <map>

namespace {

/// The tables a subset keeps: what a TrueType program embedded in a PDF file needs, with the
/// names and metrics readers like to show. Layout tables (GSUB, GPOS, kern, …) name glyph ids
/// of characters that are not in the subset and are not used by a PDF reader.
constexpr quint32 Tag(const char (&t)[5]) {
    return (quint32(quint8(t[0])) << 24) | (quint32(quint8(t[1])) << 16) |
           (quint32(quint8(t[2])) << 8) | quint32(quint8(t[3]));
}
constexpr quint32 KeptTables[] = {Tag("OS/2"), Tag("cmap"), Tag("cvt "), Tag("fpgm"), Tag("gasp"),
                                  Tag("glyf"), Tag("head"), Tag("hhea"), Tag("hmtx"), Tag("loca"),
                                  Tag("maxp"), Tag("name"), Tag("post"), Tag("prep")};

/// Composite-glyph component flags.
constexpr quint16 ArgsAreWords = 0x0001;
constexpr quint16 HaveScale = 0x0008;
constexpr quint16 MoreComponents = 0x0020;
constexpr quint16 HaveXYScale = 0x0040;
constexpr quint16 HaveTwoByTwo = 0x0080;

/// The start and end of every glyph in glyf, or empty when loca does not fit the data.
std::vector<quint32> GlyphOffsets(const QByteArray& loca, bool longOffsets, int glyphs,
                                  qsizetype glyfLength) {
    const qsizetype entry = longOffsets ? 4 : 2;
    if (loca.size() < entry * (glyphs + 1))
        return {};
    std::vector<quint32> offsets(size_t(glyphs) + 1);
    for (int g = 0; g <= glyphs; ++g) {
        offsets[size_t(g)] = longOffsets ? SfntU32(loca, 4 * qsizetype(g))
                                         : quint32(SfntU16(loca, 2 * qsizetype(g))) * 2;
        if (offsets[size_t(g)] > glyfLength ||
            (g > 0 && offsets[size_t(g)] < offsets[size_t(g - 1)]))
            return {};
    }
    return offsets;
}

/// Adds the components of a composite glyph to `keep` and `work`; false for a damaged glyph.
bool AddComponents(const QByteArray& glyph, std::vector<bool>& keep, std::vector<int>& work) {
    if (glyph.size() < 10 || qint16(SfntU16(glyph, 0)) >= 0)
        return true; // empty or a simple glyph
    qsizetype at = 10;
    quint16 flags = MoreComponents;
    while (flags & MoreComponents) {
        if (at + 4 > glyph.size())
            return false;
        flags = SfntU16(glyph, at);
        const int component = SfntU16(glyph, at + 2);
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HaveScale)
            at += 2;
        else if (flags & HaveXYScale)
            at += 4;
        else if (flags & HaveTwoByTwo)
            at += 8;
        if (component >= int(keep.size()))
            return false;
        if (!keep[size_t(component)]) {
            keep[size_t(component)] = true;
            work.push_back(component);
        }
    }
    return true;
}

} // namespace

QByteArray SubsetTrueTypeFace(const QByteArray& Face, const std::vector<int>& Glyphs) {
    const qsizetype size = Face.size();
    if (size < 12)
        return Face;
    const int count = SfntU16(Face, 4);
    if (12 + 16 * qsizetype(count) > size)
        return Face;
    std::map<quint32, QByteArray> tables;
    for (int t = 0; t < count; ++t) {
        const qsizetype record = 12 + 16 * qsizetype(t);
        const quint32 tag = SfntU32(Face, record);
        const qsizetype offset = SfntU32(Face, record + 8);
        const qsizetype length = SfntU32(Face, record + 12);
        if (offset + length > size)
            return Face;
        if (std::find(std::begin(KeptTables), std::end(KeptTables), tag) != std::end(KeptTables))
            tables[tag] = Face.mid(offset, length);
    }
    QByteArray& head = tables[Tag("head")];
    QByteArray& maxp = tables[Tag("maxp")];
    QByteArray& hhea = tables[Tag("hhea")];
    QByteArray& hmtx = tables[Tag("hmtx")];
    const QByteArray& glyf = tables[Tag("glyf")];
    if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36)
        return Face;
    const int glyphCount = SfntU16(maxp, 4);
    const int metrics = SfntU16(hhea, 34);
    if (metrics < 1 || metrics > glyphCount ||
        hmtx.size() < 4 * qsizetype(metrics) + 2 * qsizetype(glyphCount - metrics))
        return Face;
    const std::vector<quint32> offsets =
        GlyphOffsets(tables[Tag("loca")], SfntU16(head, 50) != 0, glyphCount, glyf.size());
    if (offsets.empty())
        return Face;

    // Glyph 0 (the missing-glyph box) always stays; composites bring their components.
    std::vector<bool> keep(size_t(glyphCount), false);
    std::vector<int> work{0};
    keep[0] = true;
    for (const int g : Glyphs)
        if (g > 0 && g < glyphCount && !keep[size_t(g)]) {
            keep[size_t(g)] = true;
            work.push_back(g);
        }
    while (!work.empty()) {
        const int g = work.back();
        work.pop_back();
        const QByteArray outline =
            glyf.mid(offsets[size_t(g)], offsets[size_t(g) + 1] - offsets[size_t(g)]);
        if (!AddComponents(outline, keep, work))
            return Face;
    }

    // The kept outlines at their old ids, every other glyph empty; long offsets always.
    QByteArray newGlyf;
    QByteArray newLoca;
    for (int g = 0; g < glyphCount; ++g) {
        AppendSfntU32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(g)])
            continue;
        newGlyf.append(glyf.constData() + offsets[size_t(g)],
                       offsets[size_t(g) + 1] - offsets[size_t(g)]);
        while (newGlyf.size() % 4 != 0)
            newGlyf.append('\0');
    }
    AppendSfntU32(newLoca, quint32(newGlyf.size()));
    tables[Tag("glyf")] = newGlyf;
    tables[Tag("loca")] = newLoca;
    SetSfntU16(head, 50, 1);
    // Metrics of glyphs not in the subset are zero: the file gives the widths it draws with, and
    // long runs of zeros cost nothing once compressed.
    for (int g = 0; g < glyphCount; ++g) {
        if (keep[size_t(g)])
            continue;
        if (g < metrics)
            SetSfntU32(hmtx, 4 * qsizetype(g), 0);
        else
            SetSfntU16(hmtx, 4 * qsizetype(metrics) + 2 * qsizetype(g - metrics), 0);
    }
    // Glyph names would be the largest table of a symbol face: version 3 keeps the header only.
    if (auto post = tables.find(Tag("post")); post != tables.end()) {
        if (post->second.size() >= 32) {
            post->second.truncate(32);
            SetSfntU32(post->second, 0, 0x00030000u);
        } else {
            tables.erase(post);
        }
    }

    // The table directory, tables in tag order, each on a four-byte boundary.
    const int kept = int(tables.size());
    int selector = 0;
    while ((2 << selector) <= kept)
        ++selector;
    const int searchRange = 16 << selector;
    QByteArray out = Face.left(4);
    AppendSfntU16(out, quint16(kept));
    AppendSfntU16(out, quint16(searchRange));
    AppendSfntU16(out, quint16(selector));
    AppendSfntU16(out, quint16(kept * 16 - searchRange));
    SetSfntU32(head, 8, 0); // checkSumAdjustment is left out of every checksum
    qsizetype offset = 12 + 16 * qsizetype(kept);
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        AppendSfntU32(out, tag);
        AppendSfntU32(out, SfntChecksum(data));
        AppendSfntU32(out, quint32(offset));
        AppendSfntU32(out, quint32(data.size()));
        if (tag == Tag("head"))
            headAt = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& entry : tables) {
        out.append(entry.second);
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    SetSfntU32(out, headAt + 8, SfntFileChecksum - SfntChecksum(out));
    return out;
}
