#include "desktop/info/select_by_name_dlg.h"

#include "core/game/brellhaven_doc.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/gfx_objects.h"
#include "desktop/info/order_dialogs.h"
#include "desktop/view/selection.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kBrigadeRole = Qt::UserRole + 1;
constexpr int kUnionPicture = 142;
constexpr int kConfederatePicture = 141;

// Dialog units of an 8-point MS Sans Serif dialog: a quarter of its average character width
// across, an eighth of its height down.
QRect Dlu(int x, int y, int w, int h)
{
    // Multiplying before dividing keeps the fraction until one final truncation: the dialog's 162
    // by 237 units become 243 by 385 pixels.
    auto across = [](int v) { return v * 6 / 4; };
    auto down = [](int v) { return v * 13 / 8; };
    return QRect(across(x), down(y), across(w), down(h));
}

// The list of lines. Keys follow the rules of a click: Space toggles the line at the caret
// and nothing else, and typing moves the caret to a line beginning with the letters typed
// without choosing anything. (A plain multiple-selection list would also search for the
// blank that Space types, toggling the next indented line, and toggle every line a search
// lands on.)
class CNameListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space) {
            // Toggles through the selection model, so itemSelectionChanged still fires and
            // OnItemChanged can carry a header's new state to its lines. With no caret the key
            // changes nothing but is still consumed.
            if (currentIndex().isValid())
                selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle);
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        // Without an event the caret is being moved by the view itself (a search): it moves alone.
        if (!event)
            return QItemSelectionModel::NoUpdate;
        return QListWidget::selectionCommand(index, event);
    }
};

// The dialog's template and the places of its controls in it.
const QRect kTemplate = Dlu(0, 0, 162, 237);
const QRect kListPlace = Dlu(11, 55, 138, 129);
const QRect kOkPlace = Dlu(93, 190, 48, 17);
const QRect kClearPlace = Dlu(93, 210, 48, 17);
const QRect kPicturePlace = Dlu(57, 6, 46, 28);
const QRect kTextPlace = Dlu(22, 39, 119, 11);
const QRect kUnionPlace = Dlu(15, 193, 58, 10);
const QRect kConfederatePlace = Dlu(15, 207, 58, 10);

QListWidgetItem* Line(QListWidget* list, const std::string& text, int kind, CBrigade* brigade = nullptr)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text), list);
    item->setData(kKindRole, kind);
    // The item holds only the brigade's address, so the brigade must outlive the line; header
    // lines store null.
    item->setData(kBrigadeRole, QVariant::fromValue(reinterpret_cast<quintptr>(brigade)));
    return item;
}

}  // namespace

