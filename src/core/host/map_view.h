#pragma once

#include <cstdint>

// The map view as the battle reaches it. The view owns every widget; the core only
// asks it to compose and show the map, to animate shots and to refresh the troop
// statistics. Each role is installed separately; until a frontend installs one the
// core talks to a do-nothing stand-in, which is what a headless run wants.
namespace host {

// The window a note or a unit points at so that a selection made from a note can
// repaint the map. The core only carries the link.
class IMapWindow
{
public:
    virtual ~IMapWindow() = default;
    virtual void Invalidate() = 0;
};

// Composition of the map picture over the cycle's phases 2 to 5, and the freeze
// around modal scenes.
class IMapComposer
{
public:
    virtual ~IMapComposer() = default;
    virtual void StageMap() = 0;
    virtual void StageOverlays() = 0;
    virtual void StagePieces() = 0;
    virtual void Present() = 0;
    // While on, the view paints nothing and hides its child windows.
    virtual void SuspendDrawing(bool on) = 0;
};

// Short animations drawn over the map: one frame per running tick, muzzle flashes
// and shell bursts started by artillery fire.
class ISpriteList
{
public:
    virtual ~ISpriteList() = default;
    virtual void DrawFrame() = 0;
    virtual void AddMuzzleFlash(int x, int y) = 0;
    virtual void AddBurst(int x, int y) = 0;
};

// The line of a shot from a battery to its point of impact, both inside the board.
class IShotDisplay
{
public:
    virtual ~IShotDisplay() = default;
    virtual void DrawShot(int side, int fromX, int fromY, int toX, int toY) = 0;
};

// The selection on the map and the troop statistics that follow it.
class ISelectionHooks
{
public:
    virtual ~ISelectionHooks() = default;
    // Troop statistics of the current selection, after every brigade step.
    virtual void RefreshTroopStats() = 0;
    // Empties the selection (ending a drag under way without giving any path), repaints
    // the map and refreshes the troop statistics. Also called before the game is emptied.
    virtual void ClearSelection() = 0;
};

IMapWindow& MapWindow();
void SetMapWindow(IMapWindow* window);
IMapComposer& MapComposer();
void SetMapComposer(IMapComposer* composer);
ISpriteList& Sprites();
void SetSprites(ISpriteList* sprites);
IShotDisplay& Shots();
void SetShots(IShotDisplay* shots);
ISelectionHooks& Selection();
void SetSelection(ISelectionHooks* selection);

}  // namespace host
