// The Hard opponent's memory as a replay keeps it: taken up whole, or refused without a trace.

#include "core/game/brellhaven_doc.h"
#include "core/game/hard_commander.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays the opening of a scenario with a Hard commander on the Confederate side and keeps that
// commander's stored state, which the tests then feed to other commanders. The settings and
// message box members stand before m_doc because members are destroyed in reverse order: the
// document goes first, while they are still in place.
class HardMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_boxes.SetFallback(host::MsgAnswer::Yes);
        m_doc = std::make_unique<CBrellhavenDoc>();
        m_doc->SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_UNION, true, false, 1});
        ASSERT_TRUE(m_doc->OnOpenDocument(std::string(BRV_BIN_DIR) + "/july1.brv"));
        m_doc->OnSpeed(SPEED_FAST);
        m_doc->OnStart();
        CTimeMgr& clock = m_doc->GetClock();
        // The timer is driven by hand, so the battle moves on without any waiting and the memory
        // comes from a battle under way.
        for (int i = 0; i < 120; ++i)
            clock.OnTimer(clock.GetTimerId());
        // Checked before the state is stored, so that the tests never work on the memory of a
        // commander who is not in command.
        ASSERT_TRUE(m_doc->IsHardInCommand(SIDE_CONFEDERATE));
        m_memory = m_doc->GetHardCommander(SIDE_CONFEDERATE).StoreState();
    }

    std::size_t Brigades() const { return m_doc->GetBrigades().GetSize(); }
    std::size_t Divisions() const { return m_doc->GetDivisions().GetSize(); }

    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
    std::unique_ptr<CBrellhavenDoc> m_doc;
    std::vector<std::uint8_t> m_memory;
};

TEST_F(HardMemory, AMemoryTakenUpIsTheSameMemory)
{
    CHardCommander taken(SIDE_CONFEDERATE);
    std::string why;
    ASSERT_TRUE(taken.ReadState(m_memory, Brigades(), Divisions(), &why)) << why;
    // Storing again and comparing bytes covers everything StoreState writes, with no need to name
    // each field here.
    EXPECT_EQ(taken.StoreState(), m_memory);
    EXPECT_EQ(taken.GetPlan(), m_doc->GetHardCommander(SIDE_CONFEDERATE).GetPlan());
}

TEST_F(HardMemory, ADamagedOrForeignMemoryIsRefusedAndChangesNothing)
{
    // With at least two bytes, the cut copy is still not empty and so differs from the "nothing"
    // case, and there is a first byte to overwrite below.
    ASSERT_GT(m_memory.size(), 1u);
    auto cut = m_memory;
    cut.resize(m_memory.size() - 1);
    auto longer = m_memory;
    longer.push_back(0);
    auto otherLayout = m_memory;
    otherLayout[0] = 9;
    CHardCommander planless(SIDE_CONFEDERATE);
    // kPlanCount is itself no valid plan number. SetPlan takes it unchecked, so a well-formed
    // memory with only its plan out of range can be made for ReadState to refuse.
    planless.SetPlan(CHardCommander::kPlanCount);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int side;
        std::size_t brigades;
        std::size_t divisions;
        const char* reason;
    };
    // Each row spoils one thing, either the bytes or the battle they are offered to. The last
    // column is a piece of the expected message.
    const Case cases[] = {
        {"nothing", {}, SIDE_CONFEDERATE, Brigades(), Divisions(), "ends early"},
        {"cut short", cut, SIDE_CONFEDERATE, Brigades(), Divisions(), "ends early"},
        {"a byte more", longer, SIDE_CONFEDERATE, Brigades(), Divisions(), "follow its end"},
        {"another layout", otherLayout, SIDE_CONFEDERATE, Brigades(), Divisions(), "another way"},
        {"the other side's", m_memory, SIDE_UNION, Brigades(), Divisions(), "other side"},
        {"a battle of fewer brigades", m_memory, SIDE_CONFEDERATE, Brigades() - 1, Divisions(), "more brigades"},
        {"a battle of fewer divisions", m_memory, SIDE_CONFEDERATE, Brigades(), Divisions() - 1, "more divisions"},
        {"a plan the army has not", planless.StoreState(), SIDE_CONFEDERATE, Brigades(), Divisions(), "plan"},
        {"longer than any", std::vector<std::uint8_t>(CHardCommander::kMaxStateBytes + 1), SIDE_CONFEDERATE,
         Brigades(), Divisions(), "longer than any"},
    };
    for (const Case& c : cases) {
        CHardCommander commander(c.side);
        // Gives the commander a state of its own, so that a reading which fails halfway and leaves
        // something behind shows in the comparison below.
        commander.SetPlan(2);
        const std::vector<std::uint8_t> before = commander.StoreState();
        std::string why;
        EXPECT_FALSE(commander.ReadState(c.bytes, c.brigades, c.divisions, &why)) << c.name;
        // Ties the refusal to the check the row is meant for; a row refused for some other reason
        // fails here.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(commander.StoreState(), before) << c.name;
    }
}

// A memory that does not fit the battle leaves every commander afresh, none half taken up.
TEST_F(HardMemory, ABattleRefusingAMemoryStartsBothCommandersAfresh)
{
    // Index 0 is the Union and 1 the Confederacy. The Confederate memory stays good and only the
    // Union's three bytes are bad, so the good one must be dropped along with the bad.
    HardContext kept = m_doc->CaptureHard();
    ASSERT_TRUE(kept.inCommand[1]);
    kept.inCommand[0] = true;
    kept.state[0] = {1, 2, 3};
    std::string why;
    EXPECT_FALSE(m_doc->TakeUpHardMemory(kept, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(m_doc->IsHardInCommand(SIDE_UNION));
    EXPECT_FALSE(m_doc->IsHardInCommand(SIDE_CONFEDERATE));
    // Equality with a newly built commander shows that nothing of the good memory stayed behind.
    EXPECT_EQ(m_doc->GetHardCommander(SIDE_CONFEDERATE).StoreState(), CHardCommander(SIDE_CONFEDERATE).StoreState());
}

}  // namespace
