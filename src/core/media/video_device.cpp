/*
 * Runs a film through the installed video engine, or through a built-in one that opens nothing.
 * Opening yields two ids, the device's and then the film's; playing, stepping and queries use the
 * film's. Resuming and stepping first read the position in frames and compare it with the length
 * stored at opening. The engine pointer and both alias counters are shared by all players.
 */
#include "core/media/video_device.h"

#include "core/toolkit/format.h"

#include <algorithm>

namespace {

// Without an engine no film opens.
class CNoVideoEngine final : public IVideoEngine
{
public:
    std::uint32_t OpenDevice(const std::string&, const std::string&, MediaDeviceId& id) override
    {
        id = 0;
        return MCIERR_CANNOT_LOAD_DRIVER;
    }
    std::uint32_t OpenFile(const std::string&, const std::string&, IVideoParent*, MediaDeviceId& id) override
    {
        id = 0;
        return MCIERR_CANNOT_LOAD_DRIVER;
    }
    // This engine never hands out an id, so a command that names one can only be answered as
    // having an invalid id.
    std::uint32_t Product(MediaDeviceId, std::string&) override { return MCIERR_INVALID_DEVICE_ID; }
    MediaDeviceId DeviceByName(const std::string&) override { return 0; }
    std::uint32_t GetWindow(MediaDeviceId, IVideoWindow*&) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t GetLength(MediaDeviceId, std::uint32_t&) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t GetMode(MediaDeviceId, std::uint32_t&) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t GetPosition(MediaDeviceId, std::uint32_t&) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t SetTimeFormat(MediaDeviceId, VideoTimeFormat) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t SeekToStart(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Play(MediaDeviceId, IMediaNotifyTarget*, bool) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Pause(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Step(MediaDeviceId, std::uint32_t, bool, IMediaNotifyTarget*) override
    {
        return MCIERR_INVALID_DEVICE_ID;
    }
    std::uint32_t Stop(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Realize(MediaDeviceId, bool) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Close(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    void Forget(IMediaNotifyTarget*) override {}
};

CNoVideoEngine g_noVideoEngine;
IVideoEngine* g_videoEngine = nullptr;

int g_deviceAliases = 0;
int g_fileAliases = 0;

// The counter holds the next number to use. After "Vid25" it stands at 26, and the next call sets
// it back and returns "Vid0".
std::string NextDeviceAlias()
{
    if (g_deviceAliases > CAviPlayer::kAliases - 1)
        g_deviceAliases = 0;
    return "Vid" + std::to_string(g_deviceAliases++);
}

// Here the counter holds the last number used, so numbering starts at 1: after "VidF26" the next
// call returns "VidF1".
std::string NextFileAlias()
{
    if (g_fileAliases > CAviPlayer::kAliases - 1)
        g_fileAliases = 0;
    return "VidF" + std::to_string(++g_fileAliases);
}

}  // namespace

// The pointer is looked up at each call, so a change of engine takes effect at once, even for
// players that hold ids from the previous one.
IVideoEngine& VideoEngine() { return g_videoEngine ? *g_videoEngine : g_noVideoEngine; }

// The engine is not owned here: it must outlive its installation, and the caller may put the
// returned one back later.
IVideoEngine* SetVideoEngine(IVideoEngine* engine)
{
    IVideoEngine* previous = g_videoEngine;
    g_videoEngine = engine;
    return previous;
}

int CAviPlayer::DeviceAliasCounter() { return g_deviceAliases; }
int CAviPlayer::FileAliasCounter() { return g_fileAliases; }

CAviPlayer::CAviPlayer() = default;

CAviPlayer::~CAviPlayer()
{
    // Also a device whose film never opened: it would otherwise stay open for the whole run.
    Close();
    IVideoEngine& engine = VideoEngine();
    if (const MediaDeviceId stray = engine.DeviceByName(kAviVideo))
        engine.Close(stray);
}

// Call Close before opening another film, since the ids held are overwritten here. Each attempt
// uses up a device alias, even one that fails.
bool CAviPlayer::OpenFile(const std::string& path, IVideoParent* parent)
{
    IVideoEngine& engine = VideoEngine();
    MediaDeviceId device = 0;
    if (engine.OpenDevice(kAviVideo, NextDeviceAlias(), device) != 0)
        return false;
    m_deviceId = device;
    if (engine.Product(m_deviceId, m_product) != 0)
        m_product = kNoProduct;

    MediaDeviceId file = 0;
    const std::uint32_t error = engine.OpenFile(path, NextFileAlias(), parent, file);
    // Set before the error is looked at, so parent becomes the step listener even when the film
    // fails to open.
    m_notify = parent;
    if (error != 0)
        return false;
    m_fileId = file;
    m_videoWindow = nullptr;
    // A missing window or length does not fail the opening. With a null window PlayFrom skips
    // Show; with length 0 StepForward has nothing to do and Resume starts from the beginning.
    if (engine.GetWindow(m_fileId, m_videoWindow) != 0)
        m_videoWindow = nullptr;
    if (engine.GetLength(m_fileId, m_length) != 0)
        m_length = 0;
    return true;
}

// The film is closed before the device it was opened after. Zeroed ids make a second call do
// nothing, and the window pointer is dropped because the engine destroys the window along with the
// film.
void CAviPlayer::Close()
{
    IVideoEngine& engine = VideoEngine();
    if (m_fileId != 0)
        engine.Close(m_fileId);
    if (m_deviceId != 0)
        engine.Close(m_deviceId);
    m_fileId = 0;
    m_deviceId = 0;
    m_videoWindow = nullptr;
}

// Only the result of Play counts; a failed seek is ignored. With rewind, a play in progress ends
// as aborted by the seek; without it, the new play supersedes the old one.
bool CAviPlayer::PlayFrom(bool rewind, bool show, IMediaNotifyTarget* target, bool fullScreen)
{
    IVideoEngine& engine = VideoEngine();
    if (rewind)
        engine.SeekToStart(m_fileId);
    if (show && m_videoWindow)
        m_videoWindow->Show(true);
    return engine.Play(m_fileId, target, fullScreen) == 0;
}

bool CAviPlayer::PlayFromStart(IMediaNotifyTarget* target, bool fullScreen)
{
    return PlayFrom(true, true, target, fullScreen);
}

bool CAviPlayer::PlayFromStartTo(IMediaNotifyTarget* target, bool fullScreen)
{
    m_notify = target;
    return PlayFrom(true, false, target, fullScreen);
}

bool CAviPlayer::PlayCurrent(bool fullScreen)
{
    return PlayFrom(false, false, m_notify, fullScreen);
}

bool CAviPlayer::Pause()
{
    if (m_fileId == 0)
        return true;
    const std::uint32_t mode = GetMode();
    // A film that is stopped, already paused or not ready needs no holding, so it counts as
    // success.
    if (mode != MCI_MODE_PLAY && mode != MCI_MODE_RECORD && mode != MCI_MODE_SEEK)
        return true;
    return VideoEngine().Pause(m_fileId) == 0;
}

bool CAviPlayer::Resume(bool fullScreen)
{
    // A seek under way is held before the position is read.
    if (GetMode() == MCI_MODE_SEEK)
        Pause();
    // With a length of 100, positions 2 to 99 go on, while 0, 1 and 100 start again. A position
    // that cannot be read comes back as 0 and so starts again too.
    const std::uint32_t position = GetPosition();
    // The first two frames and the end are no place to go on from: start again.
    if (position > 1 && position < m_length)
        return PlayCurrent(fullScreen);
    return PlayFromStartTo(m_notify, fullScreen);
}

bool CAviPlayer::StepForward()
{
    const std::uint32_t position = GetPosition();
    if (position >= m_length)
        return true;
    // The engine refuses a step past the end, so the last one is shortened: at frame 97 of 100 it
    // moves 3 frames. At the end nothing is sent to the engine, and no completion follows.
    const std::uint32_t frames = std::min<std::uint32_t>(kStepFrames, m_length - position);
    return VideoEngine().Step(m_fileId, frames, false, m_notify) == 0;
}

bool CAviPlayer::StepBack()
{
    const std::uint32_t position = GetPosition();
    if (position == 0)
        return true;
    // Shortened in the same way at the front: from frame 3 it goes back 3 frames, not 5.
    const std::uint32_t frames = std::min<std::uint32_t>(kStepFrames, position);
    return VideoEngine().Step(m_fileId, frames, true, m_notify) == 0;
}

std::uint32_t CAviPlayer::GetPosition()
{
    if (m_fileId == 0)
        return 0;
    IVideoEngine& engine = VideoEngine();
    // The unit is set on every query so that the result can be compared with m_length and
    // kStepFrames. A failed query gives 0, the same as the first frame.
    engine.SetTimeFormat(m_fileId, VideoTimeFormat::Frames);
    std::uint32_t position = 0;
    if (engine.GetPosition(m_fileId, position) != 0)
        return 0;
    return position;
}

std::uint32_t CAviPlayer::GetMode() const
{
    std::uint32_t mode = 0;
    if (VideoEngine().GetMode(m_fileId, mode) != 0)
        return MCI_MODE_NOT_READY;
    return mode;
}

std::uint32_t CAviPlayer::Realize(bool background)
{
    return VideoEngine().Realize(m_fileId, background);
}

bool CAviPlayer::GetErrorText(std::uint32_t code, std::string& text) const
{
    if (!MediaErrorText(code, text))
        return false;
    // These are the shared counters, not this player's own aliases. After the very first film
    // opens both read 1, though its aliases are "Vid0" and "VidF1".
    text += StrFormat("\nDevAlias:%d FileAlias:%d", g_deviceAliases, g_fileAliases);
    return true;
}
