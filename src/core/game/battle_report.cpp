/*
 * Turns a battle record into the rows, accounts, texts and chart positions of the after-action
 * report, without changing the record. The army totals are the common base: the formation table
 * opens each side with them, and the zone account measures the zones' sums against them. That
 * account is computed first and then put into words by a separate step. The chart axis likewise is
 * built once from the samples, after which any battle time can be placed on it. Sides are numbers
 * throughout, 0 for the Union and 1 for the Confederates, and also serve as array indices.
 */
#include "core/game/battle_report.h"

#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// DecisionText adds the winner's value to this number, so the three winner strings must stay
// consecutive, 304 to 306, in the order of those values.
constexpr std::uint32_t IDS_WINNER_UNION = 304;
constexpr std::uint32_t IDS_BASIS_FIRST = 320;
// The basis strings run from 320 to 327; a basis outside 0 to 7 has no string and is left out of
// the text.
constexpr int kBasisCount = 8;

// Adds one brigade to the running sums. Level, side and name stay as the caller set them, and an
// eliminated brigade counts in both brigades and eliminated.
void AddBrigade(FormationRow& row, const RecordBrigade& b)
{
    row.initialStrength += b.initialStrength;
    row.dead += b.dead;
    row.wounded += b.wounded;
    row.missing += b.missing;
    ++row.brigades;
    if (b.state == kBrigadeEliminated) {
        ++row.eliminated;
    }
}

// A pending brigade adds nothing to a row, not even its initial strength, so the percentage lost
// is measured only against men who have reached the field.
bool HasJoined(const RecordBrigade& b)
{
    return b.state != kBrigadePending;
}

}  // namespace

std::uint32_t FormationRow::PercentLost() const
{
    // The product is formed in 64 bits because casualties times 100 could wrap in 32. With 400
    // lost of 1500, 40000 / 1500 gives 26.
    return initialStrength == 0 ? 0
                                : static_cast<std::uint32_t>(std::uint64_t{Casualties()} * 100 / initialStrength);
}

const char* SideName(int side)
{
    // Every value but 0 reads as Confederate. The result points to a string literal, so the caller
    // must not free it.
    return side == 0 ? "Union" : "Confederate";
}

FormationRow SideTotals(const CBattleRecord& record, int side)
{
    FormationRow row;
    row.level = FormationRow::kArmy;
    row.side = side;
    row.name = side == 0 ? "Army of the Potomac" : "Army of Northern Virginia";
    for (const RecordBrigade& b : record.Brigades()) {
        if (static_cast<int>(b.side) == side && HasJoined(b)) {
            AddBrigade(row, b);
        }
    }
    return row;
}

std::vector<FormationRow> FormationTable(const CBattleRecord& record)
{
    std::vector<FormationRow> rows;
    const auto& corps = record.Corps();
    const auto& divisions = record.Divisions();
    for (int side = 0; side < 2; ++side) {
        rows.push_back(SideTotals(record, side));
        for (std::size_t c = 0; c < corps.size(); ++c) {
            FormationRow corpsRow;
            corpsRow.level = FormationRow::kCorps;
            corpsRow.side = side;
            corpsRow.name = corps[c].name;
            // Division rows wait here because the corps row has to come before them, yet its sums
            // are complete only after all divisions have been gone through.
            std::vector<FormationRow> divisionRows;
            for (std::size_t d = 0; d < divisions.size(); ++d) {
                FormationRow divisionRow;
                divisionRow.level = FormationRow::kDivision;
                divisionRow.side = side;
                divisionRow.name = divisions[d].name;
                for (const RecordBrigade& b : record.Brigades()) {
                    // Brigades are matched by index, not by name, so two corps with the same name
                    // keep separate rows. The side is tested too, since both armies run through
                    // the same corps and division lists.
                    if (b.corps == c && b.division == d && static_cast<int>(b.side) == side && HasJoined(b)) {
                        AddBrigade(divisionRow, b);
                        // The corps is summed in the same pass as its divisions, so its row equals
                        // the sum of the division rows beneath it.
                        AddBrigade(corpsRow, b);
                    }
                }
                if (divisionRow.brigades != 0) {
                    divisionRows.push_back(std::move(divisionRow));
                }
            }
            if (corpsRow.brigades != 0) {
                rows.push_back(std::move(corpsRow));
                rows.insert(rows.end(), divisionRows.begin(), divisionRows.end());
            }
        }
    }
    return rows;
}

