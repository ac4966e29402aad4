/*
 * Shows a list of notes as rows that are measured and painted on demand, in a tool window with a
 * filter box. The rows hold no text: a row number is looked up in the attached notes list whenever
 * a height or a painting is needed, so row count and note count must agree. Changes in the notes
 * arrive through the observer calls, which patch the rows or, when the counts disagree, build them
 * afresh. The player's choice of row goes the other way, to the notes list, unless m_rebuilding
 * says the box itself is moving the current row.
 */
#include "desktop/info/field_notes_dlg.h"

#include "core/toolkit/format.h"
#include "core/units/playing_piece.h"
#include "core/host/map_view.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/device_context.h"
#include "desktop/info/note_columns.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Room for the note's number in front of its text.
constexpr int kNumberWidth = 30;
// A chat line stands this far in, right of its bar.
constexpr int kChatIndent = 12;

unsigned AlignmentOf(int layout)
{
    switch (layout) {
    case NOTE_CENTRED: return DT_CENTER;
    case NOTE_RIGHT: return DT_RIGHT;
    default: return DT_LEFT;
    }
}

unsigned TextFlags(int layout)
{
    // A note's text carries names from the game file ("Mill & Ford Road"): an ampersand is
    // shown as written, not taken for a mnemonic.
    return DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX | AlignmentOf(layout);
}

// A range test, so it relies on the order of the NOTE_ values: a layout placed between these two
// gets the number and its indent, in measuring and in painting.
bool HasNumber(int layout)
{
    return layout >= NOTE_NUMBERED && layout <= NOTE_ICON_ABOVE;
}

// A summary under a heading picture sets its figures under the picture's heads.
std::vector<ColumnLine> ColumnsOf(const CFieldNote& note, const CMaskedBitmap* icon, const CDeviceContext& dc)
{
    // An empty result tells the caller to set the text as ordinary wrapped text, which covers a
    // picture that did not load and a text without tabs. The widths below are measured in dc's
    // current font, so the note's font must be selected before the call.
    if (note.GetLayout() != NOTE_ICON_ABOVE || !icon || note.GetText().find('\t') == std::string::npos)
        return {};
    return LayOutColumns(note.GetText(), HeadSpans(*icon),
                         [&dc](const std::string& s) { return dc.GetTextExtent(s).width(); });
}

RgbColour FromQColor(const QColor& c)
{
    return RgbColour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                     static_cast<std::uint8_t>(c.blue())};
}

}  // namespace

// --- list box ----------------------------------------------------------------

CFieldNotesListBox::CFieldNotesListBox(QWidget* parent)
    : QListWidget(parent), m_font(14, FW_NORMAL, "Arial"), m_alertFont(14, FW_BOLD, "Arial")
{
    setItemDelegate(new CFieldNoteDelegate(this));
    // With the bar always there, the viewport's width, which the wrapping goes by, does not depend
    // on how many notes there are.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The scroll bar counts pixels in this mode; OnFirstItemRemoved relies on that when it takes a
    // row's height off the bar's value.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Clearing, removing or setting rows can emit this signal too. Without the flag a rebuild
    // would send its passing rows to the notes list and overwrite the current note that
    // ShowCurrent is about to restore.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_notes && !m_rebuilding)
            m_notes->SetCurrentItem(row);
    });
}

// The notes list is not owned, yet it is called here: it must outlive the box or be let go first
// with Attach(nullptr).
CFieldNotesListBox::~CFieldNotesListBox()
{
    if (m_notes)
        m_notes->RemoveObserver(this);
}

// Null detaches: the rebuild at the end then leaves the box empty.
void CFieldNotesListBox::Attach(CFieldNotesList* notes)
{
    if (m_notes)
        m_notes->RemoveObserver(this);
    m_notes = notes;
    if (m_notes)
        m_notes->AddObserver(this);
    Rebuild();
}

const CFieldNote* CFieldNotesListBox::NoteAt(int row) const
{
    if (!m_notes || row < 0 || row >= static_cast<int>(m_notes->GetItems().size()))
        return nullptr;
    return m_notes->GetItems()[static_cast<std::size_t>(row)];
}

