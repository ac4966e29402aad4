#pragma once

#include "core/game/briefings.h"

#include <QDialog>
#include <QImage>

#include <cstdint>

class QLabel;
class QRadioButton;
struct AppSettings;

namespace host {
class ISettingsStore;
}

// What a new battle is: the morning, historical or free play, the side, the computer's
// commander.
struct NewBattleChoice
{
    int day = 1;                   // July 1, 2 or 3
    std::uint16_t playType = 1;    // 0 historical, 1 free play
    std::int32_t side = 0;         // 0 Union, 1 Confederate, 2 both
    std::int32_t opponent = 0;     // 0 Classic, 1 Hard
    friend bool operator==(const NewBattleChoice&, const NewBattleChoice&) = default;
};

// The choice the dialog offers: the last one made, or at the first start a battle a new player
// can fight at once (July 1 in free play as the Union against the Classic commander).
NewBattleChoice RememberedChoice(const host::ISettingsStore& store, const AppSettings& app, bool firstStart);
// Keeps the choice for the next time (the play mode and opponent as the settings keep them,
// the morning beside them), at once.
void RememberChoice(host::ISettingsStore& store, const NewBattleChoice& choice);
// The scenario file of a morning.
const char* ScenarioOfDay(int day);

// File > New Battle and the first start: the morning with its briefing for the chosen side,
// the play mode, the side, the opponent and what wins, over a small map with the objective
// outlined. OK ("Start Battle") accepts the choice; Cancel leaves the battle in hand.
class CNewBattleDlg final : public QDialog
{
    Q_OBJECT
public:
    CNewBattleDlg(const NewBattleChoice& initial, CBriefings briefings, QWidget* parent = nullptr);

    NewBattleChoice Choice() const;
    void SetChoice(const NewBattleChoice& choice);
    // What it shows now, for tests.
    QString BriefingText() const;
    QString WinsText() const;
    bool IsOpponentEnabled() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();

    CBriefings m_briefings;
    QRadioButton* m_days[3];
    QRadioButton* m_historical;
    QRadioButton* m_free;
    QRadioButton* m_sides[3];
    QRadioButton* m_classic;
    QRadioButton* m_hard;
    QLabel* m_map;
    QLabel* m_briefing;
    QLabel* m_wins;
    QLabel* m_opponentLabel;
};