std::vector<ZoneLoss> ZoneLosses(const CBattleRecord& record)
{
    std::vector<ZoneLoss> out;
    for (std::size_t z = 0; z < record.Zones().size(); ++z) {
        ZoneLoss loss{record.Zones()[z].name, record.Zones()[z].number, {}};
        // A zone with no entry in the last sample, or a record with no samples, still gets its
        // row, with losses of zero.
        if (!record.Samples().empty() && z < record.Samples().back().zoneLosses.size()) {
            loss.losses = record.Samples().back().zoneLosses[z];
        }
        out.push_back(std::move(loss));
    }
    return out;
}

ZoneAccount AccountForZones(const CBattleRecord& record)
{
    ZoneAccount a;
    const auto& samples = record.Samples();
    if (samples.empty()) {
        return a;
    }
    const RecordSample& first = samples.front();
    const RecordSample& last = samples.back();
    a.from = first.time;
    a.to = last.time;
    // Sums in signed 64 bits, so that the subtractions below can go under zero instead of
    // wrapping.
    auto zoneSum = [](const RecordSample& s, int side) {
        std::int64_t sum = 0;
        for (const auto& z : s.zoneLosses) {
            sum += z[static_cast<std::size_t>(side)];
        }
        return sum;
    };
    for (int side = 0; side < 2; ++side) {
        const auto i = static_cast<std::size_t>(side);
        const std::int64_t zones = zoneSum(last, side);
        const std::int64_t army = SideTotals(record, side).Casualties();
        const std::int64_t atLast = last.sides[i].Casualties();
        // The first sample's zones can already hold more than the side's casualties, when a volley
        // counted whole destroyed a brigade. The floor of 0 keeps the unsigned field from
        // wrapping, and the difference ends up in beyond.
        const std::int64_t before = std::max<std::int64_t>(0, first.sides[i].Casualties() - zoneSum(first, side));
        const std::int64_t since = std::max<std::int64_t>(0, army - atLast);
        a.zones[i] = static_cast<std::uint32_t>(zones);
        a.army[i] = static_cast<std::uint32_t>(army);
        a.before[i] = static_cast<std::uint32_t>(before);
        a.since[i] = static_cast<std::uint32_t>(since);
        // The remainder that makes the account balance, whatever the floors above cut off. Zones
        // 900, before 250, since 20 and army 1100 give 70 beyond; 900 + 250 + 20 - 70 is 1100
        // again.
        a.beyond[i] = zones + before + since - army;
    }
    return a;
}

std::string ZoneAccountText(const ZoneAccount& a)
{
    auto moment = [](std::int32_t t) { return DateText(CBattleTime(t)) + ", " + TimeText(CBattleTime(t)); };
    auto both = [](std::int64_t u, std::int64_t c) {
        return "Union " + FormatThousands(u) + ", Confederate " + FormatThousands(c);
    };
    std::string text = "Men struck down in each zone, counted where they fell, from " + moment(a.from) + " to " +
                       moment(a.to) + ": " + both(a.zones[0], a.zones[1]) + ".";
    // Both sides must agree for this short ending; a difference on one side alone brings the full
    // explanation for both.
    if (a.zones == a.army) {
        return text + " The armies' losses are the same.";
    }
    // When the totals differ, the account's balance means that before, since or beyond is not zero
    // for some side, so at least one reason is collected.
    std::vector<std::string> why;
    if (a.before[0] + a.before[1] != 0) {
        why.push_back("they take in the men lost before " + moment(a.from) + ", whom no zone holds (" +
                      both(a.before[0], a.before[1]) + ")");
    }
    if (a.since[0] + a.since[1] != 0) {
        why.push_back("the zones stop at " + moment(a.to) + " and the armies go on to the moment (" +
                      both(a.since[0], a.since[1]) + " since)");
    }
    // The two sides can differ in sign, so this reason and the next may both appear. With beyond
    // at 70 and -30, this one says Union 70, Confederate 0, and the next Union 0, Confederate 30.
    if (a.beyond[0] > 0 || a.beyond[1] > 0) {
        why.push_back("a volley that destroys a brigade counts here in full, in the army only for the men the "
                      "brigade had left (" +
                      both(std::max<std::int64_t>(0, a.beyond[0]), std::max<std::int64_t>(0, a.beyond[1])) +
                      " more here)");
    }
    if (a.beyond[0] < 0 || a.beyond[1] < 0) {
        why.push_back("they take in men lost where no zone counts them (" +
                      both(std::max<std::int64_t>(0, -a.beyond[0]), std::max<std::int64_t>(0, -a.beyond[1])) + ")");
    }
    text += " The armies' losses are " + both(a.army[0], a.army[1]);
    for (std::size_t k = 0; k < why.size(); ++k) {
        text += (k == 0 ? ": " : "; ") + why[k];
    }
    return text + ".";
}

