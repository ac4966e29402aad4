/*
 * Plays sequences of masked bitmaps by drawing one frame of each sprite per call, with the list
 * placing new sprites by their centre and stepping them together.
 */
#include "desktop/gfx/anim_sprite.h"

CAnimSprite::CAnimSprite(int left, int top, const CMaskedBitmap* frames, int frameCount, bool loop)
    : m_left(left), m_top(top), m_frames(frames), m_frameCount(frames ? frameCount : 0), m_loop(loop)
{
}

bool CAnimSprite::Step(CDeviceContext& dc)
{
    // A null frame array was given a count of 0 in the constructor, so it ends here without being
    // read.
    if (!m_active || m_next >= m_frameCount)
        return true;
    m_current = m_next;
    m_frames[m_next].DrawTransparent(dc, nullptr, m_left, m_top);
    ++m_next;
    if (m_next < m_frameCount)
        return false;
    if (m_loop) {
        m_next = 0;
        return false;
    }
    // The call that draws the last frame already returns true: three frames give false, false,
    // true.
    m_active = false;
    m_next = m_frameCount - 1;
    return true;
}

int CAnimSpriteList::Add(int x, int y, const CMaskedBitmap* frames, int frameCount, bool loop)
{
    const int width = frames && frameCount > 0 ? frames[0].GetWidth() : 0;
    const int height = frames && frameCount > 0 ? frames[0].GetHeight() : 0;
    m_sprites.push_back(std::make_unique<CAnimSprite>(x - width / 2, y - height / 2, frames, frameCount, loop));
    return static_cast<int>(m_sprites.size()) - 1;
}

void CAnimSpriteList::DrawAll(CDeviceContext& dc)
{
    for (auto& sprite : m_sprites)
        sprite->Step(dc);
}
