/*
 * Covers a song's own fingerings from JSON to the chord summary. CustomFingeringToJSON and
 * TryReadCustomFingering convert single entries, StoreCustomFingering and DeleteCustomFingering
 * edit the object that maps a chord key to an array of them, and AllVariants joins the valid ones
 * with the library's. ResolveFingering picks one fingering from that list by the stored choice,
 * and SongChordSummary does so for each chord in the lyrics. Song data may be damaged, so reading
 * skips or refuses bad parts without throwing.
 */
#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "chords/SongChordSummary.h"

#include "project/SongbookProject.h"

#include <gtest/gtest.h>

namespace {

const char* kGuid = "custom-{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// Works on literals, so a typing error in a test's JSON throws here and does not look like
// rejected song data.
TJson Parse(const char* text) {
    return TJson::parse(text);
}

QStringList IDs(const QList<TFingering>& list) {
    QStringList ids;
    for (const TFingering& f : list)
        ids << f.ID;
    return ids;
}

// Resolves a chord as every consumer does; "missing" when nothing is drawn.
QString Resolve(const char* key, const char* choice, const TJson& custom) {
    TFingering f;
    if (!ResolveFingering(QString::fromUtf8(key), QString::fromUtf8(choice), &custom, f))
        return QStringLiteral("missing");
    return f.ID;
}

// The IDs of the library's and the song's own fingerings, without the generated ones.
QStringList NotGeneratedIDs(const QList<TFingering>& list) {
    QStringList ids;
    for (const TFingering& f : list)
        if (!IsGeneratedID(f.ID))
            ids << f.ID;
    return ids;
}

} // namespace

