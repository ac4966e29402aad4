#include "core/host/battle_host.h"
#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/host/piece_pictures.h"
#include "core/host/service_slot.h"
#include "core/host/shell.h"
#include "core/host/timer.h"

namespace host {
namespace {

class NullMapWindow final : public IMapWindow
{
public:
    void Invalidate() override {}
};

class NullComposer final : public IMapComposer
{
public:
    void StageMap() override {}
    void StageOverlays() override {}
    void StagePieces() override {}
    void Present() override {}
    void SuspendDrawing(bool) override {}
};

class NullSprites final : public ISpriteList
{
public:
    void DrawFrame() override {}
    void AddMuzzleFlash(int, int) override {}
    void AddBurst(int, int) override {}
};

class NullShots final : public IShotDisplay
{
public:
    void DrawShot(int, int, int, int, int) override {}
};

class NullSelection final : public ISelectionHooks
{
public:
    void RefreshTroopStats() override {}
    void ClearSelection() override {}
};

class NullTimeDisplay final : public ITimeDisplay
{
public:
    void ShowTime(const std::string&, const std::string&, std::int32_t) override {}
};

// Without a frontend there are no windows to show: both stay hidden.
class NullToolWindows final : public IToolWindows
{
public:
    bool IsVisible(ToolWindow) const override { return false; }
    // The request is not remembered: after SetVisible(window, true), IsVisible still answers
    // false.
    void SetVisible(ToolWindow, bool) override {}
};

class NullScenes final : public IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    // Returns at once with 1, the continue code, so a caller is never told to quit or restart when
    // there is no scene to ask the player.
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return kVictoryContinue; }
};

class NullAppCommands final : public IAppCommands
{
public:
    void PostCloseRequest() override {}
    void NewGame() override {}
};

// PlayAlert is not overridden here because the interface already gives it an empty body.
class NullSounds final : public IBattleSounds
{
public:
    void PlayCombatSound() override {}
    void EnableBattleAmbience(bool) override {}
};

class NullTimers final : public ITimerHost
{
public:
    // Returning the id reports success, since 0 means failure: SetTimer(5, 100) answers 5, though
    // no expiry will follow. An id of 0 would therefore read as a refusal.
    std::uint16_t SetTimer(std::uint16_t id, std::uint32_t) override { return id; }
    void KillTimer(std::uint16_t) override {}
    // Must be overridden: the interface's default returns 0, which would tell the client its timer
    // was refused.
    std::uint16_t SetClientTimer(ITimerClient&, std::uint16_t id, std::uint32_t) override { return id; }
    void KillClientTimer(ITimerClient&, std::uint16_t) override {}
};

class NullPiecePictures final : public IPiecePictures
{
public:
    // Null for every arm and slot, so code that asks for a picture has to cope with having none.
    CMaskedBitmap* Picture(int, int) override { return nullptr; }
};

constinit ServiceSlot<IMapWindow, NullMapWindow> g_mapWindow;
constinit ServiceSlot<IMapComposer, NullComposer> g_composer;
constinit ServiceSlot<ISpriteList, NullSprites> g_sprites;
constinit ServiceSlot<IShotDisplay, NullShots> g_shots;
constinit ServiceSlot<ISelectionHooks, NullSelection> g_selection;
constinit ServiceSlot<ITimeDisplay, NullTimeDisplay> g_timeDisplay;
constinit ServiceSlot<IToolWindows, NullToolWindows> g_toolWindows;
constinit ServiceSlot<IScenes, NullScenes> g_scenes;
constinit ServiceSlot<IAppCommands, NullAppCommands> g_appCommands;
constinit ServiceSlot<IBattleSounds, NullSounds> g_sounds;
constinit ServiceSlot<ITimerHost, NullTimers> g_timers;
constinit ServiceSlot<IPiecePictures, NullPiecePictures> g_piecePictures;

