/*
 * Plays films by the clock: a film's position is worked out from the time since Play, not counted
 * frame by frame. Pump must be called regularly; it moves each playing film on, shows the frame
 * now due and ends plays that are over, then delivers completions. A running play always ends
 * through EndPlay, which stops the sound, leaves full screen and queues the completion. The film's
 * sound runs beside it as a clip in CMediaEngine, started at the matching place. Most calls find
 * their film through FindFilm, which also supplies the error to return.
 */
#include "av/video_engine.h"

#include "av/media_engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <vector>

namespace av {
namespace {

constexpr MediaDeviceId kFirstId = 0x10000;

// Cut to 32 bits, this wraps about every 49.7 days; Advance subtracts in unsigned arithmetic to
// allow for it.
std::uint32_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool SameName(const std::string& a, const std::string& b)
{
    // tolower is undefined for negative values, which a plain char can hold, hence the casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

CVideoEngine::CVideoEngine(CMediaEngine* sound, Clock clock)
    : m_sound(sound), m_clock(clock ? std::move(clock) : Clock(SteadyMs))
{
    QuietDecoders();
}

// Stopping the clips uses m_sound, so the media engine must outlive this object.
CVideoEngine::~CVideoEngine()
{
    for (auto& [id, device] : m_devices)
        if (device.clip && m_sound)
            m_sound->StopClip(device.clip);
}

void CVideoEngine::SetWake(std::function<void()> wake) { m_completions.SetWake(std::move(wake)); }

// Makes a device without a film. It can be found by name, asked for its product and closed, while
// calls that go through FindFilm answer MCIERR_UNSUPPORTED_FUNCTION.
std::uint32_t CVideoEngine::OpenDevice(const std::string& type, const std::string& alias, MediaDeviceId& id)
{
    id = 0;
    if (!SameName(type, kAviVideo))
        return MCIERR_INVALID_DEVICE_NAME;
    if (!alias.empty() && DeviceByName(alias) != 0)
        return MCIERR_DUPLICATE_ALIAS;
    do {
        // Ids count up from kFirstId and start over near the top of the range; the loop then
        // passes over those still open.
        m_lastId = m_lastId < kFirstId || m_lastId >= 0xFFFFFFF0u ? kFirstId : m_lastId + 1;
    } while (m_devices.count(m_lastId));
    id = m_lastId;
    Device device;
    device.alias = alias.empty() ? kAviVideo : alias;
    m_devices.emplace(id, std::move(device));
    return 0;
}

std::uint32_t CVideoEngine::OpenFile(const std::string& path, const std::string& alias, IVideoParent* parent,
                                     MediaDeviceId& id)
{
    id = 0;
    if (!alias.empty() && DeviceByName(alias) != 0)
        return MCIERR_DUPLICATE_ALIAS;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return MCIERR_FILE_NOT_FOUND;
    auto film = std::make_unique<CFilmReader>();
    std::string error;
    // A film must say how long it is: players step and resume by its length.
    if (!film->Open(path, error) || film->FrameCount() <= 0)
        return MCIERR_INVALID_FILE;
    // The device stays local until its first frame has been shown, so a failure before that
    // discards film and window together and uses up no id.
    Device device;
    device.alias = alias.empty() ? path : alias;
    device.path = path;
    device.frames = film->FrameCount();
    // A rate of at least 1 keeps the divisions by it away from zero.
    device.rate = std::max(1.0, film->FrameRate());
    device.film = std::move(film);
    if (parent)
        device.window = parent->CreateVideoWindow();
    // The window holds the first frame from the start, as a still until the film plays.
    if (!ShowFrame(device, 0))
        return MCIERR_INVALID_FILE;
    do {
        m_lastId = m_lastId < kFirstId || m_lastId >= 0xFFFFFFF0u ? kFirstId : m_lastId + 1;
    } while (m_devices.count(m_lastId));
    id = m_lastId;
    m_devices.emplace(id, std::move(device));
    return 0;
}

std::uint32_t CVideoEngine::Product(MediaDeviceId id, std::string& product)
{
    if (!m_devices.count(id))
        return MCIERR_INVALID_DEVICE_ID;
    product = "Brellhaven film player";
    return 0;
}

MediaDeviceId CVideoEngine::DeviceByName(const std::string& name)
{
    for (const auto& [id, device] : m_devices)
        if (SameName(device.alias, name))
            return id;
    return 0;
}

CVideoEngine::Device* CVideoEngine::FindFilm(MediaDeviceId id, std::uint32_t& error)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end()) {
        error = MCIERR_INVALID_DEVICE_ID;
        return nullptr;
    }
    if (!it->second.film) {
        error = MCIERR_UNSUPPORTED_FUNCTION;
        return nullptr;
    }
    error = 0;
    return &it->second;
}

std::uint32_t CVideoEngine::ToUnits(const Device& film, int frames) const
{
    // 50 frames at 25 a second are 2000 ms; fractions of a millisecond are dropped.
    if (film.format == VideoTimeFormat::Milliseconds)
        return static_cast<std::uint32_t>(frames * 1000.0 / film.rate);
    return static_cast<std::uint32_t>(frames);
}

std::uint32_t CVideoEngine::GetWindow(MediaDeviceId id, IVideoWindow*& window)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    window = film ? film->window.get() : nullptr;
    return error;
}

