/*
 * Keeps a bounded history of notes and a filtered view of it. The list owns the notes; the view
 * holds plain pointers to those that pass the filter, in the same order, and the current item is
 * an index into that view, or -1 for none. Changes to the history or filter therefore update the
 * view first and then tell the observers.
 */
#include "core/game/field_notes.h"

#include <algorithm>

CFieldNote::CFieldNote(int category, int number, std::string text, int layout, RgbColour colour,
                       CPlayingPiece* unit, host::IMapWindow* window, int icon, std::string sound)
    : m_category(category),
      m_number(number),
      m_unit(unit),
      m_window(window),
      m_text(std::move(text)),
      m_layout(layout),
      m_colour(colour),
      m_icon(icon),
      m_sound(std::move(sound))
{
}

bool CFieldNotesList::PassesFilter(const CFieldNote& note) const
{
    return m_filter == NOTE_ALL || note.GetCategory() == m_filter;
}

void CFieldNotesList::AddNote(std::unique_ptr<CFieldNote> note)
{
    if (!note) {
        return;
    }
    // Taken before the move, which leaves the parameter null.
    const CFieldNote* added = note.get();
    m_notes.push_back(std::move(note));
    if (m_notes.size() > kMaxNotes) {
        // The view must drop its pointer before pop_front destroys the note.
        const CFieldNote* oldest = m_notes.front().get();
        // The oldest shown item is the first one, if the oldest note is shown at all.
        if (PassesFilter(*oldest) && !m_items.empty() && m_items.front() == oldest) {
            m_items.erase(m_items.begin());
            // Current item 4 becomes 3 and stays on the same note; 0 becomes -1, as its note is
            // going.
            if (m_current >= 0) {
                --m_current;
            }
        }
        m_notes.pop_front();
    }
    if (PassesFilter(*added)) {
        m_items.push_back(added);
        m_current = static_cast<int>(m_items.size()) - 1;
    }
    // Observers hear of a note even when the filter hides it.
    for (IFieldNotesObserver* observer : m_observers) {
        observer->OnNotePosted(*added);
    }
    ItemsChanged();
}

void CFieldNotesList::SetFilter(int category)
{
    m_filter = category;
    Refill();
}

void CFieldNotesList::Refill()
{
    m_items.clear();
    for (const auto& note : m_notes) {
        if (PassesFilter(*note)) {
            m_items.push_back(note.get());
        }
    }
    // The old index could now point at a different note.
    m_current = -1;
    ItemsChanged();
}

void CFieldNotesList::Clear()
{
    m_items.clear();
    m_notes.clear();
    m_current = -1;
    ItemsChanged();
}

void CFieldNotesList::SetCurrentItem(int item)
{
    // An index outside the view clears the selection; observers are not told.
    m_current = item >= 0 && item < static_cast<int>(m_items.size()) ? item : -1;
}

void CFieldNotesList::AddObserver(IFieldNotesObserver* observer)
{
    // A second registration would deliver each event twice.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void CFieldNotesList::RemoveObserver(IFieldNotesObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CFieldNotesList::ItemsChanged()
{
    for (IFieldNotesObserver* observer : m_observers) {
        observer->OnItemsChanged();
    }
}
