#pragma once

#include "cli/CommandLine.h"

#include <QString>

#include <functional>

// What the commands share: how wrong usage and failures reach the user.

/// Prints `message` and then `usage` on the error stream; returns ExitUsage.
int CommandUsageError(const TCommandArgs& args, const QString& message, const QString& usage);

/// Runs `action` and returns its exit code. An error it throws is printed on the error stream as
/// `failurePrefix` followed by its message (the prefix in the interface language, such as
/// "Could not export the song: ") and gives ExitFailure.
int RunReportingFailure(const TCommandArgs& args, const QString& failurePrefix,
                        const std::function<int()>& action);
