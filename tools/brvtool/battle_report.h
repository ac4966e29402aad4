#pragma once

#include "core/units/field_notes.h"
#include "core/units/battle_events.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <ostream>
#include <string>

class CBrellhavenDoc;
struct SideStats;

namespace brvtool {

// "7/1/00 2:00 PM"
std::string TimeStamp(std::int32_t t);
nlohmann::ordered_json StatsJson(const SideStats& s);

// Everything that happens in a headless battle, as JSON lines, and the battle's
// decision. Install it as the battle events and observe the field notes with it.
class CEventLog final : public IBattleEvents, public IFieldNotesObserver
{
public:
    CEventLog(const CBrellhavenDoc& doc, std::ostream* out) : m_doc(doc), m_out(out) {}

    void OnNotePosted(const CFieldNote& note) override;
    void OnArrival(const CBrigade& b) override;
    void OnRetreat(const CUnit& u) override;
    void OnEliminated(const CUnit& u) override;
    void OnNight(int day, const SideStats& u, const SideStats& c) override;
    void OnDecision(int winner, int basis, const SideStats& u, const SideStats& c) override;
    void OnHardOrder(const HardOrderEvent& order) override;
    // Once per battery and day.
    void OnBatteryFired(const CBrigade& battery) override;
    void OnDivisionSample(int division, const char* task, int spread) override;

    std::optional<int> Winner() const { return m_winner; }
    std::optional<int> Basis() const { return m_basis; }

private:
    nlohmann::ordered_json Event(const char* kind) const;
    nlohmann::ordered_json Brigade(const char* kind, const CUnit& unit) const;
    int IndexOf(const CUnit& unit) const;
    void Write(const nlohmann::ordered_json& e);

    const CBrellhavenDoc& m_doc;
    std::ostream* m_out;
    std::optional<int> m_winner;
    std::optional<int> m_basis;
    // The batteries told of today, and the day.
    std::set<int> m_batteriesFired;
    int m_batteryDay = 0;
};

// Who commanded a side, as the command line named it: the player's plan (its foot standing
// firm or not) or the computer's commander ("classic", "hard"); empty when it named neither.
struct SideCommand
{
    std::string policy;
    bool firm = false;
    std::string opponent;
};

// The last line of a headless battle: the seed it was given, when it stood, after how
// many ticks, who won on which basis, and both sides' figures with their brigades in
// the objective area (and who commanded the side, when the command line said).
nlohmann::ordered_json OutcomeJson(const CBrellhavenDoc& doc, long long ticks, const CEventLog& log,
                                   std::optional<std::uint32_t> seed = std::nullopt,
                                   const std::array<SideCommand, 2>& commands = {});

}  // namespace brvtool
