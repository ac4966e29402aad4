#pragma once

#include "core/units/field_notes.h"

#include <cstdint>

// A note anchored at a point of the map: shown there as a small numbered button
// while it is active, and posted into the field notes (as a copy) when it is
// announced.
class CMapNote : public CFieldNote
{
public:
    // Button pictures of plain map notes (bitmap resources).
    static constexpr int kIconNotHeard = 31008;
    static constexpr int kIconHeard = 31007;

    CMapNote(CFieldNotesList* owner, std::int32_t start, std::int32_t end, int mapX, int mapY,
             int category, int number, std::string text, int layout, RgbColour colour,
             CPlayingPiece* unit, host::IMapWindow* window, int icon, std::string sound);

    bool IsActive() const { return m_active; }
    bool IsDone() const { return m_done; }
    bool IsHeard() const { return m_heard; }
    std::int32_t GetStart() const { return m_start; }
    std::int32_t GetEnd() const { return m_end; }
    void SetStart(std::int32_t start) { m_start = start; }
    void SetEnd(std::int32_t end) { m_end = end; }
    int GetMapX() const { return m_mapX; }
    int GetMapY() const { return m_mapY; }
    void SetText(std::string text) { m_text = std::move(text); }

    void Activate(bool post);
    void Deactivate();
    // Takes the other note's times and state (a copied battle's notes).
    void CopyStateFrom(const CMapNote& other)
    {
        m_start = other.m_start;
        m_end = other.m_end;
        m_active = other.m_active;
        m_done = other.m_done;
        m_heard = other.m_heard;
    }

    virtual void MarkHeard();
    // The button picture for not heard (false) or heard (true).
    virtual int GetIcon(bool heard) const;
    virtual void Announce();

    // Hands a copy of this note's field-note part to the owning list.
    void Post() const;

private:
    CFieldNotesList* m_owner;
    std::int32_t m_start;
    std::int32_t m_end;
    int m_mapX;
    int m_mapY;
    bool m_active = false;
    bool m_done = false;
    bool m_heard = false;
};
