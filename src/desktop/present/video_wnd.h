#pragma once

#include "core/media/video_device.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

// Where a film of the given size goes in area: as large as fits with its own proportions,
// centred (a film wider than the area leaves bands above and below).
QRect FitFilm(const QSize& film, const QRect& area);
// The same at the largest whole multiple of the film's own size that fits, so that every
// pixel of the film is shown as a square of screen pixels; a film larger than the area is
// shrunk to fit as FitFilm does.
QRect FitFilmWhole(const QSize& film, const QRect& area);
// The largest whole multiple of size that fits in available (at least 1).
int WholeMultipleThatFits(const QSize& size, const QSize& available);

// A film's window: the latest frame fitted into it on black; during a full-screen play the
// frame also fills a screen of its own (Escape or a click there goes back to the window).
class CFilmScreen final : public QWidget
{
public:
    explicit CFilmScreen(QWidget* parent);
    ~CFilmScreen() override;

    void SetFrame(QImage frame);
    const QImage& Frame() const { return m_frame; }
    void SetFullScreen(bool on);
    QWidget* FullScreen() const { return m_fullScreen; }
    // In its window the film shows at a whole multiple of its size (off: fitted to the window).
    void SetWholeMultiples(bool on) { m_whole = on; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Full;

    QImage m_frame;
    QPointer<QWidget> m_fullScreen;
    bool m_whole = false;
};

// A frame films can be shown in: their windows are its children and fill its inside. It does
// not listen to the films itself.
class CVideoFrame : public QWidget, public IVideoParent
{
public:
    explicit CVideoFrame(QWidget* parent = nullptr);

    std::unique_ptr<IVideoWindow> CreateVideoWindow() override;
    void OnMediaNotify(std::uint32_t, MediaDeviceId) override {}
    // The film window inside, null before a film opened.
    CFilmScreen* Screen() const;
    // The films opened from now on show at whole multiples of their size.
    void SetWholeMultiples(bool on) { m_whole = on; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_whole = false;
};

// A bordered child window that plays one film with a player of its own: from the start, or
// stepping back or forward to either end. It passes what it hears of the film on to its parent
// when the parent listens.
class CVideoWnd final : public CVideoFrame
{
public:
    enum Mode { kInitial = 0, kSteppingBack = 2, kSteppingForward = 3, kPlaying = 4 };

    explicit CVideoWnd(const std::string& path);
    ~CVideoWnd() override;

    // Places the window in parent and opens its film; false (and no player) when the film does
    // not open.
    bool Create(QWidget* parent, const QRect& rect, int id);
    void StartPlay();
    void StepBackAll();
    void StepForwardAll();

    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override;

    int GetMode() const { return m_mode; }
    const std::string& GetPath() const { return m_path; }
    CAviPlayer* Player() const { return m_player.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_path;
    std::unique_ptr<CAviPlayer> m_player;
    int m_mode = kInitial;
};
