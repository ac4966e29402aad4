#pragma once

#include "core/archive/object.h"
#include "core/board/war_game_board.h"
#include "core/sim/battle_mgr.h"
#include "core/sim/time_mgr.h"
#include "core/units/army.h"
#include "core/units/brigade_list.h"
#include "core/units/corps.h"
#include "core/units/division.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How reading or writing a game file went.
struct GameFileResult
{
    bool ok = true;
    // What the player is told when it failed.
    std::string message;
    // Why, in words for tools and scenario designers.
    std::string detail;
};

// The game document: owns the whole game state, saves it to and loads it from
// game files, and asks before unsaved work is lost.
class CBrellhavenDoc : public CObject
{
    BRV_DECLARE_DYNAMIC(CBrellhavenDoc)
public:
    // Game files are never larger than this; anything larger is not a game.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    CBrellhavenDoc();
    ~CBrellhavenDoc() override;

    CBrellhavenDoc(const CBrellhavenDoc&) = delete;
    CBrellhavenDoc& operator=(const CBrellhavenDoc&) = delete;

    // The whole game file: clock, battle manager, board, armies, corps,
    // divisions, brigades, each in place.
    void Serialize(CArchive& ar) override;
    // Empties the board and the four lists; clock and battle manager stay.
    void DeleteContents();

    // Loads a game file, telling the player when it cannot. On success the
    // loaded game is made ready to play.
    bool OnOpenDocument(const std::string& path);
    // Saves the game, telling the player when it cannot.
    bool OnSaveDocument(const std::string& path);
    // Before the game is replaced: asks whether to save unsaved work. False
    // when the player cancels (or the save did not happen).
    bool SaveModified();

    // Loading and saving without telling anyone, for tools and tests. A failed
    // load leaves an empty game with the clock and battle manager as they were.
    GameFileResult LoadGame(const std::string& path);
    GameFileResult LoadGameBytes(std::span<const std::uint8_t> bytes);
    GameFileResult SaveGame(const std::string& path);
    // The game as the bytes of a game file; throws CArchiveException.
    std::vector<std::uint8_t> StoreGame();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }

    CTimeMgr& GetClock() { return m_clock; }
    CWarGameBoard& GetBoard() { return m_board; }
    CArmyList& GetArmies() { return m_armies; }
    CCorpsList& GetCorpsList() { return m_corps; }
    CDivisionList& GetDivisions() { return m_divisions; }
    CBrigadeList& GetBrigades() { return m_brigades; }
    CBattleMgr& GetBattleMgr() { return m_battleMgr; }
    const CTimeMgr& GetClock() const { return m_clock; }
    const CWarGameBoard& GetBoard() const { return m_board; }
    const CArmyList& GetArmies() const { return m_armies; }
    const CCorpsList& GetCorpsList() const { return m_corps; }
    const CDivisionList& GetDivisions() const { return m_divisions; }
    const CBrigadeList& GetBrigades() const { return m_brigades; }
    const CBattleMgr& GetBattleMgr() const { return m_battleMgr; }

private:
    // What a freshly loaded game needs before play goes on.
    void AfterLoad();

    CTimeMgr m_clock;
    CWarGameBoard m_board;
    CArmyList m_armies;
    CCorpsList m_corps;
    CDivisionList m_divisions;
    CBrigadeList m_brigades;
    CBattleMgr m_battleMgr;
    std::int32_t m_wasRunning = 0;
    std::int32_t m_tsWasVisible = 0;
    std::int32_t m_fnWasVisible = 0;

    bool m_modified = false;
    std::string m_pathName;
};

// The one document of the running game (null when there is none).
extern CBrellhavenDoc* g_pDoc;
