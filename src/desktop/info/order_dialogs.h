#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CTRotaryCtl;
class CTSliderCtl;
class QButtonGroup;
class QLabel;

// Dialog ids and control ids of the aiming and order dialogs.
inline constexpr int IDD_AIM = 144;
inline constexpr int IDD_AIM_ARTILLERY = 154;
inline constexpr int IDD_ENGAGEMENT = 143;
inline constexpr int IDD_DISENGAGEMENT = 123;
inline constexpr int IDC_AIM_DIAL = 901;
inline constexpr int IDC_AIM_DIRECTION = 801;
inline constexpr int IDC_AIM_ELEVATION = 601;
inline constexpr int IDC_AIM_ELEVATION_TEXT = 802;
inline constexpr int IDC_OPEN_FIRE = 302;
inline constexpr int IDC_CEASE_FIRE = 303;
inline constexpr int IDC_FIRST_CHOICE = 701;  // the first radio button of each dialog

// A gun battery's fire choice after the artillery aim dialog.
inline constexpr std::uint8_t FIRE_CEASE = 0;
inline constexpr std::uint8_t FIRE_OPEN = 1;
inline constexpr std::uint8_t FIRE_UNCHANGED = 4;

// The name of the compass direction for a step of a dial of 8 (or 24) steps that starts at
// west and turns clockwise: "W", "NW", "N", ... from the names of the string table.
std::string DialDirectionName(int position, int steps);

// The facing of a brigade: the dial of eight directions. The caller sets the members, runs the
// dialog and on OK reads them back; the dialog never touches a unit.
class CAimDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAimDlg(QWidget* owner = nullptr);

    std::uint16_t m_aim = 0;
    std::uint8_t m_inclination = 50;  // passed through unchanged

    // Sets the controls from the members (done when the dialog first shows).
    void OnInitDialog();
    CTRotaryCtl* Dial() const { return m_dial; }
    QString DirectionText() const;

    void accept() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CTRotaryCtl* m_dial;
    QLabel* m_direction;
    bool m_initialised = false;
};

// The aim of a battery: facing in 24 steps, the guns' elevation, the ammunition, and the choice
// to open or cease fire.
class CArtilleryAimDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CArtilleryAimDlg(QWidget* owner = nullptr);

    std::uint16_t m_aim = 0;
    std::uint8_t m_inclination = 50;  // 0..100, level at 50
    std::uint8_t m_ammunitionType = 0;
    std::uint8_t m_fireChoice = FIRE_UNCHANGED;

    void OnInitDialog();
    CTRotaryCtl* Dial() const { return m_dial; }
    CTSliderCtl* Elevation() const { return m_elevation; }
    QString DirectionText() const;
    QString ElevationText() const;

    void accept() override;
    void OnOpenFire();
    void OnCeaseFire();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowDirection();
    void ShowElevation();

    CTRotaryCtl* m_dial;
    CTSliderCtl* m_elevation;
    QLabel* m_direction;
    QLabel* m_elevationText;
    QButtonGroup* m_ammunition;
    bool m_initialised = false;
};

// One of a list of standing orders: the engagement orders (0..3) or the disengagement orders (0..2).
class COrderDlg : public QDialog
{
    Q_OBJECT
public:
    std::uint8_t m_order = 0;

    void OnInitDialog();
    void accept() override;
    // Chooses the radio button of an order, as a click would.
    void Choose(int order);

protected:
    COrderDlg(const char* title, std::initializer_list<const char*> choices, QWidget* owner);
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_choices;
    bool m_initialised = false;
};

class CEngagementDlg : public COrderDlg
{
    Q_OBJECT
public:
    explicit CEngagementDlg(QWidget* owner = nullptr);
};

class CDisengagementDlg : public COrderDlg
{
    Q_OBJECT
public:
    explicit CDisengagementDlg(QWidget* owner = nullptr);
};

// Centres a dialog on the window that owns it (on the screen without one).
void CenterOnOwner(QWidget* dialog);
