#include "interchange/ChordProDefine.h"

#include <QStringList>

namespace {

// The highest fret a {define} may reach.
constexpr int kMaxDefineFret = 24;

// One string of a {define}: a fret from the base fret, 0 open, or -1 muted ("x", "-1", and
// "N" or "-" for a string the file gives no data for). False for anything else.
bool ReadDefineFret(const QString& word, int32_t& fret) {
    const QString text = word.toLower();
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (text == QLatin1String("x") || text == QLatin1String("n") || text == QLatin1String("-") ||
        (isNumber && value == -1)) {
        fret = -1;
        return true;
    }
    // No guitar has more frets; a larger number would overflow once the base fret is added.
    if (!isNumber || value < 0 || value > kMaxDefineFret)
        return false;
    fret = value;
    return true;
}

// The strings from words[from] on.
bool ReadDefineFrets(const QStringList& words, qsizetype from, int strings,
                     TChordProDefine& define) {
    if (strings < 1 || strings > kMaxStrings || from + strings > words.size())
        return false;
    for (int s = 0; s < strings; ++s)
        if (!ReadDefineFret(words[from + s], define.Frets[size_t(s)]))
            return false;
    return true;
}

} // namespace

bool ReadChordProDefine(const QString& value, TChordProDefine& define, int strings) {
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    define.Name = words[0];
    if (define.Name.endsWith(u':'))
        define.Name.chop(1);
    int base = 1;
    bool haveFrets = false;
    bool positional = false;
    if (words.size() > 1)
        base = words[1].toInt(&positional);
    if (positional) {
        haveFrets = ReadDefineFrets(words, 2, strings, define);
    } else {
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString word = words[i].toLower();
            if (word == QLatin1String("base-fret") && i + 1 < words.size()) {
                bool isNumber = false;
                base = words[++i].toInt(&isNumber);
                if (!isNumber)
                    return false; // out of range, or no number at all
            } else if (word == QLatin1String("frets")) {
                if (!ReadDefineFrets(words, i + 1, strings, define))
                    return false;
                haveFrets = true;
                i += strings;
            }
        }
    }
    if (base == 0)
        base = 1;
    if (!haveFrets || base < 1 || base > kMaxDefineFret)
        return false;
    for (int32_t& fret : define.Frets) {
        if (fret > 0)
            fret += base - 1;
        if (fret > kMaxDefineFret)
            return false;
    }
    return true;
}
