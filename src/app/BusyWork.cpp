#include "app/BusyWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <exception>

namespace {

/// Holds back requests to close the window while its work runs; the window system may still
/// send them, since only keyboard and mouse input are held back by the waiting loop.
class TCloseBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

/// Shows the busy cursor for its lifetime.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

void RunBusyWork(QWidget* window, const std::function<void()>& work) {
    TBusyCursor cursor;
    TCloseBlocker blocker;
    QPointer<QWidget> watched = window;
    if (watched)
        watched->installEventFilter(&blocker);

    std::exception_ptr failure;
    QEventLoop loop;
    QThread* thread = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The busy cursor and the status text become visible before the first wait.
    if (watched)
        watched->repaint();
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;

    if (watched)
        watched->removeEventFilter(&blocker);
    if (failure)
        std::rethrow_exception(failure);
}
