#pragma once

#include "desktop/present/scene_dialog.h"

#include <array>
#include <cstdint>
#include <string>

class CRandom;
class QPushButton;
struct SideStats;

// What history made of the outcome: seven lines (string ids) with their sounds (entries of
// the epilogue sound table). A draw has none.
struct Epilogue
{
    int lineCount = 0;
    std::array<std::uint32_t, 7> lines{};
    std::array<int, 7> sounds{};
};

// The first variant of every line when both sides follow history; otherwise each line's
// variant is drawn from the given generator.
Epilogue ChooseEpilogue(int winner, bool historyOfBothSides, CRandom& random);

// The end of the battle: the winner, the basis of the decision, both armies' totals, a
// picture of the outcome and its epilogue. Ends with 1 (continue the battle, also Enter and
// Escape), 301 (quit) or 302 (restart).
class CVictoryDlg : public CSceneDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 185;
    static constexpr int IDC_QUIT = 301;
    static constexpr int IDC_RESTART = 302;

    CVictoryDlg(int winner, int basis, const SideStats& union_, const SideStats& confederate,
                QWidget* parent = nullptr);
    ~CVictoryDlg() override;

    int Run() { return exec(); }
    const Epilogue& GetEpilogue() const { return m_epilogue; }
    // The epilogue line whose sound plays now (7 once all have played).
    int GetSoundCursor() const { return m_soundCursor; }
    // The epilogue player reports that a sound ended.
    void OnSoundDone();
    static std::string PictureName(int winner);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int code) override;

private:
    void PlayCurrentSound();

    int m_winner;
    Epilogue m_epilogue;
    std::string m_soundTable;
    int m_soundCursor = 0;
    bool m_opened = false;
    bool m_soundOn = false;
};
