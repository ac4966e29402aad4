/*
 * Builds the modal dialogs for aiming and for standing orders, and converts between stored order
 * values and control positions. A caller constructs a dialog, fills its public members, runs exec
 * and reads the members back after acceptance. The first showEvent calls OnInitDialog to load
 * those members into the controls, and accept writes the controls back to them. While an aiming
 * dialog is open, notifications from the dial and slider arrive through event and refresh the
 * texts. The standing orders share one base class that differs only in title and choices.
 */
#include "desktop/info/order_dialogs.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/controls/custom_controls.h"
#include "desktop/controls/rotary_ctl.h"
#include "desktop/controls/slider_ctl.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kDirectionNames = 301;
// CustomizeWindowHint drops the default title bar buttons, and only the title is asked for again.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QPushButton* Button(QWidget* dialog, const char* text, int id, QRect place)
{
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    SetControlId(button, id);
    button->setGeometry(place);
    return button;
}

QLabel* CentredText(QWidget* dialog, int id, QRect place)
{
    auto* label = new QLabel(dialog);
    SetControlId(label, id);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    return label;
}

// The dial of both aiming dialogs: value 0 at the middle of its west side, turning clockwise.
void SetUpDial(CTRotaryCtl* dial, const char* prefix, int steps, int position)
{
    // The dial must have its final size by now, as the origin is taken from its height: 96 gives
    // 48. The range includes both 0 and steps, which are the same direction, so callers reduce the
    // position modulo steps when they read it.
    dial->SetFlags(CTL_OWNPALETTE_OFF);
    dial->LoadBitmaps(DataFilePath(DATA_BITMAP, "AIMBK.bmp"));
    dial->SetFramePrefix(DataFilePath(DATA_BITMAP, prefix));
    dial->SetRange(0, steps);
    dial->SetOrigin(0, dial->height() / 2, -1);
    dial->SetPosition(position, true);
}

bool IsDialNotice(QEvent* event, int code1, int code2, int code3)
{
    // The type is tested before the cast, since event handlers pass in every kind of event.
    if (event->type() != CControlNotifyEvent::EventType())
        return false;
    const auto* notice = static_cast<CControlNotifyEvent*>(event);
    return notice->Id() == IDC_AIM_DIAL && (notice->Code() == code1 || notice->Code() == code2 || notice->Code() == code3);
}

}  // namespace

