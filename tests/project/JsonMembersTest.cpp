/*
 * Pins down how song and cover members are read from JSON, how they are written back, and that the
 * project's own parser builds the same tree as the library's. Reading is driven by a table of
 * stored text, accessor and expected result; a value that breaks a member's rule yields a default
 * or a limit, not an error. The writing tests compare the whole object as text, so the order of
 * members counts as much as their values.
 */
#include "project/JsonMembers.h"
#include "project/JsonParse.h"
#include "project/SongbookProject.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <functional>
#include <tuple>

namespace {

/// One read rule: a member as stored (JSON text of a one-member object, or "{}" for absent) and
/// what the accessor makes of it.
struct TReadCase {
    const char* Stored;
    // Turns the accessor's result into text, so that numbers, flags, strings and objects fit one
    // table.
    std::function<QString(const TJson&)> Read;
    const char* Expected;
};

QString Num(int value) {
    return QString::number(value);
}
QString Bool(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

TEST(MemberReadRules, DefaultsConversionsAndOutOfRangeValues) {
    // Valid keys are 0 to 23, and anything else reads as 21. A string has to be a number from end
    // to end, so " 5" and "5x" fail. 4294967299 is 2^32 + 3: cut to 32 bits it would pass for key
    // 3, so the range has to be checked on the full value.
    const auto key = [](const TJson& o) { return Num(SongKeyIndex(o)); };
    // Absent and null give "H/B", but any other value that is not a known notation, such as "h/b"
    // or 5, gives "B/Bb".
    const auto notation = [](const TJson& o) { return SongNotation(o); };
    const auto placement = [](const TJson& o) { return SongDiagramPlacement(o); };
    // This one returns the stored number as it is, 40 included; the clamped accessor on the next
    // line limits the same member to 14 to 30.
    const auto width = [](const TJson& o) { return Num(SongDiagramWidthMM(o)); };
    const auto widthClamped = [](const TJson& o) { return Num(SongDiagramWidthMMClamped(o)); };
    // Out-of-range values fall back to 1 instead of being clamped: 3 gives 1, not 2. A stored
    // false converts to 0.
    const auto alignment = [](const TJson& o) { return Num(CoverAlignment(o)); };
    const auto mode = [](const TJson& o) { return CoverImageMode(o); };
    const auto fit = [](const TJson& o) { return CoverImageFit(o); };
    // Here values are clamped, to 20 to 100, and only an absent member gives 70 in the table.
    const auto percent = [](const TJson& o) { return Num(CoverImageWidthPercentClamped(o)); };
    const auto size = [](const TJson& o) { return Num(CoverTitleSize(o)); };
    // The default applies to an absent member; a stored empty string is returned as it is.
    const auto font = [](const TJson& o) { return CoverFont(o); };
    // This flag accepts the word "TRUE" in any case as well as a real true, unlike the booklet,
    // compact and index flags below, which take nothing but a JSON true.
    const auto bass = [](const TJson& o) { return Bool(SongShowBassNote(o)); };
    const auto duplex = [](const TJson& o) { return Bool(CoverDuplexPrint(o)); };
    const auto booklet = [](const TJson& o) { return Bool(CoverBookletPrint(o)); };
    const auto compact = [](const TJson& o) { return Bool(CoverCompactLayout(o)); };
    const auto index = [](const TJson& o) { return Bool(CoverAlphabeticalIndex(o)); };
    // Numbers and booleans become their text; null and arrays read as absent.
    const auto title = [](const TJson& o) { return ReadStr(o, "title"); };
    // Stricter than the key index: the string "3" is accepted, but true is no capo rather than 1,
    // and 3.5 is not rounded.
    const auto capo = [](const TJson& o) { return Num(SongCapo(o)); };
    // A member that is not an object, such as an array or a string, reads as an empty object,
    // shown here as "{}".
    const auto diagrams = [](const TJson& o) {
        return QString::fromStdString(JsonText(SongDiagrams(o)));
    };
    const auto custom = [](const TJson& o) {
        return QString::fromStdString(JsonText(SongCustomDiagrams(o)));
    };

    const TReadCase cases[] = {
        {"{}", key, "21"},
        {R"({"keyIndex":0})", key, "0"},
        {R"({"keyIndex":23})", key, "23"},
        {R"({"keyIndex":24})", key, "21"},
        {R"({"keyIndex":-1})", key, "21"},
        {R"({"keyIndex":"5"})", key, "5"},
        {R"({"keyIndex":" 5"})", key, "21"},
        {R"({"keyIndex":"5x"})", key, "21"},
        {R"({"keyIndex":true})", key, "1"},
        {R"({"keyIndex":null})", key, "21"},
        {R"({"keyIndex":[3]})", key, "21"},
        {R"({"keyIndex":4294967299})", key, "21"},
        {"{}", notation, "H/B"},
        {R"({"notation":"B/Bb"})", notation, "B/Bb"},
        {R"({"notation":"h/b"})", notation, "B/Bb"},
        {R"({"notation":null})", notation, "H/B"},
        {R"({"notation":5})", notation, "B/Bb"},
        {"{}", placement, "bottom"},
        {R"({"diagramPlacement":"left"})", placement, "left"},
        {R"({"diagramPlacement":"hidden"})", placement, "hidden"},
        {R"({"diagramPlacement":"top"})", placement, "bottom"},
        {"{}", width, "20"},
        {R"({"diagramWidthMM":40})", width, "40"},
        {R"({"diagramWidthMM":40})", widthClamped, "30"},
        {R"({"diagramWidthMM":2})", widthClamped, "14"},
        {R"({"diagramWidthMM":"22"})", widthClamped, "22"},
        {"{}", alignment, "1"},
        {R"({"alignment":0})", alignment, "0"},
        {R"({"alignment":2})", alignment, "2"},
        {R"({"alignment":3})", alignment, "1"},
        {R"({"alignment":false})", alignment, "0"},
        {"{}", mode, "text"},
        {R"({"imageMode":"background"})", mode, "background"},
        {R"({"imageMode":"Image"})", mode, "text"},
        {"{}", fit, "fit"},
        {R"({"imageFit":"fill"})", fit, "fill"},
        {R"({"imageFit":"crop"})", fit, "fit"},
        {"{}", percent, "70"},
        {R"({"imageWidthPercent":150})", percent, "100"},
        {R"({"imageWidthPercent":5})", percent, "20"},
        {"{}", size, "36"},
        {R"({"titleSize":"abc"})", size, "36"},
        {"{}", font, "Segoe UI"},
        {R"({"font":""})", font, ""},
        {"{}", bass, "false"},
        {R"({"showBassNote":true})", bass, "true"},
        {R"({"showBassNote":"TRUE"})", bass, "true"},
        {R"({"showBassNote":"yes"})", bass, "false"},
        {R"({"duplexPrint":{}})", duplex, "false"},
        // The booklet option is on only for a real true: older or foreign values never
        // change the size of the printed sheets.
        {"{}", booklet, "false"},
        {R"({"bookletPrint":true})", booklet, "true"},
        {R"({"bookletPrint":false})", booklet, "false"},
        {R"({"bookletPrint":"true"})", booklet, "false"},
        {R"({"bookletPrint":1})", booklet, "false"},
        {R"({"bookletPrint":null})", booklet, "false"},
        {R"({"bookletPrint":[true]})", booklet, "false"},
        {R"({"bookletPrint":{}})", booklet, "false"},
        {"{}", compact, "false"},
        {R"({"compactLayout":true})", compact, "true"},
        {R"({"compactLayout":"true"})", compact, "false"},
        {R"({"compactLayout":1})", compact, "false"},
        {"{}", index, "false"},
        {R"({"alphabeticalIndex":true})", index, "true"},
        {R"({"alphabeticalIndex":false})", index, "false"},
        {R"({"alphabeticalIndex":"true"})", index, "false"},
        {R"({"alphabeticalIndex":1})", index, "false"},
        {"{}", title, ""},
        {R"({"title":12})", title, "12"},
        {R"({"title":-3})", title, "-3"},
        {R"({"title":true})", title, "true"},
        {R"({"title":null})", title, ""},
        {R"({"title":["a"]})", title, ""},
        {R"({"title":"\u0401"})", title, "Ё"},
        {"{}", diagrams, "{}"},
        {R"({"diagrams":[1]})", diagrams, "{}"},
        {R"({"diagrams":{"Am":"x"}})", diagrams, R"({"Am":"x"})"},
        {R"({"customDiagrams":"x"})", custom, "{}"},
        // A capo is a whole fret 0..12; anything else means no capo.
        {"{}", capo, "0"},
        {R"({"capo":0})", capo, "0"},
        {R"({"capo":3})", capo, "3"},
        {R"({"capo":12})", capo, "12"},
        {R"({"capo":13})", capo, "0"},
        {R"({"capo":-2})", capo, "0"},
        {R"({"capo":"3"})", capo, "3"},
        {R"({"capo":3.5})", capo, "0"},
        {R"({"capo":true})", capo, "0"},
        {R"({"capo":null})", capo, "0"},
        {R"({"capo":"three"})", capo, "0"},
    };
    for (const TReadCase& c : cases) {
        const TJson obj = TJson::parse(c.Stored);
        EXPECT_EQ(c.Read(obj), QString::fromUtf8(c.Expected)) << c.Stored;
    }
}

TEST(MemberReadRules, AccessorsReadNonObjectsAsAbsent) {
    for (const char* text : {"null", "[]", "3", "\"s\""}) {
        const TJson value = TJson::parse(text);
        EXPECT_EQ(SongKeyIndex(value), 21) << text;
        // Passing a default of its own shows that the caller's fallback comes back, not just an
        // empty string.
        EXPECT_EQ(ReadStr(value, "title", QStringLiteral("d")), QStringLiteral("d")) << text;
        EXPECT_TRUE(SongDiagrams(value).empty()) << text;
    }
}

TEST(MemberWriting, PrintOptionsAreStoredOnlyWhileTheyAreOn) {
    const struct {
        const char* Name;
        void (*Set)(TJson&, bool);
    } options[] = {{"bookletPrint", &SetCoverBookletPrint},
                   {"alphabeticalIndex", &SetCoverAlphabeticalIndex},
                   {"compactLayout", &SetCoverCompactLayout}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.Name);
        // A newly set option goes to the end of the object, and the members before it keep their
        // places.
        const std::string on =
            std::string(R"({"title":"t","duplexPrint":false,")") + option.Name + R"(":true})";
        TJson cover = TJson::parse(R"({"title":"t","duplexPrint":false})");
        // Switching off an option that is absent must not store a false.
        option.Set(cover, false);
        EXPECT_EQ(JsonText(cover), R"({"title":"t","duplexPrint":false})");
        option.Set(cover, true);
        EXPECT_EQ(JsonText(cover), on);
        cover[option.Name] = "yes"; // a foreign value is replaced, not kept beside
        option.Set(cover, true);
        EXPECT_EQ(JsonText(cover), on);
        // Switching off removes the member, so the text is again what it was before the option was
        // first set.
        option.Set(cover, false);
        EXPECT_EQ(JsonText(cover), R"({"title":"t","duplexPrint":false})");
    }
}

TEST(MemberWriting, CapoIsStoredOnlyForAFretOneToTwelve) {
    TJson song = TJson::parse(R"({"title":"t"})");
    // Values outside 1 to 12 add nothing to a song without a capo.
    for (const int none : {0, -1, 13})
        SetSongCapo(song, none);
    EXPECT_EQ(JsonText(song), R"({"title":"t"})");
    SetSongCapo(song, 3);
    EXPECT_EQ(JsonText(song), R"({"title":"t","capo":3})");
    SetSongCapo(song, 12);
    EXPECT_EQ(JsonText(song), R"({"title":"t","capo":12})");
    // Zero also takes away a fret stored earlier.
    SetSongCapo(song, 0);
    EXPECT_EQ(JsonText(song), R"({"title":"t"})");
}

TEST(MemberWriting, CapoLineNamesTheFretInEitherLanguage) {
    // English endings change for 1, 2 and 3 but not for 11 and 12, which take "th". A fret outside
    // 1 to 12 gives an empty line in both languages.
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "Каподастр: 1-й лад", "Capo: 1st fret"},
        {2, "Каподастр: 2-й лад", "Capo: 2nd fret"},
        {3, "Каподастр: 3-й лад", "Capo: 3rd fret"},
        {4, "Каподастр: 4-й лад", "Capo: 4th fret"},
        {11, "Каподастр: 11-й лад", "Capo: 11th fret"},
        {12, "Каподастр: 12-й лад", "Capo: 12th fret"},
        {0, "", ""},
        {13, "", ""},
    };
    for (const auto& [fret, russian, english] : cases) {
        for (const bool inEnglish : {false, true}) {
            const TLanguageScope language(inEnglish);
            EXPECT_EQ(CapoLine(fret), QString::fromUtf8(inEnglish ? english : russian)) << fret;
        }
    }
}