// The entry goes into the map before loading is tried, so a picture that fails is remembered as
// not loaded and gives null from then on without another try. Pointers handed out stay valid as
// icons are added, because a std::map does not move its elements.
const CMaskedBitmap* CFieldNotesListBox::Icon(int id) const
{
    if (id <= 0)
        return nullptr;
    auto it = m_icons.find(id);
    if (it == m_icons.end()) {
        it = m_icons.emplace(id, CMaskedBitmap()).first;
        // Note pictures are keyed on pure green, like every picture drawn with holes.
        if (it->second.LoadResource(static_cast<std::uint16_t>(id)))
            it->second.CreateMask(RgbColour{0, 255, 0});
    }
    return it->second.IsLoaded() ? &it->second : nullptr;
}

void CFieldNotesListBox::OnItemsChanged()
{
    Rebuild();
}

void CFieldNotesListBox::OnItemChanged(int item)
{
    if (!m_notes || item < 0 || item >= count() || count() != static_cast<int>(m_notes->GetItems().size())) {
        Rebuild();
        return;
    }
    // The row keeps its place; the rows are measured again, as the line may now wrap.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void CFieldNotesListBox::OnFirstItemRemoved()
{
    // The note has already left the list by now, so one row too many is expected, such as 5 rows
    // against 4 notes. With any other difference, dropping the first row would leave rows standing
    // for the wrong notes.
    if (!m_notes || count() != static_cast<int>(m_notes->GetItems().size()) + 1) {
        Rebuild();
        return;
    }
    // The notes below move up by the first one's height: move the view with them, so a
    // player reading older notes keeps reading the same ones.
    m_rebuilding = true;
    // The height must be read while the row still exists. With the view at 120 and a first row of
    // 30 pixels the bar goes to 90; a view less than one row down stops at 0.
    const int height = visualItemRect(item(0)).height();
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    delete takeItem(0);
    bar->setValue(std::max(0, value - height));
    ShowCurrent();
    m_rebuilding = false;
}

void CFieldNotesListBox::OnItemAppended()
{
    // The new note is already in the list, which is therefore expected to be one ahead of the
    // rows.
    if (!m_notes || count() + 1 != static_cast<int>(m_notes->GetItems().size())) {
        Rebuild();
        return;
    }
    m_rebuilding = true;
    // Given the box as parent, the item appends itself and belongs to the box. It stays blank, as
    // the delegate finds the note by the row.
    new QListWidgetItem(this);
    ShowCurrent();
    if (currentItem())
        scrollToItem(currentItem());
    m_rebuilding = false;
}

// Callers raise m_rebuilding around this, since setting the row emits currentRowChanged.
void CFieldNotesListBox::ShowCurrent()
{
    const int current = m_notes ? m_notes->GetCurrentItem() : -1;
    if (current == currentRow())
        return;
    if (current < 0)
        setCurrentItem(nullptr);
    else
        setCurrentRow(current);
}

// After a change of filter the note the player was at stays in view.
void CFieldNotesListBox::Rebuild()
{
    m_rebuilding = true;
    clear();
    if (m_notes) {
        const auto& items = m_notes->GetItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            new QListWidgetItem(this);
        ShowCurrent();
        // The view item is asked for separately because the filter may hide the current note and
        // leave no current row. Of 8 rows, row 3 would be centred, while row 7, the last, is just
        // brought into view.
        const int view = m_notes->GetViewItem();
        if (view >= 0 && view < count())
            scrollToItem(item(view), view == count() - 1 ? EnsureVisible : PositionAtCenter);
    }
    m_rebuilding = false;
}

void CFieldNotesListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const CFieldNote* note = NoteAt(currentRow())) {
        if (CPlayingPiece* unit = note->GetUnit()) {
            if (m_selectUnit) {
                // The note's unit first, then the rest of its group beside it.
                bool first = true;
                // The flag falls once a piece has really been selected, not after the first try:
                // if the note's own unit has left the board, the first group member still on it
                // empties the old selection instead.
                auto select = [&](CPlayingPiece* piece) {
                    if (piece->IsOnBoard()) {
                        m_selectUnit(piece, first);
                        first = false;
                    }
                };
                select(unit);
                for (CPlayingPiece* piece : note->GetGroup())
                    if (piece != unit)
                        select(piece);
            }
            if (note->GetWindow())
                note->GetWindow()->Invalidate();
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CFieldNotesListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Word-wrapped notes change height with the width.
    scheduleDelayedItemsLayout();
}

// --- delegate ------------------------------------------------------------------

CFieldNoteDelegate::CFieldNoteDelegate(CFieldNotesListBox* list) : QAbstractItemDelegate(list), m_list(list) {}

// This has to mirror paint in font, edges and text flags, or the text would wrap differently from
// its measured height. At a width of 200 the text runs from 3 to 197 in both; a number moves the
// left edge to 33.
int CFieldNoteDelegate::MeasureHeight(const CFieldNote& note, int clientWidth) const
{
    // One pixel is enough: the image merely gives the device context something to measure on, and
    // DT_CALCRECT sizes the text without drawing it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDeviceContext dc(&scratch);
    dc.SelectObject(m_list->FontOf(note));
    const int layout = note.GetLayout();
    const CMaskedBitmap* icon = m_list->Icon(note.GetIconId());
    const int iconHeight = icon ? icon->GetHeight() : 0;
    Rect r{3, 0, clientWidth - 3, 0};
    if (HasNumber(layout))
        r.left = 33;
    if (layout == NOTE_CHAT)
        r.left += kChatIndent;
    if (layout == NOTE_ICON_ABOVE)
        r.top += iconHeight + 2;
    r.bottom = r.top;
    const std::vector<ColumnLine> columns = ColumnsOf(note, icon, dc);
    if (!columns.empty())
        r.bottom += dc.GetTextMetrics().height * static_cast<int>(columns.size());
    else
        dc.DrawText(note.GetText(), r, TextFlags(layout) | DT_CALCRECT);
    // Seven pixels of space follow the text. With a picture 20 high above 28 pixels of text, top
    // starts at 22 and bottom ends at 57; top then goes back to 0, so the row is 57 high.
    r.bottom += 7;
    if (HasNumber(layout))
        r.left -= kNumberWidth;
    if (layout == NOTE_ICON_ABOVE)
        r.top -= iconHeight + 2;
    return r.bottom - r.top;
}

QSize CFieldNoteDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const CFieldNote* note = m_list->NoteAt(index.row());
    const int width = m_list->viewport()->width();
    return QSize(width, note ? MeasureHeight(*note, width) : 0);
}

void CFieldNoteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CFieldNote* note = m_list->NoteAt(index.row());
    if (!note)
        return;
    CDeviceContext dc(painter, m_list->viewport()->size());
    // QRect's right and bottom name the last pixel inside, hence the one added to bottom. Right
    // goes without it: a row from 0 to 199 gives 1 and 199 here, and 3 and 197 after the insets
    // below, the edges MeasureHeight uses.
    Rect r{option.rect.left() + 1, option.rect.top(), option.rect.right(), option.rect.bottom() + 1};
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = m_list->palette();
    RgbColour fill;
    if (selected) {
        fill = FromQColor(palette.color(QPalette::Highlight));
        dc.SetTextColor(FromQColor(palette.color(QPalette::HighlightedText)));
    } else {
        fill = FromQColor(palette.color(QPalette::Base));
        dc.SetTextColor(note->GetColour());
    }
    dc.SetBkColor(fill);
    dc.FillSolidRect(r, fill);
    dc.SelectObject(m_list->FontOf(*note));

    const int layout = note->GetLayout();
    const CMaskedBitmap* icon = m_list->Icon(note->GetIconId());
    r.left += 2;
    r.right -= 2;
    if (HasNumber(layout)) {
        dc.TextOut(r.left, r.top, StrFormat("%d", note->GetNumber()));
        r.left += kNumberWidth;
    }
    if (layout == NOTE_CHAT) {
        // The bar keeps the note's own colour on a selected row, where the text takes the
        // highlight's. It is 3 pixels wide and ends 7 short of the text.
        dc.FillSolidRect(Rect{r.left + 2, r.top + 2, r.left + 5, r.bottom - 4}, note->GetColour());
        r.left += kChatIndent;
    }
    // Set against the text's left edge with a pixel between: for text at 33, an icon 16 wide
    // starts at 16. The text rectangle does not move for it.
    if (icon && layout == NOTE_NUMBER_ICON_TEXT)
        icon->DrawTransparent(dc, nullptr, r.left - icon->GetWidth() - 1, r.top + 2);
    if (layout == NOTE_ICON_ABOVE && icon) {
        icon->DrawTransparent(dc, nullptr, r.left, r.top);
        r.top += icon->GetHeight() + 2;
    }
    const std::vector<ColumnLine> columns = ColumnsOf(*note, icon, dc);
    if (columns.empty()) {
        dc.DrawText(note->GetText(), r, TextFlags(layout));
        return;
    }
    // The same line height as in MeasureHeight, so the lines fill the measured row. Field
    // positions count from the label's left edge.
    const int lineHeight = dc.GetTextMetrics().height;
    int y = r.top;
    for (const ColumnLine& line : columns) {
        dc.TextOut(r.left, y, line.label);
        for (const ColumnField& field : line.fields)
            dc.TextOut(r.left + field.left, y, field.text);
        y += lineHeight;
    }
}

