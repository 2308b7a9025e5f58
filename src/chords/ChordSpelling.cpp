// The chord qualities guitarists write, read token by token. A quality is read in a fixed order
// (triad, then sixth or seventh with its extension, then sus, then alterations and added
// notes), and each part at most once, so glued nonsense is refused instead of guessed at.
#include "chords/ChordSpelling.h"

#include "chords/GuitarChords.h"

namespace {

// Intervals above the root, in semitones.
enum : int {
    kFlatNinth = 1,
    kNinth = 2,
    kMinorThird = 3,
    kMajorThird = 4,
    kFourth = 5,
    kFlatFifth = 6,
    kFifth = 7,
    kSharpFifth = 8,
    kSixth = 9,
    kMinorSeventh = 10,
    kMajorSeventh = 11,
};

// The parts of a quality, in the order they are written.
enum class TStage : int { Triad = 0, Seventh = 1, Sus = 2, Alteration = 3 };

// What one token does to the chord being read.
enum class TEffect {
    Minor,
    Diminished,
    HalfDiminished,
    Augmented,
    Power,
    Seventh,  // 7 (a diminished seventh after dim)
    Extended, // a sixth, major seventh, ninth, eleventh or thirteenth chord: Extension
    SusFourth,
    SusSecond,
    AlterFifth, // b5, #5: the fifth becomes Interval
    Add,        // an added or altered note: Interval
};

constexpr std::uint16_t Bit(int interval) {
    return static_cast<std::uint16_t>(1u << (interval % 12));
}

// What an extended chord adds to its triad.
struct TExtension {
    int Seventh = -1;           // the seventh it brings, -1 for none
    std::uint16_t Required = 0; // notes it must sound
    std::uint16_t Optional = 0; // notes it may sound
    bool ThirdOptional = false; // its major third may be left out
};

struct TToken {
    const char16_t* Text;
    TStage Stage;
    TEffect Effect;
    int Interval = 0; // for AlterFifth and Add
    TExtension Extension = {};
};

constexpr TExtension kMajorSeventhChord = {kMajorSeventh, 0, 0, false};
constexpr TExtension kSixthChord = {-1, Bit(kSixth), 0, false};
constexpr TExtension kSixNineChord = {-1, Bit(kSixth) | Bit(kNinth), 0, false};
constexpr TExtension kNinthChord = {kMinorSeventh, Bit(kNinth), 0, false};
constexpr TExtension kMajorNinthChord = {kMajorSeventh, Bit(kNinth), 0, false};
// The major third clashes with the eleventh and is usually left out.
constexpr TExtension kEleventhChord = {kMinorSeventh, Bit(kFourth), Bit(kNinth), true};
constexpr TExtension kMajorEleventhChord = {kMajorSeventh, Bit(kFourth), Bit(kNinth), true};
constexpr TExtension kThirteenthChord = {kMinorSeventh, Bit(kSixth), Bit(kNinth), false};
constexpr TExtension kMajorThirteenthChord = {kMajorSeventh, Bit(kSixth), Bit(kNinth), false};
// "2": the ninth instead of a definite third.
constexpr TExtension kSecondChord = {-1, Bit(kNinth), 0, true};

constexpr TToken kTokens[] = {
    {u"m", TStage::Triad, TEffect::Minor, 0},
    {u"min", TStage::Triad, TEffect::Minor, 0},
    {u"mi", TStage::Triad, TEffect::Minor, 0}, // Czech and Slovak songbooks: "Ami", "Dmi7"
    {u"-", TStage::Triad, TEffect::Minor, 0},  // jazz charts: "A-7"
    {u"dim", TStage::Triad, TEffect::Diminished, 0},
    {u"\u00B0", TStage::Triad, TEffect::Diminished, 0}, // °
    {u"\u00BA", TStage::Triad, TEffect::Diminished, 0}, // º, typed for °
    {u"o", TStage::Triad, TEffect::Diminished, 0},
    {u"\u00F8", TStage::Triad, TEffect::HalfDiminished, 0}, // ø
    {u"\u00F87", TStage::Triad, TEffect::HalfDiminished, 0},
    {u"\u00D8", TStage::Triad, TEffect::HalfDiminished, 0}, // Ø
    {u"\u00D87", TStage::Triad, TEffect::HalfDiminished, 0},
    {u"aug", TStage::Triad, TEffect::Augmented, 0},
    {u"+", TStage::Triad, TEffect::Augmented, 0},
    {u"5", TStage::Triad, TEffect::Power, 0},

    {u"7", TStage::Seventh, TEffect::Seventh, 0},
    {u"maj7", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"Maj7", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"M7", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"7M", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"j7", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"\u0394", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord}, // Δ
    {u"\u03947", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"\u2206", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord}, // ∆, typed for Δ
    {u"\u22067", TStage::Seventh, TEffect::Extended, 0, kMajorSeventhChord},
    {u"6", TStage::Seventh, TEffect::Extended, 0, kSixthChord},
    {u"6/9", TStage::Seventh, TEffect::Extended, 0, kSixNineChord},
    {u"69", TStage::Seventh, TEffect::Extended, 0, kSixNineChord},
    {u"9", TStage::Seventh, TEffect::Extended, 0, kNinthChord},
    {u"maj9", TStage::Seventh, TEffect::Extended, 0, kMajorNinthChord},
    {u"Maj9", TStage::Seventh, TEffect::Extended, 0, kMajorNinthChord},
    {u"M9", TStage::Seventh, TEffect::Extended, 0, kMajorNinthChord},
    {u"\u03949", TStage::Seventh, TEffect::Extended, 0, kMajorNinthChord},
    {u"\u22069", TStage::Seventh, TEffect::Extended, 0, kMajorNinthChord},
    {u"11", TStage::Seventh, TEffect::Extended, 0, kEleventhChord},
    {u"maj11", TStage::Seventh, TEffect::Extended, 0, kMajorEleventhChord},
    {u"13", TStage::Seventh, TEffect::Extended, 0, kThirteenthChord},
    {u"maj13", TStage::Seventh, TEffect::Extended, 0, kMajorThirteenthChord},
    {u"2", TStage::Seventh, TEffect::Extended, 0, kSecondChord},

    {u"sus", TStage::Sus, TEffect::SusFourth, 0},
    {u"sus4", TStage::Sus, TEffect::SusFourth, 0},
    {u"sus2", TStage::Sus, TEffect::SusSecond, 0},

    {u"b5", TStage::Alteration, TEffect::AlterFifth, kFlatFifth},
    {u"-5", TStage::Alteration, TEffect::AlterFifth, kFlatFifth},
    {u"#5", TStage::Alteration, TEffect::AlterFifth, kSharpFifth},
    {u"+5", TStage::Alteration, TEffect::AlterFifth, kSharpFifth},
    {u"+", TStage::Alteration, TEffect::AlterFifth, kSharpFifth},
    {u"b9", TStage::Alteration, TEffect::Add, kFlatNinth},
    {u"-9", TStage::Alteration, TEffect::Add, kFlatNinth},
    {u"#9", TStage::Alteration, TEffect::Add, kMinorThird},
    {u"+9", TStage::Alteration, TEffect::Add, kMinorThird},
    {u"9", TStage::Alteration, TEffect::Add, kNinth},
    {u"add9", TStage::Alteration, TEffect::Add, kNinth},
    {u"add2", TStage::Alteration, TEffect::Add, kNinth},
    {u"11", TStage::Alteration, TEffect::Add, kFourth},
    {u"add11", TStage::Alteration, TEffect::Add, kFourth},
    {u"add4", TStage::Alteration, TEffect::Add, kFourth},
    {u"#11", TStage::Alteration, TEffect::Add, kFlatFifth},
    {u"+11", TStage::Alteration, TEffect::Add, kFlatFifth},
    {u"13", TStage::Alteration, TEffect::Add, kSixth},
    {u"add13", TStage::Alteration, TEffect::Add, kSixth},
    {u"b13", TStage::Alteration, TEffect::Add, kSharpFifth},
    {u"-13", TStage::Alteration, TEffect::Add, kSharpFifth},
};

// No quality anyone writes is longer; anything longer is refused before it is read.
constexpr qsizetype kMaxQualityLength = 24;

qsizetype TokenLength(const char16_t* text) {
    qsizetype n = 0;
    while (text[n])
        ++n;
    return n;
}

bool StartsWithToken(QStringView text, const char16_t* token) {
    const qsizetype n = TokenLength(token);
    if (text.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i].unicode() != token[i])
            return false;
    return true;
}

