#include "core/toolkit/string_table.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

extern const char brv_res_strings[];
extern const std::size_t brv_res_strings_size;
extern const char brv_res_portraits[];
extern const std::size_t brv_res_portraits_size;

namespace {

// Undoes the escapes a line of the table may use: \n, \t, \r, \s (a blank), \\ .
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Lines are "ID<TAB>text"; blank lines and lines starting with '#' are comments.
std::unordered_map<std::uint32_t, std::string> Parse(std::string_view all)
{
    std::unordered_map<std::uint32_t, std::string> table;
    while (!all.empty()) {
        std::size_t eol = all.find('\n');
        std::string_view line = all.substr(0, eol);
        all = eol == std::string_view::npos ? std::string_view{} : all.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            continue;
        std::uint32_t id = 0;
        bool digits = true;
        for (char c : line.substr(0, tab)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            id = id * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (digits)
            table[id] = Unescape(line.substr(tab + 1));
    }
    return table;
}

const std::unordered_map<std::uint32_t, std::string>& Table()
{
    // The texts, then the commanders' portrait names, which brvtool portraits makes from the
    // order of battle; an id given in both keeps its text.
    static const auto table = [] {
        auto all = Parse(std::string_view(brv_res_strings, brv_res_strings_size));
        for (auto& [id, text] : Parse(std::string_view(brv_res_portraits, brv_res_portraits_size)))
            all.emplace(id, std::move(text));
        return all;
    }();
    return table;
}

}  // namespace

std::string LoadResString(std::uint32_t id)
{
    auto it = Table().find(id);
    return it == Table().end() ? std::string{} : it->second;
}

bool HasResString(std::uint32_t id)
{
    return Table().count(id) != 0;
}
