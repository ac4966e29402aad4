#pragma once

#include <QDialog>

class QRadioButton;
class QWidget;

// Dialog ids and the ids of their radio buttons.
inline constexpr int IDD_HISTORICAL_PLAY = 152;
inline constexpr int IDD_FREE_PLAY = 153;
inline constexpr int IDC_SIDE_UNION = 701;
inline constexpr int IDC_SIDE_CONFEDERATE = 702;
inline constexpr int IDC_SIDE_BOTH = 703;
// Free play only: the computer's commander.
inline constexpr int IDC_OPPONENT_CLASSIC = 704;
inline constexpr int IDC_OPPONENT_HARD = 705;

// "Historical Play" or "Free Play": which side the player commands and, in free play, which
// commander the computer sets against him (no choice while Both is chosen: the computer then
// commands nobody). There is no Cancel; Escape ends it as both sides.
class CPlayDialog : public QDialog
{
    Q_OBJECT
public:
    // opponent: 0 classic, 1 Hard; only the free-play dialog shows it.
    CPlayDialog(int dialogId, int side, int opponent = 0, QWidget* parent = nullptr);

    // The side chosen: 0 Union, 1 Confederate, 2 both (also after Escape).
    int Side() const;
    // The opponent chosen: 0 classic, 1 Hard (as given when the dialog has no choice).
    int Opponent() const;
    // Runs it modally and returns the side.
    int Run();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FollowSide();

    QRadioButton* m_union;
    QRadioButton* m_confederate;
    QRadioButton* m_both;
    QWidget* m_opponentRow = nullptr;
    QRadioButton* m_classic = nullptr;
    QRadioButton* m_hard = nullptr;
    int m_givenOpponent = 0;
};