std::uint32_t CVideoEngine::GetLength(MediaDeviceId id, std::uint32_t& length)
{
    std::uint32_t error = 0;
    if (Device* film = FindFilm(id, error))
        length = ToUnits(*film, film->frames);
    return error;
}

std::uint32_t CVideoEngine::GetMode(MediaDeviceId id, std::uint32_t& mode)
{
    std::uint32_t error = 0;
    if (Device* film = FindFilm(id, error))
        mode = film->mode;
    return error;
}

std::uint32_t CVideoEngine::GetPosition(MediaDeviceId id, std::uint32_t& position)
{
    std::uint32_t error = 0;
    if (Device* film = FindFilm(id, error)) {
        // Otherwise the answer would be as old as the last Pump. Reaching the end here does not
        // end the play; Pump does that.
        if (film->mode == MCI_MODE_PLAY)
            Advance(*film);
        position = ToUnits(*film, film->position);
    }
    return error;
}

std::uint32_t CVideoEngine::SetTimeFormat(MediaDeviceId id, VideoTimeFormat format)
{
    std::uint32_t error = 0;
    if (Device* film = FindFilm(id, error))
        film->format = format;
    return error;
}

bool CVideoEngine::ShowFrame(Device& film, int frame)
{
    // A film at its end stands one past its last frame: position 100 of 100 shows frame 99.
    frame = std::clamp(frame, 0, film.frames - 1);
    if (frame == film.shown)
        return true;
    std::vector<std::uint32_t> pixels;
    if (!film.film->ReadFrame(frame, pixels))
        return false;
    // Set only after a successful read, so a frame that failed is tried again rather than taken as
    // shown.
    film.shown = frame;
    if (film.window)
        film.window->Present(pixels.data(), film.film->Width(), film.film->Height());
    return true;
}

// Meant for a playing film only, since playFrom and playStartMs belong to the latest play. From
// frame 50 at 25 a second, 2000 ms lead to frame 100. Counting from the start of the play means
// late calls skip frames but do not fall behind. The unsigned difference survives a wrap of the
// clock: from 0xFFFFFF00 to 0x100 is 512 ms.
bool CVideoEngine::Advance(Device& film)
{
    const double elapsed = static_cast<std::uint32_t>(m_clock() - film.playStartMs);
    const double due = film.playFrom + elapsed * film.rate / 1000.0;
    film.position = static_cast<int>(std::min<double>(due, film.frames));
    return film.position < film.frames;
}

// For a film that is not playing this only sets the mode. Because the mode changes here, a second
// call queues nothing, and each play gets one completion.
void CVideoEngine::EndPlay(Device& film, MediaDeviceId id, std::uint32_t code, std::uint32_t mode)
{
    if (film.mode == MCI_MODE_PLAY) {
        if (film.clip && m_sound)
            m_sound->StopClip(film.clip);
        film.clip = 0;
        if (film.fullScreen && film.window)
            film.window->SetFullScreen(false);
        film.fullScreen = false;
        m_completions.Queue(film.target, code, id);
        film.target = nullptr;
    }
    film.mode = mode;
}

void CVideoEngine::HoldWhereItStands(Device& film, MediaDeviceId id, std::uint32_t mode)
{
    if (film.mode == MCI_MODE_PLAY) {
        // This must come before EndPlay, after which the film no longer counts as playing and its
        // position would stay where the last Pump left it.
        Advance(film);
        ShowFrame(film, film.position);
    }
    EndPlay(film, id, MCI_NOTIFY_ABORTED, mode);
}

std::uint32_t CVideoEngine::SeekToStart(MediaDeviceId id)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    if (!film)
        return error;
    // The play is ended first, so that Pump cannot compute a position from the old start time over
    // the 0 set next.
    EndPlay(*film, id, MCI_NOTIFY_ABORTED, MCI_MODE_STOP);
    film->position = 0;
    ShowFrame(*film, 0);
    return 0;
}

