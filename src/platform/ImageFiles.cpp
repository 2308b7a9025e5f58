#include "platform/ImageFiles.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/PngStreamWriter.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pictures (covers above all) are photographs and drawings, not text: predicting each row from
// the one above pays, and zlib's fastest level compresses a noisy photograph about as well as
// its default does in a fraction of the time.
constexpr TPngFilter kPictureFilter = TPngFilter::Up;
constexpr int kPictureLevel = 1;

// One state for all quiet scopes of the process; the Qt message filter counts the scopes of each
// thread, the stderr capture is shared.
QMutex QuietMutex;
QtMessageHandler PreviousHandler = nullptr;
QHash<Qt::HANDLE, int> QuietThreads;
int SavedStderr = -1;
int CaptureFd = -1;

void QuietCodecMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QtMessageHandler previous;
    {
        QMutexLocker lock(&QuietMutex);
        if (type != QtFatalMsg && QuietThreads.value(QThread::currentThreadId()) > 0)
            return;
        previous = PreviousHandler;
    }
    if (previous)
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// libpng reports a fatal error by printing "libpng error: …" itself, past Qt's message
// handling, so standard error is caught for the time of the scope and given back afterwards
// without the codecs' lines: whatever else was written meanwhile still arrives.
void CaptureStderr() {
    std::fflush(stderr);
    CaptureFd = ::memfd_create("cantiloom-codec-messages", MFD_CLOEXEC);
    SavedStderr = CaptureFd >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (SavedStderr < 0 || ::dup2(CaptureFd, STDERR_FILENO) < 0) {
        if (SavedStderr >= 0)
            ::close(SavedStderr);
        if (CaptureFd >= 0)
            ::close(CaptureFd);
        SavedStderr = CaptureFd = -1;
    }
}

void ReleaseStderr() {
    if (SavedStderr < 0)
        return;
    std::fflush(stderr);
    ::dup2(SavedStderr, STDERR_FILENO);
    ::close(SavedStderr);
    QByteArray caught;
    char buffer[4096];
    ::lseek(CaptureFd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(CaptureFd, buffer, sizeof buffer)) > 0;)
        caught.append(buffer, n);
    ::close(CaptureFd);
    SavedStderr = CaptureFd = -1;
    for (const QByteArray& line : caught.split('\n')) {
        if (line.isEmpty() || line.startsWith("libpng ") || line.startsWith("Corrupt JPEG") ||
            line.startsWith("Premature end of JPEG"))
            continue;
        const QByteArray out = line + '\n';
        if (::write(STDERR_FILENO, out.constData(), size_t(out.size())) < 0)
            break;
    }
}

} // namespace

TQuietImageCodecs::TQuietImageCodecs() {
    QMutexLocker lock(&QuietMutex);
    if (QuietThreads.isEmpty()) {
        PreviousHandler = qInstallMessageHandler(&QuietCodecMessages);
        CaptureStderr();
    }
    ++QuietThreads[QThread::currentThreadId()];
}

TQuietImageCodecs::~TQuietImageCodecs() {
    QMutexLocker lock(&QuietMutex);
    if (--QuietThreads[QThread::currentThreadId()] == 0)
        QuietThreads.remove(QThread::currentThreadId());
    if (QuietThreads.isEmpty()) {
        ReleaseStderr();
        qInstallMessageHandler(PreviousHandler);
    }
}

QByteArray EncodePngBytes(const QImage& image) {
    if (image.isNull())
        throw EAppError(
            Tr("Не удалось записать изображение PNG: %1", "Cannot write the PNG image: %1")
                .arg(QStringLiteral("empty image")));
    const bool alpha = image.hasAlphaChannel();
    const QImage rows =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray bytes;
    const int dotsPerMeter = rows.dotsPerMeterX() > 0 ? rows.dotsPerMeterX() : 3780; // 96 dpi
    TPngStreamWriter writer(bytes, rows.width(), rows.height(), dotsPerMeter, kPictureFilter,
                            alpha ? TPngPixels::Rgba : TPngPixels::Rgb, kPictureLevel);
    writer.WriteRows(rows, 0, rows.height());
    writer.Finish();
    return bytes;
}