TEST(MemberWriting, ReplacedMemberMovesToTheEndAndNewOneIsAppended) {
    TJson obj = TJson::parse(R"({"a":1,"b":2,"c":3})");
    // The order goes from a, b, c to b, c, a; then d is appended, and setting b moves it behind d,
    // which leaves c, a, d, b.
    SetMember(obj, "a", TJson(9));
    SetMember(obj, "d", QStringLiteral("x"));
    SetMember(obj, "b", "Ё");
    // In the raw string the escape is six plain characters: JsonText writes letters outside ASCII
    // as escapes.
    EXPECT_EQ(JsonText(obj), R"({"c":3,"a":9,"d":"x","b":"\u0401"})");
    RemoveMember(obj, "c");
    RemoveMember(obj, "absent");
    EXPECT_EQ(JsonText(obj), R"({"a":9,"d":"x","b":"\u0401"})");
    EXPECT_TRUE(HasMember(obj, "b"));
    EXPECT_FALSE(HasMember(obj, "c"));
}

TEST(JsonParsing, GivesTheSameTreeAsTheLibraryParser) {
    // Small objects, one past the size where names get an index, repeated names in both, and
    // every kind of value.
    std::string wide = "{";
    // Forty members share 35 names, so k0 to k4 come a second time with the values 35 to 39, late
    // enough for the object to have grown large.
    for (int i = 0; i < 40; ++i)
        wide += "\"k" + std::to_string(i % 35) + "\":" + std::to_string(i) + ",";
    wide += "\"last\":[1,-2,3.5,\"s\",true,false,null,{},[]]}";
    // 18446744073709551615 is 2^64 - 1, which neither a signed 64-bit integer nor a double holds
    // exactly, so it shows whether unsigned numbers keep their type.
    for (const std::string& text :
         {std::string(R"({"a":1,"b":{"c":[1,{"d":"x"}]},"a":2})"), std::string("[]"),
          std::string(R"("text")"), std::string("18446744073709551615"), wide}) {
        SCOPED_TRACE(text);
        TJson ours;
        ASSERT_TRUE(ParseJsonText(text, ours));
        const TJson library = TJson::parse(text);
        // Comparing the text also checks the order of members and where a repeated name ends up.
        EXPECT_EQ(JsonText(ours), JsonText(library));
    }
}

