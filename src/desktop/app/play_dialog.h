#pragma once

#include <QDialog>

class QRadioButton;

// Dialog ids and the ids of their radio buttons.
inline constexpr int IDD_HISTORICAL_PLAY = 152;
inline constexpr int IDD_FREE_PLAY = 153;
inline constexpr int IDC_SIDE_UNION = 701;
inline constexpr int IDC_SIDE_CONFEDERATE = 702;
inline constexpr int IDC_SIDE_BOTH = 703;

// "Historical Play" or "Free Play": which side the player commands. There is no
// Cancel; Escape ends it as both sides.
class CPlayDialog : public QDialog
{
    Q_OBJECT
public:
    CPlayDialog(int dialogId, int side, QWidget* parent = nullptr);

    // The side chosen: 0 Union, 1 Confederate, 2 both (also after Escape).
    int Side() const;
    // Runs it modally and returns the side.
    int Run();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_union;
    QRadioButton* m_confederate;
    QRadioButton* m_both;
};