// States in general terms the rules that ZoneAccountText applies to actual figures; a change in
// what the zones or armies count has to reach both.
std::string ZoneCountTip()
{
    return "Each zone counts the men struck down in it, where they fell, as the Map tab shows them.\n"
           "The armies' losses (the Formations tab, the Battle Summary) count what each brigade lost:\n"
           "they take in the losses before the report begins, which no zone holds, and of a volley\n"
           "that destroys a brigade only the men it had left, where the zone counts the whole volley.";
}

ChartAxis BattleAxis(const CBattleRecord& record)
{
    ChartAxis axis;
    const auto& samples = record.Samples();
    // Hours named every two, or every four over more than a day and a half.
    const int hourStep = samples.size() > 100 ? 4 : 2;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::int32_t t = samples[i].time;
        double x = 0;
        bool dayStart = i == 0;
        if (i > 0) {
            const std::int32_t gap = t - samples[i - 1].time;
            // Still the previous sample's position, as this sample's x is pushed only further
            // down.
            const double previous = axis.sampleX.back();
            // A gap of exactly an hour still runs at the daylight scale and takes 6 units, the
            // same as the fixed band, so no longer gap looks narrower than it.
            if (gap > 3600) {
                x = previous + ChartAxis::kNightWidth;
                axis.nights.push_back({previous, x});
                dayStart = true;
            } else {
                x = previous + gap / double(CBattleRecord::kSampleInterval);
            }
            // A change of calendar day starts a new day even without a long gap before it.
            dayStart = dayStart || CBattleTime(t).GetDay() != CBattleTime(samples[i - 1].time).GetDay();
        }
        axis.times.push_back(t);
        axis.sampleX.push_back(x);
        const CBattleTime when(t);
        if (dayStart) {
            // The first sample of a day carries its date in place of an hour, so the two labels
            // never share a place.
            axis.marks.push_back({x, DateText(when), true});
        } else if (when.GetMinute() == 0 && when.GetHour() % hourStep == 0 && when.GetHour() < 20) {
            axis.marks.push_back({x, TimeText(when), false});
        }
    }
    // A record that ends in the night (the battle decided in its fast-forward) ends in its band.
    if (!samples.empty()) {
        // The last moment known may come from the state, a sample or an event, whichever is
        // latest.
        std::int32_t end = std::max(record.GetStateTime(), samples.back().time);
        bool nightAtEnd = false;
        for (const RecordEvent& e : record.Events()) {
            end = std::max(end, e.time);
            nightAtEnd = nightAtEnd || (e.kind == RecordEventKind::Nightfall && e.time >= samples.back().time);
        }
        // Both are needed: a nightfall no earlier than the last sample, and time after that sample
        // for the band to cover.
        if (nightAtEnd && end > samples.back().time) {
            axis.nights.push_back({axis.sampleX.back(), axis.sampleX.back() + ChartAxis::kNightWidth});
            axis.endTime = end;
        }
    }
    // At least 1, so that an axis with one sample or none still has a width to scale by.
    axis.width = axis.sampleX.empty() ? 1.0 : std::max(1.0, axis.sampleX.back());
    if (axis.endTime != 0) {
        axis.width += ChartAxis::kNightWidth;
    }
    return axis;
}

