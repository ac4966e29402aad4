#include "core/host/battle_host.h"
#include "core/host/piece_pictures.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade.h"

namespace {

enum PictureState : int { STATE_IDLE = 0, STATE_MOVING = 1, STATE_FIRING = 2 };

// Display mode is always the first half of the table.
int Slot(int alternate, int side, int state, int facing)
{
    // Yields 0 to 23: alternate 1, side 1, firing and facing 1 give 12 + 6 + 4 + 1 = 23.
    // GetPicture therefore steps by 24 for each mode.
    return 12 * alternate + 6 * side + 2 * state + facing;
}

}  // namespace

CMaskedBitmap* CBrigade::GetPicture(int mode, int alternate, int side, int state, int facing) const
{
    // A battle played out of sight (a copy looked ahead on, perhaps on another thread) has
    // pictures of its own, none; only a shown one asks the installed pictures.
    host::IPiecePictures& pictures = m_shownBy ? m_shownBy->PiecePictures() : host::PiecePictures();
    return pictures.Picture(GetArm(), 24 * mode + Slot(alternate, side, state, facing));
}

void CBrigade::ShowPictures(int state, int facing)
{
    m_pictureSlot = static_cast<std::uint8_t>(Slot(0, m_side, state, facing));
    SetPictures(GetPicture(0, 0, m_side, state, facing), GetPicture(0, 1, m_side, state, facing));
}

int CBrigade::FacingByAim() const
{
    return m_aim > 90 && m_aim <= 270 ? 1 : 0;
}

int CBrigade::FacingByPath() const
{
    return m_path[0].x >= m_position.x ? 1 : 0;
}

void CBrigade::OnPathSet()
{
    ShowPictures(STATE_MOVING, FacingByPath());
}

void CBrigade::OnPathCleared()
{
    ChoosePictures();
}

void CBrigade::OnStopFiring()
{
    ChoosePictures();
}

void CBrigade::OnStartFiring()
{
    ShowPictures(STATE_FIRING, FacingByAim());
}

void CBrigade::ChoosePictures()
{
    // Firing outranks moving, so a brigade that does both shows the firing picture and faces its
    // aim, not its path.
    if (m_firing) {
        ShowPictures(STATE_FIRING, FacingByAim());
    } else if (HasPath()) {
        ShowPictures(STATE_MOVING, FacingByPath());
    } else {
        ShowPictures(STATE_IDLE, FacingByAim());
    }
}

void CArtBrigade::BeginEntrenching()
{
    // Guns never dig in.
}
