#pragma once

#include "core/media/media_device.h"

#include <cstdint>
#include <memory>
#include <string>

// Film devices. A digital-video device is opened by type under an alias; a film is opened under
// an alias of its own into a child window of a given parent, which is also the window that hears
// of its steps. A film plays from its current position with a completion, pauses, steps frame by
// frame and reports its length, mode and position. The engine that really plays is installed by
// the frontend; until then every open fails.

inline constexpr const char* kAviVideo = "avivideo";

// The unit of positions and lengths.
enum class VideoTimeFormat { Frames, Milliseconds };

// The child window a film is shown in. The engine creates it through the parent, presents each
// frame in it and owns it until the film is closed.
class IVideoWindow
{
public:
    virtual ~IVideoWindow() = default;
    virtual void Show(bool shown) = 0;
    // One frame: width x height pixels of 0xFFRRGGBB, top row first.
    virtual void Present(const std::uint32_t* pixels, int width, int height) = 0;
    // While a full-screen play lasts the film fills the screen.
    virtual void SetFullScreen(bool on) = 0;
};

// A window a film's window can be the child of.
class IVideoParent : public IMediaNotifyTarget
{
public:
    // A new child window, hidden.
    virtual std::unique_ptr<IVideoWindow> CreateVideoWindow() = 0;

protected:
    IVideoParent() = default;
    IVideoParent(const IVideoParent&) = default;
    IVideoParent& operator=(const IVideoParent&) = default;
    ~IVideoParent() = default;
};

// The engine. Every operation returns 0 or an error code; completions arrive later on the
// user-interface thread, never from inside the call that caused them.
class IVideoEngine
{
public:
    virtual ~IVideoEngine() = default;
    // The digital-video device itself, by type, under alias.
    virtual std::uint32_t OpenDevice(const std::string& type, const std::string& alias, MediaDeviceId& id) = 0;
    // A film under alias, its window a hidden child of parent (none: no window). Positions are in
    // frames until the time format is set.
    virtual std::uint32_t OpenFile(const std::string& path, const std::string& alias, IVideoParent* parent,
                                   MediaDeviceId& id) = 0;
    virtual std::uint32_t Product(MediaDeviceId id, std::string& product) = 0;
    // The device open under a name (its alias); 0 when none.
    virtual MediaDeviceId DeviceByName(const std::string& name) = 0;
    virtual std::uint32_t GetWindow(MediaDeviceId id, IVideoWindow*& window) = 0;
    virtual std::uint32_t GetLength(MediaDeviceId id, std::uint32_t& length) = 0;
    virtual std::uint32_t GetMode(MediaDeviceId id, std::uint32_t& mode) = 0;
    virtual std::uint32_t GetPosition(MediaDeviceId id, std::uint32_t& position) = 0;
    virtual std::uint32_t SetTimeFormat(MediaDeviceId id, VideoTimeFormat format) = 0;
    // Back to the first frame; a play in progress ends as aborted.
    virtual std::uint32_t SeekToStart(MediaDeviceId id) = 0;
    // Shows the film's window and plays from the current position to the end, then sends target
    // MCI_NOTIFY_SUCCESSFUL. A play in progress is superseded.
    virtual std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target, bool fullScreen) = 0;
    // Holds the current frame; a play in progress ends as aborted.
    virtual std::uint32_t Pause(MediaDeviceId id) = 0;
    // Moves frames forward (backward when reverse) and shows that frame, then sends target
    // MCI_NOTIFY_SUCCESSFUL; a play in progress ends as aborted. A step past either end is refused.
    virtual std::uint32_t Step(MediaDeviceId id, std::uint32_t frames, bool reverse, IMediaNotifyTarget* target) = 0;
    virtual std::uint32_t Stop(MediaDeviceId id) = 0;
    // Makes the film's colours those of the screen (as the background palette when asked).
    virtual std::uint32_t Realize(MediaDeviceId id, bool background) = 0;
    // A play in progress ends as aborted; the window goes.
    virtual std::uint32_t Close(MediaDeviceId id) = 0;
    // Drops every completion still owed to target.
    virtual void Forget(IMediaNotifyTarget* target) = 0;
};

IVideoEngine& VideoEngine();
// Installs engine (null: back to the one that opens nothing); returns the previous one or null.
IVideoEngine* SetVideoEngine(IVideoEngine* engine);

// Plays one film in a child window of a given parent: opens the digital-video device and the
// film under aliases of their own, plays from the start or from where it stands, pauses, resumes
// and steps five frames at a time. Failures of the engine are not reported; the results say
// whether an operation worked.
class CAviPlayer
{
public:
    static constexpr const char* kNoProduct = "TRN1234567";
    static constexpr int kStepFrames = 5;
    // Aliases "Vid0".."Vid25" for devices and "VidF1".."VidF26" for films, then round again.
    static constexpr int kAliases = 26;

    CAviPlayer();
    ~CAviPlayer();
    CAviPlayer(const CAviPlayer&) = delete;
    CAviPlayer& operator=(const CAviPlayer&) = delete;

    // Opens the device, then the film as a child of parent, which hears of the steps from now on.
    // When the film does not open the device stays open until Close.
    bool OpenFile(const std::string& path, IVideoParent* parent);
    void Close();

    // From the first frame, its window shown, the completion to target (none: nobody hears).
    bool PlayFromStart(IMediaNotifyTarget* target, bool fullScreen = false);
    // The same without showing the window; target hears of the steps from now on.
    bool PlayFromStartTo(IMediaNotifyTarget* target, bool fullScreen = false);
    // From the current frame, the completion to the window that hears of the steps.
    bool PlayCurrent(bool fullScreen = false);
    // Holds a film that is playing or seeking; true when nothing needed doing.
    bool Pause();
    // Goes on from the frame it stands at, or from the start when at either end.
    bool Resume(bool fullScreen = false);
    bool StepForward();
    bool StepBack();

    // The current frame (0 without a film).
    std::uint32_t GetPosition();
    // The film's mode; MCI_MODE_NOT_READY when it cannot be asked.
    std::uint32_t GetMode() const;
    std::uint32_t Realize(bool background);
    // The text of an error code with the aliases in use; false for a code without a text.
    bool GetErrorText(std::uint32_t code, std::string& text) const;

    bool IsOpen() const { return m_fileId != 0; }
    MediaDeviceId GetDeviceId() const { return m_deviceId; }
    MediaDeviceId GetFileId() const { return m_fileId; }
    IVideoWindow* GetVideoWindow() const { return m_videoWindow; }
    IMediaNotifyTarget* GetNotifyWindow() const { return m_notify; }
    std::uint32_t GetLength() const { return m_length; }
    const std::string& GetProduct() const { return m_product; }

    // The alias counters shared by every player.
    static int DeviceAliasCounter();
    static int FileAliasCounter();

private:
    bool PlayFrom(bool rewind, bool show, IMediaNotifyTarget* target, bool fullScreen);

    IMediaNotifyTarget* m_notify = nullptr;
    IVideoWindow* m_videoWindow = nullptr;
    MediaDeviceId m_deviceId = 0;
    MediaDeviceId m_fileId = 0;
    std::uint32_t m_length = 0;
    std::string m_product = kNoProduct;
};
