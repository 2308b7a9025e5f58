#pragma once

#include <QByteArray>

#include <vector>

/// A project file that cannot be loaded and what the user is told about it, after "Could not
/// open the songbook "NAME": ", in both languages.
struct TLoadErrorCase {
    const char* Name; ///< the file's name, also the case's name
    QByteArray Bytes;
    const char* Russian;
    const char* English;
};

/// One file for every way a project fails to load: the reader's message whole, then what more
/// is known in parentheses.
inline std::vector<TLoadErrorCase> LoadErrorCases() {
    return {
        {"garbage.cbk", "this is not a songbook",
         "Некорректный файл проекта. (Это не песенник Cantiloom.)",
         "Invalid project file. (It is not a Cantiloom songbook.)"},
        {"array.cbk", "[1,2,3]", "Некорректный файл проекта. (Это не песенник Cantiloom.)",
         "Invalid project file. (It is not a Cantiloom songbook.)"},
        {"truncated.cbk", R"({"format":"Cantiloom","version":4,"cover":{"ti)",
         "Некорректный файл проекта. (Файл обрезан или повреждён.)",
         "Invalid project file. (The file is truncated or damaged.)"},
        {"empty.cbk", "", "Некорректный файл проекта. (Файл пуст.)",
         "Invalid project file. (The file is empty.)"},
        {"binary.cbk", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12),
         "Некорректный файл проекта. (Это не текстовый файл.)",
         "Invalid project file. (It is not a text file.)"},
        {"other.cbk", R"({"format":"cantiloom","version":4,"cover":{},"songs":[]})",
         "Неизвестный формат проекта.", "Unknown project format."},
        {"noversion.cbk", R"({"format":"Cantiloom","cover":{},"songs":[]})",
         "Неподдерживаемая версия проекта.", "Unsupported project version."},
        {"newer.cbk", R"({"format":"Cantiloom","version":5,"cover":{},"songs":[]})",
         "Неподдерживаемая версия проекта. (Песенник сохранён более новой версией Cantiloom.)",
         "Unsupported project version. (It was saved by a newer version of Cantiloom.)"},
        {"nocover.cbk", R"({"format":"Cantiloom","version":4,"songs":[]})",
         "В файле отсутствуют обложка или список песен.",
         "The file is missing its cover or song list."},
        {"badsong.cbk", R"({"format":"Cantiloom","version":3,"cover":{},"songs":[{},{},7]})",
         "Некорректная запись песни.", "Invalid song entry."},
    };
}