// The longest token at the start of `text` among those of stage `from` or later; of equal
// lengths the earlier stage wins ("9" right after the root is a ninth chord, after "7" an
// added ninth).
const TToken* NextToken(QStringView text, int from) {
    const TToken* best = nullptr;
    qsizetype bestLength = 0;
    for (const TToken& token : kTokens) {
        const int stage = static_cast<int>(token.Stage);
        if (stage < from || !StartsWithToken(text, token.Text))
            continue;
        const qsizetype length = TokenLength(token.Text);
        if (length > bestLength ||
            (length == bestLength && stage < static_cast<int>(best->Stage))) {
            best = &token;
            bestLength = length;
        }
    }
    return best;
}

// The chord being read, as intervals above the root.
struct TQuality {
    int Third = kMajorThird; // -1: none (power chord)
    bool ThirdOptional = false;
    bool Diminished = false;
    int Fifth = kFifth;
    bool FifthRequired = false;
    int Seventh = -1;
    std::uint16_t Required = 0; // extensions and added notes
    std::uint16_t Optional = 0;
};

bool SetFifth(TQuality& q, int fifth) {
    if (q.FifthRequired && q.Fifth != fifth)
        return false;
    q.Fifth = fifth;
    q.FifthRequired = true;
    return true;
}

// Applies one token; false when it contradicts what was read before.
bool Apply(TQuality& q, const TToken& token) {
    const bool majorThird = q.Third == kMajorThird;
    switch (token.Effect) {
    case TEffect::Minor:
        q.Third = kMinorThird;
        return true;
    case TEffect::Diminished:
        q.Third = kMinorThird;
        q.Diminished = true;
        return SetFifth(q, kFlatFifth);
    case TEffect::HalfDiminished:
        q.Third = kMinorThird;
        q.Seventh = kMinorSeventh;
        return SetFifth(q, kFlatFifth);
    case TEffect::Augmented:
        return SetFifth(q, kSharpFifth);
    case TEffect::Power:
        q.Third = -1;
        q.FifthRequired = true;
        return true;
    case TEffect::Seventh:
        q.Seventh = q.Diminished ? kSixth : kMinorSeventh;
        return true;
    case TEffect::Extended:
        if (token.Extension.Seventh >= 0)
            q.Seventh = token.Extension.Seventh;
        q.Required |= token.Extension.Required;
        q.Optional |= token.Extension.Optional;
        q.ThirdOptional = token.Extension.ThirdOptional && majorThird;
        return !q.Diminished;
    case TEffect::SusFourth:
    case TEffect::SusSecond:
        if (!majorThird)
            return false;
        q.Third = token.Effect == TEffect::SusFourth ? kFourth : kNinth;
        q.ThirdOptional = false;
        return true;
    case TEffect::AlterFifth:
        return !q.FifthRequired && SetFifth(q, token.Interval);
    case TEffect::Add:
        if ((q.Required & Bit(token.Interval)) != 0)
            return false; // the same note named twice
        q.Required |= Bit(token.Interval);
        return true;
    }
    return false;
}

