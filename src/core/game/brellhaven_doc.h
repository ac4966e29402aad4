#pragma once

#include "core/game/battle.h"
#include "core/game/order_log.h"
#include "core/host/shell.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How reading or writing a game file went.
struct GameFileResult
{
    bool ok = true;
    // What the player is told when it failed.
    std::string message;
    // Why, in words for tools and scenario designers.
    std::string detail;
    // A failed load that got as far as emptying the game in hand.
    bool emptied = false;
    // The battle record and the replay beside the game file: why they were not read back
    // (not there, unreadable, or saved with another game) or not written, each beginning with
    // the file's path; empty when it was, or when there was none to read. They never fail the
    // game's load or save.
    std::string recordProblem = {};
    std::string replayProblem = {};
};

// What a network battle answers inside a tick instead of asking the player, the same in both
// games so that they stay one battle.
class ITickAnswers
{
public:
    virtual ~ITickAnswers() = default;
    virtual bool AnswerFire(const CUnit& unit) = 0;
    // The victory scene's end (host::kVictory...).
    virtual int EndVictory(int winner, int basis) = 0;
};

// The game document: the battle in hand, which it saves to and loads from game files,
// asking before unsaved work is lost; the log of the orders given to it, undo and redo,
// and the replays it plays.
class CBrellhavenDoc : public CBattle
{
    BRV_DECLARE_DYNAMIC(CBrellhavenDoc)
public:
    // Game files are never larger than this; anything larger is not a game.
    static constexpr std::size_t kMaxFileSize = 4u << 20;

    CBrellhavenDoc();
    ~CBrellhavenDoc() override;

    CBrellhavenDoc(const CBrellhavenDoc&) = delete;
    CBrellhavenDoc& operator=(const CBrellhavenDoc&) = delete;

    // Loads a game file, telling the player when it cannot. On success the
    // loaded game is made ready to play.
    bool OnOpenDocument(const std::string& path);
    // Saves the game, telling the player when it cannot.
    bool OnSaveDocument(const std::string& path);
    // Before the game is replaced: asks whether to save unsaved work. False
    // when the player cancels (or the save did not happen).
    bool SaveModified();
    // Asks for a file with the save-as dialog and saves the game there. The dialog
    // is offered the game's own file, never a scenario; a scenario's name is
    // refused (the player is told and asked again). False when cancelled or when
    // the save failed.
    bool SaveAs();

    // The battle's scenarios, which File New and the start of the game read:
    // "july1.brv", "july2.brv" and "july3.brv" in any folder, in any letter case.
    // No game is saved under their names.
    static bool IsScenarioFile(const std::string& path);
    // The path a game has while File New or Open replaces it, so that the same
    // file is read again rather than taken as already open.
    static constexpr const char* kNoFile = "Empty";

