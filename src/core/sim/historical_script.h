#pragma once

#include "core/sim/script_line.h"
#include "core/toolkit/geometry.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class CBrigadeList;
class CDivisionList;
class CCorpsList;

// One timed order of the script.
struct ScriptEntry
{
    std::int32_t m_when = 0;
    char m_command = 0;
    std::int32_t m_brigade = -1;
    Point m_waypoints[8];
    std::int32_t m_aimDirection = -1;
    std::int32_t m_inclination = -1;
    std::int32_t m_ammoOrder = -1;
    std::int32_t m_engagement = -1;
    std::int32_t m_entrench = 0;
    std::int32_t m_retreat = 0;
};

// The historical script: the timed orders that move the sides following history
// as they moved in the real battle, read once from "script.txt".
class CHistoricalScript
{
public:
    // Lines are read at most this many characters at a time.
    static constexpr std::size_t kLineChars = 255;

    CHistoricalScript() = default;

    // Reads the script; a file that cannot be read leaves the script empty.
    void ReadFile(const std::string& path);
    void Read(std::istream& in);

    // Points at the first entry not earlier than time.
    void Resync(std::int32_t time);
    // Hands out every entry that is due, to the brigades of the sides that follow
    // history (side 2: both).
    void Apply(std::int32_t now, int side, CBrigadeList& brigades, const CDivisionList& divisions,
               const CCorpsList& corps);

    std::size_t GetCount() const { return m_entries.size(); }
    const ScriptEntry& GetEntry(std::size_t i) const { return m_entries[i]; }
    std::int32_t GetNextEntry() const { return m_nextEntry; }

private:
    void ApplyEntry(ScriptEntry& entry, int side, CBrigadeList& brigades, const CDivisionList& divisions,
                    const CCorpsList& corps);

    std::vector<ScriptEntry> m_entries;
    std::int32_t m_nextEntry = 0;
};
