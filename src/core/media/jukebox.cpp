/*
 * Plays the sounds of a table one at a time, each through a media device. Play decides whether a
 * request starts, waits in m_queue or is refused, and marks the jukebox busy once a device has
 * started. The device's completion comes back through OnMediaNotify, which closes it, clears the
 * busy mark and may call Play again for the next sound of the cycle, a random one or the head of
 * the queue. Start begins a cycle, random or ambient run; ambient ticks reach Play through
 * OnTimer. Without JB_ON_DEMAND a sound's index is also its device's index, so both lists must
 * keep the same order.
 */
#include "core/media/jukebox.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

std::uint32_t SystemTickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CTJukeBox::CTJukeBox(const std::string& tablePath, IJukeBoxOwner* owner, std::uint8_t flags, TickSource ticks)
    : m_owner(owner), m_flags(flags), m_ticks(ticks ? std::move(ticks) : TickSource(SystemTickCount))
{
    // A table with faults keeps its good entries but skips Preload, so without JB_ON_DEMAND there
    // are no devices and Play returns false.
    if (LoadSoundTable(tablePath) && !(m_flags & JB_ON_DEMAND))
        Preload();
}

CTJukeBox::~CTJukeBox()
{
    for (auto& device : m_devices)
        if (device)
            device->Stop();
    // Destroying the devices closes them. The base destructor then makes the engines forget this
    // object as a target.
    m_devices.clear();
    m_entries.clear();
    if (m_timerId != 0)
        host::Timers().KillClientTimer(*this, static_cast<std::uint16_t>(m_timerId));
}

bool CTJukeBox::LoadSoundTable(const std::string& path)
{
    bool ok = false;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (!in.bad()) {
            SoundTable table = ReadSoundTable(text.str());
            ok = table.faults.empty();
            for (const auto& f : table.faults)
                ErrorBox("CTJukeBox::LoadSoundTable: Bad value at line %d: %s %d %d %d\n", f.line, path, f.type,
                         f.priority, f.interval);
            // Entries are appended, so a second call keeps the earlier indices.
            for (auto& e : table.entries)
                m_entries.push_back(std::make_unique<SoundEntry>(std::move(e)));
        }
    }
    // The range now ends at the last entry, replacing any set before. For an empty table 0 - 1
    // wraps to 65535, and Play refuses whatever index is drawn.
    m_randomHigh = static_cast<std::uint16_t>(m_entries.size() - 1);
    return ok;
}

void CTJukeBox::SetTimerParams(std::uint16_t intervalMs, std::uint16_t threshold)
{
    // The interval is read at the next Start, the threshold at the next tick.
    m_timerInterval = intervalMs;
    m_threshold = threshold;
}

void CTJukeBox::SetRandomRange(std::uint16_t low, std::uint16_t high)
{
    m_randomLow = low;
    m_randomHigh = high;
}

void CTJukeBox::Enable(bool on)
{
    m_enabled = on ? 1 : 0;
    // Only the ambient timer ends here; a sound already playing runs on. Enabling again does not
    // bring the timer back, Start does.
    if (!on && (m_flags & JB_AMBIENT)) {
        if (m_timerId != 0)
            host::Timers().KillClientTimer(*this, static_cast<std::uint16_t>(m_timerId));
        m_timerId = 0;
    }
}

bool CTJukeBox::Start()
{
    if (m_flags & JB_CYCLE)
        return Play(0);
    if (m_flags & JB_RANDOM)
        return Play(RandomRange(PresentationRandom(), m_randomLow, m_randomHigh));
    if (m_flags & JB_AMBIENT) {
        // The timer is set before the first Play, so ticks still come when that first sound is
        // refused.
        m_timerId = host::Timers().SetClientTimer(*this, kAmbientTimer, m_timerInterval);
        return Play(RandomRange(PresentationRandom(), m_randomLow, m_randomHigh));
    }
    return false;
}

