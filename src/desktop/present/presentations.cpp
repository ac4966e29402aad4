/*
 * Connects the game core to the desktop scenes. Attach installs this object as the host's scene
 * provider, puts a media sound service in place and registers menu commands. From then on a
 * command either runs a scene here or asks the document for one, and the core can call back
 * through RunNight and RunVictory. The title window has a life of its own: it is shown first, then
 * deleted by the event filter when the watched view appears. Detach undoes the installations, and
 * must run while the sound object still exists.
 */
#include "desktop/present/presentations.h"

#include "core/game/brellhaven_doc.h"
#include "core/toolkit/data_paths.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/gfx/gfx_objects.h"
#include "desktop/present/scene_sound.h"
#include "desktop/present/media_scene_sound.h"
#include "desktop/present/night_dlg.h"
#include "desktop/present/scroll_text_dlg.h"
#include "desktop/present/title_wnd.h"
#include "desktop/present/victory_dlg.h"

#include <QEvent>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr int IDD_SCROLL_TEXT = 181;

// Rectangles as left, top, right, bottom (the right and bottom edges lie outside).
QRect Edges(int left, int top, int right, int bottom)
{
    // QRect takes width and height, so Edges(364, 54, 590, 440) becomes a rectangle at 364, 54
    // that is 226 wide and 386 high.
    return QRect(left, top, right - left, bottom - top);
}

const ScrollTextScene kQuenbyAddress{"quenby.bmp", "drum.wav", "quenby.txt", Edges(364, 54, 590, 440), true, 16,
                                     QColor(255, 255, 255)};
const ScrollTextScene kTarvAddress{"tarv.bmp", "drum.wav", "tarv.txt", Edges(58, 54, 284, 440), true, 16,
                                   QColor(255, 255, 255)};
const ScrollTextScene kCredits{"about.bmp", "drum.wav", "credits.txt", Edges(349, 148, 581, 380), false, 18,
                               QColor(33, 99, 165)};

}  // namespace

CPresentations::CPresentations() = default;

CPresentations::~CPresentations()
{
    // Detach comes first so that neither the host nor the scene sound keeps a pointer into an
    // object being destroyed. The help window has no parent, so it is deleted here; its QPointer
    // is null if it is already gone.
    Detach();
    CloseTitleScreen();
    delete m_help;
}

void CPresentations::ShowTitleScreen()
{
    if (m_title)
        return;
    m_title = new CTitleWnd(DataFilePath(DATA_BITMAP, "MAINTITL.BMP"));
    m_title->show();
}

void CPresentations::CloseTitleScreen()
{
    // The filter is removed and m_watched cleared before the title goes, so later paints of the
    // view no longer match in eventFilter. Calling this without a title is harmless, as deleting
    // null does nothing.
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    delete m_title;
    m_title = nullptr;
}

void CPresentations::WatchView(QWidget* view)
{
    // Without a title there is nothing to close, so the view is left unfiltered. ShowTitleScreen
    // therefore has to come before this call.
    if (!view || !m_title)
        return;
    m_watched = view;
    view->installEventFilter(this);
}

bool CPresentations::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && (event->type() == QEvent::Paint || event->type() == QEvent::Show))
        CloseTitleScreen();
    // The event is passed on rather than swallowed, so the view still shows or paints itself
    // normally.
    return QObject::eventFilter(watched, event);
}

const ScrollTextScene* CPresentations::SceneOf(int commandId)
{
    // The results point at constants that live as long as the program, so callers may keep them
    // and must not delete them.
    switch (commandId) {
    case ID_HIST_BRELLHAVEN_ADDRESS: return &kQuenbyAddress;
    case ID_HIST_TARV_ADDRESS: return &kTarvAddress;
    case ID_APP_ABOUT: return &kCredits;
    default: return nullptr;
    }
}

std::unique_ptr<CScrollTextDlg> CPresentations::MakeScrollText(const ScrollTextScene& scene, QWidget* parent)
{
    auto dialog = std::make_unique<CScrollTextDlg>(
        IDD_SCROLL_TEXT, parent, DataFilePath(DATA_BITMAP, scene.picture), DataFilePath(DATA_SOUND, scene.sound),
        DataFilePath(DATA_TEXT, scene.text), scene.textRect, true);
    QFont font(MapFontFace("Times New Roman"));
    font.setPixelSize(scene.fontPixels);
    font.setBold(true);
    dialog->SetFont(font);
    dialog->SetTextColor(scene.colour);
    // A scene that does not scroll keeps the dialog's defaults: pages turned every 7000 ms and a
    // centred picture. A scrolling one moves a pixel every 110 ms with its picture in the top-left
    // corner.
    if (scene.scrolling) {
        dialog->SetMode(CScrollTextDlg::kModeScroll);
        dialog->SetInterval(110);
        dialog->SetPicturePos(0, 0);
    }
    return dialog;
}

