#include "brvtool/scenario_build.h"

#include "core/archive/archive_exception.h"
#include "core/archive/archive_messages.h"
#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/briefings.h"
#include "core/game/game_validation.h"
#include "core/units/art_brigade.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace brvtool {

namespace {

namespace fs = std::filesystem;

void BuildBoard(const BattleData& data, CWarGameBoard& board)
{
    // The grid has to exist before cells are fetched: each GetCell result is used without a null
    // check, so the board must cover land::kRows by land::kColumns.
    board.CreateGrid();
    for (int row = 0; row < land::kRows; ++row) {
        for (int column = 0; column < land::kColumns; ++column) {
            const land::CellLand& source = data.raster.At(row, column);
            CWarCell* cell = board.GetCell(row, column);
            cell->SetTerrain(source.terrain);
            cell->SetMoveCost(source.moveCost);
            cell->SetDefense(source.defense);
            cell->SetZone(source.zone);
        }
    }
    // Zones may be listed in any order in the land data but are added to the board by ascending
    // number. Zone 3, for example, goes to slot 2. This relies on the numbers being exactly 1 to
    // the zone count, each used once, since every slot is dereferenced below.
    std::vector<const land::ZoneArea*> byNumber(data.land.zones.size());
    for (const auto& zone : data.land.zones)
        byNumber[static_cast<std::size_t>(zone.number - 1)] = &zone;
    for (const land::ZoneArea* source : byNumber) {
        auto zone = std::make_unique<CWarZone>();
        zone->SetNumber(static_cast<std::uint16_t>(source->number));
        zone->SetName(source->name);
        zone->SetKind(static_cast<std::uint8_t>(source->kind));
        std::vector<Point> outline;
        // The outline comes from the rasterised land, so it agrees with the cells' zone numbers
        // set above, while name, kind and label come from the authored zone.
        for (const land::Point& p : data.raster.ZoneOutline(source->number))
            outline.push_back({p.x, p.y});
        zone->SetOutline(std::move(outline));
        zone->SetLabelPoint({source->label.x, source->label.y});
        board.AddZone(std::move(zone));
    }
}

std::vector<std::uint16_t> Indexes(const std::vector<int>& children)
{
    // The iterator pair narrows each int to 16 bits without a check, so children must lie in 0 to
    // 65535; -1 would become 65535.
    return {children.begin(), children.end()};
}

// Formations are added in the order they have in the order of battle, and the links between them
// are copied as plain index numbers, not translated. Reordering or skipping an entry here would
// make those numbers point at the wrong formation.
void BuildHierarchy(const OrderOfBattle& oob, CBrellhavenDoc& doc)
{
    for (const Formation& f : oob.armies) {
        auto army = std::make_unique<CArmy>();
        army->SetName(f.name);
        army->SetCommander(f.commander);
        army->SetDescription(f.description);
        army->SetCorps(Indexes(f.children));
        doc.GetArmies().Add(std::move(army));
    }
    for (const Formation& f : oob.corps) {
        auto corps = std::make_unique<CCorps>();
        corps->SetName(f.name);
        corps->SetCommander(f.commander);
        corps->SetDescription(f.description);
        corps->SetDivisions(Indexes(f.children));
        doc.GetCorpsList().Add(std::move(corps));
    }
    for (const Formation& f : oob.divisions) {
        auto division = std::make_unique<CDivision>();
        division->SetCorpsIndex(static_cast<std::uint16_t>(f.parent));
        division->SetName(f.name);
        division->SetCommander(f.commander);
        division->SetDescription(f.description);
        division->SetBrigades(Indexes(f.children));
        doc.GetDivisions().Add(std::move(division));
    }
}

// Combines the two sources for a brigade: b holds what is the same in every scenario (name, side,
// speed, commander), p what differs by scenario (position, men, losses, morale, orders).
std::unique_ptr<CBrigade> BuildBrigade(const BrigadeEntry& b, const BrigadePlacement& p)
{
    std::unique_ptr<CBrigade> brigade;
    if (b.arm == ARM_ARTILLERY) {
        // The ammunition type is set through the CArtBrigade pointer before it moves into the base
        // pointer; afterwards guns is null. An arm that is neither artillery nor cavalry becomes
        // infantry.
        auto guns = std::make_unique<CArtBrigade>();
        guns->SetAmmunitionType(static_cast<std::uint8_t>(b.ammunitionType));
        brigade = std::move(guns);
    } else if (b.arm == ARM_CAVALRY) {
        brigade = std::make_unique<CCavBrigade>();
    } else {
        brigade = std::make_unique<CInfBrigade>();
    }
    brigade->SetSide(static_cast<std::uint8_t>(b.side));
    brigade->SetSpeed(static_cast<std::uint16_t>(b.speed));
    brigade->SetName(b.name);
    brigade->SetCommander(b.commander);
    brigade->SetDescription(b.description);
    brigade->SetCorpsIndex(static_cast<std::uint16_t>(b.corps));
    brigade->SetDivisionIndex(static_cast<std::uint16_t>(b.division));
    brigade->SetAggressiveness(static_cast<std::uint8_t>(b.aggressiveness));
    brigade->SetMorale(static_cast<std::uint8_t>(p.morale));
    // Placements carry no ammunition figure, so every brigade starts a scenario with a full
    // supply.
    brigade->SetAmmunition(CUnit::kFullAmmunition);
    brigade->SetEngagementOrder(static_cast<std::uint8_t>(p.engagement));
    brigade->SetDisengagementOrder(static_cast<std::uint8_t>(p.disengagement));
    brigade->SetAim(static_cast<std::uint16_t>(p.aim), static_cast<std::uint8_t>(b.inclination));
    brigade->SetStrength(static_cast<std::uint16_t>(p.men));
    brigade->SetCasualtyCounters(static_cast<std::uint16_t>(p.dead), static_cast<std::uint16_t>(p.wounded),
                                 static_cast<std::uint16_t>(p.missing));
    // The initial strength is the order of battle's figure, not the scenario's. A brigade listed
    // with 1500 men and placed with 1200 gets strength 1200 and initial strength 1500.
    brigade->SetInitialStrength(static_cast<std::uint32_t>(b.men));
    brigade->SetArrivalTime(p.arrival.GetTime());
    Point at{p.position.x, p.position.y};
    brigade->SetPositions(at, at);
    std::vector<Point> path;
    for (const land::Point& w : p.path)
        path.push_back({w.x, w.y});
    if (!path.empty())
        brigade->SetPath(path.data(), static_cast<int>(path.size()));
    // On the board a brigade no longer waits; one still to come waits for its time; one
    // that is gone neither stands nor waits.
    brigade->SetOnBoard(p.state == BrigadeState::Board ? 1 : 0);
    brigade->SetPending(p.state == BrigadeState::Pending ? 1 : 0);
    // Coming onto the board levels a brigade's works, so the morning's entrenchment is dug
    // only once it stands there.
    brigade->SetEntrenchment(static_cast<std::uint8_t>(p.entrenchment));
    return brigade;
}

std::string Read(const fs::path& path)
{
    return ReadDataFile(path.string(), path.filename().string());
}

void WriteText(const fs::path& path, const std::string& text)
{
    try {
        WriteFileSafely(path.string(), text);
    } catch (const CFileException& e) {
        // Only CFileException is translated to DataError; any other exception passes through
        // unchanged.
        throw DataError(path.string(), 0,
                        "cannot be written: " + ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC));
    }
}

}  // namespace

