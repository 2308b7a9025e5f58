/*
 * Keeps one process-wide handler: when set, it runs in place of a dialog's own exec; when empty,
 * exec runs.
 */
#include "widgets/ModalExec.h"

namespace {
TModalExecHandler& Handler() {
    static TModalExecHandler handler;
    return handler;
}
} // namespace

TModalExecHandler SetModalExecHandler(TModalExecHandler handler) {
    TModalExecHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int ExecModal(QDialog& dialog) {
    return Handler() ? Handler()(dialog) : dialog.exec();
}
