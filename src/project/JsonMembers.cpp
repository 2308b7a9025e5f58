/*
 * Reads, edits and writes out members of JSON objects without throwing on a missing or wrongly
 * typed member. The Read functions and HasMember look names up through Find and never change the
 * tree; a reader that cannot convert what it finds hands back the caller's default or nullptr. The
 * SetMember overloads converge on one that removes and then appends, so setting a member also
 * decides its place in the written text. JsonText walks the finished tree recursively, with all
 * nested values appending to one string in stored order.
 */
#include "project/JsonMembers.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

// A non-object gives nullptr just like an absent name, while a member holding null gives a valid
// pointer. The pointer leads into the tree, so it must not be kept across adding or removing
// members of `obj`.
const TJson* Find(const TJson& obj, std::string_view name) {
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

// Takes one UTF-16 unit; bits above the low 16 are masked away, so larger code points must be
// split first.
void AppendHex4(std::string& out, unsigned unit) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\u";
    out += digits[(unit >> 12) & 0xF];
    out += digits[(unit >> 8) & 0xF];
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

// Strings in the tree are valid UTF-8 (the parser checks, and QString conversion produces it),
// so the decoder below only has to be right for well-formed input; a stray byte is written as
// U+FFFD rather than dropped.
void AppendString(std::string& out, const std::string& s) {
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0A:
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case 0x0D:
                out += "\\r";
                break;
            default:
                if (c < 0x20)
                    AppendHex4(out, c);
                else
                    out += char(c);
            }
            ++p;
            continue;
        }
        // These defaults stand when no lead-byte pattern fits or too few bytes remain: one byte is
        // consumed, so the loop still advances and never reads past `end`.
        unsigned cp = 0xFFFD;
        int len = 1;
        if ((c & 0xE0) == 0xC0 && end - p >= 2) {
            cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && end - p >= 3) {
            cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            len = 3;
        } else if ((c & 0xF8) == 0xF0 && end - p >= 4) {
            cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            len = 4;
        }
        p += len;
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper ten bits 0x3D give D83D and its lower ten
            // 0x200 give DE00.
            cp -= 0x10000;
            AppendHex4(out, 0xD800 + (cp >> 10));
            AppendHex4(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendHex4(out, cp);
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const TJson& v) {
    switch (v.type()) {
    case TJson::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : v.items()) {
            if (!first)
                out += ',';
            first = false;
            AppendString(out, key);
            out += ':';
            AppendValue(out, member);
        }
        out += '}';
        break;
    }
    case TJson::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : v) {
            if (!first)
                out += ',';
            first = false;
            AppendValue(out, element);
        }
        out += ']';
        break;
    }
    case TJson::value_t::string:
        AppendString(out, v.get_ref<const std::string&>());
        break;
    case TJson::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    case TJson::value_t::number_integer:
        out += std::to_string(v.get<std::int64_t>());
        break;
    case TJson::value_t::number_unsigned:
        out += std::to_string(v.get<std::uint64_t>());
        break;
    case TJson::value_t::number_float:
        out += v.dump(); // shortest form that reads back to the same value
        break;
    default:
        out += "null";
        break;
    }
}

} // namespace

QString JsonStringToQString(const std::string& utf8) {
    // The explicit size keeps text after an embedded zero character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString ReadStr(const TJson& obj, std::string_view name, const QString& def) {
    const TJson* v = Find(obj, name);
    if (!v)
        return def;
    if (v->is_string())
        return JsonStringToQString(v->get_ref<const std::string&>());
    if (v->is_number() || v->is_boolean())
        return QString::fromStdString(v->dump());
    return def;
}

int ReadInt(const TJson& obj, std::string_view name, int def) {
    const TJson* v = Find(obj, name);
    if (!v)
        return def;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    if (v->is_number_integer()) {
        // Unsigned values also count as integers, so they are tested first: read as signed, one
        // above the int64 maximum would turn negative and could pass the range check below.
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            return u <= std::uint64_t(INT_MAX) ? int(u) : def;
        }
        const auto i = v->get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? int(i) : def;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The range is checked before the cast, since converting an out-of-range double to int is
        // undefined. 3.0 gives 3, 3.5 gives `def`.
        if (std::isfinite(d) && d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX)
            return int(d);
        return def;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        const char* first = s.data();
        const char* last = s.data() + s.size();
        // from_chars accepts a minus sign but no plus.
        if (first != last && *first == '+')
            ++first;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // The whole string must be used up, so "12a" and " 12" give `def`, as does a number too
        // large for int.
        if (ec == std::errc() && ptr == last && first != last)
            return value;
    }
    return def;
}

bool ReadBool(const TJson& obj, std::string_view name, bool def) {
    const TJson* v = Find(obj, name);
    if (!v)
        return def;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_string()) {
        const QString s = JsonStringToQString(v->get_ref<const std::string&>());
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Numbers end here too: unlike ReadInt, which takes true as 1, this does not take 1 as true.
    return def;
}

const TJson* ReadObj(const TJson& obj, std::string_view name) {
    const TJson* v = Find(obj, name);
    return v && v->is_object() ? v : nullptr;
}

TJson* ReadObj(TJson& obj, std::string_view name) {
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting const away is sound because `obj` came in as non-const.
    return const_cast<TJson*>(ReadObj(std::as_const(obj), name));
}

bool HasMember(const TJson& obj, std::string_view name) {
    return Find(obj, name) != nullptr;
}

void RemoveMember(TJson& obj, std::string_view name) {
    if (obj.is_object()) {
        const auto it = obj.find(name);
        if (it != obj.end())
            obj.erase(it);
    }
}

void SetMember(TJson& obj, std::string_view name, TJson value) {
    // Anything else stored here, such as an array or a string, is discarded whole.
    if (!obj.is_object())
        obj = TJson::object();
    // Assigning to an existing member would leave it in its old position. `name` is read again
    // after the removal, so it must not view the removed member's own key.
    RemoveMember(obj, name);
    obj[std::string(name)] = std::move(value);
}

void SetMember(TJson& obj, std::string_view name, const QString& value) {
    SetMember(obj, name, JsonString(value));
}

void SetMember(TJson& obj, std::string_view name, const char* value) {
    SetMember(obj, name, TJson(value));
}

TJson JsonString(const QString& value) {
    return TJson(value.toStdString());
}

std::string JsonText(const TJson& value) {
    std::string out;
    AppendValue(out, value);
    return out;
}
