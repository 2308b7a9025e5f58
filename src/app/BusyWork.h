#pragma once

#include <QString>

#include <functional>

class QWidget;

// Long work of a window command (a songbook export, the intake of a large picture) runs on a
// worker thread while the window waits for it: the window shows the busy cursor, keeps
// repainting, and takes no input and no request to close until the work is done, as if the
// work ran in the handler itself. The work must not touch widgets; it gets its input as copies.

/// Runs `work` on a worker thread and returns when it is done, the window repainting in the
/// meantime under the busy cursor, user input and closing of `window` held back. An exception
/// of the work is thrown again here, on the window's thread.
void RunBusyWork(QWidget* window, const std::function<void()>& work);
