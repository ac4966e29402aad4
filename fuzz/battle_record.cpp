// The battle record reader on any bytes: a refusal with a reason or a record that stores
// and reads back as itself, and whose field notes a battle takes back, never a crash.

#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "core/units/field_notes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // With and without the checksum: without it the fuzzer reaches every line's reading.
    for (bool checkSum : {true, false}) {
        const CBattleRecord::ReadResult read = CBattleRecord::Read(text, checkSum);
        if (!read.record) {
            if (read.error.empty())
                std::abort();
            continue;
        }
        const std::string stored = read.record->Store();
        const CBattleRecord::ReadResult again = CBattleRecord::Read(stored);
        if (!again.record || !(*again.record == *read.record))
            std::abort();
        // An empty battle takes the notes back; brigades it does not hold are left out.
        static CBrellhavenDoc* battle = new CBrellhavenDoc;
        CFieldNotesList& notes = battle->GetFieldNotes();
        read.record->RestoreNotes(*battle, notes, nullptr);
        if (notes.GetNoteCount() != read.record->Notes().size() || notes.GetNoteCount() > CFieldNotesList::kMaxNotes)
            std::abort();
        for (std::size_t i = 0; i < notes.GetNoteCount(); ++i)
            if (notes.GetNote(i).GetUnit() || !notes.GetNote(i).GetGroup().empty())
                std::abort();
        notes.Clear();
    }
    return 0;
}
