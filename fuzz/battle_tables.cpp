// Reads arbitrary bytes as the historical script and as the historical notes, then
// hands out the script's orders to the test game's brigades and runs the notes'
// whole day, so every value a line can hold reaches the rules that use it.

#include "core/game/brellhaven_doc.h"
#include "core/game/history_list.h"
#include "core/sim/historical_script.h"
#include "test_game_builder.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CBrellhavenDoc* doc = [] {
        auto* d = new CBrellhavenDoc;
        BuildTestGame(*d);
        return d;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    CHistoricalScript script;
    std::istringstream scriptIn(text);
    script.Read(scriptIn);
    script.Resync(0);
    script.Apply(INT32_MAX, 2, doc->GetBrigades(), doc->GetDivisions(), doc->GetCorpsList());

    CHistoryList history;
    std::istringstream historyIn(text);
    history.Read(historyIn, &doc->GetFieldNotes(), nullptr);
    history.Resync(0);
    history.Update(INT32_MAX / 2, true);
    history.Update(INT32_MAX, true);
    return 0;
}