std::uint32_t CVideoEngine::Play(MediaDeviceId id, IMediaNotifyTarget* target, bool fullScreen)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    if (!film)
        return error;
    // A new play of a running film goes on from where it stands now, and the earlier target is
    // told it was superseded.
    if (film->mode == MCI_MODE_PLAY)
        Advance(*film);
    EndPlay(*film, id, MCI_NOTIFY_SUPERSEDED, MCI_MODE_STOP);
    if (film->window)
        film->window->Show(true);
    // Play does not rewind: a film at its end needs SeekToStart before it will run again.
    if (film->position >= film->frames) {
        // Nothing left to play: done at once.
        m_completions.Queue(target, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    // On this failure the film is left stopped and nothing is queued for the new target; the
    // caller learns of it from the result alone.
    if (!ShowFrame(*film, film->position))
        return MCIERR_INVALID_FILE;
    if (!film->soundRead) {
        // Set before decoding, so a film without sound is not decoded again at each Play.
        film->soundRead = true;
        auto sound = std::make_shared<PcmClip>();
        std::string soundError;
        // A film without a track plays silent.
        if (DecodeAudioFile(film->path, *sound, soundError))
            film->sound = std::move(sound);
    }
    // Film frames become sound frames: position 50 at 25 a second is two seconds in, sound frame
    // 88200.
    if (film->sound && m_sound)
        film->clip = m_sound->PlayClip(
            film->sound, static_cast<std::size_t>(film->position * static_cast<double>(kSampleRate) / film->rate));
    film->mode = MCI_MODE_PLAY;
    film->playFrom = film->position;
    // The clock is read after the sound has been decoded, or the time that took would count as
    // played and the film would jump ahead.
    film->playStartMs = m_clock();
    film->target = target;
    film->fullScreen = fullScreen;
    if (fullScreen && film->window)
        film->window->SetFullScreen(true);
    return 0;
}

std::uint32_t CVideoEngine::Pause(MediaDeviceId id)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    if (!film)
        return error;
    // A film that is not playing keeps its mode, so pausing a stopped film leaves it stopped.
    // Stop, in contrast, sets its mode in either case.
    if (film->mode == MCI_MODE_PLAY)
        HoldWhereItStands(*film, id, MCI_MODE_PAUSE);
    return 0;
}

std::uint32_t CVideoEngine::Step(MediaDeviceId id, std::uint32_t frames, bool reverse, IMediaNotifyTarget* target)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    if (!film)
        return error;
    if (film->mode == MCI_MODE_PLAY)
        Advance(*film);
    // The step is unsigned and can exceed an int, so the sum is made in 64 bits. The place after
    // the last frame is allowed: of 100 frames, position 100 passes and 101 does not. The check
    // precedes EndPlay, so a refused step leaves a running play alone.
    const long long to = film->position + (reverse ? -1LL : 1LL) * frames;
    if (to < 0 || to > film->frames)
        return MCIERR_OUTOFRANGE;
    EndPlay(*film, id, MCI_NOTIFY_ABORTED, MCI_MODE_PAUSE);
    film->position = static_cast<int>(to);
    if (!ShowFrame(*film, film->position))
        return MCIERR_INVALID_FILE;
    m_completions.Queue(target, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
}

std::uint32_t CVideoEngine::Stop(MediaDeviceId id)
{
    std::uint32_t error = 0;
    Device* film = FindFilm(id, error);
    if (!film)
        return error;
    HoldWhereItStands(*film, id, MCI_MODE_STOP);
    return 0;
}

std::uint32_t CVideoEngine::Realize(MediaDeviceId id, bool)
{
    // Frames are true colour: there is no palette to make.
    std::uint32_t error = 0;
    // Called for its error alone, so a bad id is still reported.
    FindFilm(id, error);
    return error;
}

std::uint32_t CVideoEngine::Close(MediaDeviceId id)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    // The completion is queued with the id while the device still exists; a device without a film
    // has no play to end.
    if (it->second.film)
        EndPlay(it->second, id, MCI_NOTIFY_ABORTED, MCI_MODE_STOP);
    m_devices.erase(it);
    return 0;
}

void CVideoEngine::Forget(IMediaNotifyTarget* target)
{
    // Both places must be cleared: completions already queued, and plays still running that would
    // name the target when they end. The plays themselves go on.
    m_completions.Forget(target);
    for (auto& [id, device] : m_devices)
        if (device.target == target)
            device.target = nullptr;
}

void CVideoEngine::Pump()
{
    for (auto& [id, film] : m_devices) {
        if (!film.film || film.mode != MCI_MODE_PLAY)
            continue;
        // The frame is shown before the end is acted on, so a film that finishes leaves its last
        // frame in the window.
        const bool going = Advance(film);
        if (!ShowFrame(film, film.position))
            EndPlay(film, id, MCI_NOTIFY_FAILURE, MCI_MODE_STOP);
        else if (!going)
            EndPlay(film, id, MCI_NOTIFY_SUCCESSFUL, MCI_MODE_STOP);
    }
    // Delivered after the loop because a target may open or close devices in response, which would
    // change m_devices while it is being walked.
    m_completions.Deliver();
}

}  // namespace av
