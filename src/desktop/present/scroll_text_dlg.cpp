/*
 * Shows a text file over a picture, driven by one timer. The setters belong before the first show,
 * because showEvent then runs Initialise once, which loads the picture, starts the sound, reads
 * the first lines and starts the timer. Each Tick then either reads the next page from the still
 * open file or raises the scroll offset, and paintEvent draws m_lines at the places LinePlace
 * computes. Closing goes through done, which stops the timer and the sound.
 */
#include "desktop/present/scroll_text_dlg.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/scene_sound.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int IDD_SCROLL_TEXT = 181;

QSize TemplateSize(int templateId)
{
    // Every picture-and-text scene uses the one template; others get its size too.
    (void)templateId;
    return {DialogUnitsX(426), DialogUnitsY(295)};
}

}  // namespace

CScrollTextDlg::CScrollTextDlg(int templateId, QWidget* parent, const std::string& picturePath,
                               const std::string& soundPath, const std::string& textPath, std::optional<QRect> textRect,
                               bool loop)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_templateId(templateId),
      m_picturePath(picturePath),
      m_soundPath(soundPath),
      m_textPath(textPath),
      m_loop(loop),
      m_textRect(textRect.value_or(QRect()))
{
    setFixedSize(TemplateSize(m_templateId == 0 ? IDD_SCROLL_TEXT : m_templateId));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CScrollTextDlg::Tick);
}

CScrollTextDlg::~CScrollTextDlg()
{
    m_timer.stop();
    // Covers a dialog destroyed without passing through done: the sound's callback holds this
    // pointer and must not run afterwards.
    if (m_soundOn)
        SceneSound().Stop();
}

void CScrollTextDlg::SetMode(int mode)
{
    // Any value other than kModeScroll means pages. The mode's default interval applies only while
    // none has been set, so SetInterval and SetMode may be called in either order.
    m_mode = mode == kModeScroll ? kModeScroll : kModePages;
    if (!m_intervalSet)
        m_interval = m_mode == kModeScroll ? kScrollInterval : kPageInterval;
}

void CScrollTextDlg::SetInterval(int milliseconds)
{
    // A zero interval would make the timer fire on every pass of the event loop.
    m_interval = std::max(1, milliseconds);
    m_intervalSet = true;
}

void CScrollTextDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        Initialise();
    }
}

void CScrollTextDlg::Initialise()
{
    CenterOnScreen(this);
    const std::string picture = m_picturePath.empty() ? DataFolder() + "/about.bmp" : m_picturePath;
    m_picture.LoadFile(picture);
    // The position (-1, -1) stands for "not set" and centres the picture in the dialog.
    if (m_picturePos == QPoint(-1, -1))
        m_picturePos = QPoint((width() - m_picture.GetWidth()) / 2, (height() - m_picture.GetHeight()) / 2);
    PlaySound();
    if (m_textPath.empty())
        return;
    // Binary mode leaves carriage returns in the data on every platform; ReadLine drops them
    // itself.
    m_text.open(m_textPath, std::ios::binary);
    if (!m_text)
        return;
    if (m_textRect.isEmpty())
        m_textRect = QRect(m_picturePos, m_picture.GetSize());
    ReadLines();
    m_timer.start(m_interval);
}

void CScrollTextDlg::PlaySound()
{
    if (m_soundPath.empty())
        return;
    m_soundOn = true;
    SceneSound().PlayFile(m_soundPath, [this] {
        // The sound is looped by starting it again from its own end callback. Clearing m_soundOn
        // breaks the loop.
        if (m_loop && m_soundOn)
            PlaySound();
    });
}

// Returns false only when the file ends before a single character is read, so a last line without
// a line break still counts. A line of 70 characters comes back as 59 and then 11; a leading "|"
// centres just the first piece.
bool CScrollTextDlg::ReadLine(std::string& line)
{
    // Up to kMaxLineLength - 1 characters; the line break after a full piece belongs to it,
    // so a line of exactly that length is not followed by an empty one.
    line.clear();
    bool any = false;
    for (;;) {
        const int c = m_text.get();
        if (c == std::char_traits<char>::eof())
            return any;
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r')
            continue;
        line.push_back(static_cast<char>(c));
        if (line.size() == static_cast<std::size_t>(kMaxLineLength - 1)) {
            while (m_text.peek() == '\r')
                m_text.get();
            if (m_text.peek() == '\n')
                m_text.get();
            return true;
        }
    }
}

