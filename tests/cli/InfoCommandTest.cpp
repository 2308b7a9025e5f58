// The command line as a user runs it: the real executable, its output streams and exit codes.
#include "platform/AppPaths.h"
#include "project/JsonMembers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built executable through RunCantiloom and compares its exit code, stdout and stderr
// with fixed expectations. Plain output, usage errors and a damaged project go through one table:
// Cases() supplies the rows, Resolved() puts the path of a real damaged file into the arguments,
// and the parameterised test does the run. The other tests write a small project or a settings
// file of their own and pin the text or JSON printed for it. Two of them run the program twice on
// one file, so that two forms of output or two languages can be compared.
QString Demo() {
    return SourcePath(QStringLiteral("examples/demo.cbk"));
}

/// Placeholders in a case's arguments: DEMO is the demo songbook, FILE a file of the fixture.
struct TCliCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest allows there: letters, digits and underscores.
    const char* Name;
    QStringList Args;
    // In this table 0 means the output was printed, 1 that the project could not be opened, and 2
    // that the command line itself was wrong.
    int ExitCode;
    // An empty string is contained in any output, so such a row does not demand that stdout be
    // empty.
    const char* Out; // expected to be contained in stdout ("" for none)
    // A row with "" demands silence on stderr, while nullptr still demands that some message is
    // there, whatever its wording.
    const char* Err; // stderr exactly, or nullptr for "anything"
};

class CommandLine : public ::testing::TestWithParam<TCliCase> {
protected:
    static QString FilePath(const char* name) {
        // Static, so the rows run in one process share a single directory, which exists from the
        // first call until the process ends.
        static QTemporaryDir dir;
        return dir.filePath(QString::fromLatin1(name));
    }
};

// GoogleTest evaluates this list while it registers the tests, before a fixture exists. The demo
// path can be filled in at once, but the damaged file is named only by a placeholder.
std::vector<TCliCase> Cases() {
    const QString demo = Demo();
    const QString invalid = QStringLiteral("INVALID");
    return {
        {"Help", {QStringLiteral("--help")}, 0, "info [--json] PROJECT.cbk", ""},
        {"HelpAfterCommand",
         {QStringLiteral("info"), QStringLiteral("--help")},
         0,
         "--lang ru|en",
         ""},
        {"Version", {QStringLiteral("--version")}, 0, "cantiloom " CANTILOOM_VERSION "\n", ""},
        {"InfoSummary", {QStringLiteral("info"), demo}, 0, "Калинка", ""},
        {"InfoSummaryEnglish",
         {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("info"), demo},
         0,
         "Songs: 4\n",
         ""},
        {"InfoWithoutFile", {QStringLiteral("info")}, 2, "", nullptr},
        {"InfoTwoFiles", {QStringLiteral("info"), demo, demo}, 2, "", nullptr},
        {"UnknownCommand", {QStringLiteral("frobnicate"), demo}, 2, "", nullptr},
        {"UnknownOption", {QStringLiteral("info"), QStringLiteral("--yaml"), demo}, 2, "", nullptr},
        {"UnknownOptionAlone", {QStringLiteral("--yaml")}, 2, "", nullptr},
        {"NoCommand", {QStringLiteral("--lang"), QStringLiteral("en")}, 2, "", nullptr},
        {"UnknownLanguage",
         {QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("info"), demo},
         2,
         "",
         nullptr},
        {"LanguageMissing",
         {QStringLiteral("info"), demo, QStringLiteral("--lang")},
         2,
         "",
         nullptr},
        {"InvalidFileEnglish",
         {QStringLiteral("info"), invalid, QStringLiteral("--lang=en")},
         1,
         "",
         "Could not open the songbook \"invalid.cbk\": Invalid project file. (The file is "
         "truncated or damaged.)\n"},
        {"InvalidFileRussian",
         {QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("info"), invalid},
         1,
         "",
         "Не удалось открыть песенник «invalid.cbk»: Некорректный файл проекта. (Файл обрезан "
         "или повреждён.)\n"},
    };
}

// Only an argument equal to the whole placeholder is replaced; the others, the demo path included,
// pass through in their order.
QStringList Resolved(const QStringList& args, const QString& invalid) {
    QStringList out;
    for (const QString& a : args)
        out << (a == QLatin1String("INVALID") ? invalid : a);
    return out;
}

