#include "project/FileFailure.h"

#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

#include <new>

namespace {

/// A message sentence as the part after a colon: no closing full stop, a lower-case first
/// letter unless the first word is an abbreviation ("PNG").
QString AsPhrase(QString message) {
    message = message.trimmed();
    if (message.endsWith(u'.'))
        message.chop(1);
    if (message.size() > 1 && message[0].isUpper() && !message[1].isUpper())
        message[0] = message[0].toLower();
    return message;
}

/// What the reader can tell beyond its message, as a sentence; empty when nothing.
QString BookProblemDetail(TBookProblem problem) {
    switch (problem) {
    case TBookProblem::Empty:
        return Tr("Файл пуст.", "The file is empty.");
    case TBookProblem::NotText:
        return Tr("Это не текстовый файл.", "It is not a text file.");
    case TBookProblem::Damaged:
        return Tr("Файл обрезан или повреждён.", "The file is truncated or damaged.");
    case TBookProblem::NotSongbook:
        return Tr("Это не песенник Cantiloom.", "It is not a Cantiloom songbook.");
    case TBookProblem::Newer:
        return Tr("Песенник сохранён более новой версией Cantiloom.",
                  "It was saved by a newer version of Cantiloom.");
    case TBookProblem::Other:
        break;
    }
    return {};
}

// The reader's message is the program's own wording and is kept whole; what more is known follows
// it in parentheses, so both the short and the helpful text reach the user.
QString BookProblemReason(const EBookLoadError& error) {
    const QString detail = BookProblemDetail(error.Problem());
    if (detail.isEmpty())
        return error.Message();
    return QStringLiteral("%1 (%2)").arg(error.Message(), detail);
}

} // namespace

QString FileFailureText(TFileRole role, const QString& path, const QString& reason) {
    const QString name = QFileInfo(path).fileName();
    switch (role) {
    case TFileRole::SongFile:
        return Tr("Не удалось импортировать файл «%1»: %2", "Could not import the file \"%1\": %2")
            .arg(name, reason);
    case TFileRole::CoverPicture:
        return Tr("Не удалось загрузить изображение «%1»: %2",
                  "Could not load the picture \"%1\": %2")
            .arg(name, reason);
    case TFileRole::Songbook:
        break;
    }
    return Tr("Не удалось открыть песенник «%1»: %2", "Could not open the songbook \"%1\": %2")
        .arg(name, reason);
}

QString FailureReason(const std::exception& error) {
    if (const auto* book = dynamic_cast<const EBookLoadError*>(&error))
        return BookProblemReason(*book);
    if (const auto* file = dynamic_cast<const EFileError*>(&error))
        return file->Reason();
    if (const auto* app = dynamic_cast<const EAppError*>(&error))
        return AsPhrase(app->Message());
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Tr("недостаточно памяти", "out of memory");
    return AsPhrase(QString::fromLocal8Bit(error.what()));
}

TJson OpenBook(const QString& path) {
    try {
        return LoadBook(path);
    } catch (const EAppError& e) {
        throw EOpenFailure(FileFailureText(TFileRole::Songbook, path, FailureReason(e)));
    }
}