// Needs the axis as BattleAxis filled it, with times ascending and sampleX of equal length.
double ChartAxis::XOf(std::int32_t time) const
{
    if (times.empty() || time <= times.front()) {
        return 0;
    }
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (time < times[i]) {
            // The divisor cannot be 0: the time is at or after times[i - 1] and before times[i].
            // Night bands are interpolated likewise: between x 10 and 16, a quarter of the night
            // lies at 11.5.
            const double f = double(time - times[i - 1]) / double(times[i] - times[i - 1]);
            return sampleX[i - 1] + f * (sampleX[i] - sampleX[i - 1]);
        }
    }
    if (endTime > times.back()) {
        // Times after the record's end stay at the right edge of the closing night band.
        const double f = std::min(1.0, double(time - times.back()) / double(endTime - times.back()));
        return sampleX.back() + f * kNightWidth;
    }
    // Without a closing night the daylight scale simply runs on, so a late time can lie beyond
    // width.
    return sampleX.back() + (time - times.back()) / double(CBattleRecord::kSampleInterval);
}

std::string DecisionText(int winner, int basis)
{
    // A winner outside 0 to 2 takes the nearest string: 7 reads as 2 and loads number 306.
    std::string text = LoadResString(IDS_WINNER_UNION + static_cast<std::uint32_t>(std::clamp(winner, 0, 2)));
    if (basis >= 0 && basis < kBasisCount) {
        text += " - " + LoadResString(IDS_BASIS_FIRST + static_cast<std::uint32_t>(basis));
    }
    return text;
}

std::string DescribeEvent(const CBattleRecord& record, const RecordEvent& e)
{
    // For brigade events e.a is an index into the record's brigades; if it is out of range, the
    // text falls back on the side in e.b.
    auto brigade = [&]() -> std::string {
        if (e.a >= 0 && static_cast<std::size_t>(e.a) < record.Brigades().size()) {
            const RecordBrigade& b = record.Brigades()[static_cast<std::size_t>(e.a)];
            return b.name + " (" + SideName(static_cast<int>(b.side)) + ")";
        }
        return std::string("a brigade of the ") + SideName(e.b) + " side";
    };
    switch (e.kind) {
    case RecordEventKind::Arrival: return "Arrival: " + brigade();
    case RecordEventKind::Retreat: return "Retreat: " + brigade();
    case RecordEventKind::Elimination: return "Eliminated: " + brigade();
    case RecordEventKind::ObjectiveEntered: return "Enters the objective: " + brigade();
    case RecordEventKind::ObjectiveLeft: return "Leaves the objective: " + brigade();
    // Here e.a is the day of the month, and for a decision e.a and e.b are winner and basis, so
    // the brigade lookup must not be used for either.
    case RecordEventKind::Nightfall: return "Nightfall of July " + std::to_string(e.a);
    case RecordEventKind::Decision: return "Decision: " + DecisionText(e.a, e.b);
    }
    return "";
}

std::string SamplesCsv(const CBattleRecord& record)
{
    std::string out = "tick,date,time";
    for (const char* side : {"union", "confederate"}) {
        // These names must keep the order of the values written per side below, or figures land
        // under the wrong heading.
        for (const char* field : {"troops", "dead", "wounded", "missing", "casualties", "active", "firing", "retreats",
                                  "high_ground", "objective"}) {
            out += ',';
            out += side;
            out += '_';
            out += field;
        }
    }
    for (const RecordZone& z : record.Zones()) {
        std::string name;
        for (char c : z.name) {
            // With quotes blanked, the name cannot close its quoted heading early.
            name += c == ',' || c == '"' ? ' ' : c;
        }
        // A field a spreadsheet would take for a formula keeps to text behind an apostrophe.
        if (!name.empty() && std::string_view("=+-@\t\r").find(name.front()) != std::string_view::npos) {
            name.insert(name.begin(), '\'');
        }
        out += ",\"" + name + " union\",\"" + name + " confederate\"";
    }
    out += '\n';
    for (const RecordSample& s : record.Samples()) {
        const CBattleTime t(s.time);
        out += std::to_string(s.tick) + ',' + ShortDateText(t) + ',' + t.Format("%H:%M");
        for (const RecordSideSample& side : s.sides) {
            for (std::uint32_t v : {side.troops, side.dead, side.wounded, side.missing, side.Casualties(),
                                    side.activeBrigades, side.firing, side.retreats, side.highGround, side.objective}) {
                out += ',' + std::to_string(v);
            }
        }
        // Two values per zone, Union first as in the headings; the columns line up as long as each
        // sample holds one entry per zone of the record.
        for (const auto& z : s.zoneLosses) {
            out += ',' + std::to_string(z[0]) + ',' + std::to_string(z[1]);
        }
        out += '\n';
    }
    return out;
}
