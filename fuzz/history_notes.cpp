// The historical notes of `brvtool build` on any text: a DataError or notes that become the
// game's history table, which the game reads back.

#include "core/game/history_list.h"
#include "core/toolkit/data_text.h"
#include "brvtool/history_notes.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto notes = brvtool::ParseNotes(std::string_view(reinterpret_cast<const char*>(data), size), "notes.txt");
        std::istringstream table(brvtool::HistoryText(notes));
        CHistoryList read;
        read.Read(table, nullptr, nullptr);
    } catch (const DataError&) {
    }
    return 0;
}