CTMciDevice* CTJukeBox::DeviceOf(std::uint16_t index)
{
    if (index == kNone)
        return nullptr;
    // On demand there is at most one device, whichever sound it was made for, so the index does
    // not select it.
    if (m_flags & JB_ON_DEMAND)
        return m_devices.empty() ? nullptr : m_devices.front().get();
    return index < m_devices.size() ? m_devices[index].get() : nullptr;
}

CTMciDevice* CTJukeBox::CurrentDevice() { return DeviceOf(m_current); }

void CTJukeBox::StopCurrent()
{
    // m_busy and m_current stay as they are; they change when the device's completion arrives.
    if (CTMciDevice* device = CurrentDevice())
        device->Stop();
}

bool CTJukeBox::CanPlay(std::uint16_t index)
{
    SoundEntry& e = *m_entries[index];
    if (e.type != SOUND_QUEUED)
        return true;
    const std::uint32_t now = m_ticks();
    // The interval is in seconds and must be exceeded: with interval 5 and lastStart 10000, a
    // request at 15000 is refused and one at 15001 passes. Passing also stamps lastStart, so call
    // this only when the sound is about to start.
    if (now > e.lastStart + static_cast<std::uint32_t>(e.interval) * 1000u) {
        e.lastStart = now;
        return true;
    }
    return false;
}

bool CTJukeBox::Play(int requested)
{
    // A negative request wraps to a high index, -1 to 65535, which the size check below turns
    // away.
    const auto index = static_cast<std::uint16_t>(requested);
    if (!m_enabled || index >= m_entries.size() || !m_entries[index])
        return false;
    const SoundEntry& e = *m_entries[index];
    if (m_busy) {
        if (m_current == kNone || m_current >= m_entries.size())
            return false;
        const SoundEntry& cur = *m_entries[m_current];
        switch (e.type) {
        case SOUND_PREEMPT:
            // Equal priority is enough to cut in: against a playing sound of priority 5, a
            // preempting 5 stops it and a 4 is refused.
            if (index == m_current || e.priority < cur.priority)
                return false;
            StopCurrent();
            break;
        case SOUND_IDLE_ONLY:
            return false;
        default:
            if (index == m_current)
                return false;
            // Here a higher priority is needed: against a playing 5, a 6 stops it while a 5 or 4
            // waits. The interval is not checked on queueing but when the sound leaves the queue,
            // as Play then finds the jukebox idle.
            if (e.priority > cur.priority) {
                if (!CanPlay(index))
                    return false;
                StopCurrent();
            } else {
                m_queue.push_back(index);
                return true;
            }
            break;
        }
    } else if (!CanPlay(index)) {
        return false;
    }

    CTMciDevice* device = nullptr;
    if (m_flags & JB_ON_DEMAND) {
        if (e.name.empty())
            return false;
        auto made = CreateDevice(DataFilePath(DATA_SOUND, e.name));
        if (!made)
            return false;
        // The stopped sound's device goes now, so the front of the list stays the current one;
        // its late completion then matches nothing.
        for (auto& old : m_devices)
            old->Close();
        m_devices.clear();
        m_devices.push_back(std::move(made));
        device = m_devices.front().get();
    } else {
        device = index < m_devices.size() ? m_devices[index].get() : nullptr;
    }
    if (!device || !device->Play(this)) {
        if (m_flags & JB_ON_DEMAND)
            m_devices.clear();
        return false;
    }
    // State changes only after the device has started. Keeping the stopped sound in m_previous
    // lets OnDeviceNotify recognise its completion if that comes after the new sound began.
    m_busy = true;
    m_previous = m_current;
    m_current = index;
    return true;
}

