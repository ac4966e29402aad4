/*
 * Compares the battle after a step with what it remembers and posts an alert where a limit has
 * been crossed. Reset fills that memory, two flags for each brigade and the objective count,
 * without posting; AfterCommit tests against it, posts and brings it up to date. The flags go by
 * list index, so the brigades must keep their order between calls. Destroyed brigades take another
 * path: OnEliminated raises a note that is already in the list instead of adding one.
 */
#include "core/game/alert_watch.h"

#include "core/board/war_game_board.h"
#include "core/sim/battle_mgr.h"
#include "core/sim/standing.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "core/units/brigade_list.h"
#include "core/units/combat_support.h"

namespace {

// " (%d%% of its men left)", " came in (%d of the %d Confederate brigades ... are there)"
constexpr std::uint32_t IDS_SHATTERED_LEFT = 512;
constexpr std::uint32_t IDS_OBJECTIVE_COUNT = 513;

int ZoneNumberOf(const CWarGameBoard& board, const CBrigade& b)
{
    const Point p = b.GetPoint(0);
    // A point off the map has no cell to look up, so the alert then carries zone 0.
    return IsOnMap(p) ? board.GetZoneNumberAt(p.x, p.y) : 0;
}

std::unique_ptr<CFieldNote> Alert(const CWarGameBoard& board, CBrigade& b, int kind, std::string text,
                                  host::IMapWindow* view)
{
    auto note = std::make_unique<CFieldNote>(NOTE_WARNING, ZoneNumberOf(board, b), std::move(text), NOTE_NUMBERED,
                                             ColourByIndex(kNoteDarkRed), &b, view, 0, kAlertSound);
    note->SetKind(kind);
    return note;
}

bool IsConfederate(std::size_t index)
{
    return index >= static_cast<std::size_t>(kFirstConfederateBrigade) && index < static_cast<std::size_t>(kBrigadeCount);
}

}  // namespace

bool CAlertWatch::IsShattered(std::uint32_t strength, std::uint32_t initial)
{
    // Multiplying instead of dividing keeps the limit exact, and 64 bits keep the products from
    // overflowing: of 1000 men, 349 left count as shattered (34900 < 35000) but 350 do not. An
    // initial strength of 0 never counts.
    return initial > 0 && static_cast<std::uint64_t>(strength) * 100 < static_cast<std::uint64_t>(initial) * kShatteredPercent;
}

void CAlertWatch::Reset(const CBrigadeList& brigades)
{
    const std::size_t n = brigades.GetSize();
    m_shattered.assign(n, 0);
    m_inObjective.assign(n, 0);
    m_objectiveCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CBrigade& b = *brigades.GetAt(i);
        m_shattered[i] = IsShattered(b.GetStrength(), b.GetInitialStrength()) ? 1 : 0;
        if (IsConfederate(i) && StandsInObjective(b)) {
            m_inObjective[i] = 1;
            ++m_objectiveCount;
        }
    }
}

int CAlertWatch::AfterCommit(const CBrigadeList& brigades, const CWarGameBoard& board, CFieldNotesList& notes,
                             host::IMapWindow* view)
{
    const std::size_t n = brigades.GetSize();
    // With another number of brigades the flags no longer match the list, so the present state is
    // taken as told and nothing is posted for this step.
    if (m_shattered.size() != n) {
        Reset(brigades);
        return 0;
    }
    int posted = 0;
    int count = 0;
    CBrigade* lastIn = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        CBrigade& b = *brigades.GetAt(i);
        // Here the flag is set only together with the alert, so a brigade that becomes shattered
        // off the board is still told of once it stands on it.
        if (!m_shattered[i] && b.IsOnBoard() && IsShattered(b.GetStrength(), b.GetInitialStrength())) {
            m_shattered[i] = 1;
            const auto left = static_cast<int>(static_cast<std::uint64_t>(b.GetStrength()) * 100 / b.GetInitialStrength());
            notes.AddAlert(Alert(board, b, kAlertShattered,
                                 LoadResString(kAlertShattered) + b.GetName() +
                                     StrFormat(LoadResString(IDS_SHATTERED_LEFT), left),
                                 view));
            ++posted;
        }
        if (!IsConfederate(i)) {
            continue;
        }
        const bool in = StandsInObjective(b);
        if (in) {
            ++count;
            if (!m_inObjective[i]) {
                lastIn = &b;
            }
        }
        m_inObjective[i] = in ? 1 : 0;
    }
    // A mark reached from below, by a brigade that came in.
    if (lastIn) {
        for (const int mark : kObjectiveMarks) {
            // The count has to cross the mark in this step, and the break allows one alert however
            // many marks are passed: going from 4 to 11 matches mark 5, the text says 11, and mark
            // 10 gets no alert of its own.
            if (m_objectiveCount < mark && count >= mark) {
                notes.AddAlert(Alert(board, *lastIn, kAlertObjective,
                                     LoadResString(kAlertObjective) + lastIn->GetName() +
                                         StrFormat(LoadResString(IDS_OBJECTIVE_COUNT), count, kObjectiveBrigades),
                                     view));
                ++posted;
                break;
            }
        }
    }
    m_objectiveCount = count;
    return posted;
}

bool CAlertWatch::OnEliminated(const CUnit& unit, CFieldNotesList& notes)
{
    return notes.RaiseToAlert(&unit, static_cast<int>(IDS_ELIMINATED), ColourByIndex(kNoteDarkRed), kAlertSound);
}
