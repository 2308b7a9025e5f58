// The installed program as a desktop sees it: files in their places, entries the desktop's own
// validators accept, the file type recognised, the manual readable and in step with --help.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The tests share one installation in a temporary directory, so whatever one of them writes there
// is seen by those that run later.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(Prefix->isValid());
        // Installs from the build tree the macro names, so the build has to be finished and cmake
        // has to be found. The prefix given here takes the place of the configured one and keeps
        // the system's own directories out of it.
        const TProcessResult r =
            RunProcess(QStringLiteral("cmake"),
                       {QStringLiteral("--install"), QStringLiteral(CANTILOOM_BUILD_DIR),
                        QStringLiteral("--prefix"), Prefix->path()});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    }
    // Destroying the QTemporaryDir deletes the directory with its contents.
    static void TearDownTestSuite() { Prefix.reset(); }

    static QString Installed(const QString& relative) { return Prefix->filePath(relative); }

    /// Runs a checking tool; skips the test when the tool is missing from this machine.
    static TProcessResult Check(const QString& tool, const QStringList& args,
                                const QProcessEnvironment& env = QProcessEnvironment()) {
        // A missing tool gives a default result and the test goes on. Callers take exit code -1 as
        // "did not run" and leave out just that tool's checks.
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return {};
        return RunProcess(tool, args, env);
    }

    // Static because gtest makes a new fixture object for each test, while the installation has to
    // outlive them.
    static std::unique_ptr<QTemporaryDir> Prefix;
};

std::unique_ptr<QTemporaryDir> InstallTest::Prefix;

// Has to run before ProjectFilesAreRecognisedByNameAndByContent, which lets update-mime-database
// write generated files below the same prefix; they would show up in this list.
TEST_F(InstallTest, InstallsExactlyTheProgramAndItsDesktopFiles) {
    QStringList files;
    // Hidden files are included so that a stray dotfile fails the test too.
    QDirIterator it(Prefix->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Prefix->path()).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted. The expected list has to be kept in
    // the same order, with "256x256" before "48x48".
    files.sort();
    const QStringList expected = {
        QStringLiteral("bin/cantiloom"),
        QStringLiteral("share/applications/cantiloom.desktop"),
        QStringLiteral("share/doc/cantiloom/README.md"),
        QStringLiteral("share/doc/cantiloom/demo.cbk"),
        QStringLiteral("share/icons/hicolor/256x256/apps/cantiloom.png"),
        QStringLiteral("share/icons/hicolor/48x48/apps/cantiloom.png"),
        QStringLiteral("share/icons/hicolor/scalable/apps/cantiloom.svg"),
        QStringLiteral("share/man/man1/cantiloom.1"),
        QStringLiteral("share/metainfo/io.github.cantiloom.Cantiloom.metainfo.xml"),
        QStringLiteral("share/mime/packages/cantiloom.xml"),
    };
    // Compared as multi-line strings, for which gtest prints a line by line difference.
    EXPECT_EQ(files.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());

    // An icon that is missing or cannot be read loads as a null image of size 0 by 0, so this
    // check catches it as well.
    for (const int size : {48, 256}) {
        const QImage icon(
            Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/cantiloom.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
}

TEST_F(InstallTest, InstalledProgramRuns) {
    const TProcessResult r =
        RunProcess(Installed(QStringLiteral("bin/cantiloom")), {QStringLiteral("--version")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(CANTILOOM_VERSION)) << r.Out.toStdString();
}

TEST_F(InstallTest, DesktopValidatorsAcceptTheEntries) {
    const TProcessResult desktop =
        Check(QStringLiteral("desktop-file-validate"),
              {Installed(QStringLiteral("share/applications/cantiloom.desktop"))});
    if (desktop.ExitCode != -1) {
        EXPECT_EQ(desktop.ExitCode, 0) << desktop.Out.toStdString() << desktop.Err.toStdString();
    }

    // With --no-net the result does not depend on a connection or on remote servers.
    const TProcessResult meta = Check(
        QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
         Installed(QStringLiteral("share/metainfo/io.github.cantiloom.Cantiloom.metainfo.xml"))});
    if (meta.ExitCode != -1) {
        EXPECT_EQ(meta.ExitCode, 0) << meta.Out.toStdString() << meta.Err.toStdString();
    }
}

TEST_F(InstallTest, ProjectFilesAreRecognisedByNameAndByContent) {
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "shared-mime-info or xdg-utils missing";
    const QString mimeDir = Installed(QStringLiteral("share/mime"));
    // Compiles the installed XML package into the lookup files that type queries read; without
    // this step the new type would be unknown.
    ASSERT_EQ(RunProcess(QStringLiteral("update-mime-database"), {mimeDir}).ExitCode, 0);

    QTemporaryDir files;
    const QByteArray project = ReadFileBytes(SourcePath(QStringLiteral("examples/demo.cbk")));
    const QByteArray plainJson = "{\"title\":\"not a songbook\"}\n";
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool IsProject;
    };
    // "renamed.txt" has to be recognised by content against its extension, and "no-extension" by
    // content alone. Cutting three bytes removes the UTF-8 byte order mark, so recognition must
    // not depend on it. The plain JSON file guards against a content rule that is too broad.
    const TCase cases[] = {
        {"demo.cbk", project, true},      {"renamed.txt", project, true},
        {"no-extension", project, true},  {"without-bom", project.mid(3), true},
        {"other.json", plainJson, false},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The installed directory comes first, and /usr/share adds the system's basic types. The data
    // home points into the temporary directory, so the user's own type settings cannot change the
    // answer.
    env.insert(QStringLiteral("XDG_DATA_DIRS"),
               Installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), files.filePath(QStringLiteral("data-home")));
    // xdg-mime chooses a desktop's own tool by variables like these; dropping them makes the
    // answer depend less on the session the test runs in.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    for (const TCase& c : cases) {
        const QString path = files.filePath(QString::fromLatin1(c.Name));
        ASSERT_TRUE(WriteFileBytes(path, c.Bytes));
        const TProcessResult r =
            RunProcess(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("filetype"), path}, env);
        EXPECT_EQ(r.ExitCode, 0) << c.Name << r.Err.toStdString();
        // Comparing with IsProject checks both directions: projects must get the type, and the
        // other file must not.
        EXPECT_EQ(r.Out.trimmed() == "application/x-cantiloom-project", c.IsProject)
            << c.Name << ": " << r.Out.toStdString();
    }
}

