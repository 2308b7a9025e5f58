/*
 * Turns wrong usage and thrown exceptions into text on the error stream and an exit code.
 */
#include "cli/CliSupport.h"

#include "platform/AppError.h"

#include <exception>

int CommandUsageError(const TCommandArgs& args, const QString& message, const QString& usage) {
    *args.Err << message << '\n' << usage << '\n';
    return ExitUsage;
}

int RunReportingFailure(const TCommandArgs& args, const QString& failurePrefix,
                        const std::function<int()>& action) {
    QString message;
    try {
        return action();
    } catch (const EAppError& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        // what() returns narrow text, decoded here in the local encoding. Exceptions of other
        // types pass on to the caller.
        message = QString::fromLocal8Bit(e.what());
    }
    *args.Err << failurePrefix << message << '\n';
    return ExitFailure;
}
