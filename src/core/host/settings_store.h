#pragma once

#include "core/host/service_slot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The per-user settings store: sections of keys holding text. Integers are stored as decimal
// text; a value that is missing or does not read as a 32-bit integer gives the caller's default.
namespace host {

class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;

    // The stored text, or nothing when the key is absent.
    virtual std::optional<std::string> Read(std::string_view section, std::string_view key) const = 0;
    virtual void Write(std::string_view section, std::string_view key, std::string_view value) = 0;
    // Makes what was written permanent (a store that writes at once does nothing).
    virtual void Flush() {}

    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    std::int32_t GetInt(std::string_view section, std::string_view key, std::int32_t def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value)
    {
        Write(section, key, value);
    }
    void WriteInt(std::string_view section, std::string_view key, std::int32_t value);
};

// The text as a 32-bit integer (blanks around it allowed), or nothing.
std::optional<std::int32_t> ParseSettingInt(std::string_view text);

// A store in memory: the default until a frontend installs its own, and the tests' store.
class CMemorySettingsStore final : public ISettingsStore
{
public:
    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    void Write(std::string_view section, std::string_view key, std::string_view value) override;

    bool Empty() const { return m_values.empty(); }
    std::size_t Size() const { return m_values.size(); }
    void Clear() { m_values.clear(); }

private:
    std::map<std::pair<std::string, std::string>, std::string, std::less<>> m_values;
};

// The store in force (an in-memory one until a frontend installs another).
ISettingsStore& Settings();
// Installs store (null for the built-in memory store); returns the one installed before, or null.
ISettingsStore* SetSettings(ISettingsStore* store);

// Installs a store for the life of a scope.
using ScopedSettings = ScopedService<ISettingsStore, &SetSettings>;

} // namespace host
