#pragma once

#include "core/units/army.h"

// A corps: its name, commander, description and its divisions by index.
class CCorps : public CObject
{
    BRV_DECLARE_SERIAL(CCorps)
public:
    void Serialize(CArchive& ar) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetCommander() const { return m_commander; }
    const std::string& GetDescription() const { return m_description; }
    const std::vector<std::uint16_t>& GetDivisions() const { return m_divisions; }
    // Advances the cursor (start it at -1); the division index there, or 0xFFFF past the end.
    std::uint16_t NextDivision(int& cursor) const { return NextIndexOf(m_divisions, cursor); }

    void SetName(std::string name) { m_name = std::move(name); }
    void SetCommander(std::string name) { m_commander = std::move(name); }
    void SetDescription(std::string text) { m_description = std::move(text); }
    void SetDivisions(std::vector<std::uint16_t> divisions) { m_divisions = std::move(divisions); }

protected:
    std::string m_name;
    std::string m_commander;
    std::string m_description;
    std::vector<std::uint16_t> m_divisions;
};

class CCorpsList : public CTypedObArray<CCorps>
{
public:
    void Serialize(CArchive& ar) { SerializeElements(ar); }
};