CSelectByNameDlg::CSelectByNameDlg(CBrellhavenDoc* doc, CSelection* selection, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_doc(doc),
      m_selection(selection),
      m_list(new CNameListBox(this)),
      m_picture(new QFrame(this)),
      m_union(new QRadioButton(QStringLiteral("Union"), this)),
      m_confederate(new QRadioButton(QStringLiteral("Confederate"), this))
{
    setWindowTitle(QStringLiteral("Select By Name"));
    QFont font(MapFontFace("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    // The template's size is the least; the list grows with the dialog (Relayout).
    setMinimumSize(kTemplate.size());
    resize(kTemplate.size());
    setSizeGripEnabled(true);

    SetControlId(m_list, IDC_NAME_LIST);
    m_list->setGeometry(kListPlace);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CSelectByNameDlg::OnItemChanged);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    SetControlId(ok, 1);
    ok->setGeometry(kOkPlace);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* clear = new QPushButton(QStringLiteral("&Clear"), this);
    SetControlId(clear, IDC_NAME_CLEAR);
    clear->setGeometry(kClearPlace);
    connect(clear, &QPushButton::clicked, this, &CSelectByNameDlg::OnClear);

    SetControlId(m_picture, IDC_NAME_PICTURE);
    m_picture->setGeometry(kPicturePlace);
    m_picture->hide();
    auto* text = new QLabel(this);
    SetControlId(text, IDC_NAME_TEXT);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(kTextPlace);

    SetControlId(m_union, IDC_NAME_UNION);
    m_union->setGeometry(kUnionPlace);
    SetControlId(m_confederate, IDC_NAME_CONFEDERATE);
    m_confederate->setGeometry(kConfederatePlace);
    connect(m_union, &QRadioButton::clicked, this, [this] { ShowSide(0); });
    connect(m_confederate, &QRadioButton::clicked, this, [this] { ShowSide(1); });
}

void CSelectByNameDlg::OnInitDialog()
{
    m_initialised = true;
    m_unionPicture.LoadResource(kUnionPicture);
    m_confederatePicture.LoadResource(kConfederatePicture);
    FitLongestLine();
    const CPlayingPiece* first = m_selection && m_selection->GetCount() > 0 ? m_selection->GetAt(0) : nullptr;
    m_side = first && first->GetSide() == 1 ? 1 : 0;
    (m_side == 0 ? m_union : m_confederate)->setChecked(true);
    Fill(m_side);
    if (!m_selection)
        return;
    m_following = true;
    for (int i = 0; i < m_selection->GetCount(); ++i) {
        const CPlayingPiece* piece = m_selection->GetAt(i);
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            if (KindOf(item) == NAME_LINE_BRIGADE && BrigadeOf(item) == piece) {
                item->setSelected(true);
                break;
            }
        }
    }
    m_following = false;
}

void CSelectByNameDlg::Fill(int side)
{
    m_following = true;
    m_list->clear();
    m_following = false;
    if (!m_doc || side < 0 || static_cast<std::size_t>(side) >= m_doc->GetArmies().GetSize())
        return;
    const CArmy& army = *m_doc->GetArmies().GetAt(static_cast<std::size_t>(side));
    // Indexes come from the game file: any that point nowhere are left out.
    const auto& corpsList = m_doc->GetCorpsList();
    const auto& divisions = m_doc->GetDivisions();
    const auto& brigades = m_doc->GetBrigades();
    for (std::uint16_t c : army.GetCorps()) {
        if (c >= corpsList.GetSize())
            continue;
        const CCorps& corps = *corpsList.GetAt(c);
        // Each header is added directly before the lines it covers; OnItemChanged finds a header's
        // lines by this order alone.
        Line(m_list, corps.GetName() + " -- " + corps.GetCommander(), NAME_LINE_CORPS);
        for (std::uint16_t d : corps.GetDivisions()) {
            if (d >= divisions.GetSize())
                continue;
            const CDivision& division = *divisions.GetAt(d);
            std::string text = "   " + division.GetName();
            if (side == 0)
                text += " -- " + division.GetCommander();
            Line(m_list, text, NAME_LINE_DIVISION);
            for (std::uint16_t b : division.GetBrigades()) {
                if (b >= brigades.GetSize())
                    continue;
                CBrigade* brigade = brigades.GetAt(b);
                Line(m_list, "      " + brigade->GetName(), NAME_LINE_BRIGADE, brigade);
            }
        }
    }
}

void CSelectByNameDlg::FitLongestLine()
{
    // The widest line of either army, as the list draws it (its text, margins and indent).
    int widest = 0;
    for (int side = 0; side < 2; ++side) {
        Fill(side);
        widest = std::max(widest, m_list->sizeHintForColumn(0));
    }
    const int frame = 2 * m_list->frameWidth();
    const int scrollBar = m_list->verticalScrollBar()->sizeHint().width();
    const int wanted = widest + frame + scrollBar - kListPlace.width();
    int width = kTemplate.width() + std::max(0, wanted);
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width());
    resize(std::max(width, this->width()), height());
}

void CSelectByNameDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Relayout();
}

