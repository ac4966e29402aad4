/*
 * Builds the closing scene of a battle: headline, reason, a table of both sides' totals and a
 * seven-line epilogue, all laid out in the constructor. ChooseEpilogue picks text and sound
 * numbers together, so the spoken lines match the written ones. The first show starts the first
 * sound, and each sound's end callback moves the cursor on and plays the next until the lines run
 * out. Every button ends the dialog through done with its own id, which also silences the reading.
 */
#include "desktop/present/victory_dlg.h"

#include "core/toolkit/helpers.h"
#include "core/game/app_options.h"
#include "core/game/settings.h"
#include "core/sim/battle_mgr.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/random.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/scene_sound.h"

#include <QKeyEvent>
#include "desktop/present/report_button.h"

#include <QPushButton>

namespace {

// The winner's number is added to this id, giving 304 or 305; any other winner uses IDS_NO_WINNER.
constexpr std::uint32_t IDS_WINNER_UNION = 304;
constexpr std::uint32_t IDS_NO_WINNER = 306;
constexpr std::uint32_t IDS_BASIS = 320;
constexpr std::uint32_t IDS_EPILOGUE = 600;

const QColor kInk(46, 30, 16);
const QColor kTitleInk(110, 24, 18);

QString Ink(const QColor& c)
{
    return QStringLiteral("color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

Epilogue ChooseEpilogue(int winner, bool historyOfBothSides, CRandom& random)
{
    Epilogue e;
    if (winner != 0 && winner != 1)
        return e;
    for (int i = 0; i < 7; ++i) {
        const int v = historyOfBothSides ? 0 : RandomRange(random, 0, 2);
        e.lines[static_cast<std::size_t>(i)] = IDS_EPILOGUE + static_cast<std::uint32_t>(50 * winner + 5 * i + v);
        e.sounds[static_cast<std::size_t>(i)] = 21 * winner + 3 * i + v;
    }
    e.lineCount = 7;
    return e;
}

std::string CVictoryDlg::PictureName(int winner)
{
    switch (winner) {
    case 0: return "epilogn.bmp";
    case 1: return "epilogs.bmp";
    default: return "epidrw.bmp";
    }
}

CVictoryDlg::CVictoryDlg(int winner, int basis, const SideStats& union_, const SideStats& confederate,
                         QWidget* parent)
    : CSceneDialog(parent), m_winner(winner), m_soundTable(DataFilePath(DATA_TEXT, "SNDVICT.TXT"))
{
    LoadPicture(DataFilePath(DATA_BITMAP, PictureName(winner)));

    const std::uint32_t winnerText = winner == 0 || winner == 1 ? IDS_WINNER_UNION + static_cast<std::uint32_t>(winner)
                                                                : IDS_NO_WINNER;
    QLabel* title = AddText(801, QRect(20, 12, 600, 40), Qt::AlignCenter, SceneFont(28, true),
                            QString::fromStdString(LoadResString(winnerText)));
    title->setStyleSheet(Ink(kTitleInk));
    // Reasons 0 to 7 map to strings 320 to 327; any other value leaves the line blank.
    const QString basisText =
        basis >= 0 && basis <= 7 ? QString::fromStdString(LoadResString(IDS_BASIS + static_cast<std::uint32_t>(basis)))
                                 : QString();
    AddText(802, QRect(20, 52, 600, 26), Qt::AlignCenter, SceneFont(18, false, true), basisText);

    // The totals, right of the picture's engraving.
    constexpr int kLabelX = 330, kUnionX = 448, kConfedX = 530, kColumnW = 84, kHeadY = 104, kRowH = 34;
    AddText(-1, QRect(kUnionX, kHeadY, kColumnW, 28), Qt::AlignCenter, SceneFont(18, true), QStringLiteral("Union"));
    // The longer heading gets 6 extra pixels on each side, which keeps its centre at 572, above
    // the column of figures.
    AddText(-1, QRect(kConfedX - 6, kHeadY, kColumnW + 12, 28), Qt::AlignCenter, SceneFont(18, true),
            QStringLiteral("Confederate"));
    const QString labels[3] = {QStringLiteral("Total Troops:"), QStringLiteral("Casualties:"),
                               QStringLiteral("Casualty %:")};
    const SideStats* sides[2] = {&union_, &confederate};
    for (int row = 0; row < 3; ++row) {
        const int y = kHeadY + 40 + row * kRowH;
        AddText(-1, QRect(kLabelX, y, 118, kRowH), Qt::AlignLeft | Qt::AlignVCenter, SceneFont(17, false),
                labels[row]);
        for (int side = 0; side < 2; ++side) {
            const SideStats& s = *sides[side];
            const QString value = row == 0   ? QString::fromStdString(FormatThousands(s.m_initialStrength))
                                  : row == 1 ? QString::fromStdString(FormatThousands(s.m_casualties))
                                             : QString::number(s.m_casualtyPercent);
            // The ids run down one side and then the other: 803 to 805 for the Union and 806 to
            // 808 for the Confederates, so Confederate casualties are 803 + 3 + 1 = 807.
            AddText(803 + 3 * side + row, QRect(side == 0 ? kUnionX : kConfedX, y, kColumnW, kRowH), Qt::AlignCenter,
                    SceneFont(17, true), value);
        }
    }

    // Both armies following history keep to what happened; any other game draws its own.
    m_epilogue = ChooseEpilogue(winner, g_app.PlayType == PLAY_HISTORICAL && g_app.Side == SIDE_BOTH,
                                PresentationRandom());
    QString epilogue;
    for (int i = 0; i < m_epilogue.lineCount; ++i)
        epilogue += QString::fromStdString(LoadResString(m_epilogue.lines[static_cast<std::size_t>(i)])) + '\n';
    // Seven lines between the picture's two dividers, clear of both.
    QLabel* lines = AddText(809, QRect(52, 300, 536, 124), Qt::AlignLeft | Qt::AlignTop, SceneFont(14, false), epilogue);
    // A wrapped line would take a second row, and the height of 124 is meant for seven.
    lines->setWordWrap(false);

    // This colours the labels that exist at this point, so it has to follow the last AddText. The
    // title keeps its own ink.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != title)
            label->setStyleSheet(Ink(kInk));

    struct Button
    {
        int id;
        const char* text;
        int x;
    };
    for (const Button& b : {Button{1, "&Continue Battle", 40}, Button{IDC_QUIT, "&Quit", 176},
                            Button{IDC_RESTART, "&Restart", 288}}) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        SetControlId(button, b.id);
        // The widths leave gaps of 12 pixels: the first button ends at 164 and the next starts at
        // 176, and so on up to the report button at 400.
        button->setGeometry(b.x, 438, b.id == 1 ? 124 : 100, 26);
        button->setFont(SceneFont(15, true));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: rgb(46,30,16); background: rgb(222,204,160); border: 2px outset rgb(150,120,80); }"
            "QPushButton:pressed { border-style: inset; }"
            "QPushButton:default { border-color: rgb(110,24,18); }"));
        if (b.id == 1)
            button->setDefault(true);
        // The id is copied into the handler, because b refers to a list that is gone after the
        // loop. It becomes the result of Run.
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { done(id); });
    }
    // Adds nothing when no report opener is set, so the result needs no check.
    AddReportButton(this, QRect(400, 438, 200, 26), SceneFont(15, true));
}

