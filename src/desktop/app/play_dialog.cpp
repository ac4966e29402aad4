/*
 * Asks which side the player commands, and in free play also which opponent the computer uses. One
 * class serves both kinds of play: the dialog id selects the title, the explanation and whether
 * the opponent row is built at all. Code that touches that row therefore has to allow for its
 * absence, as FollowSide and Opponent do. Run shows the dialog and returns the side; the opponent
 * is asked for separately.
 */
#include "desktop/app/play_dialog.h"

#include "desktop/app/window_helpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Equal to what Side returns for both armies, so the result of Run alone does not tell a cancel
// from that choice.
constexpr int kCancelCode = 2;

const char* TitleOf(int dialogId)
{
    return dialogId == IDD_FREE_PLAY ? "Free Play" : "Historical Play";
}

const char* ExplanationOf(int dialogId)
{
    if (dialogId == IDD_FREE_PLAY)
        return "In free play you command the side you choose and the computer commands the other. "
               "Choose Both to command both armies yourself. The Classic opponent leaves each brigade to "
               "decide for itself; the Hard one commands by army and division and looks ahead.";
    return "In historical play the armies march and fight as they did in the battle. "
           "Choose the side you command: you may give it orders of your own at any time.";
}

}  // namespace

// Any opponent other than 1 is taken as 0, the Classic one. The value is kept because historical
// play has no buttons to hold it and Opponent hands it back.
CPlayDialog::CPlayDialog(int dialogId, int side, int opponent, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_union(new QRadioButton(QStringLiteral("Union"), this)),
      m_confederate(new QRadioButton(QStringLiteral("Confederate"), this)),
      m_both(new QRadioButton(QStringLiteral("Both"), this)),
      m_givenOpponent(opponent == 1 ? 1 : 0)
{
    setWindowTitle(QString::fromUtf8(TitleOf(dialogId)));
    SetControlId(m_union, IDC_SIDE_UNION);
    SetControlId(m_confederate, IDC_SIDE_CONFEDERATE);
    SetControlId(m_both, IDC_SIDE_BOTH);

    auto* text = new QLabel(QString::fromUtf8(ExplanationOf(dialogId)), this);
    text->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* group = new QButtonGroup(this);
    auto* sides = new QHBoxLayout;
    for (QRadioButton* button : {m_union, m_confederate, m_both}) {
        group->addButton(button);
        sides->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(sides);

    if (dialogId == IDD_FREE_PLAY) {
        // A group of its own, so that the side's buttons and these do not exclude each other.
        m_opponentRow = new QWidget(this);
        auto* row = new QHBoxLayout(m_opponentRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Opponent:"), m_opponentRow);
        m_classic = new QRadioButton(QStringLiteral("Classic"), m_opponentRow);
        m_hard = new QRadioButton(QStringLiteral("Hard"), m_opponentRow);
        SetControlId(m_classic, IDC_OPPONENT_CLASSIC);
        SetControlId(m_hard, IDC_OPPONENT_HARD);
        m_classic->setToolTip(QStringLiteral("Each brigade of the computer's army decides for itself."));
        m_hard->setToolTip(QStringLiteral("The computer commands by army, corps and division and looks ahead."));
        auto* opponents = new QButtonGroup(m_opponentRow);
        row->addWidget(label);
        for (QRadioButton* button : {m_classic, m_hard}) {
            opponents->addButton(button);
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addWidget(m_opponentRow);
        (m_givenOpponent == 1 ? m_hard : m_classic)->setChecked(true);
        // Fires for the button going off as well as the one going on; FollowSide only reads the
        // current state, so running twice does no harm.
        connect(group, &QButtonGroup::buttonToggled, this, [this] { FollowSide(); });
    }

    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(320);

    (side == 0 ? m_union : side == 1 ? m_confederate : m_both)->setChecked(true);
    // Sets the row's state for the initial side without relying on the signal; in historical play
    // there is no row and this does nothing.
    FollowSide();
}

void CPlayDialog::FollowSide()
{
    // With both sides the player's, there is no computer side to command.
    if (m_opponentRow)
        m_opponentRow->setEnabled(!m_both->isChecked());
}

// Both is the fallback, so it is also the answer if no button is checked.
int CPlayDialog::Side() const
{
    if (m_union->isChecked())
        return 0;
    if (m_confederate->isChecked())
        return 1;
    return 2;
}

int CPlayDialog::Opponent() const
{
    // No Hard button means the row was not built, so the opponent given to the constructor comes
    // back. With the row merely disabled, the checked button still counts.
    if (!m_hard)
        return m_givenOpponent;
    return m_hard->isChecked() ? 1 : 0;
}

// Blocks until the dialog closes. The buttons keep their state afterwards, so Opponent can still
// be called on the same object.
int CPlayDialog::Run()
{
    // Escape (reject) ends with the cancel code, which is also "both sides".
    return exec() == QDialog::Accepted ? Side() : kCancelCode;
}

void CPlayDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
}
