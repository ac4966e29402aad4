#pragma once

// A real X server for tests that must see what a player's desktop does: real key maps,
// focus, window stacking under a window manager. Each test process of x11_tests starts
// its own Xvfb (on a display number the server picks itself, so parallel tests never
// collide) before the first test runs, and points Qt's xcb platform at it.
//
// Every test runs twice under CTest: bare ("x11.") and under openbox ("openbox."), chosen by
// BRV_X11_WM=openbox. The window manager must be there before the first window is made (Qt
// reads the desktop's manager when it connects), so a test never starts one itself; a test
// that only makes sense in one of the two skips itself in the other.
//
// Keys and pointer go through xdotool, so they travel the same way a keyboard's do:
// X key codes, the server's key map, the focused window.

#include "temp_dir.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QWidget;

namespace x11test {

class XSession
{
public:
    // The one session of this process (started by the test program's main).
    static XSession& Get();

    // Starts Xvfb at the given screen size; sets DISPLAY. False with a reason in Error().
    bool Start(int width = 1920, int height = 1080);
    void Stop();

    // Starts openbox on the display and waits until it has finished starting: until then it
    // may take the screen and still leave a window that maps meanwhile unmanaged for good.
    bool StartWindowManager();
    bool HasWindowManager() const;
    // Whether this run asked for a window manager (BRV_X11_WM=openbox).
    static bool WantsWindowManager();

    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }

private:
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    std::unique_ptr<TempDir> m_windowManagerFolder;  // where openbox says it is ready
    std::string m_display;
    std::string m_error;
};

// Runs xdotool with the given arguments on the session's display; true when it succeeded.
bool Xdotool(const QStringList& args);
// Presses a key chord as xdotool names it ("ctrl+s", "KP_Add", "plus", "Return").
bool PressKey(const QString& chord);
// Types text as a player would.
bool TypeText(const QString& text);
// Moves the pointer to a point of the screen and clicks a button there (1 left, 2 middle, 3 right).
bool ClickAt(int x, int y, int button = 1);

// Shows a top-level window, raises it and waits until the X server gives it the focus and it
// is placed (WaitUntilPlaced).
bool ActivateAndWait(QWidget* window, int timeoutMs = 5000);
// Waits until Qt knows where the window stands on the screen as the X server has it (a window
// manager places and moves windows in its own time): only then does a point found with
// mapToGlobal aim the pointer at what it should.
bool WaitUntilPlaced(QWidget* window, int timeoutMs = 5000);
// Processes events until the condition holds or the time runs out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
// Saves what the X server shows on the whole screen.
bool SaveScreen(const QString& path);

// Saves the screen as <name>.png into the folder BRV_X11_SHOTS names, when it names one:
// a way to look at what a test saw.
void SaveShot(const QString& name);

// Where a top-level window stands on the screen as the X server has it, in device pixels and
// with the window manager's frame round it if it has one (empty when the server does not know
// the window). Qt's own idea of a frame can be stale or wrong for a while after a window
// manager has placed the window, which on a busy machine can be the whole time a test looks.
QRect ScreenRectOf(unsigned long window);

// The X window under the keyboard focus, as the server sees it (0 when none).
unsigned long FocusedXWindow();
// The X windows that are mapped, bottom to top, as the server stacks them.
std::vector<unsigned long> StackingOrder();

}  // namespace x11test
