// Saving while streams are compressed on other threads: the same bytes whatever the timing, the
// pages as drawn even when they change after being handed over, and a failing compression
// reported from the save with nothing written and no thread left behind.
#include "PdfTestSupport.h"

#include "pdf/PdfCompressor.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

const QString Sans = QStringLiteral("Segoe UI");
const QString Mono = QStringLiteral("Consolas");
constexpr double A5Width = 148 * 72 / 25.4;
constexpr double A5Height = 210 * 72 / 25.4;

/// Draws page `page` of a numbered test document: a title, rows of chords and lyrics, a line
/// and a diagram dot, different on every page so that no two contents are alike.
void DrawPage(TPdfDocument& doc, int page) {
    doc.Text(34, 30, QStringLiteral("Песня %1 — song %1").arg(page + 1), Sans, 14, true, false);
    for (int row = 0; row < 12; ++row) {
        const double y = 60 + row * 28;
        doc.Text(34, y, QStringLiteral("Am  Dm  E7 %1").arg(row), Mono, 10, false, false);
        doc.Text(34, y + 11,
                 QStringLiteral("Строка %1 страницы %2, line of text").arg(row).arg(page), Mono, 11,
                 false, false);
    }
    doc.Line(34, 400, 300, 400 + page % 7, 0.8);
    doc.Circle(100 + page % 50, 450, 3, page % 2 == 0);
}

/// A document of `pages` pages drawn by DrawPage; with `finish`, every page is handed to the
/// background compression as soon as it is drawn, as the songbook export does.
void BuildDocument(TPdfDocument& doc, int pages, bool finish) {
    for (int p = 0; p < pages; ++p) {
        doc.NewPage();
        DrawPage(doc, p);
        if (finish)
            doc.FinishPage(p);
    }
}

/// Checks that a file image carries exactly the document's pages, fonts and images.
void ExpectFileShowsDocument(const QByteArray& file, const TPdfDocument& doc) {
    const std::map<int, TPdfObject> objects = ReadPdfObjects(file);
    ASSERT_EQ(objects.size(),
              size_t(2 + 5 * doc.FontCount() + doc.ImageCount() + 2 * doc.PageCount() + 1));
    for (int i = 0; i < doc.FontCount(); ++i)
        EXPECT_EQ(Inflate(objects.at(3 + 5 * i).Stream), doc.Font(i).Data()) << "font " << i;
    const int firstContent = 3 + 5 * doc.FontCount() + doc.ImageCount();
    for (int p = 0; p < doc.PageCount(); ++p)
        EXPECT_EQ(Inflate(objects.at(firstContent + 2 * p).Stream), doc.PageContent(p))
            << "page " << p;
}

/// Sets a compression hook for the life of the scope and removes it afterwards.
class THookScope {
public:
    explicit THookScope(TPdfCompressHook Hook) { SetPdfCompressHook(Hook); }
    ~THookScope() { SetPdfCompressHook(nullptr); }
    THookScope(const THookScope&) = delete;
    THookScope& operator=(const THookScope&) = delete;
};

// The stream the hook below fails and how; set by a test before it saves, read by the threads.
QByteArray FailingStream;
QByteArray OtherFailingStream;
bool FailWithoutMemory = false;

/// Fails the compression of FailingStream with the compressor's message, or as an allocation
/// would, and that of OtherFailingStream with a message of its own.
void FailChosenStreams(QByteArrayView data) {
    if (data == QByteArrayView(FailingStream)) {
        if (FailWithoutMemory)
            throw std::bad_alloc();
        throw EAppError(QStringLiteral("Cannot compress a PDF stream"));
    }
    if (!OtherFailingStream.isEmpty() && data == QByteArrayView(OtherFailingStream))
        throw EAppError(QStringLiteral("other stream"));
}

