#pragma once

#include <QString>
#include <stdexcept>

/// The one exception type of the program: it carries a finished, user-ready message
/// (already in the interface language where the message is meant for the user).
class EAppError : public std::runtime_error {
public:
    explicit EAppError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}

    /// The message exactly as it is shown to the user.
    const QString& Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};
