// Every message a user can meet goes through Tr, so that the Russian interface never shows an
// English sentence. The walk reads the sources themselves: a new English literal handed to an
// error or a message box fails here, wherever it was written.
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Raised only when the program's own code calls wrongly (a missing document, a page index out
// of range, a fret list of other than six strings); no input of a user reaches them.
const QSet<QString> kCallerFaults = {
    QStringLiteral("Songbook is missing"),
    QStringLiteral("PDF document is missing"),
    QStringLiteral("Six strings required"),
    QStringLiteral("String count does not match the instrument"),
    QStringLiteral("PDF page index out of range (%1)"),
    QStringLiteral("PDF page is not selected"),
    QStringLiteral("Invalid PDF bitmap"),
    QStringLiteral("Invalid PDF sheet size"),
    QStringLiteral("The current book cover renderer requires an A5 page profile"),
};

} // namespace

TEST(UntranslatedMessages, NoEnglishLiteralReachesAnErrorOrAMessageOutsideTr) {
    // An exception, a message box or the status line given a literal of words directly.
    static const QRegularExpression direct(QStringLiteral(
        R"re(\b(?:E[A-Z]\w*|ShowError|ShowMessageBox|SetStatus)\(\s*)re"
        R"re((?:QStringLiteral|QLatin1String|QString(?:::fromUtf8)?)?\(?\s*"([^"]*[A-Za-z][^"]*)")re"));
    QStringList found;
    int files = 0;
    QDirIterator it(SourcePath(QStringLiteral("src")),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        ++files;
        for (auto m = direct.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            if (!kCallerFaults.contains(hit.captured(1)))
                found << QStringLiteral("%1: %2").arg(path.section(u'/', -2), hit.captured(1));
        }
    }
    EXPECT_GT(files, 100); // the walk did see the sources
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
