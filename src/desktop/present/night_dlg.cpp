/*
 * Builds the nightfall summary in the constructor and ties one sound to the dialog's life. The
 * figures become label text at once, so the SideStats need not outlive the constructor. The first
 * show starts the sound, and a click on the close spot, another end through done, or destruction
 * stops it if it has not finished.
 */
#include "desktop/present/night_dlg.h"

#include "core/toolkit/helpers.h"
#include "core/sim/battle_mgr.h"
#include "core/toolkit/data_paths.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/report_button.h"
#include "desktop/present/scene_sound.h"
#include "desktop/present/scroll_text_dlg.h"

#include <QMouseEvent>

namespace {

// Where the figures stand on the night picture's two parchment panels.
constexpr int kPanelLeft[2] = {44, 336};
constexpr int kPanelWidth = 260;
constexpr int kPanelTop = 292;
constexpr int kRow = 26;
// The figures take ids 804 to 806 on the Union panel and 807 to 809 on the Confederate one.
constexpr int kFirstNumber[2] = {804, 807};

const QColor kInk(46, 30, 16);

}  // namespace

CNightDlg::CNightDlg(int dayOfMonth, const SideStats& union_, const SideStats& confederate, QWidget* parent)
    : CSceneDialog(parent)
{
    LoadPicture(DataFilePath(DATA_BITMAP, "night.bmp"));

    QLabel* heading = AddText(-1, QRect(0, 18, width(), 40), Qt::AlignHCenter | Qt::AlignVCenter,
                              SceneFont(30, true, true), QStringLiteral("Night of July %1").arg(dayOfMonth));
    heading->setStyleSheet(QStringLiteral("color: rgb(236, 214, 150);"));

    const SideStats* sides[2] = {&union_, &confederate};
    const QString names[2] = {QStringLiteral("Army of the Potomac"), QStringLiteral("Army of Northern Virginia")};
    const QString labels[3] = {QStringLiteral("Total:"), QStringLiteral("Casualties:"), QStringLiteral("Casualty %:")};
    for (int side = 0; side < 2; ++side) {
        const int left = kPanelLeft[side];
        AddText(-1, QRect(left, kPanelTop, kPanelWidth, 28), Qt::AlignCenter, SceneFont(19, true), names[side]);
        const SideStats& s = *sides[side];
        const QString values[3] = {QString::fromStdString(FormatThousands(s.m_initialStrength)),
                                   QString::fromStdString(FormatThousands(s.m_casualties)),
                                   QString::number(s.m_casualtyPercent)};
        for (int row = 0; row < 3; ++row) {
            const int y = kPanelTop + 34 + row * kRow;
            AddText(-1, QRect(left + 24, y, 120, kRow), Qt::AlignLeft | Qt::AlignVCenter, SceneFont(17, false),
                    labels[row]);
            AddText(kFirstNumber[side] + row, QRect(left + 140, y, 90, kRow), Qt::AlignRight | Qt::AlignVCenter,
                    SceneFont(17, true), values[row]);
        }
    }
    // Labels made so far get the ink colour, except the heading, which keeps its gold. The report
    // button is added after this loop.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != heading)
            label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(kInk.red()).arg(kInk.green()).arg(kInk.blue()));
    AddReportButton(this, QRect(24, 440, 200, 26), SceneFont(15, true));
}

CNightDlg::~CNightDlg()
{
    StopSound();
}

QRect CNightDlg::CloseSpot()
{
    return {DialogUnitsX(375), DialogUnitsY(248), DialogUnitsX(32), DialogUnitsY(34)};
}

void CNightDlg::showEvent(QShowEvent* event)
{
    CSceneDialog::showEvent(event);
    // A dialog can be hidden and shown again; only the first show centres it and starts the sound.
    if (m_opened)
        return;
    m_opened = true;
    CenterOnScreen(this);
    // Set before PlayFile, so a callback that came at once would still leave the flag false.
    m_soundOn = true;
    SceneSound().PlayFile(DataFilePath(DATA_SOUND, "night.wav"), [this] { m_soundOn = false; });
}

void CNightDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && CloseSpot().contains(event->position().toPoint())) {
        StopSound();
        done(1);
        return;
    }
    CSceneDialog::mousePressEvent(event);
}

void CNightDlg::done(int code)
{
    StopSound();
    CSceneDialog::done(code);
}

// The flag is cleared first and makes repeat calls do nothing, since a click on the spot stops the
// sound here and again through done. The destructor needs this too, because the pending callback
// holds a pointer to the dialog.
void CNightDlg::StopSound()
{
    if (m_soundOn) {
        m_soundOn = false;
        SceneSound().Stop();
    }
}
