#pragma once

#include "core/units/field_notes.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>
#include <QListWidget>
#include <functional>
#include <map>

class QComboBox;
class CPlayingPiece;

// Control ids of the field notes window.
inline constexpr int IDC_FIELD_NOTES_FILTER = 1004;
inline constexpr int IDC_FIELD_NOTES_LIST = 401;

// The list box of the field notes window: mirrors the items of a CFieldNotesList
// and draws each note in its own layout, icon and colour.
class CFieldNotesListBox : public QListWidget, public IFieldNotesObserver
{
    Q_OBJECT
public:
    explicit CFieldNotesListBox(QWidget* parent = nullptr);
    ~CFieldNotesListBox() override;

    void Attach(CFieldNotesList* notes);
    CFieldNotesList* Notes() const { return m_notes; }

    // Selects a note's unit on the map: adds the unit to the map's selection, emptied first
    // when clearFirst is set (the first of a note's units).
    using SelectUnit = std::function<void(CPlayingPiece*, bool clearFirst)>;
    void SetSelectUnit(SelectUnit select) { m_selectUnit = std::move(select); }

    // The note of a shown item, or null.
    const CFieldNote* NoteAt(int row) const;

    // The picture of bitmap resource id, loaded once (null for 0 or a missing one).
    const CMaskedBitmap* Icon(int id) const;
    const CFont& NoteFont() const { return m_font; }
    // The font of a note: alerts in bold, so they stand out among the warnings.
    const CFont& FontOf(const CFieldNote& note) const { return note.IsAlert() ? m_alertFont : m_font; }

    void OnFirstItemRemoved() override;
    void OnItemAppended() override;
    void OnItemsChanged() override;
    // A repeat folded into a line: its text, and so its height, changed.
    void OnItemChanged(int item) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Mirrors the shown items afresh, with the current note, or the one nearest it, in view.
    void Rebuild();
    // Our current row as the list's (none when the filter hides the current note).
    void ShowCurrent();

    CFieldNotesList* m_notes = nullptr;
    SelectUnit m_selectUnit;
    CFont m_font;
    CFont m_alertFont;
    mutable std::map<int, CMaskedBitmap> m_icons;
    bool m_rebuilding = false;
};

// Measuring and drawing one note: the text rectangle by the layout, the number in
// front of the text in layouts 3 to 5, the icon beside or above it.
class CFieldNoteDelegate : public QAbstractItemDelegate
{
public:
    explicit CFieldNoteDelegate(CFieldNotesListBox* list);

    // The item's height for a list box client width.
    int MeasureHeight(const CFieldNote& note, int clientWidth) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CFieldNotesListBox* m_list;
};

// The field notes: a modeless tool window over the main frame with the filter
// ("All", "Information", "Warnings", "History") and the list of the latest notes.
class CFieldNotesDlg : public QDialog
{
    Q_OBJECT
public:
    CFieldNotesDlg(CFieldNotesList* notes, QWidget* owner);

    CFieldNotesListBox& List() const { return *m_list; }
    QComboBox& Filter() const { return *m_filter; }

    // The window's place on the screen: its outer top-left corner and its own size.
    QRect PlaceRect() const;
    void MoveToPlace(const QRect& place);
    // The smallest the window becomes: the filter and a few notes.
    static QSize MinimumPlaceSize() { return QSize(162, 120); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFieldNotesListBox* m_list;
    QComboBox* m_filter;
};
