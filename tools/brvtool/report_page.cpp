/*
 * Turns a battle record into a single HTML page and into a JSON summary. The page works out one
 * time axis and hands it to three line charts, so a moment has the same place across each of them;
 * the zone chart, formation table, heat map and event list are then appended as strings in page
 * order. The summary draws on the same zone, formation and decision helpers, so both tell the same
 * story. The record is only read, and nothing is kept between calls. Game text must pass through
 * Escape on its way into the page, and through Utf8 on its way into the JSON.
 */
#include "brvtool/report_page.h"

#include "brvtool/game_json.h"

#include "core/game/battle_report.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace brvtool {

namespace {

using Json = nlohmann::ordered_json;

// The game's look: parchment, ink and the two armies' colours.
constexpr const char* kInk = "#281e18";
// Indexed by side, 0 for Union and 1 for Confederate, in the same order as the sides and losses
// arrays of the record.
constexpr const char* kSideColour[2] = {"#2b4a8b", "#8b2b2b"};
constexpr const char* kNightFill = "#3a3550";

// Converts to UTF-8 first, because the page declares that charset, then replaces the four
// characters that could end a text or an attribute early. Single quotes pass unchanged, so escaped
// text belongs in element text or in attributes with double quotes. Call it once for each text: a
// second pass would escape the ampersands of the first.
std::string Escape(const std::string& gameText)
{
    std::string out;
    for (char c : Utf8(gameText)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One decimal is enough for drawing units and keeps the page small: 66.667 becomes 66.7. Opacities
// go through here too, so they come in steps of a tenth.
std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The result is plain text, not yet escaped; the callers join it with other text or pass it
// straight to Escape.
std::string Moment(std::int32_t t)
{
    const CBattleTime time(t);
    return DateText(time) + ", " + TimeText(time);
}

using SideValue = std::function<std::uint32_t(const RecordSideSample&)>;

// A line chart of one figure of both sides over the battle, nights shaded, days named,
// and the events as markers whose title tells what happened.
std::string LineChart(const CBattleRecord& record, const ChartAxis& axis, const std::string& id,
                      const std::string& title, const SideValue& value, bool withEvents)
{
    // The plot inside the margins is 800 by 232 units (880 - 64 - 16 and 300 - 28 - 40). The left
    // margin holds the figures of the scale and the bottom one the time labels, the lowest of
    // which sit 30 below the plot.
    const double w = 880, h = 300, left = 64, right = 16, top = 28, bottom = 40;
    const double plotW = w - left - right, plotH = h - top - bottom;
    // Starts at 1, not 0, so that a record without samples, or with nothing but zeros, still gives
    // a finite logarithm and a scale that can be divided by.
    std::uint32_t maxValue = 1;
    for (const RecordSample& s : record.Samples()) {
        for (const RecordSideSample& side : s.sides) {
            maxValue = std::max(maxValue, value(side));
        }
    }
    // A round top for the scale.
    double step = std::pow(10.0, std::floor(std::log10(double(maxValue))));
    // The step starts at the power of ten at or below the maximum and is doubled while more than
    // eight steps would be needed. For 9500 it starts at 1000, which gives 9.5 steps, and becomes
    // 2000, so the scale ends at 10000.
    while (maxValue / step > 8) {
        step *= 2;
    }
    // The other way round, a step that gives fewer than three is halved. For 2500 it goes from
    // 1000 to 500, which gives five steps and a top of 2500. The second condition keeps the step
    // from falling below 1.
    while (maxValue / step < 3 && step >= 2) {
        step /= 2;
    }
    const double top_ = std::ceil(maxValue / step) * step;
    // Maps 0 to the left edge of the plot at 64 and axis.width to the right edge at 864. The width
    // must not be zero.
    auto X = [&](double x) { return left + x / axis.width * plotW; };
    // SVG counts y downwards, so the value is taken away from the bottom edge: 0 lands at 260 and
    // the top of the scale at 28.
    auto Y = [&](double v) { return top + plotH - v / top_ * plotH; };

    std::string svg = "<svg class=\"chart\" id=\"" + id + "\" data-series=\"" + id +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(w) + " " + Num(h) +
                      "\" role=\"img\" aria-label=\"" + title + "\">\n";
    svg += "<text x=\"" + Num(left) + "\" y=\"18\" class=\"title\">" + title + "</text>\n";
    // SVG paints in document order, so the nights come first and the grid, lines and markers lie
    // over them.
    for (const ChartAxis::Band& n : axis.nights) {
        svg += "<rect class=\"night\" x=\"" + Num(X(n.from)) + "\" y=\"" + Num(top) + "\" width=\"" +
               Num(X(n.to) - X(n.from)) + "\" height=\"" + Num(plotH) + "\" fill=\"" + kNightFill +
               "\" fill-opacity=\"0.35\"><title>Night</title></rect>\n";
    }
    // Adding up doubles can overshoot the top by a hair, and the extra half keeps the last grid
    // line from being lost. As the step is at least 1, it cannot let in a line too many.
    for (double v = 0; v <= top_ + 0.5; v += step) {
        svg += "<line x1=\"" + Num(left) + "\" x2=\"" + Num(left + plotW) + "\" y1=\"" + Num(Y(v)) + "\" y2=\"" +
               Num(Y(v)) + "\" class=\"grid\"/>";
        svg += "<text x=\"" + Num(left - 6) + "\" y=\"" + Num(Y(v) + 4) + "\" class=\"tick\" text-anchor=\"end\">" +
               FormatThousands(static_cast<long>(v)) + "</text>\n";
    }
    // The start of a day gets a longer line, 18 below the plot instead of 4, and its label goes on
    // a lower row, starting just right of the line. Other marks have their label centred under a
    // short tick.
    for (const ChartAxis::Mark& m : axis.marks) {
        svg += "<line x1=\"" + Num(X(m.x)) + "\" x2=\"" + Num(X(m.x)) + "\" y1=\"" + Num(top) + "\" y2=\"" +
               Num(top + plotH + (m.dayStart ? 18 : 4)) + "\" class=\"" + (m.dayStart ? "day" : "grid") + "\"/>";
        svg += "<text x=\"" + Num(X(m.x) + (m.dayStart ? 3 : 0)) + "\" y=\"" + Num(top + plotH + (m.dayStart ? 30 : 14)) +
               "\" class=\"" + (m.dayStart ? "daylabel" : "tick") + "\" text-anchor=\"" +
               (m.dayStart ? "start" : "middle") + "\">" + Escape(m.label) + "</text>\n";
    }
    for (int side = 0; side < 2; ++side) {
        std::string points;
        const auto& samples = record.Samples();
        // The axis holds one x for each sample, found by the same index, so it must have been made
        // from this very record.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            points += Num(X(axis.sampleX[i])) + "," + Num(Y(value(samples[i].sides[side]))) + " ";
        }
        svg += std::string("<polyline class=\"series\" data-side=\"") + SideName(side) + "\" data-points=\"" +
               std::to_string(samples.size()) + "\" fill=\"none\" stroke=\"" + kSideColour[side] +
               "\" stroke-width=\"2\" points=\"" + points + "\"><title>" + SideName(side) + "</title></polyline>\n";
    }
    if (withEvents) {
        for (const RecordEvent& e : record.Events()) {
            // No marker for this kind, though it still appears in the page's event table and in
            // the summary's counts.
            if (e.kind == RecordEventKind::ObjectiveLeft) {
                continue;
            }
            // For the kinds drawn on a line, b is the side. A decision uses b for its basis
            // instead, and neither it nor nightfall belongs to one side, so both get -1. The clamp
            // keeps an odd value in a record from indexing past the two sides.
            const int side = e.kind == RecordEventKind::Nightfall || e.kind == RecordEventKind::Decision
                                 ? -1
                                 : std::clamp(e.b, 0, 1);
            // On the side's line at that moment; nights and decisions sit on the top edge.
            double y = top + 6;
            if (side >= 0) {
                const auto& samples = record.Samples();
                // Finds the last sample taken at or before the event, which needs the samples in
                // time order. With samples at 100 and 200, an event at 150 takes the value of the
                // first. An event earlier than all samples also takes the first one's value, and
                // with no samples the marker sits at zero.
                std::uint32_t v = samples.empty() ? 0 : value(samples.front().sides[side]);
                for (const RecordSample& s : samples) {
                    if (s.time > e.time) {
                        break;
                    }
                    v = value(s.sides[side]);
                }
                y = Y(v);
            }
            // The marker's title is what a browser shows on hovering, so the page needs no script
            // for it. The kind's word becomes a second class beside event.
            svg += "<circle class=\"event " + std::string(RecordEventWord(e.kind)) + "\" cx=\"" + Num(X(axis.XOf(e.time))) +
                   "\" cy=\"" + Num(y) + "\" r=\"4\" fill=\"" + (side >= 0 ? kSideColour[side] : kInk) +
                   "\"><title>" + Escape(Moment(e.time) + ": " + DescribeEvent(record, e)) + "</title></circle>\n";
        }
    }
    // The frame goes last, so that it is drawn over the ends of the bands and lines.
    svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(plotW) + "\" height=\"" +
           Num(plotH) + "\" fill=\"none\" stroke=\"" + kInk + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

// Each zone gets a row with one bar for each side, all on one scale, so bars can be compared
// between zones as well as within one.
std::string ZoneChart(const CBattleRecord& record)
{
    const std::vector<ZoneLoss> zones = ZoneLosses(record);
    // The height grows with the number of zones: ten of them need 30 + 220 + 20 = 270 units. A row
    // of 22 holds two bars 8 high, starting 2 and 11 below its top.
    const double rowH = 22, left = 180, w = 880, top = 30;
    const double h = top + rowH * double(zones.size()) + 20;
    // At least 1, so that zones without losses give bars of no length and not a division by zero.
    std::uint32_t maxValue = 1;
    for (const ZoneLoss& z : zones) {
        maxValue = std::max({maxValue, z.losses[0], z.losses[1]});
    }
    std::string svg = "<svg class=\"chart\" id=\"zones\" data-series=\"zones\" xmlns=\"http://www.w3.org/2000/svg\" "
                      "viewBox=\"0 0 " + Num(w) + " " + Num(h) + "\" role=\"img\" aria-label=\"Losses by zone\">\n";
    svg += "<text x=\"10\" y=\"18\" class=\"title\">Losses by zone</text>\n";
    // The 80 units kept free on the right are for the figure written after the longest bar.
    const double barW = w - left - 80;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const double y = top + rowH * double(i);
        svg += "<text x=\"" + Num(left - 8) + "\" y=\"" + Num(y + 14) + "\" text-anchor=\"end\" class=\"label\">" +
               Escape(zones[i].name) + "</text>\n";
        for (int side = 0; side < 2; ++side) {
            // The greatest loss fills the whole 620 units. If that is 4000, a loss of 1000 gives a
            // bar 155 long.
            const double len = zones[i].losses[side] * barW / maxValue;
            svg += std::string("<rect class=\"bar\" data-side=\"") + SideName(side) + "\" x=\"" + Num(left) +
                   "\" y=\"" + Num(y + 2 + side * 9) + "\" width=\"" + Num(len) + "\" height=\"8\" fill=\"" +
                   kSideColour[side] + "\"><title>" + Escape(zones[i].name) + ", " + SideName(side) + ": " +
                   FormatThousands(zones[i].losses[side]) + "</title></rect>";
            svg += "<text x=\"" + Num(left + len + 4) + "\" y=\"" + Num(y + 9 + side * 9) + "\" class=\"tick\">" +
                   FormatThousands(zones[i].losses[side]) + "</text>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

// Where the men fell: each cell's losses of both sides, darker for more.
std::string HeatMap(const CBattleRecord& record)
{
    // The two sides are added together, since a cell's colour shows its total; the figures of each
    // side are only in its title. Starting at 1 keeps the division below defined.
    std::uint32_t maxValue = 1;
    for (const RecordCell& c : record.Cells()) {
        maxValue = std::max(maxValue, c.losses[0] + c.losses[1]);
    }
    std::string svg = "<svg class=\"chart\" id=\"heat\" data-series=\"heat\" xmlns=\"http://www.w3.org/2000/svg\" "
                      "viewBox=\"0 0 640 424\" role=\"img\" aria-label=\"Casualties on the map\">\n";
    // The map is 640 by 424 units and a cell is 8 square, so columns 0 to 79 and rows 0 to 52 fall
    // inside it.
    svg += "<rect width=\"640\" height=\"424\" fill=\"#d9c79a\" stroke=\"#281e18\"/>\n";
    for (int x = 0; x <= 640; x += 80) {
        svg += "<line x1=\"" + std::to_string(x) + "\" x2=\"" + std::to_string(x) + "\" y1=\"0\" y2=\"424\" class=\"grid\"/>";
    }
    for (int y = 0; y <= 424; y += 80) {
        svg += "<line y1=\"" + std::to_string(y) + "\" y2=\"" + std::to_string(y) + "\" x1=\"0\" x2=\"640\" class=\"grid\"/>";
    }
    svg += "\n";
    for (const RecordCell& c : record.Cells()) {
        const std::uint32_t total = c.losses[0] + c.losses[1];
        // The square root lifts the lighter cells, which a few very bloody ones would otherwise
        // make almost invisible. A cell with a quarter of the greatest loss gets a strength of
        // 0.5, and so an opacity of 0.575, written as 0.6. The 0.15 is a floor for the faintest
        // cells.
        const double strength = std::sqrt(double(total) / maxValue);
        svg += "<rect class=\"cell\" x=\"" + std::to_string(c.column * 8) + "\" y=\"" + std::to_string(c.row * 8) +
               "\" width=\"8\" height=\"8\" fill=\"#b0180c\" fill-opacity=\"" + Num(0.15 + 0.85 * strength) +
               "\"><title>Union " + FormatThousands(c.losses[0]) + ", Confederate " + FormatThousands(c.losses[1]) +
               "</title></rect>\n";
    }
    svg += "</svg>\n";
    return svg;
}

// Rows are written in the order FormationTable gives them. Nothing is nested in the table itself:
// the row's class alone makes the style sheet indent corps and divisions.
std::string FormationTableHtml(const CBattleRecord& record)
{
    std::string html = "<table class=\"formations\">\n<thead><tr><th>Formation</th><th>Men at start</th><th>Killed</th>"
                       "<th>Wounded</th><th>Missing</th><th>Casualties</th><th>% lost</th><th>Brigades</th>"
                       "<th>Eliminated</th></tr></thead>\n<tbody>\n";
    for (const FormationRow& r : FormationTable(record)) {
        const char* level = r.level == FormationRow::kArmy ? "army" : r.level == FormationRow::kCorps ? "corps" : "division";
        html += std::string("<tr class=\"") + level + "\" data-side=\"" + SideName(r.side) + "\"><td>" + Escape(r.name) +
                "</td>";
        // These five must stay in the order of the headings above, as must the three cells after
        // them.
        for (std::uint32_t v : {r.initialStrength, r.dead, r.wounded, r.missing, r.Casualties()}) {
            html += "<td>" + FormatThousands(v) + "</td>";
        }
        html += "<td>" + std::to_string(r.PercentLost()) + "</td><td>" + std::to_string(r.brigades) + "</td><td>" +
                std::to_string(r.eliminated) + "</td></tr>\n";
    }
    html += "</tbody></table>\n";
    return html;
}

// The last decision in the list wins if there are several, and null means that the battle is
// undecided. The pointer leads into the record's event list, so it must not be kept longer than
// the record.
const RecordEvent* LastDecision(const CBattleRecord& record)
{
    const RecordEvent* last = nullptr;
    for (const RecordEvent& e : record.Events()) {
        if (e.kind == RecordEventKind::Decision) {
            last = &e;
        }
    }
    return last;
}

// The class names here are tied to the ones written by the chart and table builders only by their
// spelling. If one is renamed on one side alone, the page still builds but loses that part of its
// look.
constexpr const char* kStyle = R"(
body { background: #e8dcba; color: #281e18; font-family: "Liberation Serif", "Times New Roman", serif;
       margin: 2em auto; max-width: 920px; }
h1 { font-variant: small-caps; letter-spacing: 0.05em; border-bottom: 3px double #281e18; }
h2 { font-variant: small-caps; border-bottom: 1px solid #281e18; margin-top: 1.6em; }
svg.chart { width: 100%; height: auto; background: #efe4c6; border: 1px solid #9c8a64; margin: 0.4em 0; }
svg text { font-family: "Liberation Serif", serif; fill: #281e18; }
svg .title { font-size: 15px; font-weight: bold; }
svg .tick { font-size: 11px; } svg .label { font-size: 13px; } svg .daylabel { font-size: 13px; font-weight: bold; }
svg .grid { stroke: #9c8a64; stroke-width: 0.5; } svg .day { stroke: #281e18; stroke-width: 1.2; }
svg .event { stroke: #efe4c6; stroke-width: 1; }
table { border-collapse: collapse; width: 100%; font-size: 14px; }
th, td { border-bottom: 1px solid #b8a47c; padding: 2px 6px; text-align: right; }
th:first-child, td:first-child { text-align: left; }
tr.army td { font-weight: bold; border-top: 2px solid #281e18; }
tr.corps td:first-child { padding-left: 1em; font-style: italic; }
tr.division td:first-child { padding-left: 2.2em; }
.key span { display: inline-block; width: 1.4em; height: 0.6em; margin: 0 0.3em 0 1em; }
.outcome { font-size: 1.15em; font-style: italic; }
.note { max-width: 60em; font-size: 0.95em; }
)";

}  // namespace

// Everything the page needs is put inside it, style included, so the result can be written to one
// file as it is.
std::string ReportPage(const CBattleRecord& record)
{
    const ChartAxis axis = BattleAxis(record);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>1863: Brellhaven - After-Action Report</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>After-Action Report</h1>\n";
    html += "<p>From " + Escape(Moment(record.GetStartTime())) + " to " + Escape(Moment(record.GetStateTime())) + ", " +
            std::to_string(record.Samples().size()) + " looks at the field and " +
            std::to_string(record.Events().size()) + " events.</p>\n";
    // In a decision event a is the winner and b the basis; DecisionText puts the pair into words.
    if (const RecordEvent* d = LastDecision(record)) {
        html += "<p class=\"outcome\">" + Escape(DecisionText(d->a, d->b)) + " (" + Escape(Moment(d->time)) + ")</p>\n";
    } else {
        html += "<p class=\"outcome\">The battle is not decided.</p>\n";
    }
    // The key repeats the colours and the night's 0.35 opacity from the charts, so a change there
    // must be made here too.
    html += std::string("<p class=\"key\"><span style=\"background:") + kSideColour[0] + "\"></span>Union<span style=\"background:" +
            kSideColour[1] + "\"></span>Confederate<span style=\"background:" + kNightFill +
            ";opacity:0.35\"></span>Night</p>\n";
    html += "<h2>Strength</h2>\n";
    html += LineChart(record, axis, "strength", "Men in the field", [](const RecordSideSample& s) { return s.troops; },
                      true);
    html += "<h2>Casualties</h2>\n";
    html += LineChart(record, axis, "casualties", "Killed, wounded and missing",
                      [](const RecordSideSample& s) { return s.Casualties(); }, true);
    html += "<h2>Brigades engaged</h2>\n";
    // The only line chart without event markers.
    html += LineChart(record, axis, "firing", "Brigades firing",
                      [](const RecordSideSample& s) { return s.firing; }, false);
    html += "<h2>Losses by zone</h2>\n" + ZoneChart(record);
    html += "<p class=\"note\">" + Escape(ZoneAccountText(AccountForZones(record))) + "</p>\n";
    html += "<h2>Corps and divisions</h2>\n" + FormationTableHtml(record);
    html += "<h2>Where the men fell</h2>\n" + HeatMap(record);
    html += "<h2>Events</h2>\n<table class=\"events\">\n";
    // Lists each event, including the kind that gets no marker in the charts.
    for (const RecordEvent& e : record.Events()) {
        html += "<tr><td>" + Escape(Moment(e.time)) + "</td><td style=\"text-align:left\">" +
                Escape(DescribeEvent(record, e)) + "</td></tr>\n";
    }
    html += "</table>\n</body>\n</html>\n";
    return html;
}

// The names go through Utf8 because the JSON library's dump throws on a string that is not valid
// UTF-8. The ordered type keeps the keys in the order written here.
Json ReportSummary(const CBattleRecord& record)
{
    Json sides = Json::array();
    for (int side = 0; side < 2; ++side) {
        const FormationRow t = SideTotals(record, side);
        // The strength left is added up from the brigades themselves, leaving out those still
        // pending. The other figures of the side come from SideTotals.
        std::uint32_t troops = 0;
        for (const RecordBrigade& b : record.Brigades()) {
            if (static_cast<int>(b.side) == side && b.state != kBrigadePending) {
                troops += b.strength;
            }
        }
        sides.push_back(Json{{"troops", troops},
                             {"dead", t.dead},
                             {"wounded", t.wounded},
                             {"missing", t.missing},
                             {"casualties", t.Casualties()},
                             {"casualtyPercent", t.PercentLost()},
                             {"initialStrength", t.initialStrength},
                             {"eliminated", t.eliminated}});
    }
    Json zones = Json::array();
    for (const ZoneLoss& z : ZoneLosses(record)) {
        // A braced list of pairs that each begin with a string becomes a JSON object, while the
        // two bare numbers of losses become an array, Union first.
        zones.push_back(Json{{"zone", z.number}, {"name", Utf8(z.name)}, {"losses", {z.losses[0], z.losses[1]}}});
    }
    Json formations = Json::array();
    for (const FormationRow& r : FormationTable(record)) {
        formations.push_back(Json{{"level", r.level == FormationRow::kArmy    ? "army"
                                            : r.level == FormationRow::kCorps ? "corps"
                                                                              : "division"},
                                  {"side", r.side},
                                  {"name", Utf8(r.name)},
                                  {"initialStrength", r.initialStrength},
                                  {"casualties", r.Casualties()},
                                  {"percentLost", r.PercentLost()},
                                  {"eliminated", r.eliminated}});
    }
    Json counts = Json::object();
    // Each kind is entered with 0 first, so the summary has the same keys, in the same order, for
    // every battle, and a reader need not handle a missing one.
    for (int k = 0; k < kRecordEventKinds; ++k) {
        counts[std::string(RecordEventWord(static_cast<RecordEventKind>(k)))] = 0;
    }
    for (const RecordEvent& e : record.Events()) {
        counts[std::string(RecordEventWord(e.kind))] = counts[std::string(RecordEventWord(e.kind))].get<int>() + 1;
    }
    const RecordEvent* d = LastDecision(record);
    const CBattleTime start(record.GetStartTime());
    const CBattleTime end(record.GetStateTime());
    // Without a decision both winner and basis are null, which cannot be mistaken for side 0.
    return Json{{"start", ShortDateText(start) + " " + TimeText(start)},
                {"end", ShortDateText(end) + " " + TimeText(end)},
                {"ticks", record.GetTicks()},
                {"samples", record.Samples().size()},
                {"winner", d ? Json(d->a) : Json(nullptr)},
                {"basis", d ? Json(d->b) : Json(nullptr)},
                {"events", counts},
                {"sides", sides},
                {"zones", zones},
                {"formations", formations}};
}

}  // namespace brvtool