// Converts a dial position to a compass name. With 24 steps, three positions share a point: 2, 3
// and 4 all give point 1, and 23 wraps round to point 0 with 0 and 1. Any other step count is read
// as eight steps, one per point.
std::string DialDirectionName(int position, int steps)
{
    // Nearest of the eight compass points, counted clockwise from west.
    const int point = steps == 24 ? ((position % 24) + 1) / 3 % 8 : position % 8;
    // The string table lists them clockwise from north, which lies two points past west.
    const std::string names = LoadResString(kDirectionNames);
    // Names are two characters each, without separators. Point 0, west, becomes entry 6 at offset
    // 12, and point 2, north, becomes entry 0. A table too short for the entry gives an empty
    // name.
    const std::size_t at = static_cast<std::size_t>((point + 6) % 8) * 2;
    std::string name = at + 2 <= names.size() ? names.substr(at, 2) : std::string();
    // One-letter names are padded with a blank to fill their two characters.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Centres over the owner's top-level window, or on the primary screen when there is no visible
// owner. With neither, the dialog stays where it is. An owner at x 100 and 800 wide puts a dialog
// 216 wide at 392.
void CenterOnOwner(QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    const QSize size = dialog->frameGeometry().size();
    dialog->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

// --- the aim of a brigade ------------------------------------------------------------------

CAimDlg::CAimDlg(QWidget* owner) : QDialog(owner, kDialogFlags)
{
    // Only the controls are made here. The caller sets m_aim after construction, so showing it has
    // to wait for OnInitDialog.
    setWindowTitle(QStringLiteral("Aim"));
    m_dial = new CTRotaryCtl(this);
    SetControlId(m_dial, IDC_AIM_DIAL);
    m_dial->move(12, 12);
    m_dial->resize(96, 96);
    m_direction = CentredText(this, IDC_AIM_DIRECTION, QRect(12, 114, 96, 18));
    QPushButton* ok = Button(this, "&OK", 1, QRect(124, 12, 80, 26));
    QPushButton* cancel = Button(this, "&Cancel", 2, QRect(124, 44, 80, 26));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(216, 142);
    m_dial->setFocus();
}

void CAimDlg::OnInitDialog()
{
    // Set once, so showing the same dialog again keeps the dial where the user left it.
    m_initialised = true;
    // Degrees become eighths of a turn, rounded down: 135 gives 3 and 350 gives 7. The modulo
    // folds 360 back to 0.
    SetUpDial(m_dial, "aiminf", 8, (m_aim / 45) % 8);
    m_direction->setText(DirectionText());
}

QString CAimDlg::DirectionText() const
{
    // The name comes from the dial's live position, not from m_aim, which stays at its preset
    // until accept.
    return QString::fromStdString(DialDirectionName(m_dial->GetPosition(), 8));
}

void CAimDlg::accept()
{
    // The top of the dial's range, 8, means the same as 0 and is stored as 0 degrees; position 3
    // is stored as 135.
    m_aim = static_cast<std::uint16_t>((m_dial->GetPosition() % 8) * 45);
    QDialog::accept();
}

bool CAimDlg::event(QEvent* event)
{
    // Presses, changes and releases all refresh the name, so it keeps up with the dial during a
    // drag.
    if (IsDialNotice(event, CN_PRESSED, CN_CHANGED, CN_RELEASED)) {
        m_direction->setText(DirectionText());
        return true;
    }
    return QDialog::event(event);
}

void CAimDlg::showEvent(QShowEvent* event)
{
    // The controls are loaded before the base class handles the event, so they already hold the
    // preset values when the dialog appears.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    CenterOnOwner(this);
}

// --- the aim of a battery ------------------------------------------------------------------

CArtilleryAimDlg::CArtilleryAimDlg(QWidget* owner) : QDialog(owner, kDialogFlags)
{
    setWindowTitle(QStringLiteral("Aim Artillery"));
    m_dial = new CTRotaryCtl(this);
    SetControlId(m_dial, IDC_AIM_DIAL);
    m_dial->move(12, 12);
    m_dial->resize(96, 96);
    m_direction = CentredText(this, IDC_AIM_DIRECTION, QRect(12, 114, 96, 18));
    m_elevation = new CTSliderCtl(this, QRect(120, 8, 48, 136));
    SetControlId(m_elevation, IDC_AIM_ELEVATION);
    m_elevationText = CentredText(this, IDC_AIM_ELEVATION_TEXT, QRect(116, 146, 56, 18));

    // The group is not a widget; it makes the radios exclusive and maps ids to them. The dialog is
    // its parent and deletes it.
    m_ammunition = new QButtonGroup(this);
    const char* kinds[] = {"Solid shot", "Shell", "Case shot", "Cannister"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kinds[i]), this);
        SetControlId(radio, IDC_FIRST_CHOICE + i);
        radio->setGeometry(184, 14 + 26 * i, 120, 22);
        // The group id is the first id plus the ammunition type, so the order of the names above
        // fixes the stored value: "Case shot" is type 2. OnInitDialog and accept both rely on this
        // offset.
        m_ammunition->addButton(radio, IDC_FIRST_CHOICE + i);
    }
    QPushButton* open = Button(this, "&Open Fire", IDC_OPEN_FIRE, QRect(12, 176, 86, 26));
    QPushButton* cease = Button(this, "&Cease Fire", IDC_CEASE_FIRE, QRect(104, 176, 86, 26));
    QPushButton* ok = Button(this, "&OK", 1, QRect(228, 144, 84, 26));
    QPushButton* cancel = Button(this, "&Cancel", 2, QRect(228, 176, 84, 26));
    ok->setDefault(true);
    connect(open, &QPushButton::clicked, this, &CArtilleryAimDlg::OnOpenFire);
    connect(cease, &QPushButton::clicked, this, &CArtilleryAimDlg::OnCeaseFire);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(324, 214);
    m_dial->setFocus();
}

void CArtilleryAimDlg::OnInitDialog()
{
    m_initialised = true;
    m_elevation->SetFlags(CTL_VERTICAL | CTL_FOCUSFRAME | CTL_OWNPALETTE_OFF);
    m_elevation->LoadBitmaps(DataFilePath(DATA_BITMAP, "Aimstbk.bmp"), "", DataFilePath(DATA_BITMAP, "Aimstfg.bmp"),
                             DataFilePath(DATA_BITMAP, "AimstfgD.bmp"), "");
    m_elevation->SetRange(0, 100);
    m_elevation->SetMargins(4, 12);
    // The slider works on the stored inclination directly, on a scale of 0 to 100. Flags,
    // pictures, range and margins are set before it, so the position is applied to a finished
    // scale.
    m_elevation->SetPosition(m_inclination, true);
    ShowElevation();
    // A battery's dial has 24 steps of 15 degrees, so an aim of 200 becomes position 13.
    SetUpDial(m_dial, "aimart", 24, (m_aim / 15) % 24);
    ShowDirection();
    // A type without a button yields null here and leaves all four radios unchecked.
    if (QAbstractButton* radio = m_ammunition->button(IDC_FIRST_CHOICE + m_ammunitionType))
        radio->setChecked(true);
}

