/*
 * Builds note, key and chord names from pitch numbers, and rewrites chord roots between the two
 * notations. The list fillers clear the caller's list and draw their names from PitchName, so the
 * H/B exceptions are decided there. Conversion goes from lyrics to single marks, then to the two
 * sides of a slash, and ends in a table lookup of the root. The constant tables are the only
 * shared data, so calls may come in any order.
 */
#include "music/MusicTheory.h"

#include <array>

namespace {

constexpr std::array<const char*, 12> kSharpNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};
constexpr std::array<const char*, 12> kFlatNames = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                    "Gb", "G",  "Ab", "A",  "Bb", "B"};

int ReducePitch(int pitch) {
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // reduction: -1 gives -1, then 11.
    return ((pitch % 12) + 12) % 12;
}

bool InSet(int value, std::initializer_list<int> set) {
    for (const int v : set)
        if (v == value)
            return true;
    return false;
}

// One step of a frequent-chord table: the interval above the tonic and the suffix.
struct TChordStep {
    int Interval;
    const char* Suffix;
};

// In C major these give C, F, G, G7, Am, Dm, Em, C7 and D7, in that order.
constexpr std::array<TChordStep, 9> kMajorSteps = {
    {{0, ""}, {5, ""}, {7, ""}, {7, "7"}, {9, "m"}, {2, "m"}, {4, "m"}, {0, "7"}, {2, "7"}}};
constexpr std::array<TChordStep, 9> kMinorSteps = {
    {{0, "m"}, {5, "m"}, {7, ""}, {7, "7"}, {8, ""}, {10, ""}, {3, ""}, {0, "7"}, {2, "7"}}};

// A root renaming between the systems.
struct TRootRule {
    const char* From;
    const char* To;
};

// H/B → B/Bb. The order matters: the first rule that matches the whole root wins. In H/B the
// letter B already is B flat, and musicians who write "Bb" there mean that same note, never A.
constexpr std::array<TRootRule, 6> kFromHRules = {
    {{"H", "B"}, {"H#", "B#"}, {"Hb", "Bb"}, {"B", "Bb"}, {"B#", "B"}, {"Bb", "Bb"}}};
// B/Bb → H/B.
constexpr std::array<TRootRule, 3> kToHRules = {{{"B", "H"}, {"B#", "H#"}, {"Bb", "B"}}};

template <std::size_t N>
QString RenameRoot(const QString& root, const std::array<TRootRule, N>& rules) {
    // One rule at most is applied, so H becomes B and is not renamed again to Bb.
    for (const TRootRule& rule : rules)
        if (root == QLatin1String(rule.From))
            return QLatin1String(rule.To);
    return root;
}

} // namespace

QString PitchName(int pitch, bool useH, bool preferFlats) {
    const int p = ReducePitch(pitch);
    if (useH && p == 11)
        return QStringLiteral("H");
    if (useH && p == 10)
        return QStringLiteral("B");
    return QLatin1String(preferFlats ? kFlatNames[p] : kSharpNames[p]);
}

void FillKeyNames(QStringList& list, bool useH) {
    list.clear();
    list.reserve(24);
    for (int i = 0; i < 24; ++i) {
        // Index 13 gives p = 1 and the name "C#m", while index 1 gives "Db": the minor keys use a
        // shorter set of flats.
        const int p = i % 12;
        if (i < 12)
            list << PitchName(p, useH, InSet(p, {1, 3, 8, 10}));
        else
            list << PitchName(p, useH, InSet(p, {3, 10})) + u'm';
    }
}

void FillRootNames(QStringList& list, bool useH) {
    list.clear();
    for (int p = 0; p < 12; ++p)
        list << PitchName(p, useH, InSet(p, {3, 10}));
    list << QStringLiteral("Db") << QStringLiteral("Gb") << QStringLiteral("Ab");
    if (!useH)
        list << QStringLiteral("A#");
}

void FillFrequentChords(QStringList& list, int keyIndex, bool useH) {
    list.clear();
    if (keyIndex < 0 || keyIndex > 23)
        return;
    const int tonic = keyIndex % 12;
    const bool major = keyIndex < 12;
    const bool flats =
        major ? InSet(tonic, {1, 3, 5, 8, 10}) : InSet(tonic, {0, 2, 3, 5, 7, 8, 10});
    // The sum may pass 11 and PitchName wraps it: for A minor (index 21), 9 + 5 = 14 becomes 2,
    // "Dm".
    for (const TChordStep& step : major ? kMajorSteps : kMinorSteps)
        list << PitchName(tonic + step.Interval, useH, flats) + QLatin1String(step.Suffix);
}

QString ConvertChordNotation(const QString& chord, bool fromH, bool toH) {
    if (chord.isEmpty() || fromH == toH)
        return chord;
    const QChar first = chord[0];
    if (first < u'A' || first > u'H')
        return chord;
    // The accidental must belong to the root: if "Bb" were split after "B", converting from H/B
    // would give "Bbb".
    const qsizetype rootLength = chord.size() > 1 && (chord[1] == u'#' || chord[1] == u'b') ? 2 : 1;
    const QString root = chord.left(rootLength);
    const QString renamed = fromH ? RenameRoot(root, kFromHRules) : RenameRoot(root, kToHRules);
    return renamed + chord.mid(rootLength);
}

QString ConvertSlashChordNotation(const QString& chord, bool fromH, bool toH) {
    const qsizetype slash = chord.indexOf(u'/');
    if (slash < 0)
        return ConvertChordNotation(chord, fromH, toH);
    // In "C6/9" the part after the slash starts with no root letter and comes back unchanged;
    // "Am/H" becomes "Am/B".
    return ConvertChordNotation(chord.left(slash), fromH, toH) + u'/' +
           ConvertChordNotation(chord.mid(slash + 1), fromH, toH);
}

QString ConvertLyricsNotation(const QString& lyrics, bool fromH, bool toH) {
    if (fromH == toH)
        return lyrics;
    return MapChordMarks(
        lyrics, [&](const QString& chord) { return ConvertSlashChordNotation(chord, fromH, toH); });
}
