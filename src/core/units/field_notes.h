#pragma once

#include "core/toolkit/helpers.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CPlayingPiece;

namespace host {
class IMapWindow;
}

// Note categories, which are also the filter values of the field notes window.
enum NoteCategory : int {
    NOTE_ALL = 0,
    NOTE_INFORMATION = 1,
    NOTE_WARNING = 2,
    NOTE_HISTORY = 3,
};

// How a note lays itself out in the list: 0..2 text aligned left, centred, right;
// 3 number then text; 4 number, icon, text; 5 number, then the icon above the text; 6 chat.
enum NoteLayout : int {
    NOTE_LEFT = 0,
    NOTE_CENTRED = 1,
    NOTE_RIGHT = 2,
    NOTE_NUMBERED = 3,
    NOTE_NUMBER_ICON_TEXT = 4,
    NOTE_ICON_ABOVE = 5,
    // A line of a network battle's chat: set in from a bar in the note's colour.
    NOTE_CHAT = 6,
};

// One report to the player. The icon is the bitmap resource id of its picture
// (0 for none); the frontend owns the pictures.
class CFieldNote
{
public:
    CFieldNote(int category, int number, std::string text, int layout, RgbColour colour,
               CPlayingPiece* unit, host::IMapWindow* window, int icon, std::string sound);
    virtual ~CFieldNote() = default;
    CFieldNote(const CFieldNote&) = default;
    CFieldNote& operator=(const CFieldNote&) = default;

    int GetCategory() const { return m_category; }
    int GetNumber() const { return m_number; }
    const std::string& GetText() const { return m_text; }
    int GetLayout() const { return m_layout; }
    RgbColour GetColour() const { return m_colour; }
    CPlayingPiece* GetUnit() const { return m_unit; }
    host::IMapWindow* GetWindow() const { return m_window; }
    int GetIconId() const { return m_icon; }
    const std::string& GetSound() const { return m_sound; }
    // Brigades selected together with the unit when the note is double-clicked (a division
    // that came up together); not owned.
    const std::vector<CPlayingPiece*>& GetGroup() const { return m_group; }
    void SetGroup(std::vector<CPlayingPiece*> group) { m_group = std::move(group); }

protected:
    int m_category;
    int m_number;
    CPlayingPiece* m_unit;
    host::IMapWindow* m_window;
    std::string m_text;
    int m_layout;
    RgbColour m_colour;
    int m_icon;
    std::string m_sound;
    std::vector<CPlayingPiece*> m_group;
};

// Told of every change of the field notes list, so a window can mirror its items
// and a headless run can log what the player would have read.
class IFieldNotesObserver
{
public:
    virtual ~IFieldNotesObserver() = default;
    // A note was handed to AddNote (after it was stored).
    virtual void OnNotePosted(const CFieldNote&) {}
    // The oldest note left with the first shown item.
    virtual void OnFirstItemRemoved() {}
    // A note that passes the filter became the last item, and the current one.
    virtual void OnItemAppended() {}
    // The shown items were rebuilt (the filter changed, or the list was emptied).
    virtual void OnItemsChanged() {}
};

// The field notes: the latest notes, oldest first, and the items shown under the
// current filter.
class CFieldNotesList
{
public:
    static constexpr std::size_t kMaxNotes = 50;

    CFieldNotesList() = default;
    CFieldNotesList(const CFieldNotesList&) = delete;
    CFieldNotesList& operator=(const CFieldNotesList&) = delete;

    // Takes the note; keeps the latest kMaxNotes.
    void AddNote(std::unique_ptr<CFieldNote> note);
    void SetFilter(int category);
    int GetFilter() const { return m_filter; }
    void Refill();
    void Clear();

    std::size_t GetNoteCount() const { return m_notes.size(); }
    const CFieldNote& GetNote(std::size_t index) const { return *m_notes[index]; }
    // The notes that pass the filter, in posting order.
    const std::vector<const CFieldNote*>& GetItems() const { return m_items; }
    // The current note is the one last posted under the filter or chosen by the player. It
    // stays current across filters: under a filter that hides it there is no current item,
    // and it is current again once a filter shows it.
    const CFieldNote* GetCurrentNote() const { return m_current; }
    // Index into GetItems of the current note, -1 when there is none or the filter hides it.
    int GetCurrentItem() const;
    // The item to keep in view: the current one, or under a filter that hides the current
    // note the nearest item posted before it (after it when there is none before); -1 for none.
    int GetViewItem() const;
    // Makes an item current (-1 or an index out of range: no current note).
    void SetCurrentItem(int item);

    void AddObserver(IFieldNotesObserver* observer);
    void RemoveObserver(IFieldNotesObserver* observer);

private:
    bool PassesFilter(const CFieldNote& note) const;
    void ItemsChanged();

    std::deque<std::unique_ptr<CFieldNote>> m_notes;
    std::vector<const CFieldNote*> m_items;
    const CFieldNote* m_current = nullptr;
    int m_filter = NOTE_ALL;
    std::vector<IFieldNotesObserver*> m_observers;
};
