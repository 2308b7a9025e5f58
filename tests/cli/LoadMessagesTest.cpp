// A project that cannot be loaded is reported alike by every command, in both languages.
#include "support/LoadErrorCases.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes project files that cannot be loaded, taken from LoadErrorCases(), and checks that the
// program refuses them with exit code 1 and the exact message. The parameterised test runs info on
// each case in both languages, and a second test gives one case to each of five other commands and
// checks that nothing on disk changed. Both get the wanted text from Expected(), which quotes the
// case's Name, so a file has to be written under exactly that name.
class LoadMessages : public ::testing::TestWithParam<TLoadErrorCase> {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = FDir.filePath(QString::fromUtf8(name));
        // EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a path.
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    QTemporaryDir FDir;
};

// Any language other than "en" gives the Russian text. Both values go into one arg() call, so a
// percent sign in the file name cannot be taken for the second placeholder.
QString Expected(const char* language, const TLoadErrorCase& c) {
    return QLatin1String(language) == QLatin1String("en")
               ? QStringLiteral("Could not open the songbook \"%1\": %2\n")
                     .arg(QString::fromUtf8(c.Name), QString::fromUtf8(c.English))
               : QStringLiteral("Не удалось открыть песенник «%1»: %2\n")
                     .arg(QString::fromUtf8(c.Name), QString::fromUtf8(c.Russian));
}

TEST_P(LoadMessages, InfoSaysTheReadersMessageInBothLanguages) {
    const QString path = Write(GetParam().Name, GetParam().Bytes);
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const TProcessResult r = RunCantiloom(
            {QStringLiteral("--lang"), QLatin1String(language), QStringLiteral("info"), path});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.Err), Expected(language, GetParam()));
        EXPECT_TRUE(r.Out.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LoadMessages, ::testing::ValuesIn(LoadErrorCases()),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // A dot is not allowed in a test name, so "abc.cbk" becomes "abc";
                             // the parts before the dot must therefore differ between cases. A
                             // name without a dot is kept whole.
                             return name.substr(0, name.find('.'));
                         });

// Every command that opens a project reports it the same way; the file is left as it was.
TEST(LoadMessagesEveryCommand, TheSameWordingAndTheFileUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString song = dir.filePath(QStringLiteral("song.cho"));
    // The song to import is valid, so the import can fail only because of the project.
    ASSERT_TRUE(WriteFileBytes(song, "{title: A}\n[Am]la\n"));
    const std::vector<TLoadErrorCase> cases = LoadErrorCases();
    // The arguments besides the project are well formed, so the expected exit code is 1 for the
    // load and not 2 for wrong usage.
    const std::vector<QStringList> commands = {
        {QStringLiteral("export-book"), QStringLiteral("PROJECT"), dir.filePath("out.pdf")},
        {QStringLiteral("export-song"), QStringLiteral("PROJECT"), QStringLiteral("1"),
         dir.filePath("out.pdf")},
        {QStringLiteral("transpose"), QStringLiteral("PROJECT"), QStringLiteral("1"),
         QStringLiteral("2")},
        {QStringLiteral("capo"), QStringLiteral("PROJECT"), QStringLiteral("1"),
         QStringLiteral("2")},
        {QStringLiteral("import"), QStringLiteral("PROJECT"), song},
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        // Steps of three spread the five commands over different kinds of damage: cases 0, 3, 6, 9
        // and 12, wrapping round when the list is shorter. The list must not be empty, or the
        // remainder would divide by zero.
        const TLoadErrorCase& c = cases[(i * 3) % cases.size()];
        // Alternates the languages: export-song and capo run in English, the other three in
        // Russian.
        const char* language = i % 2 ? "en" : "ru";
        SCOPED_TRACE(commands[i].front().toStdString() + " " + c.Name);
        const QString path = dir.filePath(QString::fromUtf8(c.Name));
        ASSERT_TRUE(WriteFileBytes(path, c.Bytes));
        QStringList args{QStringLiteral("--lang"), QLatin1String(language)};
        for (const QString& a : commands[i])
            args << (a == QLatin1String("PROJECT") ? path : a);
        const TProcessResult r = RunCantiloom(args);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.Err), Expected(language, c));
        EXPECT_EQ(ReadFileBytes(path), c.Bytes);
        // Both export commands share this output name, so the check after each run shows that a
        // failed load leaves no PDF behind.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.pdf")));
    }
}

} // namespace
