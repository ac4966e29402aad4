#pragma once

#include "core/host/shell.h"
#include "desktop/app/network_dialog.h"

#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBattleMapView;
class CBrellhavenDoc;
class CCommandRouter;
class CFieldNotesDlg;
class CTroopStatsDlg;
class CMainFrame;
class CNetworkPlay;
class QLabel;
class CPlanWorker;
class CPresentations;
class CQtFileDialog;
class QWidget;

// How the game starts. The defaults are the player's start; tests start smaller.
struct StartOptions
{
    // The first game; found in the current folder first, then in the game's data folder.
    std::string firstGame = "july1.brv";
    bool showMaximized = true;
    // Shows the windows at all (tests drive hidden ones too).
    bool showWindows = true;
    // Keeps the designer's menu for building and checking scenarios.
    bool designer = false;
    // A start without any settings is the player's first: the New Battle dialog asks, and a
    // wide screen gets the larger pieces and the tool windows beside the map. The program sets
    // it; tests that start the game from an empty store leave it off.
    bool firstStart = false;
};

struct NewBattleChoice;

// The application: owns the document, the main frame and the tool windows, runs the
// start-up and the exit, and handles the commands that concern the game as a whole
// (new and open, the play mode, the options).
class CSoundPlayer;

class CBrellhavenApp : public QObject, public host::IToolWindows, public host::IAppCommands
{
    Q_OBJECT
public:
    CBrellhavenApp();
    ~CBrellhavenApp() override;
    CBrellhavenApp(const CBrellhavenApp&) = delete;
    CBrellhavenApp& operator=(const CBrellhavenApp&) = delete;

    // The start-up sequence; false when there is no document or main window.
    bool InitInstance(const StartOptions& options = {});
    // Writes the settings back.
    void ExitInstance();

    // Ends the game as Exit does but without the save question (SIGINT, SIGTERM): the tool
    // windows' places are recorded, every window closes and every event loop, a modal
    // dialog's too, is told to end; the settings are written by ExitInstance as always.
    void EndWithoutQuestion();
    // True once EndWithoutQuestion has run: the main loop must not start any more.
    bool IsEnding() const { return m_ending; }

    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    CBrellhavenDoc* GetDocument() const { return m_doc.get(); }
    CPlanWorker* GetPlanWorker() const { return m_planWorker.get(); }
    CFieldNotesDlg* GetFieldNotes() const { return m_fieldNotes; }
    CTroopStatsDlg* GetTroopStats() const { return m_troopStats; }
    CBattleMapView* GetView() const { return m_view; }
    CCommandRouter& Commands() const;
    CPresentations* GetPresentations() const { return m_presentations.get(); }

    // A game file as the player names it: relative names are looked up in the
    // current folder, then in the game's data folder (DataFolder).
    static std::string FindGameFile(const std::string& name);

    // Opens a game: nothing happens when it is the document's own file; otherwise
    // the save question first. False when it did not open.
    bool OpenDocumentFile(const std::string& path);

    // The application's commands.
    void OnNewGame();
    // File > New Battle (and the first start): the dialog, then the battle chosen. False when
    // it was cancelled or the battle did not open.
    bool OnNewBattle();
    // Opens the morning chosen and sets its play, side and opponent; the choice is kept for the
    // next time. False (and the battle in hand goes on) when it does not open.
    bool StartNewBattle(const NewBattleChoice& choice);
    // Reads a scenario again even when it is the game in hand (File New and the designer's
    // resets); play goes on when it does not open.
    bool OpenScenario(const std::string& name);
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnAppExit();
    void OnPlayDialog(int playType);
    void SetPlay(int playType, int side);
    // Whether this start found no settings of the game (and was asked to treat that as the first).
    bool IsFirstStart() const { return m_firstStart; }
    // The computer's commander (0 classic, 1 Hard), the battle's and the settings'; the battle
    // logs it as a change of its options and hands it over at the next phase 0.
    void SetOpponent(int opponent);
    // Whether the computer commands one side of this battle, whose commander may be chosen.
    bool CanChooseOpponent() const;
    // A film with its still picture, the battle suspended meanwhile.
    void ShowFilm(const std::string& picture, const std::string& video);
    // The information windows, each run modally.
    void ShowUnitInfo(int brigade, int terrain, int level);
    void ShowZoneInfo(int zone);
    void ShowBattleSummary();
    // The designer's Set Date/Time dialog.
    void OnSetDateTime();
    // File Watch Replay: a replay file played on the map, the player's orders held
    // back; the Speed menu sets the pace of its ticks. Take Command hands it over.
    void OnWatchReplay();
    void OnTakeCommand();
    bool IsWatching() const;
    // Play > Network Battle...: the dialog, then hosting or joining.
    void OnNetworkBattle();
    // A network battle is in hand (or the game waits for its player): the commands that would
    // make the two games part are disabled.
    bool InNetworkBattle() const;
    CNetworkPlay* GetNetwork() const { return m_network.get(); }

    // Shell services.
    bool IsVisible(host::ToolWindow window) const override;
    void SetVisible(host::ToolWindow window, bool visible) override;
    void PostCloseRequest() override;
    void NewGame() override;

    // The games opened or saved last, newest first (at most four).
    const std::vector<std::string>& GetRecentFiles() const { return m_recent; }

private:
    void InstallServices();
    void RemoveServices();
    void RegisterAppCommands();
    void RegisterDocumentCommands();
    void RegisterViewCommands();
    void RecordToolWindows();
    void AddToRecentFiles(const std::string& path);
    // After each tick of a watched replay: its end, or why it stopped, is told once.
    void AfterWatchedTick();
    // The watched replay's pace back to the clock's own.
    void EndWatching();

    std::unique_ptr<CQtFileDialog> m_fileDialog;
    std::unique_ptr<CPresentations> m_presentations;
    // Plays the Hard commander's look-ahead off this thread; it outlives the document.
    std::unique_ptr<CPlanWorker> m_planWorker;
    std::unique_ptr<CBrellhavenDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CSoundPlayer> m_sound;
    CTroopStatsDlg* m_troopStats = nullptr;  // owned by the frame
    CFieldNotesDlg* m_fieldNotes = nullptr;  // owned by the frame
    CBattleMapView* m_view = nullptr;        // owned by the frame
    bool m_servicesInstalled = false;
    bool m_ending = false;
    bool m_firstStart = false;
    std::vector<std::string> m_recent;
    // The Speed menu's choice while a replay is watched, and whether its end was told.
    std::int32_t m_watchSpeed = 3;
    bool m_watchTold = false;
    // The network battle, and its pane in the status bar (owned by the frame).
    std::unique_ptr<CNetworkPlay> m_network;
    QLabel* m_networkPane = nullptr;
    NetworkChoice m_networkChoice;
};

// The one application of the running game (null when there is none).
extern CBrellhavenApp* g_pApp;
