// Loads a sound clock, battle manager and board followed by arbitrary bytes, so
// that the fuzzer spends its effort on the armies, corps, divisions and brigades
// instead of on the thousands of cells before them.

#include "game_file_checks.h"
#include "test_game_builder.h"

#include "core/archive/archive.h"

namespace {

const std::vector<std::uint8_t>& BoardPrefix()
{
    static const std::vector<std::uint8_t> prefix = [] {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        CArchive ar;
        doc.GetClock().Serialize(ar);
        doc.GetBattleMgr().Serialize(ar);
        doc.GetBoard().Serialize(ar);
        return ar.TakeBytes();
    }();
    return prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> file = BoardPrefix();
    file.insert(file.end(), data, data + size);
    CheckGameFile(file);
    return 0;
}
