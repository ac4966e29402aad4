#include "desktop/app/time_bar.h"

#include "desktop/app/command_ids.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QPainter>

namespace {

// The height of the bar's template, eleven dialog units, with its top border.
constexpr int kBarHeight = 19;

}  // namespace

CTimeBar::CTimeBar(QWidget* parent)
    : QWidget(parent), m_scale(BitmapResourcePath(IDB_TIME_SCALE)), m_marker(BitmapResourcePath(IDB_TIME_MARKER))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTimeBar::SetMinutes(int minutes)
{
    m_minutes = minutes;
}

int CTimeBar::MarkerX(int minutes)
{
    const int a = minutes;
    const int d = a / 1440;
    int b = d * 720;
    int e = 0;
    for (int i = 0; i <= 3; ++i) {
        const int dusk = 720 + 1440 * i;
        if (dusk < a && a < 1440 * (i + 1)) {
            e = (a - dusk) / 12;
            b += a - dusk;
            break;
        }
    }
    return (d * 60 + e + a - b) * 1064 / 3780 + 3;
}

QSize CTimeBar::sizeHint() const
{
    return QSize(m_scale.isNull() ? 862 : m_scale.width(), kBarHeight);
}

QSize CTimeBar::minimumSizeHint() const
{
    return QSize(0, kBarHeight);
}

void CTimeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 1, m_scale);
    painter.drawImage(MarkerX(m_minutes), 2, m_marker);
}
