// Writes the seed corpora of the game-file fuzz targets, made from the test
// game: game_seeds OUT_DIR writes OUT_DIR/game_file/ and OUT_DIR/game_order_of_battle/.

#include "core/archive/archive.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/test_game_builder.h"
#include "core/units/art_brigade.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::size_t BoardEnd(CBrellhavenDoc& doc)
{
    CArchive ar;
    doc.GetClock().Serialize(ar);
    doc.GetBattleMgr().Serialize(ar);
    doc.GetBoard().Serialize(ar);
    return ar.GetBytes().size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: game_seeds OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "game_file");
    fs::create_directories(out / "game_order_of_battle");

    CBrellhavenDoc doc;
    BuildTestGame(doc);
    std::vector<std::uint8_t> plain = doc.StoreGame();

    // A second game with long texts, an outline of many points and a running clock.
    CBrellhavenDoc rich;
    BuildTestGame(rich);
    rich.GetClock().SetArchivedState(1, kTestGameStartTime + 3600, 3, kTestGameStartTime + 5400, CLOCK_RUNNING);
    rich.GetBrigades()[5]->SetDescription(std::string(300, 'd'));
    rich.GetArmies()[1]->SetDescription(std::string(1000, 'a'));
    std::vector<Point> outline;
    for (int i = 0; i < 300; ++i)
        outline.push_back({i, 423 - i});
    rich.GetBoard().GetZone(2)->SetOutline(outline);
    std::vector<std::uint8_t> richBytes = rich.StoreGame();

    Write(out / "game_file" / "test_game.brv", plain);
    Write(out / "game_file" / "rich_game.brv", richBytes);
    Write(out / "game_file" / "head.brv", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 200));

    const std::size_t plainEnd = BoardEnd(doc);
    const std::size_t richEnd = BoardEnd(rich);
    Write(out / "game_order_of_battle" / "test_game.tail",
          std::vector<std::uint8_t>(plain.begin() + static_cast<long>(plainEnd), plain.end()));
    Write(out / "game_order_of_battle" / "rich_game.tail",
          std::vector<std::uint8_t>(richBytes.begin() + static_cast<long>(richEnd), richBytes.end()));

    // The battle record reader starts from the test game's record with one of every event.
    fs::create_directories(out / "battle_record");
    CBattleRecord& record = doc.GetRecord();
    record.Start(doc);
    record.OnArrival(*doc.GetBrigades()[1]);
    record.OnRetreat(*doc.GetBrigades()[2]);
    record.OnEliminated(*doc.GetBrigades()[70]);
    record.OnNight(1, SideStats{}, SideStats{});
    record.OnDecision(0, 7, SideStats{}, SideStats{});
    const std::string text = record.Store();
    Write(out / "battle_record" / "test_game.brvrec", std::vector<std::uint8_t>(text.begin(), text.end()));
    return 0;
}