// --- window --------------------------------------------------------------------

CFieldNotesDlg::CFieldNotesDlg(CFieldNotesList* notes, QWidget* owner)
    : QDialog(owner, Qt::Tool), m_list(new CFieldNotesListBox(this)), m_filter(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Field Notes"));
    setModal(false);
    SetControlId(m_filter, IDC_FIELD_NOTES_FILTER);
    SetControlId(m_list, IDC_FIELD_NOTES_LIST);
    // The chosen index goes to SetFilter as it is, so the entries must stand in the order of the
    // filter values.
    m_filter->addItems({QStringLiteral("All"), QStringLiteral("Information"), QStringLiteral("Warnings"),
                        QStringLiteral("History")});
    m_filter->setCurrentIndex(NOTE_ALL);
    m_filter->move(6, 6);
    m_filter->resize(150, m_filter->sizeHint().height());
    // The resize handler reads this position back as margin and top: a window of 237 by 425 gets a
    // list of 231 by 385.
    m_list->move(3, 37);
    // The filter is set explicitly after attaching, because setCurrentIndex does not emit
    // activated, the signal connected below.
    m_list->Attach(notes);
    if (notes)
        notes->SetFilter(NOTE_ALL);
    // The filter applies when the drop-down closes on a choice.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        if (m_list->Notes())
            m_list->Notes()->SetFilter(index);
    });
    setMinimumSize(MinimumPlaceSize());
    resize(237, 425);
}

QRect CFieldNotesDlg::PlaceRect() const
{
    // pos and move include the window frame while size and resize leave it out, so a place taken
    // here and handed to MoveToPlace does not drift by the frame's width.
    return QRect(pos(), size());
}

void CFieldNotesDlg::MoveToPlace(const QRect& place)
{
    move(place.topLeft());
    resize(place.size());
}

// The arrow and paging keys pan the map from anywhere in the main frame; in this window
// they belong to the filter and the list.
bool CFieldNotesDlg::event(QEvent* event)
{
    // Qt sends this event before it tries its shortcuts, and accepting it lets the key arrive as
    // an ordinary key press. Shift does not count against plain: Shift+Down stays in this window,
    // while Ctrl+Down remains open to the shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (plain) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::event(event);
}

void CFieldNotesDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list keeps its left margin on the other three sides too.
    const int margin = m_list->x();
    const int top = m_list->y();
    m_list->setGeometry(margin, top, std::max(0, width() - 2 * margin), std::max(0, height() - top - margin));
}