TEST_P(CommandLine, ExitCodeAndOutput) {
    const QString invalid = FilePath("invalid.cbk");
    // Written for every row, even one that never opens it, so no row depends on another having run
    // first.
    WriteFileBytes(invalid, "{not json");
    const TProcessResult r = RunCantiloom(Resolved(GetParam().Args, invalid));
    // The captured stderr is attached because it usually tells why the exit code differs.
    EXPECT_EQ(r.ExitCode, GetParam().ExitCode) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(GetParam().Out)) << r.Out.toStdString();
    if (GetParam().Err)
        EXPECT_EQ(QString::fromUtf8(r.Err), QString::fromUtf8(GetParam().Err));
    else
        EXPECT_FALSE(r.Err.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Puts the options once before the command and once after the project; the position must not
// change a byte of the output.
TEST(InfoCommand, JsonIsOneObjectWhereverTheOptionsStand) {
    const QString demo = Demo();
    const TProcessResult first =
        RunCantiloom({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("info"),
                      QStringLiteral("--json"), demo});
    const TProcessResult second =
        RunCantiloom({QStringLiteral("info"), demo, QStringLiteral("--json"),
                      QStringLiteral("--lang"), QStringLiteral("en")});
    ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
    // With both outputs equal, the checks below need to look at the first one only.
    EXPECT_EQ(second.Out, first.Out);
    ASSERT_TRUE(first.Out.endsWith('\n'));
    const TJson info = TJson::parse(first.Out.toStdString());
    EXPECT_EQ(info.at("version"), 4);
    EXPECT_EQ(ReadStr(info.at("cover"), "title"), QStringLiteral("Народные песни"));
    const TJson& songs = info.at("songs");
    // Fatal on a wrong count, because the lines below index songs 0 and 3 directly.
    ASSERT_EQ(songs.size(), 4u);
    EXPECT_EQ(ReadStr(songs[3], "title"), QStringLiteral("Amazing Grace"));
    EXPECT_EQ(songs[3].at("notation"), "B/Bb");
    EXPECT_EQ(songs[3].at("keyIndex"), 5);
    // The first song has another notation than the last, which shows that the value is reported
    // per song and not once for the book.
    EXPECT_EQ(songs[0].at("notation"), "H/B");
    EXPECT_EQ(songs[3].at("keyName"), "F");
    // Each chord is resolved as the exports resolve it: a library fingering, or null.
    const TJson& chords = songs[0].at("chords");
    ASSERT_FALSE(chords.empty());
    // Comparing the whole object also catches a member that was added or lost.
    EXPECT_EQ(chords[0], TJson::parse(R"({"name":"Am","key":"Am","fingering":"am-open",)"
                                      R"("caption":"Am"})"));
}

TEST(InfoCommand, SummaryNamesTheKeyAndEveryChordWithItsFingering) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.cbk"));
    // The lyrics hold one bracket of each sort: a chord with a library fingering, a chord that
    // cannot be resolved, an annotation starting with an asterisk, and a chord whose fingering id
    // starts with "gen-".
    ASSERT_TRUE(WriteFileBytes(
        path, R"({"format":"Cantiloom","version":4,"cover":{},"songs":[)"
              R"({"title":"T","keyIndex":2,"lyrics":"[Am]la [C/X]la [*riff] [Gsus4]la"}]})"));
    const TProcessResult r = RunCantiloom(
        {QStringLiteral("info"), path, QStringLiteral("--lang"), QStringLiteral("en")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QString out = QString::fromUtf8(r.Out);
    // Key index 2 is printed as D. The file gives no notation, and a version 4 song without one is
    // shown as H/B.
    EXPECT_TRUE(out.contains(QStringLiteral("1. T  (key D, H/B)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Am  [Am]  am-open"))) << out.toStdString();
    // A chord without a fingering is still listed, with a question mark before its key, so the
    // user can see what is missing.
    EXPECT_TRUE(out.contains(QStringLiteral("C/X  [?C/X]  missing"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("riff"))) << out.toStdString(); // an annotation
    EXPECT_TRUE(out.contains(QStringLiteral("Gsus4  [Gsus4]  gen-Gsus4-33001x")))
        << out.toStdString();
    // The JSON form must name the same fingering id as the summary did for the same file.
    const TProcessResult json =
        RunCantiloom({QStringLiteral("info"), QStringLiteral("--json"), path});
    EXPECT_TRUE(
        json.Out.contains(R"({"name":"Gsus4","key":"Gsus4","fingering":"gen-Gsus4-33001x",)"))
        << json.Out.toStdString();
}

TEST(InfoCommand, JsonAppliesReadDefaultsAndMigratesOldFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.cbk"));
    // An old file has no song list: its title and key stand at the top level. The key index 99 is
    // out of range on purpose.
    ASSERT_TRUE(
        WriteFileBytes(path, R"({"format":"Cantiloom","version":2,"title":"Old","keyIndex":99})"));
    const TProcessResult r = RunCantiloom({QStringLiteral("info"), QStringLiteral("--json"), path,
                                           QStringLiteral("--lang"), QStringLiteral("en")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The old title moves to the single song while the cover gets the default one, and key index
    // 99 falls back to 21, Am. Without a stored notation this version 2 song becomes B/Bb, unlike
    // the version 4 song above. The comparison is byte for byte, so member order, spacing and the
    // final newline count too.
    EXPECT_EQ(
        r.Out,
        QByteArray(R"({"version":4,"cover":{"title":"My songbook","instrument":"guitar"},)"
                   R"("songs":[{"title":"Old","notation":"B/Bb","keyIndex":21,"keyName":"Am",)"
                   R"("chords":[]}]})"
                   "\n"));
}

TEST(InfoCommand, MessagesFollowTheLanguageSettingUnlessLangIsGiven) {
    const QString settings = SettingsFilePath();
    // Writing the file does not create its directory, which may be absent on a fresh machine;
    // mkpath also succeeds when it already exists.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    ASSERT_TRUE(WriteFileBytes(settings, "[Interface]\nLanguage=en\n"));
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("absent.cbk"));
    const TProcessResult english = RunCantiloom({QStringLiteral("info"), missing});
    // The setting still says English during this run, so Russian output proves that --lang wins
    // over it.
    const TProcessResult russian = RunCantiloom(
        {QStringLiteral("info"), missing, QStringLiteral("--lang"), QStringLiteral("ru")});
    // Must come after both runs, and must not be left out: tests that run later would otherwise
    // start with English as the set language.
    QFile::remove(settings);
    EXPECT_EQ(english.ExitCode, 1);
    // Only the beginning is compared; the reason after the colon is left open.
    EXPECT_TRUE(english.Err.startsWith("Could not open the songbook \"absent.cbk\": "))
        << english.Err.toStdString();
    EXPECT_EQ(russian.ExitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(russian.Err)
                    .startsWith(QStringLiteral("Не удалось открыть песенник «absent.cbk»: ")));
}

} // namespace