    // Loading and saving without telling anyone, for tools and tests. A failed
    // load leaves an empty game with the clock and battle manager as they were.
    GameFileResult LoadGame(const std::string& path);
    GameFileResult LoadGameBytes(std::span<const std::uint8_t> bytes);
    // Saves the game and, unless told otherwise, its battle record beside it (a scenario
    // has no battle behind it to record); OnSaveDocument adds the replay. A save is one
    // unit: the files beside the game are written first and the game last, each whole or
    // not at all, and each carries the hash of the game bytes it was saved with, so that
    // a save killed between them leaves the old game with files it knows are not its own.
    // A file beside it that cannot be written does not stop the save (recordProblem,
    // replayProblem).
    enum class WithRecord { yes, no };
    GameFileResult SaveGame(const std::string& path, WithRecord withRecord = WithRecord::yes);
    // The same with the replay beside it too, as the game saves, without telling anyone.
    GameFileResult SaveGameWithReplay(const std::string& path) { return SaveFiles(path, WithRecord::yes, true); }
    // The record brought up to the moment and written to path on its own, through the
    // game's own safe writer (it names no game).
    GameFileResult SaveRecord(const std::string& path);
    // For tests: called with each file's path just before a save puts it in place; what it
    // throws ends the save there, as if the game had been killed.
    void SetBeforeRenameHook(std::function<void(const std::string& path)> hook)
    {
        m_beforeRename = std::move(hook);
    }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }

    // Play control: the clock commands (Start marks the game as changed).
    void OnStart() override;
    void OnStep();
    // A speed of the menu, 1 Turbo to 5 Gradual; any other is refused.
    OrderResult OnSpeed(std::int32_t speed);
    // The Field Notes and Troop Statistics commands: show the window if hidden, else hide it.
    void OnToggleToolWindow(host::ToolWindow window);
    // The victory scene; a replay ends it as the recorded battle did.
    int ShowVictory(int winner, int basis) override;
    // The night scene for today, shown over the running battle (the designer's command).
    void ShowNightNow();
    // The designer's Set Date/Time: the date entry "M/D/YY" and the time entry
    // "H:MM[:SS] AM|PM" as the dialog holds them. A date or time that does not read, or a
    // moment outside the battle's calendar (InBattleCalendar), changes nothing (false);
    // otherwise the clock goes to the new moment.
    bool SetDateTime(std::string_view dateText, std::string_view timeText);

    // --- The order log, replays and undo (doc_orders.cpp).

    // The battle's log so far: where it began and every order since.
    const ReplayRecord& GetOrderLog() const { return m_log; }
    // Running ticks of the clock since the log began.
    std::uint32_t GetTicks() const { return m_ticks; }
    // Records an order at the current tick. Orders to brigades are given through the
    // battle's commands, which fill in what the brigades had before and after.
    void RecordOrder(OrderEntry entry);
    // The clock's call before every running tick: a replay gives its orders, the log
    // notes changed options. False when the tick must not run (a replay at its end).
    bool OnTickStarting() override;
    // The fire question, asked of the player; a replay answers as the player did.
    bool AnswerFireQuestion(const CUnit& unit) override;
    // The Play menu: historical or free play and the side; the historical notes carry on
    // from now.
    // Historical (0) or free (1) play and the side (0 Union, 1 Confederate, 2 both); any other
    // is refused.
    OrderResult SetPlayMode(std::uint16_t playType, std::int32_t side);

    // Undo takes back the last order to brigades while none of them has moved since;
    // Redo gives it again. Without why, the reason it cannot is dropped.
    bool CanUndo(std::string* why = nullptr) const;
    bool Undo();
    bool CanRedo(std::string* why = nullptr) const;
    bool Redo();
    // The order Undo (Redo) would take back (give again), or null.
    const OrderEntry* UndoCandidate() const;
    const OrderEntry* RedoCandidate() const;

    // Opens the replay's starting game as it was opened then (a scenario is looked for
    // in the folders, in order) and lets the clock play its orders.
    GameFileResult StartReplay(ReplayRecord record, const std::vector<std::string>& scenarioFolders);
    bool IsReplaying() const { return m_replaying; }
    // The replay has given its last order; the clock stops there.
    bool IsReplayFinished() const { return m_replaying && m_replayDone; }
    // Why the replay stopped before its end (it left the battle it recorded), or empty.
    const std::string& GetReplayFault() const { return m_replayFault; }
    // At the end: whether the game is, byte for byte, the one saved beside the log.
    bool ReplayReachedSavedGame() const { return m_replayMatches; }
    const ReplayRecord& GetReplaySource() const { return m_source; }
    // The player takes over the replayed battle at the current moment; the log goes on
    // from here.
    void TakeCommand();

    // --- Network battles.

    // Opens the starting game of a network battle from its bytes with the host's context
    // (generator, speeds, options, parameters), as a replay opens its game: the player's own
    // settings are kept and come back when another game is opened. name is the file name the
    // host opened (a scenario is logged by it). The log starts afresh.
    GameFileResult StartNetworkBattle(std::span<const std::uint8_t> bytes, const std::string& name,
                                      const BattleContext& context);
    // What the battle depends on besides its game file, as it stands.
    BattleContext CurrentContext() const { return CaptureContext(); }
    // Who answers the fire question and ends the victory scene inside a tick, or nobody (the
    // player is asked).
    void SetTickAnswers(ITickAnswers* answers) { m_tickAnswers = answers; }

    // --- The player's settings and a replayed battle's.
    //
    // A replay brings the battle parameters, play options and speeds of the battle it
    // recorded; they are that battle's, also after Take Command, until another game is
    // opened (OnOpenDocument; File New and the start-up's game too), which gives the battle
    // the player's again: the parameters as the settings store holds them, the play options,
    // the computer's command of both sides and the speed as they were before the replay
    // began, with what the player chose since from the Play and Speed menus or the options.
    // None of a replay's is ever the player's.

    // Whether the battle in hand plays with a replay's parameters and options.
    bool HasReplayedSettings() const { return m_player.has_value(); }
    // The player's own: the battle's, unless a replay's are in force.
    BattleParams PlayerParams() const;
    PlayOptions PlayerOptions() const;
    // The speed the player chose (as CTimeMgr::GetChosenSpeed).
    std::int32_t PlayerSpeed() const;

