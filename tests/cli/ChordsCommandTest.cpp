/*
 * Runs the built program's chords command and compares what it prints with known fingerings. Each
 * output line has tab-separated fields: the shape's ID, its frets from the lowest string up with x
 * for a silent string, and a description that can end with the chord over its bass. Most tests go
 * through RunChordsLine, which decodes both streams to text. A chord without fingerings is still a
 * success, with a note on the error stream, while wrong arguments exit with 2.
 */
#include "cli/CommandLine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Both streams are held as decoded text, so the middle dot and Cyrillic words compare as
// characters and not as bytes.
struct TRun {
    int Code;
    QString Out;
    QString Err;
};

// Runs the built executable: the command registers itself in the program, which is what a
// user runs.
TRun RunChordsLine(const QStringList& args) {
    const TProcessResult result = RunCantiloom(args);
    return {result.ExitCode, QString::fromUtf8(result.Out), QString::fromUtf8(result.Err)};
}

} // namespace

TEST(ChordsCommand, ListsTheNormalSelectionBestFirst) {
    const TRun run = RunChordsLine({"chords", "--lang", "en", "Am"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_TRUE(
        run.Out.startsWith(QString::fromUtf8("am-open\tx 0 2 2 1 0\t5 strings · no barre\n"
                                             "am-e-bass\t0 0 2 2 1 0\t6 strings · no barre\n"
                                             "e-minor-9\t5 7 7 5 5 5\t6 strings · full barre\n")))
        << run.Out.toStdString();
    // The generator's shapes follow the library's, none of them a pattern listed already.
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GT(lines.size(), 3);
    // Starts at 3 because the first three lines are the library shapes matched above.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("gen-Am-"))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains(QLatin1String("\tx 0 2 2 1 0\t")));
    }
    EXPECT_TRUE(run.Err.isEmpty());
}

TEST(ChordsCommand, ReadsTheSymbolInHAndShowsTheBass) {
    // With --hb the symbol Hm means B minor, so the IDs begin with "bm" while the caption keeps
    // the H spelling. The bass is the lowest sounding string: in x x 4 4 3 2 that is the D string
    // at fret 4, F#, hence Hm/F#.
    const TRun run = RunChordsLine({"chords", "--hb", "--bass", "--lang", "ru", "Hm"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_TRUE(run.Out.startsWith(
        QString::fromUtf8("bm-four\tx x 4 4 3 2\t4 струн · без баррэ · Hm/F#\n"
                          "bm-a-shape\t2 2 4 4 3 2\t6 струн · полное баррэ · Hm/F#\n")))
        << run.Out.toStdString();
}

TEST(ChordsCommand, AllListsEveryLibraryEntryOfTheChord) {
    const TRun run = RunChordsLine({"chords", "--all", "--lang", "en", "C"});
    EXPECT_EQ(run.Code, 0);
    QStringList ids;
    for (const QString& line : run.Out.split(u'\n', Qt::SkipEmptyParts))
        ids << line.section(u'\t', 0, 0);
    // Compares the whole list, so the order counts and a generated shape among the library entries
    // would fail the test.
    EXPECT_EQ(ids, QStringList({"c-open", "c-g-bass", "c-six-open", "e-major-0", "a-major-0"}));
}

TEST(ChordsCommand, ChordsWithoutFingeringsPrintANoteAndSucceed) {
    // H7 is no chord here because --hb is not given, and in C/G7 and C/X the part after the slash
    // is not a note. Standard output stays empty, so a reader of the shapes gets no lines.
    for (const char* chord : {"Cxyz", "N.C.", "H7", "C/G7", "C/X", "x2"}) {
        const TRun run = RunChordsLine({"chords", "--lang", "en", chord});
        EXPECT_EQ(run.Code, 0) << chord;
        EXPECT_TRUE(run.Out.isEmpty()) << chord;
        EXPECT_TRUE(run.Err.contains(QLatin1String("No fingerings"))) << chord;
    }
}

TEST(ChordsCommand, ListsGeneratedFingeringsForAChordTheLibraryLacks) {
    // --lang takes a value, so its argument list is built separately; --all goes in as it stands.
    // Both runs must give the same six shapes, since the library has none to add.
    for (const char* option : {"--lang", "--all"}) {
        QStringList args = {"chords", option, "Gsus4"};
        if (QLatin1String(option) == QLatin1String("--lang"))
            args = {"chords", "--lang", "en", "Gsus4"};
        const TRun run = RunChordsLine(args);
        EXPECT_EQ(run.Code, 0);
        const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 6) << run.Out.toStdString();
        // The end of the ID is the frets written together: 33001x is 3 3 0 0 1 x, which sounds G C
        // D G C, the three notes of Gsus4.
        EXPECT_EQ(lines[0].section(u'\t', 0, 1),
                  QString::fromUtf8("gen-Gsus4-33001x\t3 3 0 0 1 x"));
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith("gen-Gsus4-")) << line.toStdString();
    }
    // In H/B, Hsus4 is B natural; the ID carries the chord key.
    const TRun h = RunChordsLine({"chords", "--hb", "Hsus4"});
    EXPECT_TRUE(h.Out.startsWith("gen-Bsus4-")) << h.Out.toStdString();
}

TEST(ChordsCommand, SlashChordsAndOtherSpellingsGetTheShapesGuitaristsPlay) {
    const struct {
        const char* Chord;
        const char* First;
    } cases[] = {
        {"G/B", "gen-G/B-x20003\tx 2 0 0 0 3"},
        {"A/C#", "gen-A/C#-x42220\tx 4 2 2 2 0"},
        {"F7M", "fmaj7-open\tx x 3 2 1 0"},
    };
    // The slash chords must open with their bass lowest: fret 2 on the A string is B, fret 4 is
    // C#. F7M is another spelling of Fmaj7 and must reach the library's shape for it.
    for (const auto& c : cases) {
        const TRun run = RunChordsLine({"chords", "--lang", "en", c.Chord});
        EXPECT_EQ(run.Code, 0);
        EXPECT_EQ(run.Out.section(u'\n', 0, 0).section(u'\t', 0, 1), QString::fromUtf8(c.First))
            << run.Out.toStdString();
    }
}

TEST(ChordsCommand, WrongUsageExitsWithTwo) {
    EXPECT_EQ(RunChordsLine({"chords"}).Code, 2);
    EXPECT_EQ(RunChordsLine({"chords", "Am", "C"}).Code, 2);
    // The info command takes --json, but chords refuses it.
    EXPECT_EQ(RunChordsLine({"chords", "--json", "Am"}).Code, 2);
}

TEST(ChordsCommand, ExecutableWritesUtf8Lines) {
    // Calls the program directly to check the raw bytes: C2 B7 is the middle dot in UTF-8, which
    // decoded text would not show.
    const TProcessResult result = RunCantiloom({"chords", "--lang", "en", "D/F#"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.Out.startsWith(
        QByteArray("d-fsharp\t2 x 0 2 3 2\t5 strings \xC2\xB7 no barre\n"
                   "c-major-2\t2 5 4 2 3 2\t6 strings \xC2\xB7 full barre\n")));
}

TEST(ChordsCommand, InstrumentGivesItsOwnFingeringsInTheSameFormat) {
    const struct {
        const char* Instrument;
        const char* Chord;
        const char* FirstLine;
    } cases[] = {
        {"ukulele", "Am", "gen-ukulele-Am-2000\t2 0 0 0\t4 strings · no barre\n"},
        {"ukulele", "G7", "gen-ukulele-G7-0212\t0 2 1 2\t4 strings · no barre\n"},
        {"guitar", "Am", "am-open\tx 0 2 2 1 0\t5 strings · no barre\n"},
    };
    // Naming the guitar gives the same first line as naming no instrument; only the ukulele's IDs
    // carry the instrument.
    for (const auto& c : cases) {
        const TRun run =
            RunChordsLine({"chords", "--instrument", c.Instrument, "--lang", "en", c.Chord});
        EXPECT_EQ(run.Code, 0);
        EXPECT_TRUE(run.Out.startsWith(QString::fromUtf8(c.FirstLine))) << run.Out.toStdString();
    }
    // Seven strings, seven frets on every line; the form with "=" reads the same.
    const TRun seven = RunChordsLine({"chords", "--instrument=guitar7", "Dm"});
    ASSERT_EQ(seven.Code, 0);
    for (const QString& line : seven.Out.split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith(QLatin1String("gen-guitar7-Dm-"))) << line.toStdString();
        EXPECT_EQ(line.section(u'\t', 1, 1).split(u' ').size(), 7) << line.toStdString();
    }
}

TEST(ChordsCommand, UnknownOrMissingInstrumentIsAUsageErrorInTheUserLanguage) {
    const TRun english = RunChordsLine({"chords", "--lang", "en", "--instrument", "banjo", "Am"});
    EXPECT_EQ(english.Code, 2);
    EXPECT_TRUE(english.Err.contains(QLatin1String("Unknown instrument: banjo")))
        << english.Err.toStdString();
    // The message also names instruments that would be accepted.
    EXPECT_TRUE(english.Err.contains(QLatin1String("ukulele")));
    const TRun russian = RunChordsLine({"chords", "--lang", "ru", "--instrument", "banjo", "Am"});
    EXPECT_TRUE(russian.Err.contains(QString::fromUtf8("Неизвестный инструмент: banjo")));
    // The option comes last, so it has no value to read.
    EXPECT_EQ(RunChordsLine({"chords", "Am", "--instrument"}).Code, 2);
    // Only the chords command takes an instrument.
    EXPECT_EQ(RunChordsLine({"info", "--instrument", "ukulele", "x.cbk"}).Code, 2);
}