CVictoryDlg::~CVictoryDlg()
{
    // The end callback holds this pointer, so a sound still playing must be stopped before the
    // dialog goes.
    if (m_soundOn)
        SceneSound().Stop();
}

void CVictoryDlg::showEvent(QShowEvent* event)
{
    CSceneDialog::showEvent(event);
    // A dialog can be shown more than once; only the first show centres it and starts the reading.
    if (m_opened)
        return;
    m_opened = true;
    CenterOnScreen(this);
    // The lines are read out one after the other, the first as the dialog opens.
    m_soundCursor = 0;
    PlayCurrentSound();
}

void CVictoryDlg::PlayCurrentSound()
{
    if (m_soundCursor >= m_epilogue.lineCount)
        return;
    m_soundOn = true;
    SceneSound().PlayTableEntry(m_soundTable, m_epilogue.sounds[static_cast<std::size_t>(m_soundCursor)],
                                [this] { OnSoundDone(); });
}

void CVictoryDlg::OnSoundDone()
{
    // The finished sound no longer needs stopping, so the flag drops until PlayCurrentSound starts
    // another. The cursor stops at 7, one past the last line, where PlayCurrentSound returns
    // without playing.
    m_soundOn = false;
    if (m_soundCursor < 7)
        ++m_soundCursor;
    PlayCurrentSound();
}

void CVictoryDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape continues the battle rather than leaving it stopped with no way back.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would turn Escape into a rejection with code 0; this gives the same code as the
        // Continue Battle button.
        done(1);
        return;
    }
    CSceneDialog::keyPressEvent(event);
}

void CVictoryDlg::done(int code)
{
    if (m_soundOn) {
        // Clearing the flag first keeps the destructor from stopping the scene sound again, when
        // something else may be using it.
        m_soundOn = false;
        SceneSound().Stop();
    }
    CSceneDialog::done(code);
}
