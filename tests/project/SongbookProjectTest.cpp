/*
 * Pins down how a songbook is created, read, migrated and written back. Books travel as JSON
 * trees: LoadBook turns a file into a version-4 tree or raises EAppError, and WriteBookFile puts a
 * tree on disk in one fixed text form. Many tests therefore run a file through both and compare
 * bytes, so a change of member order, escaping or number format shows up here. Default titles and
 * messages depend on the current language, which a TLanguageScope sets; where none is made, the
 * test takes the language in force.
 */
#include "project/SongbookProject.h"

#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// The UTF-8 byte order mark. Saved books begin with it, while LoadBook takes files with or without
// it, so the tests add it to input just where that matters.
const QByteArray kBom("\xEF\xBB\xBF");

// Keeps the order in which the object holds its members, so comparing the result with a list
// checks the order as well as the names.
std::vector<std::string> MemberNames(const TJson& obj) {
    std::vector<std::string> names;
    for (const auto& [key, value] : obj.items())
        names.push_back(key);
    return names;
}

/// A project folder per test, with helpers to write a file and load it.
class ProjectFileTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;

    QString PathOf(const QString& name) const { return FDir.filePath(name); }

    // Writing again under the same name replaces the earlier file. The check is EXPECT_TRUE
    // because the fatal ASSERT_ macros return without a value and cannot be used in a function
    // that returns one.
    QString WriteText(const QByteArray& bytes, const QString& name = QStringLiteral("p.cbk")) {
        const QString path = PathOf(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    /// The message LoadBook raises for `bytes` in the given language; empty when it loads.
    QString LoadError(const QByteArray& bytes, bool english) {
        const QString path = WriteText(bytes);
        TLanguageScope language(english);
        try {
            LoadBook(path);
        } catch (const EAppError& e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

TEST(SongbookProject, NewSongHasEveryMemberInTableOrderWithTitleInCurrentLanguage) {
    const std::vector<std::string> order = {
        "title",        "authors",  "composer",        "sameAuthor",       "lyrics",
        "keyIndex",     "notation", "compositionDate", "diagramPlacement", "diagramWidthMM",
        "showBassNote", "diagrams", "customDiagrams"};
    // The title is fixed at the moment NewSong runs: the song made under this scope keeps its
    // Russian title, and the call under the English scope below gets the English one.
    TLanguageScope russian(false);
    const TJson song = NewSong();
    EXPECT_EQ(MemberNames(song), order);
    EXPECT_EQ(ReadStr(song, "title"), QStringLiteral("Новая песня"));
    EXPECT_EQ(song.at("keyIndex"), 21);
    EXPECT_EQ(song.at("notation"), "H/B");
    EXPECT_EQ(song.at("diagramPlacement"), "right");
    EXPECT_EQ(song.at("diagramWidthMM"), 20);
    EXPECT_TRUE(song.at("diagrams").is_object() && song.at("customDiagrams").is_object());
    TLanguageScope english(true);
    EXPECT_EQ(ReadStr(NewSong(), "title"), QStringLiteral("New song"));
}

TEST(SongbookProject, NewBookHoldsCoverInTableOrderAndOneNewSong) {
    TLanguageScope english(true);
    const TJson book = NewBook();
    EXPECT_EQ(MemberNames(book), (std::vector<std::string>{"format", "version", "cover", "songs"}));
    EXPECT_EQ(book.at("format"), "Cantiloom");
    EXPECT_EQ(book.at("version"), 4);
    const TJson& cover = BookCover(book);
    EXPECT_EQ(
        MemberNames(cover),
        (std::vector<std::string>{"title", "subtitle", "compiler", "placeYear", "font", "titleSize",
                                  "alignment", "duplexPrint", "styledSections", "imageMode",
                                  "imageFit", "imageWidthPercent", "imageData", "imageName"}));
    // New books set their songs' sections off; books without the member print as before.
    EXPECT_TRUE(CoverStyledSections(cover));
    EXPECT_EQ(ReadStr(cover, "title"), QStringLiteral("My songbook"));
    EXPECT_EQ(cover.at("font"), "Segoe UI");
    EXPECT_EQ(cover.at("titleSize"), 36);
    EXPECT_EQ(cover.at("imageWidthPercent"), 70);
    ASSERT_EQ(BookSongs(book).size(), 1u);
    // Equal because both songs are made under the same language; a scope change in between would
    // give them different titles.
    EXPECT_EQ(BookSongs(book)[0], NewSong());
    TLanguageScope russian(false);
    EXPECT_EQ(ReadStr(BookCover(NewBook()), "title"), QStringLiteral("Мой песенник"));
}

TEST(SongbookProject, BookSongsAndBookCoverRefuseMissingOrMistypedMembers) {
    TLanguageScope english(true);
    const QString message = QStringLiteral("The file is missing its cover or song list.");
    // Three ways to be wrong: the members are absent, each has the other's type, or the root is
    // not an object at all. The last must also end in EAppError and not in an exception of the
    // JSON library.
    for (const char* text : {R"({})", R"({"cover":[],"songs":{}})", R"([])"}) {
        const TJson book = TJson::parse(text);
        SCOPED_TRACE(text);
        try {
            BookSongs(book);
            ADD_FAILURE() << "songs accepted";
        } catch (const EAppError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_THROW(BookCover(book), EAppError);
    }
}

TEST(SongbookProject, CloneSharesNothingWithItsSource) {
    TJson source = NewBook();
    TJson copy = CloneJSON(source);
    ASSERT_EQ(copy, source);
    // One change goes deep into a song and the next lengthens the song list, so a copy that shared
    // either level with its source would alter the source too.
    SetMember(BookSongs(copy)[0], "title", QStringLiteral("changed"));
    BookSongs(copy).push_back(NewSong());
    EXPECT_EQ(ReadStr(BookSongs(source)[0], "title"), ReadStr(NewSong(), "title"));
    EXPECT_EQ(BookSongs(source).size(), 1u);
}

// ---- Failures of LoadBook: every message in both languages. ----

struct TLoadFailure {
    // Becomes part of the test's name, so it must be unique in the table and hold just ASCII
    // letters, digits or underscores.
    const char* Name;
    // A byte array and not a C string, because a case may contain zero bytes.
    QByteArray Bytes;
    const char* Russian;
    const char* English;
};

class LoadBookFailure : public ProjectFileTest,
                        public ::testing::WithParamInterface<TLoadFailure> {};

// The file is written and loaded once for each language, since the text of the message is settled
// while the load fails.
TEST_P(LoadBookFailure, IsRefusedWithItsMessageInEitherLanguage) {
    EXPECT_EQ(LoadError(GetParam().Bytes, false), QString::fromUtf8(GetParam().Russian));
    EXPECT_EQ(LoadError(GetParam().Bytes, true), QString::fromUtf8(GetParam().English));
}

namespace {

const char* const kInvalidRu = "Некорректный файл проекта.";
const char* const kInvalidEn = "Invalid project file.";
const char* const kFormatRu = "Неизвестный формат проекта.";
const char* const kFormatEn = "Unknown project format.";
const char* const kVersionRu = "Неподдерживаемая версия проекта.";
const char* const kVersionEn = "Unsupported project version.";
const char* const kMissingRu = "В файле отсутствуют обложка или список песен.";
const char* const kMissingEn = "The file is missing its cover or song list.";
const char* const kSongRu = "Некорректная запись песни.";
const char* const kSongEn = "Invalid song entry.";

// Supplies a valid format, so that a row fails for what its own members hold. The members must not
// be empty, or the comma after the format would itself be a syntax error.
QByteArray Book(const char* members) {
    return QByteArray(R"({"format":"Cantiloom",)") + members + "}";
}

// The rows go from broken text to a wrong format, a wrong version, a missing cover or song list
// and a bad song. Valid JSON can still be an invalid file, as with 42 or [1,2]. Binary gives its
// length, 6, because its first byte is zero and would otherwise end it. In InvalidUtf8InString the
// byte C3 announces a second byte that 28 cannot be. Some rows use version 3, which has the same
// cover and songs layout as version 4, so their failure comes from the later checks.
std::vector<TLoadFailure> LoadFailures() {
    // Loadable as it stands, so the rows cut from it fail for the cut alone: dropping the last
    // three characters, }]}, leaves the song, the list and the book unclosed.
    const QByteArray valid = Book(R"("version":4,"cover":{},"songs":[{"title":"x"}])");
    return {
        {"JsonArray", "[1,2]", kInvalidRu, kInvalidEn},
        {"NotJson", "hello", kInvalidRu, kInvalidEn},
        {"EmptyFile", "", kInvalidRu, kInvalidEn},
        {"OnlyBom", kBom, kInvalidRu, kInvalidEn},
        {"Truncated", valid.left(valid.size() - 3), kInvalidRu, kInvalidEn},
        {"TrailingGarbage", valid + "}", kInvalidRu, kInvalidEn},
        {"Binary", QByteArray("\x00\xFF\xFE\x01{\x80", 6), kInvalidRu, kInvalidEn},
        {"InvalidUtf8InString",
         Book("\"version\":4,\"cover\":{\"title\":\"\xC3\x28\"},\"songs\":[]"), kInvalidRu,
         kInvalidEn},
        {"DeepNesting", QByteArray(100000, '['), kInvalidRu, kInvalidEn},
        {"DeepNestingInMember",
         Book(R"("version":4,"cover":{},"songs":[],"x":)") + QByteArray(100000, '[') +
             QByteArray(100000, ']'),
         kInvalidRu, kInvalidEn},
        {"NumberAtTop", "42", kInvalidRu, kInvalidEn},
        {"FormatMissing", R"({"version":4,"cover":{},"songs":[]})", kFormatRu, kFormatEn},
        {"FormatInOtherCase", R"({"format":"cantiloom","version":4,"cover":{},"songs":[]})",
         kFormatRu, kFormatEn},
        {"FormatNotAString", R"({"format":{},"version":4,"cover":{},"songs":[]})", kFormatRu,
         kFormatEn},
        {"VersionMissing", Book(R"("cover":{},"songs":[])"), kVersionRu, kVersionEn},
        {"VersionFive", Book(R"("version":5,"cover":{},"songs":[])"), kVersionRu, kVersionEn},
        {"VersionMinusOne", Book(R"("version":-1,"cover":{},"songs":[])"), kVersionRu, kVersionEn},
        {"VersionZero", Book(R"("version":0,"cover":{},"songs":[])"), kVersionRu, kVersionEn},
        {"VersionUnreadable", Book(R"("version":"four","cover":{},"songs":[])"), kVersionRu,
         kVersionEn},
        {"VersionFraction", Book(R"("version":3.5,"cover":{},"songs":[])"), kVersionRu, kVersionEn},
        {"CoverMissing", Book(R"("version":4,"songs":[])"), kMissingRu, kMissingEn},
        {"CoverNotObject", Book(R"("version":3,"cover":"x","songs":[])"), kMissingRu, kMissingEn},
        {"SongsMissing", Book(R"("version":4,"cover":{})"), kMissingRu, kMissingEn},
        {"SongsNotArray", Book(R"("version":3,"cover":{},"songs":{})"), kMissingRu, kMissingEn},
        {"SongNotObject", Book(R"("version":3,"cover":{},"songs":[{},{},2])"), kSongRu, kSongEn},
        {"SongNull", Book(R"("version":4,"cover":{},"songs":[null])"), kSongRu, kSongEn},
    };
}

} // namespace

// Names each test after its row, so a failure reads as LoadBookFailure with, say, CoverMissing
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, LoadBookFailure, ::testing::ValuesIn(LoadFailures()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProjectFileTest, MissingFileRaisesThePlatformMessage) {
    TLanguageScope english(true);
    try {
        LoadBook(PathOf("absent.cbk"));
        FAIL() << "loaded a missing file";
    } catch (const EAppError& e) {
        // The message must carry both the system's reason and the file's name, so that the user
        // can tell which file was not found.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No such file or directory")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("absent.cbk")));
    }
}

TEST_F(ProjectFileTest, FolderInsteadOfFileIsRefused) {
    // The path exists but cannot be read as a file; the caller still gets the one exception type
    // it handles.
    EXPECT_THROW(LoadBook(FDir.path()), EAppError);
}

TEST_F(ProjectFileTest, HugeFileIsRefusedAsInvalidWithoutReadingIt) {
    const QString path = PathOf("huge.cbk");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 200 << 20 is 209,715,200 bytes, beyond the 160 MB that the reader accepts. If that limit is
    // raised past 200 MB, this size has to grow with it.
    ASSERT_TRUE(file.resize(qint64(200) << 20)); // sparse: costs no disk space
    file.close();
    TLanguageScope english(true);
    try {
        LoadBook(path);
        FAIL() << "loaded a huge file";
    } catch (const EAppError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid project file."));
    }
}

TEST_F(ProjectFileTest, MillionsOfTinyValuesAreRefusedAsInvalid) {
    QByteArray text = Book(R"("version":4,"cover":{},"songs":[],"x":[)");
    // 5 << 20 zeros and one more make 5,242,881 values, above the limit of 4 << 20 = 4,194,304.
    // The text is only about 10 MB, far below the limit on bytes, so it is the count of values
    // that gets it refused.
    text += QByteArray("0,").repeated(5 << 20) + "0]}";
    EXPECT_EQ(LoadError(text, true), QStringLiteral("Invalid project file."));
}

// ---- Saving never writes what could not be opened again. ----

/// Values as the reader counts them: openers and separators outside strings. The books built
/// below hold no such characters inside their strings.
qint64 CountedValues(const QByteArray& bytes) {
    // For example, [0,0,0] has one opener and two commas and counts as 3. A comma or bracket
    // inside a title or lyric would be counted here by mistake, hence the condition on the books.
    return bytes.count('[') + bytes.count('{') + bytes.count(',');
}

TEST_F(ProjectFileTest, SaveRefusesABookTheReaderWouldRefuseAndLeavesTheFileAsItWas) {
    const QString path = PathOf("book.cbk");
    // Puts a good book in place first; both refused saves below aim at this path, and its bytes
    // are compared at the end.
    WriteBookFile(path, NewBook());
    const QByteArray before = ReadFileBytes(path);

    // Values: a book at exactly the reader's limit is saved and opens; one value more is refused.
    const qint64 limit = qint64(4) << 20;
    TJson atLimit = NewBook();
    // Counted before x is added. With n zeros in x the total is base + 1 for the separator + 1 for
    // the opener + (n - 1) commas, which is base + n + 1, so n = limit - base - 1 lands exactly on
    // the limit.
    const qint64 base = CountedValues(BookFileBytes(atLimit));
    atLimit["x"] = TJson::array();
    // The member adds its separator and its opener, each zero after the first a separator.
    atLimit["x"].get_ref<TJson::array_t&>().resize(size_t(limit - base - 1), 0);
    // Goes to a file of its own, so the book at path stays as first written.
    const QString fits = PathOf("fits.cbk");
    WriteBookFile(fits, atLimit);
    EXPECT_EQ(LoadBook(fits).at("x").size(), size_t(limit - base - 1));
    atLimit["x"].push_back(0);
    {
        TLanguageScope english(true);
        try {
            WriteBookFile(path, atLimit);
            ADD_FAILURE() << "saved a book with too many values";
        } catch (const EAppError& e) {
            // Each zero and its comma take two bytes, so some 4.19 million of them come to a
            // little over 8 MB, which the message rounds up to 9.
            EXPECT_EQ(e.Message(), QStringLiteral("The songbook would become too large to open "
                                                  "again (9 MB / %1 values); nothing was saved.")
                                       .arg(limit + 1));
        }
    }
    // Frees the tree of millions of values before the next large book is built.
    atLimit = TJson();

    // Bytes: each control character is stored as six, so a lyric of 28 million of them makes
    // a file just past the reader's 160 MB.
    TJson huge = NewBook();
    // 167,772,160 / 6 + 1 gives 27,962,027 characters; at six bytes each that is 167,772,162, two
    // bytes past the limit even before the rest of the book is added.
    BookSongs(huge)[0]["lyrics"] = std::string(size_t((160 << 20) / 6 + 1), '\x01');
    TLanguageScope russian(false);
    try {
        WriteBookFile(path, huge);
        ADD_FAILURE() << "saved a book too large to read";
    } catch (const EAppError& e) {
        // The huge lyric lies inside one string and adds no values, so the count is that of a
        // plain new book. The size is just over 160 MB and is rounded up to 161.
        EXPECT_EQ(e.Message(), QStringLiteral("Песенник стал бы слишком большим, чтобы открыть его "
                                              "снова (161 МБ / %1 значений); ничего не сохранено.")
                                   .arg(CountedValues(BookFileBytes(NewBook()))));
    }
    // One check for both refusals: neither may have touched the old book or left a temporary file
    // behind.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

// ---- Migration and the version-4 result. ----

TEST_F(ProjectFileTest, SingleSongFileBecomesBookWithThatSongAndOldNotation) {
    // In these versions the file is itself one song, with the song's members at the top level and
    // no cover or list around them.
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        const QByteArray text = QByteArray(R"({"format":"Cantiloom","version":)") +
                                QByteArray::number(version) +
                                R"(,"title":"Ёлка","lyrics":"[Am]Текст","extra":{"a":[1]}})";
        TLanguageScope english(true);
        const TJson book = LoadBook(WriteText(kBom + text));
        EXPECT_EQ(book.at("version"), 4);
        // The file has no cover, so the default one is made on loading. The comparison needs the
        // same language for both, because the cover's title depends on it.
        EXPECT_EQ(BookCover(book), BookCover(NewBook()));
        ASSERT_EQ(BookSongs(book).size(), 1u);
        TJson expected = TJson::parse(text.toStdString());
        // Added after parsing, so it is expected as the last member; comparing the texts checks
        // that order too. The song also keeps the file's own format, version and unknown members,
        // and its version stays 1 or 2 while the book's becomes 4.
        expected["notation"] = "B/Bb";
        EXPECT_EQ(JsonText(BookSongs(book)[0]), JsonText(expected));
    }
}

TEST_F(ProjectFileTest, SingleSongFileKeepsItsOwnNotation) {
    const TJson book =
        LoadBook(WriteText(R"({"format":"Cantiloom","version":2,"notation":"H/B","title":"x"})"));
    // The notation stays in its place with its own value; the B/Bb of the previous test is filled
    // in just when the member is absent.
    EXPECT_EQ(MemberNames(BookSongs(book)[0]),
              (std::vector<std::string>{"format", "version", "notation", "title"}));
    EXPECT_TRUE(SongUseH(BookSongs(book)[0]));
}

TEST_F(ProjectFileTest, SingleSongFileTakesCoverTitleOfCurrentLanguage) {
    // Nothing in the file says what the cover is called, so the title must come from the language
    // in force when it is loaded.
    const QString path = WriteText(R"({"format":"Cantiloom","version":1})");
    TLanguageScope russian(false);
    EXPECT_EQ(ReadStr(BookCover(LoadBook(path)), "title"), QStringLiteral("Мой песенник"));
}

TEST_F(ProjectFileTest, VersionThreeWithoutSongsLoadsAndIsWrittenAsVersionFour) {
    const TJson book = LoadBook(
        WriteText(R"({"format":"Cantiloom","version":3,"cover":{"title":"T"},"songs":[]})"));
    EXPECT_TRUE(BookSongs(book).empty());
    const QString out = PathOf("out.cbk");
    WriteBookFile(out, book);
    // The version stood second in the file and comes out last, with its new number. The cover
    // still has its title alone: loading does not fill in the members that it lacks.
    EXPECT_EQ(ReadFileBytes(out),
              kBom + R"({"format":"Cantiloom","cover":{"title":"T"},"songs":[],"version":4})");
}

TEST_F(ProjectFileTest, VersionGivenAsTextIsReadByTheNumberRule) {
    // The text "3" counts as the number 3 and the book is migrated as usual, whereas "four" in the
    // failure table is refused.
    const TJson book =
        LoadBook(WriteText(R"({"format":"Cantiloom","version":"3","cover":{},"songs":[]})"));
    EXPECT_EQ(book.at("version"), 4);
}

TEST_F(ProjectFileTest, UnknownMembersSurviveLoadCopyAndSave) {
    // Already in the form that saving produces, with the mark, no spaces, upper-case escapes and
    // the version last, so the output can be compared byte for byte. Values out of place, such as
    // alignment 7, keyIndex 99 and a number for diagrams, must pass through uncorrected.
    const QByteArray text =
        kBom +
        R"({"format":"Cantiloom","future":{"deep":[1,true,null,"s",{"k":-7}]},)"
        R"("cover":{"title":"T","coverExtra":"\u00E9","alignment":7},)"
        R"("songs":[{"title":"S","songExtra":[[],{}],"keyIndex":99,"diagrams":3}],"version":4})";
    const TJson book = CloneJSON(LoadBook(WriteText(text)));
    const QString out = PathOf("out.cbk");
    WriteBookFile(out, book);
    EXPECT_EQ(ReadFileBytes(out), text);
}

TEST_F(ProjectFileTest, WrittenBookReloadsAndRewritesByteForByte) {
    TJson book = NewBook();
    // Gathers what escaping could spoil: Cyrillic, a CR LF pair, a backslash, quotes, a character
    // outside the basic plane, a tab and a slash.
    SetMember(BookSongs(book)[0], "lyrics", QStringLiteral("[Am]Ёлка\r\n[Dm]\\[x] \"q\" 🎵\t/"));
    BookSongs(book).push_back(NewSong());
    const QString first = PathOf("first.cbk");
    WriteBookFile(first, book);
    const QString second = PathOf("second.cbk");
    WriteBookFile(second, LoadBook(first));
    const QString third = PathOf("third.cbk");
    WriteBookFile(third, LoadBook(second));
    // Bytes are compared from the second writing on, because loading may move the version to the
    // end, as the version-three test shows. The first file is compared by its loaded content
    // instead.
    EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
    EXPECT_EQ(LoadBook(third), LoadBook(first));
}

// ---- The text form. ----

TEST(BookTextForm, IsCompactAsciiWithUpperCaseEscapesBomAndNoLineBreak) {
    TJson book = TJson::object();
    SetMember(book, "title", QStringLiteral("Ёлка"));
    const QByteArray bytes = BookFileBytes(book);
    // The letter л, U+043B, shows that hexadecimal digits come out in upper case.
    EXPECT_EQ(bytes, kBom + R"({"title":"\u0401\u043B\u043A\u0430"})");
}

TEST(BookTextForm, EscapesEveryCharacterAsTheFormRequires) {
    struct TCase {
        // A QString, so that the text may contain U+0000, which would end a C string.
        QString Text;
        const char* Written;
    };
    const TCase cases[] = {
        {QStringLiteral("\"\\/"), R"("\"\\/")"},
        {QStringLiteral("\b\t\n\f\r"), R"("\b\t\n\f\r")"},
        {QString(QChar(0)) + QChar(0x1F) + QChar(0x7F), R"("\u0000\u001F)"
                                                        "\x7F"
                                                        R"(")"},
        {QStringLiteral("é€"), R"("\u00E9\u20AC")"},
        {QStringLiteral("🎵"), R"("\uD83C\uDFB5")"},
        {QStringLiteral("a b"), R"("a b")"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        EXPECT_EQ(JsonText(JsonString(c.Text)), c.Written);
        // And back: the parser reads the escapes as the same text.
        EXPECT_EQ(JsonStringToQString(TJson::parse(c.Written).get<std::string>()), c.Text);
    }
}

TEST(BookTextForm, WritesNumbersBooleansNullAndNestingCompactly) {
    // The spaces and the line break must vanish. The last number is 2^64 - 1, the largest unsigned
    // 64-bit integer, which would lose digits if it passed through a double.
    const TJson value = TJson::parse(R"( { "a" : [ 1 , -2 , 0 , true , false , null ] ,
                                          "b" : { } , "c" : [ ] , "d" : 18446744073709551615 } )");
    EXPECT_EQ(JsonText(value),
              R"({"a":[1,-2,0,true,false,null],"b":{},"c":[],"d":18446744073709551615})");
}

TEST_F(ProjectFileTest, DemoSongbookLoadsAndSavesByteForByte) {
    // The sample in the source tree must itself be in the saved form: an edit by hand that adds
    // spaces or reorders members breaks the byte comparison at the end.
    const QString demo = SourcePath(QStringLiteral("examples/demo.cbk"));
    const QByteArray original = ReadFileBytes(demo);
    ASSERT_FALSE(original.isEmpty());
    const TJson book = LoadBook(demo);
    const TJson& songs = BookSongs(book);
    ASSERT_GE(songs.size(), 3u);
    ASSERT_LE(songs.size(), 5u);
    // Asks the sample to keep at least one song that does not use H, so that this notation is
    // covered too.
    EXPECT_TRUE(
        std::any_of(songs.begin(), songs.end(), [](const TJson& s) { return !SongUseH(s); }));
    const QString out = PathOf("demo.cbk");
    WriteBookFile(out, book);
    EXPECT_EQ(ReadFileBytes(out), original);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const QString target = PathOf("book.cbk");
    WriteBookFile(target, NewBook());
    const QByteArray old = ReadFileBytes(target);
    // A folder under the target's name makes the save fail for a known reason, whatever the rights
    // of the user running the test.
    const QString folderTarget = PathOf("folder.cbk");
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    try {
        WriteBookFile(folderTarget, NewBook());
        FAIL() << "wrote over a folder";
    } catch (const EAppError& e) {
        // No scope is set in this test, so the Russian text relies on the language in force by
        // default.
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось записать файл «folder.cbk»: Это папка"));
    }
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}
