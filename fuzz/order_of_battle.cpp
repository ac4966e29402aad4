// The order-of-battle reader of `brvtool build`: the first byte chooses which of its five files
// the rest of the input replaces; the other four stay as authored. A mistake is a DataError,
// never a crash, and what is accepted has a consistent hierarchy.

#include "authored_data.h"
#include "core/toolkit/data_text.h"
#include "brvtool/order_of_battle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadText(const std::string& name)
{
    std::ifstream in(std::string(BRV_DATA_DIR) + "/oob/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const brvtool::OrderOfBattleTexts& Authored()
{
    static const brvtool::OrderOfBattleTexts texts{ReadText("armies.txt"), ReadText("corps.txt"),
                                                   ReadText("divisions.txt"), ReadText("brigades.txt"),
                                                   ReadText("arms.txt")};
    return texts;
}

void CheckChildren(const std::vector<brvtool::Formation>& formations, std::size_t childCount)
{
    for (const brvtool::Formation& f : formations)
        for (int child : f.children)
            if (child < 0 || static_cast<std::size_t>(child) >= childCount)
                std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    brvtool::OrderOfBattleTexts texts = Authored();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string* files[] = {&texts.armies, &texts.corps, &texts.divisions, &texts.brigades, &texts.arms};
    *files[data[0] % 5] = std::move(text);
    try {
        const brvtool::OrderOfBattle oob = brvtool::ParseOrderOfBattle(texts);
        CheckChildren(oob.armies, oob.corps.size());
        CheckChildren(oob.corps, oob.divisions.size());
        CheckChildren(oob.divisions, oob.brigades.size());
        for (const brvtool::BrigadeEntry& b : oob.brigades)
            if (b.division < 0 || static_cast<std::size_t>(b.division) >= oob.divisions.size() || b.corps < 0 ||
                static_cast<std::size_t>(b.corps) >= oob.corps.size())
                std::abort();
    } catch (const DataError&) {
    }
    return 0;
}
