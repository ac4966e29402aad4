#pragma once

#include "core/archive/ob_array.h"

#include <cstdint>
#include <string>
#include <vector>

// An army: its name, commander, description and its corps by index. The army's
// index in the army list is the side it commands.
class CArmy : public CObject
{
    BRV_DECLARE_SERIAL(CArmy)
public:
    void Serialize(CArchive& ar) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetCommander() const { return m_commander; }
    const std::string& GetDescription() const { return m_description; }
    const std::vector<std::uint16_t>& GetCorps() const { return m_corps; }
    // Advances the cursor (start it at -1); the corps index there, or 0xFFFF past the end.
    std::uint16_t NextCorps(int& cursor) const;

    void SetName(std::string name) { m_name = std::move(name); }
    void SetCommander(std::string name) { m_commander = std::move(name); }
    void SetDescription(std::string text) { m_description = std::move(text); }
    void SetCorps(std::vector<std::uint16_t> corps) { m_corps = std::move(corps); }

protected:
    std::string m_name;
    std::string m_commander;
    std::string m_description;
    std::vector<std::uint16_t> m_corps;
};

class CArmyList : public CTypedObArray<CArmy>
{
public:
    void Serialize(CArchive& ar) { SerializeElements(ar); }
};

// The next element of an index array for a caller-held cursor; 0xFFFF past the end.
std::uint16_t NextIndexOf(const std::vector<std::uint16_t>& indexes, int& cursor);
