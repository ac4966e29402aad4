/*
 * Shows one zone's casualties together with a short film chosen by how the two totals compare.
 * SetZone has to run before the first show, because the first showEvent turns the stored totals
 * and kind of ground into a scene name and keeps it. StartScene then opens the film once, and
 * later clicks replay the open file. The player reports back through OnMediaNotify, which hides
 * the film area, and closing or destroying the window releases the file.
 */
#include "desktop/info/zone_info_dlg.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/toolkit/format.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/video_wnd.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr std::uint32_t IDS_ZONE = 303;
// Two letters for each balance 0 to 4, read at twice the index, so the order must match the
// results of ZoneBalance.
constexpr char kBalanceLetters[] = "UVUWDRCWCV";
constexpr char kKindLetters[] = "FLHIHTFOTO";
constexpr int kKinds = 5;
// Rows are balances and columns are kinds of ground; an entry of 2 means a second film, with a 1
// at the end of its name, can be drawn.
constexpr int kVariants[5][kKinds] = {
    {1, 2, 1, 2, 2}, {1, 2, 1, 2, 1}, {1, 2, 1, 2, 1}, {1, 2, 2, 1, 1}, {1, 2, 2, 2, 2},
};

constexpr QSize kSize(360, 300);

// Ground of a kind the scenes do not know is shown as open fields.
int KnownKind(int kind)
{
    return kind >= 0 && kind < kKinds ? kind : 0;
}

int KnownBalance(int balance)
{
    return balance >= 0 && balance < 5 ? balance : 2;
}

}  // namespace

// The side with fewer casualties is ahead, and the larger total divided by the smaller sets the
// margin. Union 120 against 100 gives 1.2 and so 3; 160 against 100 gives 4; 105 against 100 stays
// even at 2. A ratio of exactly 1.5 still counts as narrow.
int ZoneBalance(std::uint32_t u, std::uint32_t c)
{
    if (c < u) {
        // No ratio exists against zero, so losses on one side alone count as a narrow lead,
        // however large they are.
        if (c == 0)
            return 3;
        const double ratio = static_cast<double>(u) / c;
        return ratio > 1.5 ? 4 : ratio > 1.1 ? 3 : 2;
    }
    if (u < c) {
        if (u == 0)
            return 1;
        const double ratio = static_cast<double>(c) / u;
        return ratio > 1.5 ? 0 : ratio > 1.1 ? 1 : 2;
    }
    return 2;
}

int ZoneSceneVariants(int balance, int kind)
{
    return kVariants[KnownBalance(balance)][KnownKind(kind)];
}

// The first variant carries no digit and the second carries 1: balance 3, kind 1 and variant 2
// pick CW and HI and give Z_CWHI1.AVI.
std::string ZoneSceneName(int balance, int kind, int variant)
{
    const int b = KnownBalance(balance) * 2;
    const int k = KnownKind(kind) * 2;
    if (variant <= 1)
        return StrFormat("Z_%c%c%c%c.AVI", kBalanceLetters[b], kBalanceLetters[b + 1], kKindLetters[k],
                         kKindLetters[k + 1]);
    return StrFormat("Z_%c%c%c%c%d.AVI", kBalanceLetters[b], kBalanceLetters[b + 1], kKindLetters[k],
                     kKindLetters[k + 1], variant - 1);
}

CZoneInfoDlg::CZoneInfoDlg(QWidget* parent) : CPictureDialog(parent, kSize)
{
    setWindowTitle(QStringLiteral("Zone Information"));
    LoadBackground("batlstat.bmp");
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    setFont(font);

    QFont big = font;
    big.setPixelSize(20);
    big.setBold(true);
    AddText(IDC_ZONE_TITLE, QRect(0, 12, kSize.width(), 26), Qt::AlignHCenter)->setFont(big);
    QFont italic = font;
    italic.setItalic(true);
    AddText(IDC_ZONE_NAME, QRect(0, 38, kSize.width(), 20), Qt::AlignHCenter)->setFont(italic);

    m_screen = new CVideoFrame(this);
    SetControlId(m_screen, IDC_ZONE_VIDEO);
    m_screen->setGeometry(100, 66, 160, 100);
    m_screen->hide();

    QFont heading = font;
    heading.setBold(true);
    AddText(-1, QRect(150, 176, 90, 20), Qt::AlignRight, QStringLiteral("Union"))->setFont(heading);
    AddText(-1, QRect(240, 176, 90, 20), Qt::AlignRight, QStringLiteral("Confederate"))->setFont(heading);
    const char* rows[] = {"Dead:", "Wounded:", "Missing:"};
    for (int row = 0; row < 3; ++row) {
        const int y = 198 + row * 20;
        AddText(-1, QRect(40, y, 110, 20), Qt::AlignLeft, QString::fromUtf8(rows[row]));
        // Union counts take ids 804 to 806 and Confederate counts 807 to 809, the order in which
        // SetZone lists its six values.
        AddText(IDC_ZONE_FIRST_COUNT + row, QRect(150, y, 90, 20), Qt::AlignRight);
        AddText(IDC_ZONE_FIRST_COUNT + 3 + row, QRect(240, y, 90, 20), Qt::AlignRight);
    }
    SetCloseSpot(IDC_ZONE_CLOSE, QRect(kSize.width() - 40, kSize.height() - 36, 28, 26));
}

