#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Member access for book, cover and song objects. All code reads and writes stored objects
// through these helpers, so that the read rules (defaults, conversions) hold everywhere.

/// The JSON tree of a book; keeps members in the order they were added.
using TJson = nlohmann::ordered_json;

/// A QString from a JSON string's UTF-8 bytes.
QString JsonStringToQString(const std::string& utf8);

/// The member `name` as a string: a string as is, a number or Boolean as its JSON text,
/// anything else (absent, null, object, array) as `def`.
QString ReadStr(const TJson& obj, std::string_view name, const QString& def = QString());

/// The member `name` as an integer: an integral number, a string holding a decimal integer,
/// or true/false as 1/0; anything else (or a value out of int range) as `def`.
int ReadInt(const TJson& obj, std::string_view name, int def);

/// The member `name` as a Boolean: true/false, or a string "true"/"false" in any letter case;
/// anything else as `def`.
bool ReadBool(const TJson& obj, std::string_view name, bool def);

/// The member `name` when it is an object, else nullptr.
const TJson* ReadObj(const TJson& obj, std::string_view name);
/// The member `name` when it is an object, else nullptr.
TJson* ReadObj(TJson& obj, std::string_view name);

/// True when `obj` is an object that has the member `name` (of any type, null included).
bool HasMember(const TJson& obj, std::string_view name);

/// Removes the member `name` if present, then appends it with `value`: a replaced member
/// moves to the end of its object.
void SetMember(TJson& obj, std::string_view name, TJson value);
/// Same, for a string value.
void SetMember(TJson& obj, std::string_view name, const QString& value);
/// Same, for a UTF-8 string literal (which would otherwise match both overloads above).
void SetMember(TJson& obj, std::string_view name, const char* value);

/// Removes the member `name` when present.
void RemoveMember(TJson& obj, std::string_view name);

/// The JSON string value of a QString.
TJson JsonString(const QString& value);

/// The stored text form: compact, ASCII only, non-ASCII as upper-case \uXXXX (surrogate pairs
/// beyond the BMP), no escaped solidus, integers as decimal integers. No BOM, no line break.
std::string JsonText(const TJson& value);
