#pragma once

#include "core/toolkit/helpers.h"

#include <cstdint>
#include <deque>
#include <map>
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

    // What a brigade's note reports (the string id of its text: a retreat, low ammunition,
    // an alert); notes of one brigade and kind fold into one line. 0 never folds.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // An alert: a warning the player should not miss (a brigade shattered or destroyed, the
    // Confederates gathering in the objective area), sounded when it is posted.
    bool IsAlert() const { return m_alert; }
    void SetAlert(bool alert) { m_alert = alert; }
    void SetColour(RgbColour colour) { m_colour = colour; }
    void SetCategory(int category) { m_category = category; }
    void SetSound(std::string sound) { m_sound = std::move(sound); }

    // The battle time the list took the note at, and the last time the same report came
    // again; the times it was made (1 until it is repeated).
    std::int32_t GetTime() const { return m_time; }
    std::int32_t GetLastTime() const { return m_lastTime; }
    int GetRepeats() const { return m_repeats; }
    void SetTime(std::int32_t time) { m_time = m_lastTime = time; }
    // The text as first posted, without the count of repeats GetText carries.
    const std::string& GetFirstText() const { return m_firstText; }
    // The same report once more at time: the text gains the count ("Retreat: Hale's Brigade
    // (12 times since 2:10 PM)").
    void Repeat(std::int32_t time);
    // A note read back from a record: its time span and the times it was made.
    void SetRepeats(std::int32_t first, std::int32_t last, int repeats);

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
    int m_kind = 0;
    bool m_alert = false;
    std::int32_t m_time = 0;
    std::int32_t m_lastTime = 0;
    int m_repeats = 1;
    std::string m_firstText;
};

// Told of every change of the field notes list, so a window can mirror its items
// and a headless run can log what the player would have read.
class IFieldNotesObserver
{
public:
    virtual ~IFieldNotesObserver() = default;
    // A note was handed to AddNote, as its poster made it (before it was filed: a repeat
    // is told too, though it only counts on the line it folds into).
    virtual void OnNotePosted(const CFieldNote&) {}
    // An alert was posted, or a note was raised to one (AddAlert, RaiseToAlert): the
    // window sounds it. Alerts are the battle's own reading of what happened and never
    // reach OnNotePosted.
    virtual void OnAlertPosted(const CFieldNote&) {}
    // A shown item changed its text or looks in place (a repeat folded into it).
    virtual void OnItemChanged(int /*item*/) {}
    // The oldest note left with the first shown item.
    virtual void OnFirstItemRemoved() {}
    // A note that passes the filter became the last item, and the current one.
    virtual void OnItemAppended() {}
    // The shown items were rebuilt (the filter changed, or the list was emptied).
    virtual void OnItemsChanged() {}
};

// The field notes: the notes of the battle, oldest first, and the items shown under the
// current filter. A brigade's report that comes again within kFoldSeconds of the first
// of its line folds into that line.
class CFieldNotesList
{
public:
    // Far more lines than a whole day of the heaviest fighting gives once repeats are
    // folded (a day of July 2 leaves some 800); past it the oldest go first.
    static constexpr std::size_t kMaxNotes = 10000;
    static constexpr std::int32_t kFoldSeconds = 30 * 60;

    explicit CFieldNotesList(std::size_t maxNotes = kMaxNotes) : m_maxNotes(maxNotes > 0 ? maxNotes : 1) {}
    CFieldNotesList(const CFieldNotesList&) = delete;
    CFieldNotesList& operator=(const CFieldNotesList&) = delete;

    // The battle time notes are taken at from now on.
    void SetTime(std::int32_t now) { m_now = now; }
    std::int32_t GetTime() const { return m_now; }

    // Takes the note (observers hear of it first, as posted); keeps the latest maxNotes.
    void AddNote(std::unique_ptr<CFieldNote> note);
    // Takes an alert: a warning the observers hear of through OnAlertPosted only.
    void AddAlert(std::unique_ptr<CFieldNote> note);
    // Makes the latest note of the unit and kind, among the last few, an alert in the
    // warnings' looks with the sound; false when there is none.
    bool RaiseToAlert(const CPlayingPiece* unit, int kind, RgbColour colour, const std::string& sound);
    // Puts back notes read from a record, oldest first, in place of all there are (the
    // observers hear only that the items changed). Repeats of the latest line of each
    // brigade and kind still fold into it.
    void Restore(std::vector<std::unique_ptr<CFieldNote>> notes);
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
    // Stores a note, or folds it into its open line.
    void File(std::unique_ptr<CFieldNote> note);
    using LineKey = std::pair<const CPlayingPiece*, int>;
    static bool Folds(const CFieldNote& note) { return note.GetUnit() && note.GetKind() != 0; }
    // Alerts and notes of one kind keep lines of their own.
    static LineKey KeyOf(const CFieldNote& note) { return {note.GetUnit(), note.GetKind() * 2 + (note.IsAlert() ? 1 : 0)}; }
    void ItemChanged(const CFieldNote& note, bool wasShown);

    std::size_t m_maxNotes;
    std::int32_t m_now = 0;
    std::deque<std::unique_ptr<CFieldNote>> m_notes;
    // The latest line of each brigade and kind, which a repeat folds into.
    std::map<LineKey, CFieldNote*> m_openLines;
    std::vector<const CFieldNote*> m_items;
    const CFieldNote* m_current = nullptr;
    int m_filter = NOTE_ALL;
    std::vector<IFieldNotesObserver*> m_observers;
};
