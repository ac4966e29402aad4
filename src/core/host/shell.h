#pragma once

#include <cstdint>
#include <string>

struct SideStats;

// The shell's services the battle needs: the time display, the two tool windows,
// the night and victory scenes and the application's close and new-game requests.
// Until a frontend installs a service, a do-nothing stand-in answers (tool windows
// hidden, scenes closed at once).
namespace host {

class ITimeDisplay
{
public:
    virtual ~ITimeDisplay() = default;
    // date as "July 1", time as "8:00 AM", and the battle time they were made from.
    virtual void ShowTime(const std::string& date, const std::string& time, std::int32_t battleTime) = 0;
    // The battle was assessed (or loaded): its Standing is new.
    virtual void ShowStanding() {}
};

enum class ToolWindow { TroopStats, FieldNotes };

class IToolWindows
{
public:
    virtual ~IToolWindows() = default;
    virtual bool IsVisible(ToolWindow window) const = 0;
    virtual void SetVisible(ToolWindow window, bool visible) = 0;
};

// End codes of the victory scene.
enum VictoryEnd : int {
    kVictoryContinue = 1,
    kVictoryCancel = 2,
    kVictoryQuit = 301,
    kVictoryRestart = 302,
};

class IScenes
{
public:
    virtual ~IScenes() = default;
    // The night summary for the given day of the month; returns when it is closed.
    virtual void RunNight(int dayOfMonth, const SideStats& union_, const SideStats& confederate) = 0;
    // The victory scene; returns its end code (VictoryEnd).
    virtual int RunVictory(int winner, int basis, const SideStats& union_, const SideStats& confederate) = 0;
};

class IAppCommands
{
public:
    virtual ~IAppCommands() = default;
    // Asks the main window to close (it prompts to save as usual).
    virtual void PostCloseRequest() = 0;
    // File New: reload the first scenario.
    virtual void NewGame() = 0;
};

ITimeDisplay& TimeDisplay();
void SetTimeDisplay(ITimeDisplay* display);
IToolWindows& ToolWindows();
void SetToolWindows(IToolWindows* windows);
IScenes& Scenes();
void SetScenes(IScenes* scenes);
IAppCommands& AppCommands();
void SetAppCommands(IAppCommands* commands);

}  // namespace host