std::unique_ptr<CTMciDevice> CTJukeBox::CreateDevice(const std::string& path)
{
    // Only the last three characters count, in either case: "door.wav" gives "WAV". A shorter path
    // is compared whole and matches neither ending.
    std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : ending)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::unique_ptr<CTMciDevice> device;
    if (ending == "WAV")
        device = std::make_unique<CTWaveDevice>(path);
    else if (ending == "MID")
        device = std::make_unique<CTSequencerDevice>(path);
    else
        return nullptr;
    if (!device->Open())
        return nullptr;
    // The device is kept closed; its own Play opens it again when needed.
    device->Close();
    return device;
}

void CTJukeBox::Preload()
{
    // Each name is resolved in the sound folder, whatever its letter case.
    for (const auto& e : m_entries) {
        auto device = e->name.empty() ? nullptr : CreateDevice(DataFilePath(DATA_SOUND, e->name));
        // Stopping at the first failure, rather than skipping it, keeps device and entry indices
        // equal. If entry 3 fails, devices 0 to 2 exist and sounds from 3 on cannot play.
        if (!device)
            break;
        m_devices.push_back(std::move(device));
    }
}

bool CTJukeBox::OnDeviceNotify(MediaDeviceId id, std::uint16_t& finished)
{
    const bool onDemand = (m_flags & JB_ON_DEMAND) != 0;
    if (m_current != kNone) {
        CTMciDevice* device = CurrentDevice();
        // The id tells whose completion this is. Only the current sound's ends the play and
        // returns true.
        if (device && device->GetDeviceId() == id) {
            device->Close();
            if (onDemand)
                m_devices.erase(m_devices.begin());
            finished = m_current;
            m_previous = m_current;
            m_current = kNone;
            return true;
        }
    }
    // A late completion of the sound that was cut off closes its device but returns false, so the
    // new sound stays busy and the owner is not told.
    if (m_previous != kNone) {
        CTMciDevice* device = DeviceOf(m_previous);
        if (device && device->GetDeviceId() == id)
            device->Close();
    }
    return false;
}

void CTJukeBox::OnMediaNotify(std::uint32_t code, MediaDeviceId id)
{
    std::uint16_t finished = kNone;
    const bool handled = OnDeviceNotify(static_cast<std::uint16_t>(id), finished);
    // A stopped or failed sound frees the jukebox but starts no successor; otherwise stopping a
    // cycle would just move it on.
    if (code == MCI_NOTIFY_ABORTED || code == MCI_NOTIFY_FAILURE) {
        if (handled)
            m_busy = false;
    } else if (code == MCI_NOTIFY_SUCCESSFUL || code == MCI_NOTIFY_SUPERSEDED) {
        if (handled) {
            m_busy = false;
            const std::uint16_t p = m_previous;
            if (m_flags & JB_CYCLE) {
                // The chain goes on only from a sound inside the range, and wraps at its end: with
                // range 2 to 4, 4 is followed by 2.
                if (m_randomLow <= p && p <= m_randomHigh)
                    Play(p + 1 > m_randomHigh ? m_randomLow : p + 1);
            } else if (m_flags & JB_RANDOM) {
                if (m_randomLow <= p && p <= m_randomHigh)
                    Play(RandomRange(PresentationRandom(), m_randomLow, m_randomHigh));
            } else if (!m_queue.empty()) {
                const std::uint16_t next = m_queue.front();
                // Removed before Play, so a sound its interval refuses is dropped, and those
                // behind it wait for a later completion.
                m_queue.erase(m_queue.begin());
                Play(next);
            }
        }
    }
    // The owner hears of it after the jukebox has settled, as a posted message would arrive.
    if (handled && m_owner)
        m_owner->OnJukeBoxDone(finished, *this);
}

void CTJukeBox::OnTimer(std::uint16_t id)
{
    if (id != kAmbientTimer)
        return;
    const int r = RandomRange(PresentationRandom(), 0, 100);
    // A higher threshold means fewer sounds: at the default 10, a draw of 9 stays silent and a
    // draw of 10 plays.
    if (r >= m_threshold)
        Play(RandomRange(PresentationRandom(), m_randomLow, m_randomHigh));
}
