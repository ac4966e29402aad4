#pragma once

#include "core/board/casualty_record.h"
#include "core/board/summary_source.h"
#include "core/board/zone.h"

// A zone of the battle board with the casualties each side suffered in it.
class CWarZone : public CZone, public CSummarySource
{
    BRV_DECLARE_SERIAL(CWarZone)
public:
    CWarZone() = default;
    ~CWarZone() override = default;

    void Serialize(CArchive& ar) override;

    CasualtyRecord GetCasualties(int side) const { return m_casualties[side]; }
    void SetCasualties(int side, const CasualtyRecord& record) { m_casualties[side] = record; }
    // Dead, wounded, missing and total of both sides to 0; the spare words stay.
    void ClearCasualties();
    // Adds the record's dead, wounded and missing to the side's counters and
    // their sum to its total.
    void TallyCasualties(int side, const CasualtyRecord& record);

    // With flag 0 the zone's casualty table (Union and Confederate columns).
    std::string GetSummaryText(int flag) const override;

protected:
    CasualtyRecord m_casualties[2];
};
