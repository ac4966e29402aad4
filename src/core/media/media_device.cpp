#include "core/media/media_device.h"

#include "core/media/video_device.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"

#include <cerrno>

namespace {

// Without an engine nothing opens.
class CNoMediaEngine final : public IMediaEngine
{
public:
    std::uint32_t Open(const std::string&, const std::string&, MediaDeviceId& id) override
    {
        id = 0;
        return MCIERR_CANNOT_LOAD_DRIVER;
    }
    std::uint32_t Product(MediaDeviceId, std::string&) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t SeekToStart(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Play(MediaDeviceId, IMediaNotifyTarget*) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Stop(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Close(MediaDeviceId) override { return MCIERR_INVALID_DEVICE_ID; }
    void Forget(IMediaNotifyTarget*) override {}
};

CNoMediaEngine g_noEngine;
// Not owned here: whoever installs an engine keeps it alive until it is replaced.
IMediaEngine* g_engine = nullptr;

}  // namespace

IMediaEngine& MediaEngine() { return g_engine ? *g_engine : g_noEngine; }

IMediaEngine* SetMediaEngine(IMediaEngine* engine)
{
    // The old pointer lets a caller put it back later; null means none was installed. Close open
    // devices before switching, since their ids would go to the new engine.
    IMediaEngine* previous = g_engine;
    g_engine = engine;
    return previous;
}

IMediaNotifyTarget::~IMediaNotifyTarget()
{
    // Both engines may still hold this pointer for a pending completion and would otherwise call a
    // destroyed object.
    MediaEngine().Forget(this);
    VideoEngine().Forget(this);
}

bool MediaErrorText(std::uint32_t code, std::string& text)
{
    const char* t = nullptr;
    switch (code) {
    case MCIERR_INVALID_DEVICE_ID: t = "Invalid device ID. Use the ID given to the device when the device was opened."; break;
    case MCIERR_HARDWARE: t = "There is a problem with your media device. Make sure it is working correctly."; break;
    case MCIERR_INVALID_DEVICE_NAME: t = "The specified device is not open or is not recognized."; break;
    case MCIERR_CANNOT_LOAD_DRIVER: t = "The specified device cannot be used. There is no sound output on this computer."; break;
    case MCIERR_UNSUPPORTED_FUNCTION: t = "The device cannot carry out the specified command."; break;
    case MCIERR_FILE_NOT_FOUND: t = "Cannot find the specified file. Make sure the path and filename are correct."; break;
    case MCIERR_DEVICE_NOT_READY: t = "The device is not ready."; break;
    case MCIERR_OUTOFRANGE: t = "The specified parameter is out of range for the specified command."; break;
    case MCIERR_DUPLICATE_ALIAS: t = "The specified alias is already being used in this application. Use a unique alias."; break;
    case MCIERR_INVALID_FILE: t = "The specified file cannot be played on the specified device. The file may be damaged or in the wrong format."; break;
    // An unknown code leaves text untouched, and the false result tells GetErrorText to write its
    // own wording.
    default: return false;
    }
    text = t;
    return true;
}

CTMciDevice::CTMciDevice() : CTMciDevice("", nullptr) {}

CTMciDevice::CTMciDevice(const std::string& path) : CTMciDevice("", &path) {}

CTMciDevice::CTMciDevice(const char* type, const std::string* path) : m_deviceType(type)
{
    // A null path means no file was given, which differs from an empty path: that one is still
    // checked.
    if (!path)
        return;
    m_path = *path;
    if (!FileReadable(m_path)) {
        // Read at once, before building the message can overwrite errno. The failure is only
        // reported; the object still exists, and a later Open gives its own error.
        const unsigned long code = static_cast<unsigned long>(errno);
        ErrorBox("CTMciDevice() constructor failed:\nCould not open\nFile:<%s>\nError code:%lu", m_path, code);
    }
}

CTMciDevice::~CTMciDevice() { Close(); }

bool CTMciDevice::SetFile(const std::string& path, std::int32_t userValue)
{
    m_path = path;
    m_userValue = userValue;
    // An open device keeps playing what it opened; the new path takes effect at the next Open. A
    // closed one is reset and opened right away.
    if (m_open)
        return true;
    m_open = 0;
    m_deviceId = 0;
    m_lastError = 0;
    m_product = kNoProduct;
    return Open();
}

bool CTMciDevice::EnsureOpen()
{
    if (!m_open)
        Open();
    return m_open != 0;
}

bool CTMciDevice::Open()
{
    // Reopening closes first, so the engine's earlier id is not lost while still in use.
    if (m_open)
        Close();
    MediaDeviceId id = 0;
    const std::uint32_t error = MediaEngine().Open(m_deviceType, m_path, id);
    if (error != 0) {
        m_deviceId = 0;
        m_lastError = error;
        return false;
    }
    m_deviceId = id;
    m_open = 1;
    // A missing product name does not fail the open; the placeholder stands in.
    if (MediaEngine().Product(id, m_product) != 0)
        m_product = kNoProduct;
    return true;
}

bool CTMciDevice::Play(IMediaNotifyTarget* target)
{
    if (!EnsureOpen())
        return false;
    // Rewinding first makes a repeated Play start from the beginning. If the rewind fails, play is
    // not tried and its error is the one kept.
    std::uint32_t error = MediaEngine().SeekToStart(m_deviceId);
    if (error == 0)
        error = MediaEngine().Play(m_deviceId, target);
    if (error != 0) {
        m_lastError = error;
        return false;
    }
    return true;
}

std::uint32_t CTMciDevice::Stop()
{
    // Stopping a closed device counts as success, so callers need not check first.
    if (!m_open || m_deviceId == 0)
        return 0;
    const std::uint32_t error = MediaEngine().Stop(m_deviceId);
    // Only errors are stored; a later success leaves the old one in m_lastError.
    if (error != 0)
        m_lastError = error;
    return error;
}

bool CTMciDevice::Close()
{
    if (m_open) {
        // The stop comes while the id is still valid. If both calls fail, the close error replaces
        // the stop error.
        Stop();
        const std::uint32_t error = MediaEngine().Close(m_deviceId);
        if (error != 0)
            m_lastError = error;
    }
    // The device counts as closed even when the engine refused, so a second Close, as from the
    // destructor, sends it nothing. The id 0 also keeps later notifications from matching the old
    // one.
    m_deviceId = 0;
    m_open = 0;
    return true;
}

void CTMciDevice::GetErrorText(std::string& text) const
{
    // Code 0, for example, has no text and gives "Unknown error: 0".
    if (!MediaErrorText(m_lastError, text))
        text = StrFormat("Unknown error: %ld", static_cast<long>(m_lastError));
}

CTWaveDevice::CTWaveDevice() : CTMciDevice(kWaveAudio, nullptr) {}
CTWaveDevice::CTWaveDevice(const std::string& path) : CTMciDevice(kWaveAudio, &path) {}
CTSequencerDevice::CTSequencerDevice(const std::string& path) : CTMciDevice(kSequencer, &path) {}