void CScrollTextDlg::ReadLines()
{
    // Reading goes on from where the stream stands, so in page mode each call replaces the lines
    // with the next page. A rectangle 232 high with lines of 20 gives 232 / 20 = 11 lines, within
    // the limit of 16. Scroll mode takes up to 5000 lines in one go.
    m_lines.clear();
    const QFontMetrics metrics(m_font);
    m_lineHeight = metrics.height();
    if (m_mode == kModeScroll)
        m_linesPerPage = kScrollPageLines;
    else
        m_linesPerPage = m_lineHeight > 0 ? std::min(m_textRect.height() / m_lineHeight, kMaxPageLines) : 0;
    std::string line;
    while (static_cast<int>(m_lines.size()) < m_linesPerPage && ReadLine(line))
        m_lines.push_back(line);
    m_totalHeight = m_lineHeight * static_cast<int>(m_lines.size());
}

void CScrollTextDlg::Tick()
{
    if (m_mode == kModePages) {
        ReadLines();
        update();
        // The last page stays; a rectangle too small for one line has no pages to turn.
        if (static_cast<int>(m_lines.size()) < m_linesPerPage || m_linesPerPage == 0)
            m_timer.stop();
        return;
    }
    ++m_scrollOffset;
    update(m_textRect);
    // Scrolling ends when the bottom of the last line reaches the bottom of the rectangle: 1000
    // pixels of text in a height of 386 stop at offset 614. Text shorter than the rectangle stops
    // after the first step.
    if (m_scrollOffset >= m_totalHeight - m_textRect.height())
        m_timer.stop();
}

QPoint CScrollTextDlg::LinePlace(std::size_t i) const
{
    // A page is centred vertically: 11 lines of 20 in a height of 232 start (232 - 220) / 2 = 6
    // pixels down. Scrolled text starts at the top edge and moves up by the offset.
    const int top = m_mode == kModePages ? m_textRect.top() + (m_textRect.height() - m_totalHeight) / 2
                                         : m_textRect.top() - m_scrollOffset;
    const int y = top + static_cast<int>(i) * m_lineHeight;
    const std::string& line = m_lines[i];
    if (!line.empty() && line[0] == '|') {
        const QFontMetrics metrics(m_font);
        const int w = metrics.horizontalAdvance(QString::fromLatin1(line.data() + 1, static_cast<qsizetype>(line.size() - 1)));
        return {m_textRect.left() + (m_textRect.width() - w) / 2, y};
    }
    return {m_textRect.left(), y};
}

void CScrollTextDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Around the picture the dialog's own face shows.
    painter.fillRect(rect(), palette().window());
    if (m_picture.IsLoaded())
        painter.drawImage(m_picturePos, m_picture.Image());
    if (m_textPath.empty() || m_lines.empty())
        return;
    painter.setFont(m_font);
    painter.setPen(m_textColour);
    painter.setClipRect(m_textRect);
    const QFontMetrics metrics(m_font);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i];
        if (line.empty())
            continue;
        const QPoint at = LinePlace(i);
        // Lines wholly outside the rectangle are skipped, which matters with thousands of them;
        // the clip trims those partly inside.
        if (at.y() + m_lineHeight < m_textRect.top() || at.y() > m_textRect.bottom())
            continue;
        const bool centred = line[0] == '|';
        const QString text = QString::fromLatin1(line.data() + (centred ? 1 : 0),
                                                 static_cast<qsizetype>(line.size() - (centred ? 1 : 0)));
        // drawText expects the baseline, while LinePlace gives the top of the line, hence the
        // ascent.
        painter.drawText(at.x(), at.y() + metrics.ascent(), text);
    }
}

void CScrollTextDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CScrollTextDlg::done(int code)
{
    m_timer.stop();
    if (m_soundOn) {
        // The flag is cleared before stopping so that the end callback cannot start the loop
        // again, and so that the destructor does not stop the sound a second time.
        m_soundOn = false;
        SceneSound().Stop();
    }
    QDialog::done(code);
}
