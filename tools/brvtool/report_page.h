#pragma once

#include "core/game/battle_record.h"

#include <nlohmann/json.hpp>

#include <string>

namespace brvtool {

// The after-action report of a record as one page of HTML that needs nothing else: the
// charts are inline SVG (hover a marker for its event), no scripts, no fetches.
std::string ReportPage(const CBattleRecord& record);

// The figures of the report for comparing battles: span, decision, per-side totals
// (as the side statistics count them), zones and formations.
nlohmann::ordered_json ReportSummary(const CBattleRecord& record);

}  // namespace brvtool
