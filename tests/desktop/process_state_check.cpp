#include "desktop/app/brellhaven_app.h"
#include "desktop/app/sound_player.h"
#include "desktop/present/scene_sound.h"
#include "desktop/test_app.h"
#include "process_state.h"

#include <QApplication>
#include <QWidget>

namespace {

// Besides the core's services: the game itself, its sound, and the windows, cursor and style
// sheet that the program's one QApplication carries from test to test. The application, with
// the pictures it installs, is there before the first test, whichever that is.
void AddDesktopProbes(ProcessStateCheck& check)
{
    check.AtProgramStart([] { TestApp(); });
    check.Add("running game (g_pApp)", [] { return g_pApp ? ProcessStateCheck::Lines("a game") : std::vector<std::string>{}; });
    check.Add("sound player", [] { return SoundPlayer() ? ProcessStateCheck::Lines("one") : std::vector<std::string>{}; });
    check.Add("installed scene sound", [] { return ProcessStateCheck::Address(SceneSound()); });
    check.Add("windows", [] {
        // Windows closed with deleteLater go as soon as the events are handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::string> windows;
        for (const QWidget* w : QApplication::topLevelWidgets())
            windows.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
                              (w->isVisible() ? " (shown)" : ""));
        return windows;
    });
    check.Add("override cursor", [] {
        return QApplication::overrideCursor() ? ProcessStateCheck::Lines("set") : std::vector<std::string>{};
    });
    check.Add("application style sheet", [] { return ProcessStateCheck::Lines(TestApp().styleSheet().toStdString()); });
}

const bool kChecked = (AddDesktopProbes(ProcessStateCheck::Install()), true);

}  // namespace
