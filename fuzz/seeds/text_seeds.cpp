// Writes the seed corpora of the text readers from the battle's authored data and from the
// settings a first run writes: text_seeds DATA_DIR OUT_DIR writes OUT_DIR/<target>/ for the
// settings, the scrolling texts, the sound tables, the game's script, history and road tables
// and the order of battle, scenarios, marches, orders and notes of `brvtool build`.

#include "core/game/settings.h"
#include "core/host/settings_store.h"
#include "brvtool/arrivals.h"
#include "brvtool/history_notes.h"
#include "brvtool/scenario_build.h"
#include "brvtool/script_orders.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps what is written, in order, as the settings file's sections would hold it.
class CRecordingStore final : public host::ISettingsStore
{
public:
    std::optional<std::string> Read(std::string_view, std::string_view) const override { return std::nullopt; }
    void Write(std::string_view section, std::string_view key, std::string_view value) override
    {
        if (section != m_section) {
            m_section = section;
            m_text += "[" + m_section + "]\n";
        }
        m_text.append(key).append("=").append(value).append("\n");
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_section;
    std::string m_text;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: text_seeds DATA_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path out = argv[2];

    // Settings: a first run's, one with changed values and the data folders moved.
    {
        CRecordingStore first;
        SaveSettings(first, AppSettings{}, BattleParams{});
        SaveSpeedSetting(first, 3);
        Write(out / "settings" / "first_run.ini", first.Text());
        AppSettings app;
        app.PlayType = PLAY_FREE;
        app.Side = SIDE_CONFEDERATE;
        app.Sound = false;
        app.TSLeft = -2147483647;
        app.FNRight = 2147483647;
        BattleParams params;
        params.WeightDef = 2147483647;
        params.RandomLow = -5;
        CRecordingStore changed;
        SaveSettings(changed, app, params);
        SaveSpeedSetting(changed, 5);
        Write(out / "settings" / "changed.ini",
              changed.Text() + "[Install]\nVideo_Path=/tmp/VIDEO/\nBitmap_Path=BMP\nSound_Path=/\n"
                               "Info_Path=..\nBitmap_Paper= paper \nHard_Drive=/proc\n");
    }

    // The scenes' texts, and lines at and around the longest shown.
    for (const char* name : {"credits.txt", "quenby.txt", "tarv.txt"})
        Write(out / "scroll_text" / name, ReadText(data / "texts" / name));
    Write(out / "scroll_text" / "line_lengths.txt",
          std::string(58, 'a') + "\n" + std::string(59, 'b') + "\r\n" + std::string(60, 'c') + "\r\r\n\n" +
              std::string(200, 'd'));

    for (const char* name : {"SNDLIST1.TXT", "SNDVICT.TXT"})
        Write(out / "sound_table" / name, ReadText(data / "sounds" / name));

    // The order of battle: a selector byte for the file, then its text.
    const char* const oobFiles[] = {"armies.txt", "corps.txt", "divisions.txt", "brigades.txt", "arms.txt"};
    for (int i = 0; i < 5; ++i)
        Write(out / "order_of_battle" / oobFiles[i],
              std::string(1, static_cast<char>(i)) + ReadText(data / "oob" / oobFiles[i]));

    for (const char* name : {"july1.txt", "july2.txt", "july3.txt"})
        Write(out / "scenario_table" / name, ReadText(data / "scenarios" / name));
    Write(out / "division_marches" / "marches.txt", ReadText(data / "scenarios" / "marches.txt"));
    Write(out / "script_orders" / "orders.txt", ReadText(data / "script" / "orders.txt"));
    Write(out / "history_notes" / "notes.txt", ReadText(data / "history" / "notes.txt"));
    Write(out / "briefings" / "briefings.txt", ReadText(data / "texts" / "briefings.txt"));

    // The game's own tables, as `brvtool build` writes them.
    const brvtool::BattleData battle = brvtool::ReadBattleData(data.string());
    Write(out / "battle_tables" / "script.txt", brvtool::ScriptText(battle.orders));
    Write(out / "battle_tables" / "history.txt", brvtool::HistoryText(battle.notes));
    Write(out / "road_names" / "roads.txt", brvtool::RoadTable(battle.land));
    return 0;
}
