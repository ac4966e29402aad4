#pragma once

#include <cstdint>
#include <string>

// Sound and film devices. The game opens an element (a file) on a device type, plays it from the
// start with a completion sent to a target, stops and closes it. The engine that really plays
// (a sound card, or a silent one that keeps the same timing) is installed by the frontend; until
// then every open fails, so a headless run is simply quiet.

using MediaDeviceId = std::uint32_t;  // 0: none

// How a play ended, as its completion reports it.
enum MediaNotifyCode : std::uint32_t {
    MCI_NOTIFY_SUCCESSFUL = 1,  // played to the end
    MCI_NOTIFY_SUPERSEDED = 2,  // a new play of the same device took over
    MCI_NOTIFY_ABORTED = 4,     // stopped, sought or closed
    MCI_NOTIFY_FAILURE = 8,     // the device failed while playing
};

// Error codes of device commands (0: success).
enum MediaError : std::uint32_t {
    MCIERR_NONE = 0,
    MCIERR_INVALID_DEVICE_ID = 257,
    MCIERR_HARDWARE = 262,
    MCIERR_INVALID_DEVICE_NAME = 263,
    MCIERR_CANNOT_LOAD_DRIVER = 266,
    MCIERR_UNSUPPORTED_FUNCTION = 274,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_DEVICE_NOT_READY = 276,
    MCIERR_OUTOFRANGE = 282,
    MCIERR_DUPLICATE_ALIAS = 289,
    MCIERR_INVALID_FILE = 296,
};

// Device modes.
enum MediaMode : std::uint32_t {
    MCI_MODE_NOT_READY = 524,
    MCI_MODE_STOP = 525,
    MCI_MODE_PLAY = 526,
    MCI_MODE_RECORD = 527,
    MCI_MODE_SEEK = 528,
    MCI_MODE_PAUSE = 529,
    MCI_MODE_OPEN = 530,
};

inline constexpr const char* kWaveAudio = "waveaudio";
inline constexpr const char* kSequencer = "sequencer";

// The text of an error code; false (and text untouched) for a code without one.
bool MediaErrorText(std::uint32_t code, std::string& text);

// Receives completions. A target that goes away takes its pending completions with it.
class IMediaNotifyTarget
{
public:
    virtual void OnMediaNotify(std::uint32_t code, MediaDeviceId id) = 0;

protected:
    IMediaNotifyTarget() = default;
    IMediaNotifyTarget(const IMediaNotifyTarget&) = default;
    IMediaNotifyTarget& operator=(const IMediaNotifyTarget&) = default;
    ~IMediaNotifyTarget();
};

// The engine. Every operation returns 0 or an error code. Completions are delivered later, on
// the user-interface thread, never from inside the call that caused them.
class IMediaEngine
{
public:
    virtual ~IMediaEngine() = default;
    // Opens path on a device type ("waveaudio", "sequencer"); id is the new device.
    virtual std::uint32_t Open(const std::string& type, const std::string& path, MediaDeviceId& id) = 0;
    // The name of the driver behind an open device.
    virtual std::uint32_t Product(MediaDeviceId id, std::string& product) = 0;
    // Back to the start; a play in progress ends as aborted.
    virtual std::uint32_t SeekToStart(MediaDeviceId id) = 0;
    // Plays from the current position to the end, then sends target MCI_NOTIFY_SUCCESSFUL. A
    // play still in progress on the device is superseded.
    virtual std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target) = 0;
    // Stops at once; a play in progress ends as aborted.
    virtual std::uint32_t Stop(MediaDeviceId id) = 0;
    virtual std::uint32_t Close(MediaDeviceId id) = 0;
    // Drops every completion still owed to target.
    virtual void Forget(IMediaNotifyTarget* target) = 0;
};

IMediaEngine& MediaEngine();
// Installs engine (null: back to the one that opens nothing); returns the previous one or null.
IMediaEngine* SetMediaEngine(IMediaEngine* engine);

// One element device: a sound or music file that is opened, played from the start with a
// completion, stopped and closed.
class CTMciDevice
{
public:
    static constexpr const char* kNoProduct = "TRN1234567";

    CTMciDevice();
    // Probes the file; an unreadable one is reported at once (whatever the error switch says),
    // and the device stays usable: its Open fails later.
    explicit CTMciDevice(const std::string& path);
    virtual ~CTMciDevice();
    CTMciDevice(const CTMciDevice&) = delete;
    CTMciDevice& operator=(const CTMciDevice&) = delete;

    // An open device keeps its file playing and only notes the new one; a closed one reopens.
    bool SetFile(const std::string& path, std::int32_t userValue);
    bool EnsureOpen();
    bool Open();
    bool Play(IMediaNotifyTarget* target);
    std::uint32_t Stop();
    bool Close();
    void GetErrorText(std::string& text) const;

    const std::string& GetDeviceType() const { return m_deviceType; }
    bool IsOpen() const { return m_open != 0; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetProduct() const { return m_product; }
    std::int32_t GetUserValue() const { return m_userValue; }
    MediaDeviceId GetDeviceId() const { return m_deviceId; }
    std::uint32_t GetLastError() const { return m_lastError; }

protected:
    CTMciDevice(const char* type, const std::string* path);

    std::string m_deviceType;
    std::int32_t m_open = 0;
    std::string m_path;
    std::string m_product = kNoProduct;
    std::int32_t m_userValue = 0;
    MediaDeviceId m_deviceId = 0;
    std::uint32_t m_lastError = 0;
};

class CTWaveDevice : public CTMciDevice
{
public:
    CTWaveDevice();
    explicit CTWaveDevice(const std::string& path);
};

class CTSequencerDevice : public CTMciDevice
{
public:
    explicit CTSequencerDevice(const std::string& path);
};
