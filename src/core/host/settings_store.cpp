/*
 * Reads and writes typed settings on top of a store that knows text alone, and keeps track of
 * which store is in force. The integer and string getters go through Read and fall back to the
 * caller's default, and WriteInt goes through Write, so a new store has to supply just those two.
 */
#include "core/host/settings_store.h"

#include <charconv>
#include <limits>

namespace host {

std::optional<std::int32_t> ParseSettingInt(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars does not accept a leading plus, so it is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Parsed in 64 bits so that 3000000000 is read whole and then rejected by the range test
    // below.
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12" passes, "12a" and an empty text do not.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string ISettingsStore::GetString(std::string_view section, std::string_view key,
                                      std::string_view def) const
{
    auto value = Read(section, key);
    return value ? *value : std::string(def);
}

std::int32_t ISettingsStore::GetInt(std::string_view section, std::string_view key, std::int32_t def) const
{
    auto value = Read(section, key);
    if (!value)
        return def;
    return ParseSettingInt(*value).value_or(def);
}

void ISettingsStore::WriteInt(std::string_view section, std::string_view key, std::int32_t value)
{
    Write(section, key, std::to_string(value));
}

std::optional<std::string> CMemorySettingsStore::Read(std::string_view section, std::string_view key) const
{
    auto it = m_values.find(std::pair<std::string, std::string>(section, key));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void CMemorySettingsStore::Write(std::string_view section, std::string_view key, std::string_view value)
{
    m_values[{std::string(section), std::string(key)}] = std::string(value);
}

namespace {

CMemorySettingsStore g_memoryStore;
ISettingsStore* g_store = &g_memoryStore;

} // namespace

ISettingsStore& Settings()
{
    return *g_store;
}

ISettingsStore* SetSettings(ISettingsStore* store)
{
    // The built-in store is reported as null, and null selects it again, so handing the result
    // back to SetSettings restores the former state.
    ISettingsStore* previous = g_store == &g_memoryStore ? nullptr : g_store;
    g_store = store ? store : &g_memoryStore;
    return previous;
}

} // namespace host