// The reading order follows the dependencies: the raster needs the land, the marches need the
// order of battle and raster, and the orders need all three finished scenarios.
BattleData ReadBattleData(const std::string& dataDir)
{
    fs::path data(dataDir);
    BattleData battle;
    battle.land = land::LoadLand((data / "land" / "brellhaven.txt").string());
    battle.raster = land::Rasterise(battle.land);
    battle.oob = ReadOrderOfBattle((data / "oob").string());
    battle.marches = ParseMarches(Read(data / "scenarios" / "marches.txt"), "marches.txt", battle.oob, battle.raster);
    for (const char* name : {"july1.txt", "july2.txt", "july3.txt"}) {
        battle.scenarios.push_back(
            ParseScenario(Read(data / "scenarios" / name), name, battle.oob, battle.land, battle.raster));
        // Works on the scenario just appended, completing it with the marches before the next one
        // is read.
        PlaceArrivals(battle.scenarios.back(), battle.marches, battle.oob, battle.land, battle.raster);
    }
    // Position in the vector stands for the day: index 1, from july2.txt, must start on day 2.
    for (int day = 0; day < 3; ++day)
        if (battle.scenarios[static_cast<std::size_t>(day)].time.GetDay() != day + 1)
            throw DataError(battle.scenarios[static_cast<std::size_t>(day)].file, 0,
                            "this scenario must start on July " + std::to_string(day + 1));
    // These pointers are taken only after the loop, because a push_back could reallocate the
    // vector and leave them dangling.
    ScenarioSet set{{&battle.scenarios[0], &battle.scenarios[1], &battle.scenarios[2]}};
    battle.orders = ParseOrders(Read(data / "script" / "orders.txt"), "orders.txt", battle.oob, battle.raster, set);
    battle.notes = ParseNotes(Read(data / "history" / "notes.txt"), "notes.txt");
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the briefings check below then reports it.
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "texts", ec))
        if (entry.is_regular_file())
            battle.texts.emplace_back(entry.path().filename().string(), Read(entry.path()));
    // Directory order is unspecified, so sorting by file name makes the result repeatable.
    std::sort(battle.texts.begin(), battle.texts.end());
    // The New Battle dialog's briefings are read as the game reads them, strictly.
    const auto briefings = std::find_if(battle.texts.begin(), battle.texts.end(),
                                        [](const auto& t) { return t.first == "briefings.txt"; });
    if (briefings == battle.texts.end())
        throw DataError("briefings.txt", 0, "the texts folder has no briefings for the New Battle dialog");
    // The parsed result is dropped; the raw text stays in battle.texts and is what gets written
    // out.
    CBriefings::Parse(briefings->second, "briefings.txt");
    return battle;
}

