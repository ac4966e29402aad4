#pragma once

#include "core/host/shell.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <string>

class CBrellhavenDoc;
class CMediaSceneSound;
class CCommandRouter;
class CScrollTextDlg;
class CTitleWnd;
class QWidget;

// Settings of one picture-and-text scene: picture, sound and text by file name (their data
// folders), the text's rectangle and how the text is shown.
struct ScrollTextScene
{
    std::string picture;
    std::string sound;
    std::string text;
    QRect textRect;
    bool scrolling = false;
    int fontPixels = 16;
    QColor colour;
};

// The scenes of the game on the desktop: the title picture while the game starts, the night
// and victory scenes of the battle, the addresses, the credits and the help.
class CPresentations : public QObject, public host::IScenes
{
    Q_OBJECT
public:
    CPresentations();
    ~CPresentations() override;

    // The title picture, until the map view first shows itself (see WatchView) or
    // CloseTitleScreen.
    void ShowTitleScreen();
    void CloseTitleScreen();
    CTitleWnd* GetTitleWindow() const { return m_title; }
    // Closes the title when view first shows or paints.
    void WatchView(QWidget* view);

    // Registers the address, about, help and designer scene commands and installs the scenes.
    void Attach(CBrellhavenDoc& doc, QWidget& frame, CCommandRouter& commands);
    void Detach();

    // The three picture-and-text scenes by command id; null for any other id.
    static const ScrollTextScene* SceneOf(int commandId);
    // Builds the dialog of a scene (not yet shown).
    static std::unique_ptr<CScrollTextDlg> MakeScrollText(const ScrollTextScene& scene, QWidget* parent);
    // The scene of commandId with the game suspended around it.
    void RunScrollText(int commandId);
    void ShowHelp();
    QWidget* GetHelpWindow() const { return m_help; }
    // Closes the windows of the presentations that have no parent (the help, the title).
    void CloseWindows();

    void RunNight(int dayOfMonth, const SideStats& union_, const SideStats& confederate) override;
    int RunVictory(int winner, int basis, const SideStats& union_, const SideStats& confederate) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTitleWnd* m_title = nullptr;
    QObject* m_watched = nullptr;
    CBrellhavenDoc* m_doc = nullptr;
    QWidget* m_frame = nullptr;
    CCommandRouter* m_commands = nullptr;
    QPointer<QWidget> m_help;
    std::unique_ptr<CMediaSceneSound> m_sound;
};
