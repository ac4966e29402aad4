#pragma once

#include "desktop/present/scene_dialog.h"

#include <QRect>

struct SideStats;

// The summary at nightfall: both armies' strength and losses over the night picture while
// the night's sound plays. A click on the bugle in the corner ends the night.
class CNightDlg : public CSceneDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 180;
    CNightDlg(int dayOfMonth, const SideStats& union_, const SideStats& confederate, QWidget* parent = nullptr);
    ~CNightDlg() override;

    int Run() { return exec(); }
    // The spot that ends the night, in the dialog's pixels.
    static QRect CloseSpot();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void done(int code) override;

private:
    void StopSound();
    bool m_opened = false;
    bool m_soundOn = false;
};
