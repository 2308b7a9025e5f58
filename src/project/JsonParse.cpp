#include "project/JsonParse.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

/// Builds the tree for nlohmann's event parser. Names of small objects are found by a walk over
/// their few members; an object that grows past kIndexedFrom members gets a hash index.
class TLinearTreeBuilder {
public:
    explicit TLinearTreeBuilder(TJson& root) : FRoot(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(TJson::number_integer_t value) { return Put(value); }
    bool number_unsigned(TJson::number_unsigned_t value) { return Put(value); }
    bool number_float(TJson::number_float_t value, const TJson::string_t&) { return Put(value); }
    bool string(TJson::string_t& value) { return Put(std::move(value)); }
    bool binary(TJson::binary_t&) { return false; } // JSON text has none

    bool start_object(std::size_t) { return Open(TJson::object()); }
    bool start_array(std::size_t) { return Open(TJson::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(TJson::string_t& name) {
        TOpen& open = FOpen.back();
        // The members as the vector they are kept in: its own append and index, because the
        // map's would search the members by name once more.
        auto& members =
            static_cast<TJson::object_t::Container&>(open.Value->get_ref<TJson::object_t&>());
        if (members.size() >= kIndexedFrom && open.Index.empty())
            for (std::size_t i = 0; i < members.size(); ++i)
                open.Index.emplace(members[i].first, i);
        std::size_t found = members.size();
        if (!open.Index.empty()) {
            const auto it = open.Index.find(name);
            if (it != open.Index.end())
                found = it->second;
            else
                open.Index.emplace(name, members.size());
        } else {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i].first == name) {
                    found = i;
                    break;
                }
        }
        if (found == members.size())
            members.emplace_back(std::move(name), nullptr);
        FSlot = &members[found].second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    static constexpr std::size_t kIndexedFrom = 32;

    struct TOpen {
        TJson* Value;
        std::unordered_map<std::string, std::size_t> Index;
    };

    /// Places a value where the parser stands: the root, the end of an array, or the member
    /// whose name was just read. Returns where it went.
    template <typename V> TJson* Place(V&& value) {
        if (FOpen.empty()) {
            FRoot = TJson(std::forward<V>(value));
            return &FRoot;
        }
        TJson& parent = *FOpen.back().Value;
        if (parent.is_array()) {
            parent.get_ref<TJson::array_t&>().emplace_back(std::forward<V>(value));
            return &parent.back();
        }
        *FSlot = TJson(std::forward<V>(value));
        return FSlot;
    }

    template <typename V> bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }

    bool Open(TJson value) {
        FOpen.push_back({Place(std::move(value)), {}});
        return true;
    }

    bool Close() {
        FOpen.pop_back();
        return true;
    }

    TJson& FRoot;
    std::vector<TOpen> FOpen;
    TJson* FSlot = nullptr;
};

} // namespace

bool ParseJsonText(std::string_view text, TJson& out) {
    TLinearTreeBuilder builder(out);
    try {
        return TJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const TJson::exception&) {
        return false;
    }
}
