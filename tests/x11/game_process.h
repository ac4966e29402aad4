#pragma once

// The built game as a player starts it: its own process on the test's X server, with a home
// folder of its own (so its settings land in a fresh store), in a working folder the test
// chooses. For what only the whole program shows: how it ends, what its windows are to the
// server and the window manager.

#include "temp_dir.h"

#include <QString>
#include <string>
#include <sys/types.h>
#include <vector>

namespace x11test {

// What the server knows of one top-level window.
struct XWindowFacts
{
    unsigned long id = 0;
    std::string name;  // _NET_WM_NAME (or WM_NAME)
    std::string type;  // _NET_WM_WINDOW_TYPE without its prefix: "NORMAL", "DIALOG", "SPLASH", ...
    bool above = false;  // _NET_WM_STATE_ABOVE: kept over every other window
};

class CGameProcess
{
public:
    CGameProcess();
    // Ends the game the hard way if it is still running.
    ~CGameProcess();
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    // Starts build/bin/brellhaven with the given working folder (the home folder when empty).
    // Unless it is the player's first start, the home folder holds settings of an earlier run
    // (the play mode alone), so the game does not open with the New Battle dialog.
    bool Start(const std::string& workingFolder = {}, bool firstStart = false);
    pid_t Pid() const { return m_pid; }
    const TempDir& Home() const { return m_home; }
    // The settings the game writes at exit.
    std::string SettingsPath() const;

    // The game's mapped top-level windows as the server has them, in no particular order.
    std::vector<XWindowFacts> Windows() const;
    // Waits until a mapped window of the game has this name; its id, or 0.
    unsigned long WaitForWindow(const std::string& name, int timeoutMs = 10'000) const;
    // Waits until a mapped window of the game has this type; its id, or 0.
    unsigned long WaitForWindowOfType(const std::string& type, int timeoutMs = 10'000) const;
    // Gives a window the keyboard, as a click on it would.
    bool Focus(unsigned long window) const;

    bool Signal(int signal) const;
    // Waits for the process to end: true with its exit status (as waitpid gives it) and the
    // time it took since the call, false when it is still running after timeoutMs.
    bool WaitForExit(int timeoutMs, int& status, int& tookMs);
    bool IsRunning();

private:
    TempDir m_home{"brv-game"};
    pid_t m_pid = -1;
};

// Runs xdotool with the arguments and returns what it printed (empty when it failed).
QString XdotoolOutput(const QStringList& args);

}  // namespace x11test