TEST(CustomFingeringToJSON, WritesTheFiveMembersInOrder) {
    const TFingering f =
        MakeFingering(QLatin1String(kGuid), QStringLiteral("Am"), {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    // The comparison is made on text because comparing JSON values need not reveal a changed
    // member order.
    EXPECT_EQ(JsonText(CustomFingeringToJSON(f)),
              std::string("{\"id\":\"") + kGuid +
                  "\",\"frets\":[-1,0,2,2,1,0],\"barreFret\":0,\"barreFrom\":0,\"barreTo\":5}");
}

TEST(TryReadCustomFingering, ReadsBackWhatWasWrittenWithTheKeyAsChord) {
    const TFingering f =
        MakeFingering(QLatin1String(kGuid), QStringLiteral("ignored"), {1, 3, 3, 2, 1, 1}, 1, 0, 5);
    TFingering back;
    ASSERT_TRUE(TryReadCustomFingering(QStringLiteral("F"), CustomFingeringToJSON(f), back));
    // The chord name is not stored in the entry. It comes from the key under which the array is
    // filed, so the reader takes it as an argument and the original name is lost.
    TFingering expected = f;
    expected.Chord = QStringLiteral("F");
    EXPECT_EQ(back, expected);
}

TEST(TryReadCustomFingering, AcceptsNumericTextsAndMissingBarreMembers) {
    // Frets may be numbers or numeric texts, 2.0 passes as a whole number, and 24 is the highest
    // fret. Barre members that cannot be read as numbers do not spoil the entry. An ID may be a
    // number and needs no custom prefix to be read.
    const char* valid[] = {
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":["-1","0","2","2","1","0"],"barreFret":null})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0],"barreFret":"x","barreFrom":[],"barreTo":{}})",
        R"({"id":"mine","frets":[-1,-1,-1,-1,-1,0]})",
        R"({"id":7,"frets":[0,0,0,0,0,0]})",
        R"({"id":"custom-1","frets":[3,3,3,3,3,3],"barreFret":"3","barreFrom":0,"barreTo":5})",
        R"({"id":"custom-1","frets":[2.0,24,2,2,2,2],"barreFret":2,"barreFrom":2,"barreTo":5})",
    };
    for (const char* text : valid) {
        TFingering f;
        EXPECT_TRUE(TryReadCustomFingering(QStringLiteral("Am"), Parse(text), f)) << text;
        EXPECT_EQ(f.Chord, QLatin1String("Am")) << text;
    }
    TFingering f;
    ASSERT_TRUE(TryReadCustomFingering(QStringLiteral("Am"), Parse(valid[0]), f));
    // Without barre members the defaults are no barre and the full string range 0 to 5. The bass
    // is worked out anew from the frets: the open A string gives 9.
    EXPECT_EQ(f.BarreFret, 0);
    EXPECT_EQ(f.BarreFrom, 0);
    EXPECT_EQ(f.BarreTo, 5);
    EXPECT_EQ(f.BassPitch, 9);
}

TEST(TryReadCustomFingering, RejectsEveryInvalidShapeWithoutThrowing) {
    // Unlike a barre member, a fret that is no whole number spoils the entire entry, and so does
    // one outside -1 to 24. Huge values must be refused before they are narrowed to an int, or
    // they could wrap into a valid fret. A barre needs at least two strings in rising order, and
    // no string under it may be open, muted or fretted lower: with barreFret 2, a 1 inside the
    // range fails. Barre limits are checked even if barreFret is 0.
    const char* invalid[] = {
        "null",
        "[]",
        "\"text\"",
        "42",
        "{}",
        R"({"frets":[-1,0,2,2,1,0]})",
        R"({"id":"","frets":[-1,0,2,2,1,0]})",
        R"({"id":null,"frets":[-1,0,2,2,1,0]})",
        R"({"id":{},"frets":[-1,0,2,2,1,0]})",
        R"({"id":"custom-1"})",
        R"({"id":"custom-1","frets":null})",
        R"({"id":"custom-1","frets":"-1 0 2 2 1 0"})",
        R"({"id":"custom-1","frets":{"0":1}})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1]})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0,0]})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,25]})",
        R"({"id":"custom-1","frets":[-2,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":["x",0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[null,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[true,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[[1],0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[1.5,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[1e300,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[99999999999999999999,0,2,2,1,0]})",
        R"({"id":"custom-1","frets":[-1,-1,-1,-1,-1,-1]})",
        R"({"id":"custom-1","frets":[-1,0,2,2,2,2],"barreFret":2,"barreFrom":3,"barreTo":3})",
        R"({"id":"custom-1","frets":[-1,0,2,2,2,2],"barreFret":2,"barreFrom":1,"barreTo":5})",
        R"({"id":"custom-1","frets":[-1,0,2,2,2,2],"barreFret":2,"barreFrom":5,"barreTo":2})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,2],"barreFret":2,"barreFrom":2,"barreTo":5})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0],"barreFret":25})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0],"barreFret":-1})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0],"barreFrom":-1})",
        R"({"id":"custom-1","frets":[-1,0,2,2,1,0],"barreTo":6})",
    };
    for (const char* text : invalid) {
        // The target starts with a recognisable value, because a failed read must leave the
        // caller's fingering as it was and not half filled.
        TFingering f = MakeFingering(QStringLiteral("before"), {}, {0, 0, 0, 0, 0, 0}, 0, 0, 5);
        const TFingering before = f;
        EXPECT_FALSE(TryReadCustomFingering(QStringLiteral("Am"), Parse(text), f)) << text;
        EXPECT_EQ(f, before) << text;
    }
}

TEST(ResolveFingering, FollowsTheStoredChoice) {
    const TJson none = TJson::object();
    // An empty choice means the first variant. A choice that is set must match one of the offered
    // IDs; otherwise nothing is drawn, and there is no silent return to the default. So c-open
    // fails for Am although the record exists.
    EXPECT_EQ(Resolve("Am", "", none), QLatin1String("am-open"));
    EXPECT_EQ(Resolve("Am", "am-e-bass", none), QLatin1String("am-e-bass"));
    EXPECT_EQ(Resolve("Am", "e-minor-9", none), QLatin1String("e-minor-9"));
    EXPECT_EQ(Resolve("Am", "c-open", none), QLatin1String("missing"));
    EXPECT_EQ(Resolve("Am", "missing-deleted-custom", none), QLatin1String("missing"));
    EXPECT_EQ(Resolve("Cxyz", "", none), QLatin1String("missing"));
    EXPECT_EQ(Resolve("?N.C.", "", none), QLatin1String("missing"));
    // A variant hidden from normal selection is not a valid choice.
    EXPECT_EQ(Resolve("C", "e-major-0", none), QLatin1String("missing"));

    // For a chord the library does not know, the song's first valid fingering becomes the default.
    // An unknown ID still fails here, even though another custom fingering is available.
    const TJson custom = Parse(R"({"Cxyz":[{"id":"custom-A","frets":[-1,3,4,2,4,2]}]})");
    EXPECT_EQ(Resolve("Cxyz", "", custom), QLatin1String("custom-A"));
    EXPECT_EQ(Resolve("Cxyz", "custom-A", custom), QLatin1String("custom-A"));
    EXPECT_EQ(Resolve("Cxyz", "custom-B", custom), QLatin1String("missing"));
    // The library still comes first for a chord it knows.
    const TJson amCustom = Parse(R"({"Am":[{"id":"custom-A","frets":[5,7,7,5,5,5]}]})");
    EXPECT_EQ(Resolve("Am", "", amCustom), QLatin1String("am-open"));
    EXPECT_EQ(Resolve("Am", "custom-A", amCustom), QLatin1String("custom-A"));

    TFingering f;
    // A null pointer and a JSON value that is no object both count as a song without own
    // fingerings, so library chords still resolve.
    EXPECT_TRUE(ResolveFingering(QStringLiteral("Am"), {}, nullptr, f));
    const TJson notObject = TJson::array({1});
    EXPECT_FALSE(ResolveFingering(QStringLiteral("Cxyz"), {}, &notObject, f));
}

TEST(AllVariants, AppendsValidCustomFingeringsInArrayOrder) {
    // Just the two entries with the ID custom-2 are valid. Number 1 has five frets, 3 a text, 4 no
    // sounding string, 5 a barre over one string, 6 an open string under the barre and 7 fret 25.
    // A bad entry is skipped without ending the list, and equal IDs are both kept.
    const TJson custom = Parse(R"({"Am":[
        {"id":"custom-1","frets":[-1,0,2,2,1]},
        {"id":"custom-2","frets":[-1,0,2,2,1,0]},
        {"id":"custom-3","frets":[-1,0,2,2,1,"x"]},
        {"id":"custom-4","frets":[-1,-1,-1,-1,-1,-1]},
        "junk",
        {"id":"custom-5","frets":[0,0,2,2,2,2],"barreFret":2,"barreFrom":3,"barreTo":3},
        {"id":"custom-6","frets":[0,0,2,2,2,0],"barreFret":2,"barreFrom":2,"barreTo":5},
        {"id":"custom-7","frets":[0,0,2,2,2,25]},
        {"id":"custom-2","frets":[0,0,2,2,1,0]}
    ], "C": "not an array"})");
    // The generated shapes that follow are left out here.
    EXPECT_EQ(NotGeneratedIDs(AllVariants(QStringLiteral("Am"), &custom)),
              QStringList({"am-open", "am-e-bass", "e-minor-9", "custom-2", "custom-2"}));
    EXPECT_EQ(NotGeneratedIDs(AllVariants(QStringLiteral("C"), &custom)),
              QStringList({"c-open", "c-six-open", "c-g-bass", "a-major-0"}));
    // Lower-case am is not a canonical key, so not even generated shapes are offered for it.
    EXPECT_EQ(IDs(AllVariants(QStringLiteral("am"), &custom)), QStringList());
}

TEST(AllVariants, FiltersOnlyTheLibraryBySlashBass) {
    // The lookup uses the exact key: the entry filed under C is not offered for C/G, although the
    // library's C records with a G in the bass are.
    const TJson custom = Parse(
        R"({"C/G":[{"id":"custom-1","frets":[-1,3,2,0,1,0]}],"C":[{"id":"custom-9","frets":[-1,3,2,0,1,3]}]})");
    const QList<TFingering> variants = AllVariants(QStringLiteral("C/G"), &custom);
    EXPECT_EQ(NotGeneratedIDs(variants), QStringList({"c-g-bass", "a-major-0", "custom-1"}));
    // Index 2 holds because library records come first, then the song's own, then the generated
    // shapes. The reference points into the local list and lives as long as it does.
    const TFingering& own = variants[2];
    EXPECT_EQ(own.ID, QLatin1String("custom-1"));
    EXPECT_EQ(own.Chord, QLatin1String("C/G"));
    EXPECT_EQ(own.BassPitch, 0); // C, kept although the key wants G
}

TEST(StoreCustomFingering, ReplacesTheSameIDAndMovesItLast) {
    // The array holds custom-1 twice. Storing removes both copies before it appends the edited
    // one, so afterwards the ID is unique and the order changes: custom-2 moves to the front.
    TJson custom = Parse(R"({"Am":[{"id":"custom-1","frets":[0,0,0,0,0,0]},
                                   {"id":"custom-2","frets":[0,0,0,0,0,0]},
                                   {"id":"custom-1","frets":[0,0,0,0,0,1]}]})");
    const TFingering edited = MakeFingering(QStringLiteral("custom-1"), QStringLiteral("Am"),
                                            {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    StoreCustomFingering(custom, QStringLiteral("Am"), edited);
    ASSERT_EQ(custom["Am"].size(), 2u);
    EXPECT_EQ(custom["Am"][0]["id"], "custom-2");
    EXPECT_EQ(custom["Am"][1], CustomFingeringToJSON(edited));
}

TEST(StoreCustomFingering, ReplacesANonArrayMemberAndCreatesMissingOnes) {
    // A value of the wrong type is replaced by a new array, so storing succeeds on damaged data at
    // the price of what stood there.
    TJson custom = Parse(R"({"Am":"text","C":[]})");
    const TFingering f =
        MakeFingering(QLatin1String(kGuid), QStringLiteral("Am"), {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    StoreCustomFingering(custom, QStringLiteral("Am"), f);
    StoreCustomFingering(custom, QStringLiteral("Cxyz"), f);
    EXPECT_EQ(JsonText(custom["Am"]), JsonText(TJson::array({CustomFingeringToJSON(f)})));
    EXPECT_EQ(custom["Cxyz"].size(), 1u);
    EXPECT_EQ(Resolve("Am", kGuid, custom), QLatin1String(kGuid));

    // The same holds one level higher: if the whole container is no object, it is turned into one
    // before the key is added.
    TJson notObject = TJson::array();
    StoreCustomFingering(notObject, QStringLiteral("Am"), f);
    EXPECT_TRUE(notObject.is_object());
    EXPECT_EQ(notObject["Am"].size(), 1u);
}

TEST(DeleteCustomFingering, RemovesEveryCopyAndEmptiedKeys) {
    // The second custom-1 under Am has no frets and could not be read as a fingering, yet it must
    // go as well. Deletion therefore compares IDs in the raw JSON and leaves foreign items such as
    // the text junk in place.
    TJson custom = Parse(R"({"Am":[{"id":"custom-1","frets":[0,0,0,0,0,0]},"junk",
                                   {"id":"custom-1"}],
                             "C":[{"id":"custom-1","frets":[0,0,0,0,0,0]}],
                             "D":[{"id":"mine","frets":[0,0,0,0,0,0]}],
                             "E":"text"})");
    EXPECT_TRUE(DeleteCustomFingering(&custom, QStringLiteral("Am"), QStringLiteral("custom-1")));
    EXPECT_EQ(custom["Am"], TJson::array({"junk"}));
    EXPECT_TRUE(DeleteCustomFingering(&custom, QStringLiteral("C"), QStringLiteral("custom-1")));
    // Removing the last entry removes the key too, so no empty array stays behind in the song.
    // That C still had its custom-1 shows that the first call touched Am alone.
    EXPECT_FALSE(custom.contains("C"));

    // A false result means that nothing was changed, which the text comparison confirms. The ID
    // mine does exist under D but lacks the custom prefix, so it is not deleted. The other calls
    // meet a text, an absent key and an unmatched ID.
    const std::string before = JsonText(custom);
    EXPECT_FALSE(DeleteCustomFingering(&custom, QStringLiteral("D"), QStringLiteral("mine")));
    EXPECT_FALSE(DeleteCustomFingering(&custom, QStringLiteral("E"), QStringLiteral("custom-1")));
    EXPECT_FALSE(DeleteCustomFingering(&custom, QStringLiteral("F"), QStringLiteral("custom-1")));
    EXPECT_FALSE(DeleteCustomFingering(&custom, QStringLiteral("Am"), QStringLiteral("custom-9")));
    EXPECT_EQ(JsonText(custom), before);
    EXPECT_FALSE(DeleteCustomFingering(nullptr, QStringLiteral("Am"), QStringLiteral("custom-1")));
}

namespace {

// Starts from a complete new song and replaces just the four members given, so settings such as
// the key keep their defaults unless a test sets them.
TJson SongWith(const char* lyrics, const char* notation, const char* diagrams,
               const char* customDiagrams) {
    TJson song = NewSong();
    song["lyrics"] = lyrics;
    song["notation"] = notation;
    song["diagrams"] = Parse(diagrams);
    song["customDiagrams"] = Parse(customDiagrams);
    return song;
}

} // namespace

TEST(SongChordSummary, ResolvesEveryChordAsTheDiagramsDo) {
    // The choices are filed under canonical keys, so H7 in the lyrics looks up B7. There c-open
    // belongs to another chord and gives null. A null choice counts as empty, so Hm gets its first
    // variant, whereas the number 5 is a choice that matches nothing. The mark [h7] is no chord
    // and gets no entry.
    TJson song = SongWith("[Am]a [H7]b [Hm]c [Cxyz]d [h7]e [C]f [E]", "H/B",
                          R"({"B7":"c-open","Bm":null,"C":"c-g-bass","E":5})",
                          R"({"Cxyz":[{"id":"custom-1","frets":[-1,3,4,2,4,2]}]})");
    // Switched on so that the captions depend on the resolved fingering: bm-four has F# in the
    // bass and yields Hm/F#. Where no fingering is found, the caption is just the name.
    song["showBassNote"] = true;
    song["keyIndex"] = 23;
    const TJson summary = SongChordSummary(song);
    EXPECT_EQ(JsonText(summary),
              R"({"keyName":"Hm","chords":[)"
              R"({"name":"Am","key":"Am","fingering":"am-open","caption":"Am"},)"
              R"({"name":"H7","key":"B7","fingering":null,"caption":"H7"},)"
              R"({"name":"Hm","key":"Bm","fingering":"bm-four","caption":"Hm/F#"},)"
              R"({"name":"Cxyz","key":"Cxyz","fingering":"custom-1","caption":"Cxyz"},)"
              R"({"name":"C","key":"C","fingering":"c-g-bass","caption":"C/G"},)"
              R"({"name":"E","key":"E","fingering":null,"caption":"E"}]})");
}

TEST(SongChordSummary, ReadsMalformedChoicesAsEmpty) {
    // Both maps have the wrong type and are read as if they were empty. Am therefore falls back to
    // its first library variant, while Cxyz has no source left and its fingering is null.
    const TJson song = SongWith("[Am] [Cxyz]", "B/Bb", "[1,2]", "\"text\"");
    const TJson summary = SongChordSummary(song);
    EXPECT_EQ(summary["keyName"], "Am");
    EXPECT_EQ(summary["chords"][0]["fingering"], "am-open");
    EXPECT_TRUE(summary["chords"][1]["fingering"].is_null());
}