CZoneInfoDlg::~CZoneInfoDlg()
{
    CloseScene();
}

void CZoneInfoDlg::SetZone(int number, const std::string& name, const CasualtyRecord& union_,
                           const CasualtyRecord& confederate, int kind)
{
    m_number = number;
    m_name = name;
    m_union = union_;
    m_confederate = confederate;
    m_kind = kind;
    auto text = [this](int id, const std::string& value) {
        if (auto* label = qobject_cast<QLabel*>(GetControl(this, id)))
            label->setText(QString::fromStdString(value));
    };
    text(IDC_ZONE_TITLE, LoadResString(IDS_ZONE) + std::to_string(number));
    text(IDC_ZONE_NAME, name);
    const int counts[6] = {union_.m_dead,      union_.m_wounded,      union_.m_missing,
                           confederate.m_dead, confederate.m_wounded, confederate.m_missing};
    for (int i = 0; i < 6; ++i)
        text(IDC_ZONE_FIRST_COUNT + i, FormatThousands(counts[i]));
}

void CZoneInfoDlg::ChooseScene()
{
    const int balance = ZoneBalance(m_union.m_total, m_confederate.m_total);
    const int variants = ZoneSceneVariants(balance, m_kind);
    const int variant = RandomRange(PresentationRandom(), 1, variants);
    m_scene = ZoneSceneName(balance, m_kind, variant);
}

void CZoneInfoDlg::showEvent(QShowEvent* event)
{
    CPictureDialog::showEvent(event);
    if (m_scene.empty())
        ChooseScene();
    if (!m_started) {
        m_started = true;
        // Queued, so the show event finishes before the film is opened or an error box comes up.
        QTimer::singleShot(0, this, [this] { StartScene(); });
    }
}

void CZoneInfoDlg::StartScene()
{
    const std::string path = DataFilePath(DATA_VIDEO, m_scene);
    if (!m_sceneOpen) {
        if (!m_player.OpenFile(path, m_screen)) {
            // m_sceneOpen stays false on this path, so a later click tries to open the file again.
            ErrorBox(LoadResString(1000), path.c_str());
            return;
        }
        if (const std::uint32_t error = m_player.Realize(true)) {
            std::string text;
            m_player.GetErrorText(error, text);
            ErrorBox("%s", text);
        }
        m_sceneOpen = true;
    }
    if (!m_player.PlayFromStart(this)) {
        ErrorBox(LoadResString(1001), path.c_str());
        // The queued call runs after the show() below and hides the area again when nothing is
        // playing.
        QTimer::singleShot(0, this, [this] { OnMediaNotify(0, 0); });
    }
    m_screen->show();
}

QWidget* CZoneInfoDlg::SceneScreen() const
{
    return m_screen;
}

// The end of the play hides the scene; what the play before a replay reports leaves the
// replay in view.
void CZoneInfoDlg::OnMediaNotify(std::uint32_t, MediaDeviceId)
{
    if (!IsScenePlaying())
        m_screen->hide();
}

void CZoneInfoDlg::CloseScene()
{
    // Both done and the destructor come here; the flag keeps the player from being closed twice.
    if (m_sceneOpen)
        m_player.Close();
    m_sceneOpen = false;
}

void CZoneInfoDlg::done(int result)
{
    CloseScene();
    m_screen->hide();
    CPictureDialog::done(result);
}

void CZoneInfoDlg::OnOtherClick(const QPoint&)
{
    QTimer::singleShot(0, this, [this] { StartScene(); });
}
