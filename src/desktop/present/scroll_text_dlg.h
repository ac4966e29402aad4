#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Dialog sizes in pixels of the game's dialog font (a dialog unit is 6/4 by 13/8 pixels).
constexpr int DialogUnitsX(int units) { return units * 3 / 2; }
constexpr int DialogUnitsY(int units) { return units * 13 / 8; }

// The picture-and-text scene of the addresses and the credits: a picture, a sound (looped if
// asked) and the lines of a text file shown over the picture, a page at a time (mode 0) or as a
// slow upward scroll (mode 1). A click anywhere closes it.
class CScrollTextDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kModePages = 0;
    static constexpr int kModeScroll = 1;
    static constexpr int kPageInterval = 7000;
    static constexpr int kScrollInterval = 220;
    static constexpr int kMaxLineLength = 60;  // a longer line continues as the next one
    static constexpr int kMaxPageLines = 16;
    static constexpr int kScrollPageLines = 5000;

    // Paths are full paths; an empty picture path means "about.bmp" in the data folder, an
    // empty sound path no sound, an empty text path no text. An empty text rectangle becomes
    // the picture's rectangle.
    CScrollTextDlg(int templateId, QWidget* parent, const std::string& picturePath, const std::string& soundPath,
                   const std::string& textPath, std::optional<QRect> textRect = std::nullopt, bool loop = false);
    ~CScrollTextDlg() override;

    void SetMode(int mode);
    void SetInterval(int milliseconds);
    void SetFont(const QFont& font) { m_font = font; }
    void SetTextColor(QColor colour) { m_textColour = colour; }
    void SetPicturePos(int x, int y) { m_picturePos = QPoint(x, y); }

    // Runs modally; the dialog's end code.
    int Run() { return exec(); }

    // One step of the timer: the next page, or one pixel of scrolling.
    void Tick();

    int GetMode() const { return m_mode; }
    int GetInterval() const { return m_interval; }
    bool IsTimerRunning() const { return m_timer.isActive(); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetScrollOffset() const { return m_scrollOffset; }
    QRect GetTextRect() const { return m_textRect; }
    QPoint GetPicturePos() const { return m_picturePos; }
    const CMaskedBitmap& GetPicture() const { return m_picture; }
    // Where line i's top is drawn and the x of its left edge (after centring a "|" line).
    QPoint LinePlace(std::size_t i) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void done(int code) override;

private:
    void Initialise();
    void ReadLines();
    bool ReadLine(std::string& line);
    void PlaySound();

    int m_templateId;
    std::string m_picturePath;
    std::string m_soundPath;
    std::string m_textPath;
    bool m_loop;
    CMaskedBitmap m_picture;
    QPoint m_picturePos{-1, -1};
    std::ifstream m_text;
    QRect m_textRect;
    int m_mode = kModePages;
    int m_interval = kPageInterval;
    bool m_intervalSet = false;
    QFont m_font;
    QColor m_textColour = Qt::black;
    std::vector<std::string> m_lines;
    int m_lineHeight = 0;
    int m_linesPerPage = 0;
    int m_totalHeight = 0;
    int m_scrollOffset = 0;
    QTimer m_timer;
    bool m_initialised = false;
    bool m_soundOn = false;
};
