#include "core/units/field_notes.h"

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
    const CFieldNote* added = note.get();
    m_notes.push_back(std::move(note));
    bool firstRemoved = false;
    if (m_notes.size() > kMaxNotes) {
        const CFieldNote* oldest = m_notes.front().get();
        // The oldest shown item is the first one, if the oldest note is shown at all.
        if (PassesFilter(*oldest) && !m_items.empty() && m_items.front() == oldest) {
            m_items.erase(m_items.begin());
            firstRemoved = true;
        }
        if (m_current == oldest) {
            m_current = nullptr;
        }
        m_notes.pop_front();
    }
    const bool shown = PassesFilter(*added);
    if (shown) {
        m_items.push_back(added);
        m_current = added;
    }
    for (IFieldNotesObserver* observer : m_observers) {
        observer->OnNotePosted(*added);
    }
    // A note the filter hides leaves the shown items as they are, unless the oldest went.
    for (IFieldNotesObserver* observer : m_observers) {
        if (firstRemoved) {
            observer->OnFirstItemRemoved();
        }
        if (shown) {
            observer->OnItemAppended();
        }
    }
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
    ItemsChanged();
}

void CFieldNotesList::Clear()
{
    m_items.clear();
    m_notes.clear();
    m_current = nullptr;
    ItemsChanged();
}

int CFieldNotesList::GetCurrentItem() const
{
    const auto it = std::find(m_items.begin(), m_items.end(), m_current);
    return m_current && it != m_items.end() ? static_cast<int>(it - m_items.begin()) : -1;
}

int CFieldNotesList::GetViewItem() const
{
    const int current = GetCurrentItem();
    if (current >= 0 || !m_current || m_items.empty()) {
        return current;
    }
    // Items are in posting order: those posted before the hidden current note come first.
    int before = 0;
    for (const auto& note : m_notes) {
        if (note.get() == m_current) {
            break;
        }
        before += PassesFilter(*note) ? 1 : 0;
    }
    return before > 0 ? before - 1 : 0;
}

void CFieldNotesList::SetCurrentItem(int item)
{
    m_current = item >= 0 && item < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(item)] : nullptr;
}

void CFieldNotesList::AddObserver(IFieldNotesObserver* observer)
{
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