/// What a save threw: the EAppError's message, "out of memory" for std::bad_alloc.
QString SaveError(const std::function<void()>& save) {
    try {
        save();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("out of memory");
    } catch (const EAppError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(PdfThreadedSave, SameBytesWhetherPagesWereHandedOverOrNot) {
    TPdfDocument plain(A5Width, A5Height);
    BuildDocument(plain, 40, false);
    const QByteArray expected = plain.FileImage();
    for (int run = 0; run < 5; ++run) {
        TPdfDocument threaded(A5Width, A5Height);
        BuildDocument(threaded, 40, true);
        ASSERT_EQ(threaded.FileImage(), expected) << "run " << run;
        ASSERT_EQ(threaded.FileImage(), expected) << "run " << run << ", second save";
    }
    ExpectFileShowsDocument(expected, plain);
}

TEST(PdfThreadedSave, SaveWhilePagesKeepBeingAddedGivesWholeFiles) {
    QTemporaryDir dir;
    for (int run = 0; run < 20; ++run) {
        TPdfDocument doc(A5Width, A5Height);
        for (int p = 0; p < 24; ++p) {
            doc.NewPage();
            DrawPage(doc, p + run);
            doc.FinishPage(p);
            if (p % 7 != 3)
                continue;
            // A save in the middle, then the layout goes on with the same document.
            const QString path = dir.filePath(QStringLiteral("run%1-%2.pdf").arg(run).arg(p));
            doc.Save(path);
            const QByteArray file = ReadFileBytes(path);
            ExpectFileShowsDocument(file, doc);
            EXPECT_EQ(LeftoverPdfCompressThreads(), 0) << "run " << run << " page " << p;
            if (run % 5 == 0) {
                const TProcessResult check =
                    RunProcess(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
                EXPECT_EQ(check.ExitCode, 0) << check.Out.constData() << check.Err.constData();
            }
        }
        ExpectFileShowsDocument(doc.FileImage(), doc);
    }
    EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
}

TEST(PdfThreadedSave, PageDrawnAgainAfterBeingHandedOverIsSavedAsItEnds) {
    TPdfDocument doc(A5Width, A5Height);
    BuildDocument(doc, 12, true);
    const QByteArray before = doc.FileImage();
    // Page numbers and contents entries are drawn onto earlier pages once later ones exist.
    for (const int page : {0, 5, 11}) {
        doc.SelectPage(page);
        doc.Text(200, 580, QStringLiteral("%1").arg(page + 1), Sans, 9, false, false);
    }
    doc.FinishPage(5);
    doc.SelectPage(5);
    doc.Line(10, 10, 20, 20, 1);
    const QByteArray after = doc.FileImage();
    EXPECT_NE(after, before);
    ExpectFileShowsDocument(after, doc);

    TPdfDocument plain(A5Width, A5Height);
    BuildDocument(plain, 12, false);
    for (const int page : {0, 5, 11}) {
        plain.SelectPage(page);
        plain.Text(200, 580, QStringLiteral("%1").arg(page + 1), Sans, 9, false, false);
    }
    plain.SelectPage(5);
    plain.Line(10, 10, 20, 20, 1);
    EXPECT_EQ(plain.FileImage(), after);
}

TEST(PdfThreadedSave, FailedCompressionFailsTheSaveWithItsMessageAndWritesNothing) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    const THookScope hook(FailChosenStreams);
    const struct {
        bool WithoutMemory;
        bool ExistingTarget;
        const char* Message;
    } cases[] = {
        {false, false, "Cannot compress a PDF stream"},
        {false, true, "Cannot compress a PDF stream"},
        {true, false, "out of memory"},
        {true, true, "out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Message) + (c.ExistingTarget ? ", existing file" : ""));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("book.pdf"));
        if (c.ExistingTarget) {
            ASSERT_TRUE(WriteFileBytes(target, "old content"));
        }
        {
            TPdfDocument doc(A5Width, A5Height);
            BuildDocument(doc, 30, false);
            // Page 3 fails on a background thread while the later pages are laid out.
            FailingStream = doc.PageContent(3);
            FailWithoutMemory = c.WithoutMemory;
            TPdfDocument threaded(A5Width, A5Height);
            BuildDocument(threaded, 30, true);
            EXPECT_EQ(SaveError([&] { threaded.Save(target); }), QString::fromUtf8(c.Message));
            EXPECT_EQ(LeftoverPdfCompressThreads(), 0);
            EXPECT_EQ(SaveError([&] { threaded.Save(target); }), QString::fromUtf8(c.Message))
                << "a second try meets the same failure";
            if (c.ExistingTarget)
                EXPECT_EQ(ReadFileBytes(target), QByteArray("old content"));
            else
                EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());

            // Once the stream compresses again, nothing of the failure is left over.
            FailingStream.clear();
            threaded.Save(target);
            EXPECT_EQ(ReadFileBytes(target), doc.FileImage());
        }
        EXPECT_EQ(LeftoverPdfCompressThreads(), 0);
    }
}

TEST(PdfThreadedSave, FirstFailingStreamInTheFileDecidesTheMessage) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    const THookScope hook(FailChosenStreams);
    FailWithoutMemory = false;
    TPdfDocument plain(A5Width, A5Height);
    BuildDocument(plain, 20, false);
    for (int run = 0; run < 10; ++run) {
        // The font files come before every page in the file, whichever thread meets which
        // failure first.
        OtherFailingStream = plain.PageContent(2);
        FailingStream = plain.Font(0).Data();
        TPdfDocument doc(A5Width, A5Height);
        BuildDocument(doc, 20, true);
        EXPECT_EQ(SaveError([&] { (void)doc.FileImage(); }),
                  QStringLiteral("Cannot compress a PDF stream"));
        FailingStream = plain.PageContent(19);
        EXPECT_EQ(SaveError([&] { (void)doc.FileImage(); }), QStringLiteral("other stream"));
    }
    FailingStream.clear();
    OtherFailingStream.clear();
}

TEST(PdfThreadedSave, DocumentDroppedWithPagesInFlightEndsItsThreads) {
    {
        TPdfDocument doc(A5Width, A5Height);
        BuildDocument(doc, 30, true); // a layout that fails here leaves the document unsaved
        EXPECT_GE(PdfCompressThreads(), 1);
    }
    EXPECT_EQ(LeftoverPdfCompressThreads(), 0);
}