void CPresentations::RunScrollText(int commandId)
{
    const ScrollTextScene* scene = SceneOf(commandId);
    if (!scene || !m_doc)
        return;
    m_doc->SuspendPlay();
    // Run is modal, and the temporary dialog is destroyed at the end of this statement, so its
    // sound has stopped before play resumes.
    MakeScrollText(*scene, m_frame)->Run();
    m_doc->ResumePlay();
}

void CPresentations::Attach(CBrellhavenDoc& doc, QWidget& frame, CCommandRouter& commands)
{
    m_doc = &doc;
    m_frame = &frame;
    m_commands = &commands;
    host::SetScenes(this);
    m_sound = std::make_unique<CMediaSceneSound>();
    SetSceneSound(m_sound.get());
    // The id is captured by value because the handler runs long after this loop has ended.
    for (int id : {ID_HIST_BRELLHAVEN_ADDRESS, ID_HIST_TARV_ADDRESS, ID_APP_ABOUT})
        commands.On(static_cast<std::uint16_t>(id), [this, id] { RunScrollText(id); });
    commands.On(ID_HELP_CONTENTS, [this] { ShowHelp(); });

    struct Fixed
    {
        std::uint16_t id;
        int winner;
        int basis;
    };
    constexpr Fixed kFixed[] = {{ID_DES_VICTORY_UNION_HOLDS, 0, 7},
                                {ID_DES_VICTORY_CONFED_TANYTOWN, 1, 5},
                                {ID_DES_VICTORY_UNION_DESTROYED, 1, 0},
                                {ID_DES_VICTORY_CONFED_DAMAGED, 0, 3},
                                {ID_DES_VICTORY_DRAW, 2, 4}};
    // Each entry is copied into its handler, since kFixed is a local array that is gone once
    // Attach returns. The document is asked for the scene, as it holds the battle.
    for (const Fixed& f : kFixed)
        commands.On(f.id, [this, f] { m_doc->ShowVictory(f.winner, f.basis); });
    commands.On(ID_DES_NIGHT, [this] { m_doc->ShowNightNow(); });
}

void CPresentations::Detach()
{
    if (!m_doc)
        return;
    // Only its own installation is taken back; a provider or sound service that someone else has
    // set since stays in place.
    if (&host::Scenes() == this)
        host::SetScenes(nullptr);
    if (m_sound && &SceneSound() == m_sound.get())
        SetSceneSound(nullptr);
    // The scene sound is held elsewhere as a plain pointer, so the service may be destroyed only
    // after it has been uninstalled above.
    m_sound.reset();
    m_doc = nullptr;
    m_frame = nullptr;
    m_commands = nullptr;
}

void CPresentations::RunNight(int dayOfMonth, const SideStats& union_, const SideStats& confederate)
{
    CNightDlg dialog(dayOfMonth, union_, confederate, m_frame);
    dialog.Run();
}

// Returns the dialog's end code, which is the id of the button that closed it.
int CPresentations::RunVictory(int winner, int basis, const SideStats& union_, const SideStats& confederate)
{
    CVictoryDlg dialog(winner, basis, union_, confederate, m_frame);
    return dialog.Run();
}

void CPresentations::CloseWindows()
{
    // Closing only hides the help window, so ShowHelp can bring the same one back.
    if (m_help)
        m_help->close();
    CloseTitleScreen();
}

void CPresentations::ShowHelp()
{
    // The help stays open beside the battle, which goes on under it.
    if (!m_help) {
        auto* browser = new QTextBrowser;
        browser->setWindowTitle(QStringLiteral("1863: Brellhaven Help"));
        browser->setOpenExternalLinks(false);
        browser->resize(620, 560);
        m_help = browser;
    }
    // The cast holds because m_help is assigned only above, and with a QTextBrowser.
    auto* browser = static_cast<QTextBrowser*>(m_help.data());
    const QString path = QString::fromStdString(DataFilePath(DATA_TEXT, "help.html"));
    if (QFileInfo::exists(path)) {
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        // The path goes into HTML, so characters such as & and < in it must be escaped to show as
        // typed.
        browser->setHtml(QStringLiteral("<h2>1863: Brellhaven</h2><p>The help file could not be found:</p><p><tt>%1</tt></p>")
                             .arg(path.toHtmlEscaped()));
    }
    browser->moveCursor(QTextCursor::Start);
    browser->show();
    browser->raise();
    browser->activateWindow();
}
