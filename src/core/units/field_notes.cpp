/*
 * Keeps the log of field notes, folds repeated ones into a single line and tells observers what
 * changed. m_notes owns the notes in posting order; m_items (those the filter shows), m_openLines
 * (those that can take repeats) and m_current only point into it, so a note must leave all three
 * before it is destroyed. New notes are stamped, announced and then passed to File, which folds or
 * appends them and trims the oldest. Observers are called while their list is being walked, so
 * they must not add or remove observers from a callback.
 */
#include "core/units/field_notes.h"

#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"
#include "core/toolkit/string_table.h"

#include <algorithm>
#include <climits>

namespace {

// " (%d times since %s)"
constexpr std::uint32_t IDS_NOTE_REPEATS = 511;

// How far back RaiseToAlert looks for the note it raises (the rules post it just before).
constexpr std::size_t kRaiseLookBack = 8;

}  // namespace

// m_firstText copies m_text because the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so m_text must be declared before m_firstText.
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
      m_sound(std::move(sound)),
      m_firstText(m_text)
{
}

void CFieldNote::Repeat(std::int32_t time)
{
    // The first time stays, the last time does not go back, and the count stops at INT_MAX instead
    // of overflowing.
    SetRepeats(m_time, std::max(m_lastTime, time), m_repeats < INT_MAX ? m_repeats + 1 : m_repeats);
}

void CFieldNote::SetRepeats(std::int32_t first, std::int32_t last, int repeats)
{
    m_time = first;
    m_lastTime = last;
    m_repeats = std::max(repeats, 1);
    // The text is rebuilt from the first wording, so the suffix is replaced and not piled up: a
    // third posting shows "3 times" alone. A count of 1 or less leaves the plain text.
    m_text = m_firstText;
    if (m_repeats > 1) {
        std::string format = LoadResString(IDS_NOTE_REPEATS);
        // A translated format must take the count first and the time second, as this fallback
        // does.
        if (format.empty()) {
            format = " (%d times since %s)";
        }
        m_text += StrFormat(format, m_repeats, TimeText(CBattleTime(first)));
    }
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
    note->SetTime(m_now);
    // Observers hear of the posting before it is filed, so a note that is then folded away is
    // announced as well. Folding destroys it, so they must not keep the reference.
    for (IFieldNotesObserver* observer : m_observers) {
        observer->OnNotePosted(*note);
    }
    File(std::move(note));
}

void CFieldNotesList::AddAlert(std::unique_ptr<CFieldNote> note)
{
    if (!note) {
        return;
    }
    note->SetTime(m_now);
    note->SetAlert(true);
    for (IFieldNotesObserver* observer : m_observers) {
        observer->OnAlertPosted(*note);
    }
    File(std::move(note));
}

bool CFieldNotesList::RaiseToAlert(const CPlayingPiece* unit, int kind, RgbColour colour, const std::string& sound)
{
    if (!unit) {
        return false;
    }
    // With 20 notes the search runs from index 19 down to 12, so the newest match wins.
    const std::size_t first = m_notes.size() > kRaiseLookBack ? m_notes.size() - kRaiseLookBack : 0;
    for (std::size_t i = m_notes.size(); i-- > first;) {
        CFieldNote& note = *m_notes[i];
        if (note.GetUnit() != unit || note.GetKind() != kind) {
            continue;
        }
        // Taken before the category changes, since the filter goes by category.
        const bool wasShown = PassesFilter(note);
        // The entry is removed by its note and not by its key, and the note is entered again after
        // the changes, under whatever key it then has.
        std::erase_if(m_openLines, [&](const auto& line) { return line.second == &note; });
        note.SetCategory(NOTE_WARNING);
        note.SetColour(colour);
        note.SetSound(sound);
        note.SetAlert(true);
        if (Folds(note)) {
            m_openLines[KeyOf(note)] = &note;
        }
        for (IFieldNotesObserver* observer : m_observers) {
            observer->OnAlertPosted(note);
        }
        ItemChanged(note, wasShown);
        return true;
    }
    return false;
}

