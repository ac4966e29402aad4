#pragma once

#include "core/board/casualty_record.h"
#include "desktop/info/picture_dialog.h"
#include "core/media/video_device.h"

#include <string>

class CVideoFrame;

inline constexpr int IDC_ZONE_TITLE = 801;
inline constexpr int IDC_ZONE_NAME = 802;
inline constexpr int IDC_ZONE_VIDEO = 803;
inline constexpr int IDC_ZONE_FIRST_COUNT = 804;
inline constexpr int IDC_ZONE_CLOSE = 810;

// How the fight in a zone goes, from the Union's and the Confederacy's casualty totals:
// 0 and 1 the Union is winning (clearly, narrowly), 2 even, 3 and 4 the Confederacy is.
int ZoneBalance(std::uint32_t unionTotal, std::uint32_t confederateTotal);
// How many scenes there are of a balance on a kind of ground (1 or 2).
int ZoneSceneVariants(int balance, int kind);
// The scene's file name for a balance, a kind of ground and a variant 1..n.
std::string ZoneSceneName(int balance, int kind, int variant);

// The zone information: one zone's casualties on both sides over the zone picture, with a
// short scene of how the fight goes there, played in control 803 (shown only while it plays;
// a click anywhere but the close spot plays it again).
class CZoneInfoDlg : public CPictureDialog, public IMediaNotifyTarget
{
    Q_OBJECT
public:
    explicit CZoneInfoDlg(QWidget* parent = nullptr);
    ~CZoneInfoDlg() override;

    void SetZone(int number, const std::string& name, const CasualtyRecord& union_,
                 const CasualtyRecord& confederate, int kind);

    // The scene chosen when the window opened (a variant drawn for it).
    const std::string& SceneName() const { return m_scene; }
    CAviPlayer& ScenePlayer() { return m_player; }
    bool IsScenePlaying() const { return m_player.GetMode() == MCI_MODE_PLAY; }
    int SceneFrame() { return static_cast<int>(m_player.GetPosition()); }
    // Control 803, where the scene plays.
    QWidget* SceneScreen() const;

    void done(int result) override;
    // The scene ended or could not play.
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override;

protected:
    void showEvent(QShowEvent* event) override;
    void OnOtherClick(const QPoint&) override;

private:
    void ChooseScene();
    void StartScene();
    void CloseScene();

    int m_number = 0;
    std::string m_name;
    CasualtyRecord m_union;
    CasualtyRecord m_confederate;
    int m_kind = 0;
    std::string m_scene;
    CAviPlayer m_player;
    bool m_sceneOpen = false;
    CVideoFrame* m_screen = nullptr;
    bool m_started = false;
};