void CSelectByNameDlg::Relayout()
{
    // Beyond the template's size the list takes the room; the buttons keep to the bottom right,
    // the army buttons to the bottom left, and the army's picture and name stay centred.
    const int dw = std::max(0, width() - kTemplate.width());
    const int dh = std::max(0, height() - kTemplate.height());
    m_list->setGeometry(kListPlace.adjusted(0, 0, dw, dh));
    for (const auto& [id, place] : {std::pair{1, kOkPlace}, std::pair{IDC_NAME_CLEAR, kClearPlace}})
        if (QWidget* button = GetControl(this, id))
            button->setGeometry(place.translated(dw, dh));
    m_union->setGeometry(kUnionPlace.translated(0, dh));
    m_confederate->setGeometry(kConfederatePlace.translated(0, dh));
    m_picture->setGeometry(kPicturePlace.translated(dw / 2, 0));
    if (QWidget* text = GetControl(this, IDC_NAME_TEXT))
        text->setGeometry(kTextPlace.translated(dw / 2, 0));
    update();
}

int CSelectByNameDlg::KindOf(const QListWidgetItem* item)
{
    return item ? item->data(kKindRole).toInt() : 0;
}

CBrigade* CSelectByNameDlg::BrigadeOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<CBrigade*>(item->data(kBrigadeRole).value<quintptr>()) : nullptr;
}

void CSelectByNameDlg::OnItemChanged()
{
    if (m_following)
        return;
    // The signal names no item, so the caret tells which line was toggled. Brigade lines end here:
    // choosing or dropping one leaves its headers as they are.
    QListWidgetItem* caret = m_list->currentItem();
    const int kind = KindOf(caret);
    if (kind != NAME_LINE_CORPS && kind != NAME_LINE_DIVISION)
        return;
    const bool chosen = caret->isSelected();
    // Each setSelected below that changes a line fires the same signal; without the flag the
    // handler would re-enter itself.
    m_following = true;
    // With corps, division, brigade, brigade, division, brigade, corps in rows 0 to 6, the
    // division in row 1 sets rows 2 and 3 and stops at 4, while the corps in row 0 sets rows 1 to
    // 5 and stops at 6.
    for (int row = m_list->row(caret) + 1; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const int below = KindOf(item);
        // A division reaches to the next header of any kind, a corps to the next corps.
        if (below == NAME_LINE_CORPS || (kind == NAME_LINE_DIVISION && below == NAME_LINE_DIVISION))
            break;
        item->setSelected(chosen);
    }
    m_following = false;
}

void CSelectByNameDlg::OnClear()
{
    // OnItemChanged still runs, but the caret's line is already deselected by then, so a header
    // there only deselects its lines again.
    m_list->clearSelection();
}

void CSelectByNameDlg::ShowSide(int side)
{
    m_side = side;
    (m_side == 0 ? m_union : m_confederate)->setChecked(true);
    // Refilling drops the marks made for the other side, so one OK can only choose brigades of one
    // army.
    Fill(side);
    update();
}

void CSelectByNameDlg::accept()
{
    if (m_selection) {
        // The old selection is emptied first, so brigades no longer marked leave it. Header lines
        // are skipped below because they carry no brigade.
        m_selection->RemoveAll();
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            if (item->isSelected() && KindOf(item) == NAME_LINE_BRIGADE)
                m_selection->Add(BrigadeOf(item));
        }
    }
    QDialog::accept();
}

void CSelectByNameDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const CMaskedBitmap& picture = m_side == 0 ? m_unionPicture : m_confederatePicture;
    if (!picture.IsLoaded())
        return;
    QPainter painter(this);
    painter.drawImage(m_picture->geometry().topLeft(), picture.Image());
}

void CSelectByNameDlg::showEvent(QShowEvent* event)
{
    // OnInitDialog sets the flag itself, so a caller may run it before the dialog shows, and later
    // shows keep the list as it stands.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    CenterOnOwner(this);
}
