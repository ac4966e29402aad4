#pragma once

#include <memory>
#include <vector>

#include "desktop/gfx/masked_bitmap.h"

// A short animation on the map (a muzzle flash, a shell burst): one frame per simulation tick.
class CAnimSprite
{
public:
    // left, top in the units of the context it is drawn on; frames belong to the caller.
    CAnimSprite(int left, int top, const CMaskedBitmap* frames, int frameCount, bool loop);

    // Draws the next frame; true when the animation has nothing more to show.
    bool Step(CDeviceContext& dc);

    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }
    bool IsActive() const { return m_active; }
    int GetCurrent() const { return m_current; }
    int GetNext() const { return m_next; }
    int GetFrameCount() const { return m_frameCount; }

private:
    int m_left;
    int m_top;
    const CMaskedBitmap* m_frames;
    int m_frameCount;
    bool m_active = true;
    bool m_loop;
    int m_current = 0;
    int m_next = 0;
};

// The map view's running animations. Finished ones stay, inactive, until the list goes.
class CAnimSpriteList
{
public:
    // (x, y) is the centre of frame 0; returns the new sprite's index.
    int Add(int x, int y, const CMaskedBitmap* frames, int frameCount, bool loop);
    // One step of every sprite, in the order they were added.
    void DrawAll(CDeviceContext& dc);
    void RemoveAll() { m_sprites.clear(); }

    int GetSize() const { return static_cast<int>(m_sprites.size()); }
    const CAnimSprite& GetAt(int index) const { return *m_sprites[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<CAnimSprite>> m_sprites;
};