/// The usage lines the program itself prints, without the "cantiloom " before them.
QStringList UsageLines() {
    // English is forced so that the output does not follow the language of the machine.
    const TProcessResult help =
        RunCantiloom({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--help")});
    QStringList usages;
    for (const QString& line : QString::fromUtf8(help.Out).split(QLatin1Char('\n'))) {
        // Takes lines indented by exactly two spaces, so a change to the indentation of the help
        // text would leave the list empty.
        static const QRegularExpression usage(QStringLiteral("^  cantiloom (.+)$"));
        const QRegularExpressionMatch m = usage.match(line);
        if (m.hasMatch())
            usages << m.captured(1).trimmed();
    }
    return usages;
}

TEST_F(InstallTest, ManualRendersAndListsEveryCommandAndOption) {
    const QString page = Installed(QStringLiteral("share/man/man1/cantiloom.1"));
    const TProcessResult man = Check(QStringLiteral("man"), {QStringLiteral("-l"), page});
    if (man.ExitCode != -1) {
        EXPECT_EQ(man.ExitCode, 0) << man.Err.toStdString();
        EXPECT_TRUE(man.Out.contains("EXIT STATUS"));
    }

    QString source = QString::fromUtf8(ReadFileBytes(page));
    // The manual source writes a literal hyphen as "\-". Turning it back into "-" lets options be
    // compared with the help text.
    source.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString readme =
        QString::fromUtf8(ReadFileBytes(SourcePath(QStringLiteral("README.md"))));
    const QStringList usages = UsageLines();
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(usages.isEmpty());
    for (const QString& usage : usages) {
        // Each usage has to stand whole on one .B line, since a usage split over several source
        // lines would not be found.
        EXPECT_TRUE(source.contains(QStringLiteral(".B cantiloom ") + usage))
            << "manual page misses: " << usage.toStdString();
        EXPECT_TRUE(readme.contains(QStringLiteral("cantiloom ") + usage))
            << "README misses: " << usage.toStdString();
    }
    // These options are listed by hand and not taken from the help text, so a new general option
    // has to be added here as well.
    for (const char* option : {"--lang ru|en", "--help", "--version"})
        EXPECT_TRUE(source.contains(QStringLiteral(".B ") + QLatin1String(option)) &&
                    readme.contains(QLatin1String(option)))
            << option;
}

} // namespace