bool ReadQuality(QStringView text, TQuality& q) {
    if (text.size() > kMaxQualityLength)
        return false;
    int from = static_cast<int>(TStage::Triad);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'(' || c == u')' || c == u',' || c == u' ') {
            ++i;
            continue;
        }
        const TToken* token = NextToken(text.sliced(i), from);
        if (!token || !Apply(q, *token))
            return false;
        const int stage = static_cast<int>(token->Stage);
        // Every part but the alterations is written once.
        from = stage == static_cast<int>(TStage::Alteration) ? stage : stage + 1;
        i += TokenLength(token->Text);
    }
    return true;
}

} // namespace

bool SpellChord(const QString& key, TChordSpelling& spelling) {
    const QStringView symbol(key);
    const qsizetype slash = SlashBassPosition(symbol);
    QString quality;
    const int root = ParseRoot(slash >= 0 ? symbol.first(slash) : symbol, &quality);
    if (root < 0)
        return false;
    int bass = root;
    if (slash >= 0) {
        QString afterBass;
        bass = ParseRoot(symbol.sliced(slash + 1), &afterBass);
        if (bass < 0 || !afterBass.isEmpty())
            return false;
    }
    TQuality q;
    if (!ReadQuality(quality, q))
        return false;

    // A chord of three notes (major, minor, sus, dim, aug) played without one of them is two
    // notes and sounds like another chord; only richer chords may leave their fifth out.
    const bool triad = q.Seventh < 0 && q.Required == 0 && q.Optional == 0;
    std::uint16_t required = Bit(0) | q.Required;
    std::uint16_t optional = q.Optional;
    if (q.Third >= 0)
        (q.ThirdOptional ? optional : required) |= Bit(q.Third);
    (q.FifthRequired || triad ? required : optional) |= Bit(q.Fifth);
    if (q.Seventh >= 0)
        required |= Bit(q.Seventh);
    optional &= static_cast<std::uint16_t>(~required);
    std::uint16_t core = Bit(0) | Bit(q.Fifth);
    if (q.Third == kMinorThird || q.Third == kMajorThird)
        core |= Bit(q.Third);
    if (q.Seventh >= 0)
        core |= Bit(q.Seventh);

    // Intervals become pitch classes by rotating the sets up to the root.
    const auto rotate = [root](std::uint16_t set) {
        const unsigned wide = (unsigned(set) << root) | (unsigned(set) >> (12 - root));
        return static_cast<std::uint16_t>(wide & 0xFFFu);
    };
    spelling.Root = root;
    spelling.Bass = bass;
    spelling.Required = rotate(required);
    spelling.Allowed = static_cast<std::uint16_t>(rotate(required | optional) | Bit(bass));
    spelling.Core = rotate(core);
    return true;
}