// Methods read the slots directly: inside this class a call such as MapWindow() would find the
// method itself and recurse without end. A returned reference is to the service of that moment, so
// one kept across a setter call still points at the earlier service.
class CScreenHost final : public IBattleHost
{
public:
    IMapWindow& MapWindow() override { return g_mapWindow.Get(); }
    IMapComposer& MapComposer() override { return g_composer.Get(); }
    ISpriteList& Sprites() override { return g_sprites.Get(); }
    IShotDisplay& Shots() override { return g_shots.Get(); }
    ISelectionHooks& Selection() override { return g_selection.Get(); }
    ITimeDisplay& TimeDisplay() override { return g_timeDisplay.Get(); }
    IToolWindows& ToolWindows() override { return g_toolWindows.Get(); }
    IScenes& Scenes() override { return g_scenes.Get(); }
    IAppCommands& AppCommands() override { return g_appCommands.Get(); }
    IBattleSounds& BattleSounds() override { return g_sounds.Get(); }
    ITimerHost& Timers() override { return g_timers.Get(); }
    IPiecePictures& PiecePictures() override { return g_piecePictures.Get(); }
    bool IsOnScreen() const override { return true; }
};

class CSilentHost final : public IBattleHost
{
public:
    IMapWindow& MapWindow() override { return m_mapWindow; }
    IMapComposer& MapComposer() override { return m_composer; }
    ISpriteList& Sprites() override { return m_sprites; }
    IShotDisplay& Shots() override { return m_shots; }
    ISelectionHooks& Selection() override { return m_selection; }
    ITimeDisplay& TimeDisplay() override { return m_timeDisplay; }
    IToolWindows& ToolWindows() override { return m_toolWindows; }
    IScenes& Scenes() override { return m_scenes; }
    IAppCommands& AppCommands() override { return m_appCommands; }
    IBattleSounds& BattleSounds() override { return m_sounds; }
    ITimerHost& Timers() override { return m_timers; }
    IPiecePictures& PiecePictures() override { return m_pictures; }
    bool IsOnScreen() const override { return false; }

private:
    NullMapWindow m_mapWindow;
    NullComposer m_composer;
    NullSprites m_sprites;
    NullShots m_shots;
    NullSelection m_selection;
    NullTimeDisplay m_timeDisplay;
    NullToolWindows m_toolWindows;
    NullScenes m_scenes;
    NullAppCommands m_appCommands;
    NullSounds m_sounds;
    NullTimers m_timers;
    NullPiecePictures m_pictures;
};

}  // namespace

// The host is built on the first call and shared by all callers, who cannot delete it through the
// interface because its destructor is protected.
IBattleHost& ScreenHost()
{
    static CScreenHost host;
    return host;
}

IBattleHost& SilentHost()
{
    static CSilentHost host;
    return host;
}

IMapWindow& MapWindow() { return g_mapWindow.Get(); }
void SetMapWindow(IMapWindow* window) { g_mapWindow.Set(window); }
IMapComposer& MapComposer() { return g_composer.Get(); }
void SetMapComposer(IMapComposer* composer) { g_composer.Set(composer); }
ISpriteList& Sprites() { return g_sprites.Get(); }
void SetSprites(ISpriteList* sprites) { g_sprites.Set(sprites); }
IShotDisplay& Shots() { return g_shots.Get(); }
void SetShots(IShotDisplay* shots) { g_shots.Set(shots); }
ISelectionHooks& Selection() { return g_selection.Get(); }
void SetSelection(ISelectionHooks* selection) { g_selection.Set(selection); }
ITimeDisplay& TimeDisplay() { return g_timeDisplay.Get(); }
void SetTimeDisplay(ITimeDisplay* display) { g_timeDisplay.Set(display); }
IToolWindows& ToolWindows() { return g_toolWindows.Get(); }
void SetToolWindows(IToolWindows* windows) { g_toolWindows.Set(windows); }
IScenes& Scenes() { return g_scenes.Get(); }
void SetScenes(IScenes* scenes) { g_scenes.Set(scenes); }
IAppCommands& AppCommands() { return g_appCommands.Get(); }
void SetAppCommands(IAppCommands* commands) { g_appCommands.Set(commands); }
IBattleSounds& BattleSounds() { return g_sounds.Get(); }
void SetBattleSounds(IBattleSounds* sounds) { g_sounds.Set(sounds); }
ITimerHost& Timers() { return g_timers.Get(); }
void SetTimers(ITimerHost* timers) { g_timers.Set(timers); }
IPiecePictures& PiecePictures() { return g_piecePictures.Get(); }
void SetPiecePictures(IPiecePictures* pictures) { g_piecePictures.Set(pictures); }

}  // namespace host
