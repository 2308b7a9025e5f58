#include "music/KeyGuess.h"

#include <gtest/gtest.h>

namespace {

QList<TChordSymbol> Chords(const char* text) {
    QList<TChordSymbol> chords;
    for (const QString& word : QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts)) {
        TChordSymbol chord;
        EXPECT_TRUE(ParseChordSymbol(word, false, chord)) << word.toStdString();
        chords << chord;
    }
    return chords;
}

} // namespace

TEST(GuessKeyFromChords, TakesTheTonicFromTheFirstOrLastChordThatFitsBest) {
    const struct {
        const char* Chords;
        int Key;
    } cases[] = {
        {"Am Em F7M C G Dm", 21}, // A minor, although F comes early
        {"F C G Am", 21},         // A minor holds all four, F major not G
        {"Em G D C A Bm", 16},    // a tie with B minor: the first chord wins
        {"G D Em C G", 7},        // G major
        {"C G Am F", 0},          // C major holds all four, F major not G
        {"Dm Gm A7 Dm", 14},      // D minor with its major dominant
        {"E A B7 E", 4},          // E major
        {"Bb F Gm Eb Bb", 10},    // B flat major
        {"Am Dm E7 Am", 21},      // A minor with E7
        {"D/F# G A D", 2},        // a slash chord's root names the tonic
        {"Em", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessKeyFromChords(Chords(c.Chords)), c.Key) << c.Chords;
    EXPECT_FALSE(GuessKeyFromChords({}).has_value());
}
