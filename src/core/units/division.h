#pragma once

#include "core/units/army.h"

// A division: its parent corps, name, commander, description and its brigades by index.
class CDivision : public CObject
{
    BRV_DECLARE_SERIAL(CDivision)
public:
    void Serialize(CArchive& ar) override;

    std::uint16_t GetCorpsIndex() const { return m_corpsIndex; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetCommander() const { return m_commander; }
    const std::string& GetDescription() const { return m_description; }
    const std::vector<std::uint16_t>& GetBrigades() const { return m_brigades; }
    // Advances the cursor (start it at -1); the brigade index there, or 0xFFFF past the end.
    std::uint16_t NextBrigade(int& cursor) const { return NextIndexOf(m_brigades, cursor); }

    void SetCorpsIndex(std::uint16_t index) { m_corpsIndex = index; }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetCommander(std::string name) { m_commander = std::move(name); }
    void SetDescription(std::string text) { m_description = std::move(text); }
    void SetBrigades(std::vector<std::uint16_t> brigades) { m_brigades = std::move(brigades); }

protected:
    std::uint16_t m_corpsIndex = 0;
    std::string m_name;
    std::string m_commander;
    std::string m_description;
    std::vector<std::uint16_t> m_brigades;
};

class CDivisionList : public CTypedObArray<CDivision>
{
public:
    void Serialize(CArchive& ar) { SerializeElements(ar); }
};