QString CArtilleryAimDlg::DirectionText() const
{
    return QString::fromStdString(DialDirectionName(m_dial->GetPosition(), 24));
}

QString CArtilleryAimDlg::ElevationText() const
{
    // The text is centred on zero while the stored value is not: position 50 reads 0 and 20 reads
    // -30.
    return QString::number(m_elevation->GetPosition() - 50);
}

void CArtilleryAimDlg::ShowDirection() { m_direction->setText(DirectionText()); }

void CArtilleryAimDlg::ShowElevation() { m_elevationText->setText(ElevationText()); }

void CArtilleryAimDlg::accept()
{
    // Position 13 is stored as 195 degrees, and 24 wraps to 0.
    m_aim = static_cast<std::uint16_t>((m_dial->GetPosition() % 24) * 15);
    // Stored as the slider has it, 0 to 100, without the 50 that the text subtracts.
    m_inclination = static_cast<std::uint8_t>(m_elevation->GetPosition());
    // No radio chosen (an ammunition type the dialog has no button for) keeps the type.
    if (const int checked = m_ammunition->checkedId(); checked >= IDC_FIRST_CHOICE)
        m_ammunitionType = static_cast<std::uint8_t>(checked - IDC_FIRST_CHOICE);
    QDialog::accept();
}

void CArtilleryAimDlg::OnOpenFire()
{
    // The choice is recorded before accept ends exec, because OrderAim reads it as soon as exec
    // returns. The button thus also confirms the aim, elevation and ammunition.
    m_fireChoice = FIRE_OPEN;
    accept();
}

void CArtilleryAimDlg::OnCeaseFire()
{
    m_fireChoice = FIRE_CEASE;
    accept();
}

bool CArtilleryAimDlg::event(QEvent* event)
{
    if (IsDialNotice(event, CN_PRESSED, CN_CHANGED, CN_RELEASED)) {
        ShowDirection();
        return true;
    }
    // Dial notices were handled above. Every other control notification is consumed here, but only
    // a change of the slider alters the text.
    if (event->type() == CControlNotifyEvent::EventType()) {
        const auto* notice = static_cast<CControlNotifyEvent*>(event);
        if (notice->Id() == IDC_AIM_ELEVATION && notice->Code() == CN_CHANGED)
            ShowElevation();
        return true;
    }
    return QDialog::event(event);
}

void CArtilleryAimDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    CenterOnOwner(this);
}

// --- standing orders -----------------------------------------------------------------------

COrderDlg::COrderDlg(const char* title, std::initializer_list<const char*> choices, QWidget* owner)
    : QDialog(owner, kDialogFlags), m_choices(new QButtonGroup(this))
{
    setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(this);
    // Choice n gets the first id plus n, the same offset that Choose and accept use. The position
    // of a text in the list is therefore the order value it stands for.
    int id = IDC_FIRST_CHOICE;
    for (const char* text : choices) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), this);
        SetControlId(radio, id);
        m_choices->addButton(radio, id);
        layout->addWidget(radio);
        ++id;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Wide enough for the whole caption in the title bar.
    layout->addItem(new QSpacerItem(CaptionRoom(this, windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The dialog takes its size from the layout and cannot be resized, so the spacer above sets
    // its least width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void COrderDlg::OnInitDialog()
{
    m_initialised = true;
    Choose(m_order);
}

void COrderDlg::Choose(int order)
{
    // An order with no matching choice finds no button, and no radio becomes checked.
    if (QAbstractButton* radio = m_choices->button(IDC_FIRST_CHOICE + order))
        radio->setChecked(true);
}

void COrderDlg::accept()
{
    // With no radio checked the id is -1, and m_order keeps its preset value.
    if (const int checked = m_choices->checkedId(); checked >= IDC_FIRST_CHOICE)
        m_order = static_cast<std::uint8_t>(checked - IDC_FIRST_CHOICE);
    QDialog::accept();
}

void COrderDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    CenterOnOwner(this);
}

// The texts stand in the order of the engagement values 0 to 3: "Seek enemy at long range" is
// stored as 2. Reordering them would change what existing values mean.
CEngagementDlg::CEngagementDlg(QWidget* owner)
    : COrderDlg("Engagement Orders",
                {"Hold position; fire when fired upon", "Seek enemy at close range", "Seek enemy at long range",
                 "Inform commander before firing"},
                owner)
{
}

// These are the values 0 to 2, so "Only when ordered" is stored as 2. As above, a new choice
// belongs at the end.
CDisengagementDlg::CDisengagementDlg(QWidget* owner)
    : COrderDlg("Disengagement Orders", {"Immediately", "When forced into retreat", "Only when ordered"}, owner)
{
}