void CFieldNotesList::ItemChanged(const CFieldNote& note, bool wasShown)
{
    // A note that appears or disappears shifts the items after it, so the whole list is rebuilt;
    // otherwise only its own row is reported, and nothing if it is hidden.
    if (wasShown != PassesFilter(note)) {
        Refill();
        return;
    }
    if (!wasShown) {
        return;
    }
    // The latest items are the likeliest: look from the end.
    for (std::size_t i = m_items.size(); i-- > 0;) {
        if (m_items[i] == &note) {
            for (IFieldNotesObserver* observer : m_observers) {
                observer->OnItemChanged(static_cast<int>(i));
            }
            return;
        }
    }
}

void CFieldNotesList::Restore(std::vector<std::unique_ptr<CFieldNote>> notes)
{
    m_items.clear();
    m_notes.clear();
    m_openLines.clear();
    m_current = nullptr;
    // Only the newest m_maxNotes entries are taken: with a limit of 200, 250 notes lose their
    // first 50. Null entries count towards this but are not stored.
    const std::size_t skip = notes.size() > m_maxNotes ? notes.size() - m_maxNotes : 0;
    for (std::size_t i = skip; i < notes.size(); ++i) {
        if (!notes[i]) {
            continue;
        }
        CFieldNote* note = notes[i].get();
        m_notes.push_back(std::move(notes[i]));
        if (Folds(*note)) {
            // A later note with the same key replaces the earlier one, so new repeats join the
            // latest line. The notes keep their own times and are not announced as posted.
            m_openLines[KeyOf(*note)] = note;
        }
        if (PassesFilter(*note)) {
            m_items.push_back(note);
            m_current = note;
        }
    }
    ItemsChanged();
}

void CFieldNotesList::File(std::unique_ptr<CFieldNote> note)
{
    if (Folds(*note)) {
        const auto open = m_openLines.find(KeyOf(*note));
        // A posting joins the open line only if it is no earlier than the line and less than
        // kFoldSeconds after it. The lower bound matters when the clock has been set back.
        if (open != m_openLines.end() && note->GetTime() >= open->second->GetTime() &&
            note->GetTime() - open->second->GetTime() < kFoldSeconds) {
            CFieldNote& line = *open->second;
            line.Repeat(note->GetTime());
            ItemChanged(line, PassesFilter(line));
            return;
        }
    }
    CFieldNote* added = note.get();
    m_notes.push_back(std::move(note));
    if (Folds(*added)) {
        // Takes over the key from a line that is too old to fold into; that line stays in the log
        // but gains no more repeats.
        m_openLines[KeyOf(*added)] = added;
    }
    bool firstRemoved = false;
    // One note was added, so removing one is enough to keep the limit.
    if (m_notes.size() > m_maxNotes) {
        const CFieldNote* oldest = m_notes.front().get();
        std::erase_if(m_openLines, [&](const auto& line) { return line.second == oldest; });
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
    // A note the filter hides leaves the shown items as they are, unless the oldest went.
    for (IFieldNotesObserver* observer : m_observers) {
        // Both changes are already in m_items here. The removal is reported first, so an observer
        // that drops its first row and then adds one ends up in step.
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
    // m_current is left alone even if the filter now hides it; GetViewItem finds a row near it.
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
    m_openLines.clear();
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
    // The row of the last shown note before the hidden current one: with two shown ahead of it
    // this is row 1, and with none it is row 0.
    return before > 0 ? before - 1 : 0;
}

void CFieldNotesList::SetCurrentItem(int item)
{
    // An item out of range, such as -1, clears the current note.
    m_current = item >= 0 && item < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(item)] : nullptr;
}

void CFieldNotesList::AddObserver(IFieldNotesObserver* observer)
{
    // Null and repeated observers are ignored, so each is called once for a change.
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