TEST(JsonParsing, RefusesWhatIsNotOneJsonValue) {
    TJson out;
    // Each text fails for its own reason: nothing at all, an object left open, a brace after a
    // complete value, a missing colon, a comma before the closing bracket, a cut-off word, and a
    // string whose byte C3 is not followed by the continuation byte UTF-8 requires.
    for (const char* text : {"", "{", R"({"a":1}})", R"({"a" 1})", "[1,]", "nul", "\"\xC3\x28\""})
        EXPECT_FALSE(ParseJsonText(text, out)) << text;
}

TEST(JsonParsing, ObjectOfHundredsOfThousandsOfMembersLoads) {
    // Name lookups one by one made this take minutes.
    constexpr int kMembers = 300000;
    std::string text = R"({"format":"Cantiloom","version":4,"cover":{},"songs":[{"diagrams":{)";
    for (int i = 0; i < kMembers; ++i)
        text += (i ? ",\"c" : "\"c") + std::to_string(i) + "\":\"x\"";
    text += "}}]}";
    // Goes through the parser for whole books, so the large object is met where a book really
    // holds it, inside a song.
    const TJson book = ParseBookBytes(QByteArray::fromStdString(text));
    const TJson& diagrams = SongDiagrams(BookSongs(book)[0]);
    ASSERT_EQ(diagrams.size(), size_t(kMembers));
    // The last member written is looked up by name, which also shows that the end of the object
    // was read.
    EXPECT_EQ(ReadStr(diagrams, "c299999"), QStringLiteral("x"));
    EXPECT_EQ(diagrams.begin().key(), "c0");
}
