/*
 * Keeps a note's showing and hearing as separate states, and on request puts a plain copy of it
 * into the field notes.
 */
#include "core/game/map_note.h"

CMapNote::CMapNote(CFieldNotesList* owner, std::int32_t start, std::int32_t end, int mapX, int mapY,
                   int category, int number, std::string text, int layout, RgbColour colour,
                   CPlayingPiece* unit, host::IMapWindow* window, int icon, std::string sound)
    : CFieldNote(category, number, std::move(text), layout, colour, unit, window, icon, std::move(sound)),
      m_owner(owner),
      m_start(start),
      m_end(end),
      m_mapX(mapX),
      m_mapY(mapY)
{
}

void CMapNote::Activate(bool post)
{
    m_active = true;
    if (post) {
        Post();
    }
}

void CMapNote::Deactivate()
{
    // Done stays set from here on, even if the note is activated again.
    m_active = false;
    m_done = true;
}

void CMapNote::MarkHeard()
{
    m_heard = true;
}

int CMapNote::GetIcon(bool heard) const
{
    return heard ? kIconHeard : kIconNotHeard;
}

// MarkHeard is virtual, so a derived class's version runs before the copy is made.
void CMapNote::Announce()
{
    MarkHeard();
    Post();
}

void CMapNote::Post() const
{
    // The cast cuts the copy down to its CFieldNote part, without place or times. With no owner
    // nothing is posted.
    if (m_owner) {
        m_owner->AddNote(std::make_unique<CFieldNote>(static_cast<const CFieldNote&>(*this)));
    }
}
