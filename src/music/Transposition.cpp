#include "music/Transposition.h"

#include <array>
#include <functional>
#include <string_view>

namespace {

int ReducePitch(int pitch) {
    return ((pitch % 12) + 12) % 12;
}

// The pitch class of a root letter, or -1. In H/B the letter B is B flat and H is B natural;
// in B/Bb there is no H.
int LetterPitch(QChar letter, bool useH) {
    switch (letter.unicode()) {
    case u'C':
        return 0;
    case u'D':
        return 2;
    case u'E':
        return 4;
    case u'F':
        return 5;
    case u'G':
        return 7;
    case u'A':
        return 9;
    case u'B':
        return useH ? 10 : 11;
    case u'H':
        return useH ? 11 : -1;
    default:
        return -1;
    }
}

int AccidentalOf(QChar ch) {
    if (ch == u'#' || ch == u'\u266F')
        return 1;
    if (ch == u'b' || ch == u'\u266D')
        return -1;
    return 0;
}

// A note name at `pos`: a letter and at most two accidentals. Returns the pitch class and
// moves `pos` past the name, or returns -1 and leaves `pos` alone.
int ReadNote(QStringView text, qsizetype& pos, bool useH) {
    if (pos >= text.size())
        return -1;
    int pitch = LetterPitch(text[pos], useH);
    if (pitch < 0)
        return -1;
    qsizetype p = pos + 1;
    // In H/B the letter B is already B flat; a flat written after it ("Bb") names the same
    // note, as "Hb" does, rather than A.
    if (useH && text[pos] == u'B' && p < text.size() && AccidentalOf(text[p]) < 0)
        ++p;
    for (int n = 0; n < 2 && p < text.size() && AccidentalOf(text[p]) != 0; ++n, ++p)
        pitch += AccidentalOf(text[p]);
    pos = p;
    return ReducePitch(pitch);
}

// The words and signs a chord quality is made of, longer words first so that "maj" is not
// read as "m" followed by "aj".
constexpr std::array<const char16_t*, 22> kQualityWords = {
    u"maj",    u"min",    u"dim",    u"aug", u"sus", u"add", u"alt", u"omit", u"no", u"M", u"m",
    u"\u0394", u"\u00B0", u"\u00F8", u"+",   u"-",   u"(",   u")",   u",",    u"#",  u"b", u"^"};

// True when the quality is made only of chord words, numbers and signs. A "/" is allowed
// before a number (6/9); a slash bass has been split off before.
bool IsQuality(QStringView suffix) {
    qsizetype p = 0;
    while (p < suffix.size()) {
        const QChar ch = suffix[p];
        if (ch.isDigit() || ch == u'\u266F' || ch == u'\u266D') {
            ++p;
            continue;
        }
        if (ch == u'/' && p + 1 < suffix.size() && suffix[p + 1].isDigit()) {
            ++p;
            continue;
        }
        bool matched = false;
        for (const char16_t* word : kQualityWords) {
            const QStringView w(word);
            if (suffix.sliced(p).startsWith(w)) {
                p += w.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// Names a pitch class: PitchName with a fixed sharp or flat choice, or the key's own spelling.
using TPitchNamer = std::function<QString(int pitch)>;

constexpr char kLetters[] = "CDEFGAB";
constexpr int kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};

// The pitch written on the given letter (0 = C … 6 = B), or an empty string where that takes
// a double accidental or is E#, B#, Fb or Cb: theory, not what a guitarist reads over a chord.
QString NameOnLetter(int pitch, int letter, bool useH) {
    const int accidental = ReducePitch(pitch - kNaturalPitch[letter] + 6) - 6;
    const bool awkward = accidental < -1 || accidental > 1 ||
                         (accidental == 1 && (letter == 2 || letter == 6)) ||
                         (accidental == -1 && (letter == 0 || letter == 3));
    if (awkward)
        return QString();
    if (useH && letter == 6) // B sharp is awkward, so only B flat and B natural get here
        return accidental < 0 ? QStringLiteral("B") : QStringLiteral("H");
    QString name = QString(QLatin1Char(kLetters[letter]));
    if (accidental != 0)
        name += accidental > 0 ? u'#' : u'b';
    return name;
}

// A slash bass that is the chord's own third, fifth or seventh is written as the chord
// spells it (A/C#, F#7/A#, C7/Bb) whatever the key: a guitarist reads the bass of a first
// inversion as the chord's third. Empty for any other bass.
QString ChordToneBass(const QString& rootName, int root, int bass, bool useH) {
    // Letters above the root's by interval: the third, fifth and seventh; -1 for the rest.
    constexpr int kToneLetters[12] = {-1, -1, -1, 2, 2, -1, -1, 4, -1, -1, 6, 6};
    const int letterSteps = kToneLetters[ReducePitch(bass - root)];
    if (rootName.isEmpty() || letterSteps < 0)
        return QString();
    const QChar first = rootName.front();
    const std::size_t rootLetter =
        first == u'H' ? 6 : std::string_view(kLetters).find(char(first.unicode()));
    if (rootLetter == std::string_view::npos)
        return QString();
    return NameOnLetter(bass, int(rootLetter + std::size_t(letterSteps)) % 7, useH);
}

QString TransposeSymbol(QStringView token, int steps, bool useH, const TPitchNamer& name,
                        bool bassFromChord) {
    // An optional chord is written in parentheses: "(E7)".
    if (token.size() > 2 && token.front() == u'(' && token.back() == u')')
        return u'(' +
               TransposeSymbol(token.sliced(1, token.size() - 2), steps, useH, name,
                               bassFromChord) +
               u')';
    TChordSymbol chord;
    if (!ParseChordSymbol(token, useH, chord))
        return token.toString();
    const QString root = name(chord.Root + steps);
    QString result = root + chord.Suffix;
    if (chord.Bass >= 0) {
        QString bass;
        if (bassFromChord)
            bass = ChordToneBass(root, ReducePitch(chord.Root + steps),
                                 ReducePitch(chord.Bass + steps), useH);
        result += u'/' + (bass.isEmpty() ? name(chord.Bass + steps) : bass);
    }
    return result;
}

QString TransposeMark(const QString& chord, int steps, bool useH, const TPitchNamer& name,
                      bool bassFromChord = false) {
    if (steps % 12 == 0)
        return chord;
    // Several chords may share one mark ("Am E7"); each moves, the blanks between them stay.
    QString result;
    result.reserve(chord.size() + 4);
    const QStringView text(chord);
    qsizetype p = 0;
    while (p < text.size()) {
        if (text[p].isSpace()) {
            result += text[p++];
            continue;
        }
        qsizetype end = p;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        result += TransposeSymbol(text.sliced(p, end - p), steps, useH, name, bassFromChord);
        p = end;
    }
    return result;
}

QString TransposeMarks(const QString& lyrics, int steps, bool useH, const TPitchNamer& name,
                       bool bassFromChord = false) {
    if (steps % 12 == 0)
        return lyrics;
    return MapChordMarks(lyrics, [&](const QString& chord) {
        return TransposeMark(chord, steps, useH, name, bassFromChord);
    });
}

TPitchNamer FixedNamer(bool useH, bool preferFlats) {
    return [=](int pitch) { return PitchName(pitch, useH, preferFlats); };
}

TPitchNamer KeyNamer(bool useH, int keyIndex) {
    return [=](int pitch) { return PitchNameInKey(pitch, keyIndex, useH); };
}

} // namespace

bool ParseChordSymbol(QStringView text, bool useH, TChordSymbol& chord) {
    qsizetype pos = 0;
    const int root = ReadNote(text, pos, useH);
    if (root < 0)
        return false;
    QStringView suffix = text.sliced(pos);
    int bass = -1;
    // A slash bass is a "/" followed by nothing but a note name; any other "/" belongs to the
    // quality (6/9) or makes the symbol unreadable.
    for (qsizetype slash = suffix.indexOf(u'/'); slash >= 0;
         slash = suffix.indexOf(u'/', slash + 1)) {
        qsizetype notePos = slash + 1;
        const int note = ReadNote(suffix, notePos, useH);
        if (note >= 0 && notePos == suffix.size()) {
            bass = note;
            suffix = suffix.first(slash);
            break;
        }
    }
    if (!IsQuality(suffix))
        return false;
    chord.Root = root;
    chord.Suffix = suffix.toString();
    chord.Bass = bass;
    return true;
}

bool LooksLikeChord(QStringView text) {
    TChordSymbol chord;
    return ParseChordSymbol(text, true, chord) || ParseChordSymbol(text, false, chord);
}

bool KeyPrefersFlats(int keyIndex) {
    if (keyIndex < 0 || keyIndex > 23)
        return false;
    // Bit p set: the key on pitch class p is written with flats.
    constexpr unsigned kMajorFlats = 1u << 1 | 1u << 3 | 1u << 5 | 1u << 8 | 1u << 10;
    constexpr unsigned kMinorFlats = 1u << 0 | 1u << 2 | 1u << 3 | 1u << 5 | 1u << 7 | 1u << 10;
    return ((keyIndex < 12 ? kMajorFlats : kMinorFlats) >> (keyIndex % 12) & 1u) != 0;
}

int TransposeKeyIndex(int keyIndex, int steps) {
    if (keyIndex < 0 || keyIndex > 23)
        keyIndex = 21;
    const int tonic = ReducePitch(keyIndex % 12 + steps % 12);
    return keyIndex < 12 ? tonic : 12 + tonic;
}

QString TransposeChord(const QString& chord, int steps, bool useH, bool preferFlats) {
    return TransposeMark(chord, steps, useH, FixedNamer(useH, preferFlats));
}

QString TransposeLyrics(const QString& lyrics, int steps, bool useH, bool preferFlats) {
    return TransposeMarks(lyrics, steps, useH, FixedNamer(useH, preferFlats));
}

QString PitchNameInKey(int pitch, int keyIndex, bool useH) {
    if (keyIndex < 0 || keyIndex > 23)
        return PitchName(pitch, useH, false);
    const int p = ReducePitch(pitch);
    const int tonic = keyIndex % 12;
    // The letter of the tonic as the key list writes it: Db Eb Ab Bb major and Ebm Bbm with
    // flats, the rest natural or sharp.
    constexpr int kTonicLetter[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};      // flat spelling
    constexpr int kSharpTonicLetter[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}; // sharp spelling
    const unsigned flatTonics =
        keyIndex < 12 ? (1u << 1 | 1u << 3 | 1u << 8 | 1u << 10) : (1u << 3 | 1u << 10);
    const int tonicLetter =
        ((flatTonics >> tonic) & 1u) ? kTonicLetter[tonic] : kSharpTonicLetter[tonic];
    // Degrees above the tonic to letters above its letter: the scale's own notes, a lowered
    // II, III, VI and VII on the letter of that degree (a flat), a raised IV on the letter of
    // the IV (a sharp); in minor the raised III, VI and VII likewise (C#, F#, G# in A minor).
    constexpr int kDegreeLetter[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    const int letter = (tonicLetter + kDegreeLetter[ReducePitch(p - tonic)]) % 7;
    const QString name = NameOnLetter(p, letter, useH);
    return name.isEmpty() ? PitchName(p, useH, KeyPrefersFlats(keyIndex)) : name;
}

QString TransposeChordInKey(const QString& chord, int steps, bool useH, int keyIndex) {
    return TransposeMark(chord, steps, useH, KeyNamer(useH, keyIndex), true);
}

QString TransposeLyricsInKey(const QString& lyrics, int steps, bool useH, int keyIndex) {
    return TransposeMarks(lyrics, steps, useH, KeyNamer(useH, keyIndex), true);
}