protected:
    void OnVictoryChosen(int end, int winner, int basis) override;
    void OnBrigadeOrder(OrderEntry entry) override { RecordOrder(std::move(entry)); }
    void OnHardAfresh(int side) override;

private:
    // What the player had when a replay's settings came in.
    struct PlayerSettings
    {
        PlayOptions options;
        bool computerBoth = false;
        std::int32_t speed = 3;
    };

    GameFileResult SaveFiles(const std::string& path, WithRecord withRecord, bool withReplay);
    // The game read from its file, or why not; nothing of the game in hand is touched yet.
    GameFileResult ReadGameFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    GameFileResult LoadReadGame(const std::string& path, std::vector<std::uint8_t> bytes);
    // The replay's log as saved beside a game of that hash.
    std::vector<std::uint8_t> ReplayBytes(std::uint64_t gameHash);
    // The player's settings back in force, when a replay's were.
    void TakePlayerSettings();
    // The player changed options of a battle that plays with a replay's: those he changed
    // are his own from now.
    void AdoptPlayerOptions(const PlayOptions& before, const PlayOptions& after);
    BattleContext CaptureContext() const;
    void RestoreContext(const BattleContext& context);
    // A new log from the game just opened, or the saved game's own log continued. Why a
    // replay beside the game was not its own (empty when it was, or there was none).
    std::string OnGameOpened(const std::string& path, const BattleContext& before);
    void ApplyReplayEntry(const OrderEntry& entry);
    // The answer the replay gives now, or null (the replay has then stopped); brigade is the
    // fire question's brigade, or the side a Hard commander takes afresh.
    const OrderEntry* TakeReplayAnswer(OrderKind kind, int brigade);
    void StopReplay(std::string fault);
    void FinishReplay();
    void NoteOptions();
    void GoToTime(std::int32_t t);
    void ApplySpeed(std::int32_t speed);
    void ApplyPlayMode(const PlayOptions& options);
    bool BrigadesStill(const std::vector<OrderedBrigade>& brigades, std::string* why, const char* what) const;

    bool m_modified = false;
    std::string m_pathName;
    // The bytes of the game file last loaded.
    std::vector<std::uint8_t> m_loadedBytes;

    ReplayRecord m_log;
    bool m_logStarted = false;
    std::uint32_t m_ticks = 0;
    // Orders before this entry belong to an earlier session and cannot be taken back.
    std::size_t m_undoFloor = 0;
    // Entries taken back, the latest last.
    std::vector<std::size_t> m_redo;
    PlayOptions m_loggedOptions;
    bool m_replaying = false;
    bool m_replayDone = false;
    bool m_replayMatches = false;
    std::string m_replayFault;
    ReplayRecord m_source;
    std::size_t m_cursor = 0;
    // Kept while a replay's settings are in force.
    std::optional<PlayerSettings> m_player;
    std::function<void(const std::string&)> m_beforeRename;
    ITickAnswers* m_tickAnswers = nullptr;
};


