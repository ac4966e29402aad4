#pragma once

namespace host {

class IAppCommands;
class IBattleSounds;
class IMapComposer;
class IMapWindow;
class IPiecePictures;
class IScenes;
class ISelectionHooks;
class IShotDisplay;
class ISpriteList;
class ITimeDisplay;
class ITimerHost;
class IToolWindows;

// The services one battle is shown through. The battle on the screen uses the installed
// ones (ScreenHost); a battle played out of sight, such as a copy looked ahead on, uses
// stand-ins that show and play nothing (SilentHost). Neither holds any state.
class IBattleHost
{
public:
    virtual IMapWindow& MapWindow() = 0;
    virtual IMapComposer& MapComposer() = 0;
    virtual ISpriteList& Sprites() = 0;
    virtual IShotDisplay& Shots() = 0;
    virtual ISelectionHooks& Selection() = 0;
    virtual ITimeDisplay& TimeDisplay() = 0;
    virtual IToolWindows& ToolWindows() = 0;
    virtual IScenes& Scenes() = 0;
    virtual IAppCommands& AppCommands() = 0;
    virtual IBattleSounds& BattleSounds() = 0;
    virtual ITimerHost& Timers() = 0;
    // The pictures the pieces choose from (the silent host has none).
    virtual IPiecePictures& PiecePictures() = 0;
    // False for the silent host: nobody watches, so nobody is asked anything either.
    virtual bool IsOnScreen() const = 0;

protected:
    ~IBattleHost() = default;
};

// Forwards to whatever services are installed at the moment of each call.
IBattleHost& ScreenHost();
// Shows nothing, plays nothing; timers are accepted and never fire.
IBattleHost& SilentHost();

}  // namespace host