void BuildScenario(const BattleData& data, const ScenarioData& scenario, CBrellhavenDoc& doc)
{
    // Clearing first lets a document that already has contents be filled again without mixing two
    // scenarios.
    doc.DeleteContents();
    doc.GetClock().SetArchivedState(1, scenario.time.GetTime(), 0, scenario.time.GetTime(), CLOCK_STOPPED);
    BuildBoard(data, doc.GetBoard());
    BuildHierarchy(data.oob, doc);
    for (const BrigadePlacement& p : scenario.brigades)
        doc.GetBrigades().Add(BuildBrigade(data.oob.Brigade(p.brigade), p));
}

std::string PortraitTable(const OrderOfBattle& oob)
{
    std::string text = "# Portrait pictures of the commanders, in the texts folder: 12800 + corps,\n"
                       "# 12900 + division, 13000 + brigade. Made by brvtool portraits from data/oob.\n";
    // Two full-width ints and the fixed text need well under 64 characters, so no line is cut
    // short. Brigade 7 gives 13007 and pbrg007.bmp.
    char line[64];
    for (const Formation& c : oob.corps) {
        // Corps and division indexes must stay below 100, or the number ranges meet: corps 100
        // would get 12900, the number of division 0.
        std::snprintf(line, sizeof line, "%d\tpcor%02d.bmp\n", 12800 + c.index, c.index);
        text += line;
    }
    for (const Formation& d : oob.divisions) {
        std::snprintf(line, sizeof line, "%d\tpdiv%02d.bmp\n", 12900 + d.index, d.index);
        text += line;
    }
    for (const BrigadeEntry& b : oob.brigades) {
        std::snprintf(line, sizeof line, "%d\tpbrg%03d.bmp\n", 13000 + b.index, b.index);
        text += line;
    }
    return text;
}

void WriteBattleFiles(const BattleData& data, const std::string& outDir)
{
    fs::path out(outDir);
    std::error_code ec;
    // Creates outDir too when it is absent; a folder that already exists is not an error.
    fs::create_directories(out / "INFO", ec);
    if (ec)
        throw DataError((out / "INFO").string(), 0, "cannot be made: " + ec.message());
    for (std::size_t i = 0; i < data.scenarios.size(); ++i) {
        fs::path path = out / kScenarioFiles[i];
        CBrellhavenDoc doc;
        BuildScenario(data, data.scenarios[i], doc);
        GameFileResult saved = doc.SaveGame(path.string(), CBrellhavenDoc::WithRecord::no);
        if (!saved.ok)
            throw DataError(path.string(), 0, "cannot be written: " + saved.detail);
        // Loading into a second, empty document means the check sees only what the file holds. A
        // failure names the authored scenario table, not the .brv file.
        CBrellhavenDoc check;
        GameFileResult loaded = check.LoadGame(path.string());
        if (!loaded.ok)
            throw DataError(data.scenarios[i].file, 0,
                            "the built scenario does not load: " + (loaded.detail.empty() ? loaded.message : loaded.detail));
    }
    // Reached only once every scenario has loaded back. A failure earlier leaves the scenario
    // files already written in place.
    WriteText(out / "INFO" / "script.txt", ScriptText(data.orders));
    WriteText(out / "INFO" / "history.txt", HistoryText(data.notes));
    WriteText(out / "INFO" / "roads.txt", RoadTable(data.land));
    for (const auto& [name, text] : data.texts)
        WriteText(out / "INFO" / name, text);
}

}  // namespace brvtool
