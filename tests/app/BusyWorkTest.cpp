/*
 * Checks that RunBusyWork runs its work on another thread while the window goes on repainting
 * under a wait cursor, that it holds back a request to close, and that an exception of the work
 * reaches the caller. The tests note what they see inside the work and judge it after the call has
 * returned.
 */
#include "app/BusyWork.h"

#include "platform/AppError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace {

/// A window that counts its paints and the requests to close it that reach it.
class TCountingWindow : public QWidget {
public:
    // Atomic because the worker reads it while the window's thread counts; Closes is used on the
    // window's thread alone.
    std::atomic<int> Paints{0};
    int Closes = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        ++Paints;
    }
    void closeEvent(QCloseEvent* event) override {
        ++Closes;
        QWidget::closeEvent(event);
    }
};

/// Waits on the worker until `done` holds, at most two seconds.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QThread::msleep(5);
    // Asked once more, so a condition met just at the time limit still counts. A timeout gives
    // false instead of hanging the test.
    return done();
}

} // namespace

TEST(RunBusyWork, WindowRepaintsUnderTheBusyCursorAndCannotBeClosed) {
    TCountingWindow window;
    window.resize(200, 100);
    window.show();
    QCoreApplication::processEvents();
    bool busyCursor = false;
    bool repainted = false;
    bool workerThread = false;
    const QThread* gui = QThread::currentThread();

    // Posted before the work starts, so the request is already queued when the wait begins. Qt
    // takes ownership of the event.
    QCoreApplication::postEvent(&window, new QCloseEvent);
    RunBusyWork(&window, [&] {
        workerThread = QThread::currentThread() != gui;
        busyCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        const int before = window.Paints;
        // Widgets may be touched only on their own thread; called from the worker, this queues
        // update() to the window's thread.
        QMetaObject::invokeMethod(&window, [&window] { window.update(); });
        repainted = WaitFor([&] { return window.Paints > before; });
    });

    EXPECT_TRUE(workerThread);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(repainted) << "the window repaints while the work runs";
    EXPECT_EQ(window.Closes, 0) << "a request to close waits for the work";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
    window.close();
    EXPECT_EQ(window.Closes, 1) << "closing works again afterwards";
}

TEST(RunBusyWork, FailureOfTheWorkIsThrownOnTheWindowsThread) {
    QWidget window;
    try {
        RunBusyWork(&window, [] { throw EAppError(QStringLiteral("disk full")); });
        // Reached only if RunBusyWork returned normally, which would mean the exception was lost.
        ADD_FAILURE() << "no exception";
    } catch (const EAppError& error) {
        EXPECT_EQ(error.Message(), "disk full");
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Quick work that ends before the wait starts returns as well.
    int runs = 0;
    // A plain int is enough, because each call returns only after its work has ended. The second
    // call shows that a null window is accepted.
    RunBusyWork(&window, [&] { ++runs; });
    RunBusyWork(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
}
