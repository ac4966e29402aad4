/*
 * Builds mouse cursors from .CUR data in the Qt resources, falling back to the arrow at each check
 * that fails.
 */
#include "desktop/gfx/cursor_resource.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

QCursor LoadCursorResource(int id)
{
    QFile file(QString(":/cur/%1.cur").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return QCursor(Qt::ArrowCursor);
    return CursorFromFile(file.readAll());
}

QCursor CursorFromFile(const QByteArray& bytes)
{
    // Directory header (6 bytes), then the first entry: its hot spot at bytes 4..7 of the entry.
    if (bytes.size() < 22)
        return QCursor(Qt::ArrowCursor);
    // Little-endian, and unsigned so that bytes above 0x7F do not extend their sign.
    auto u16 = [&](int at) {
        return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const QImage image = QImage::fromData(bytes, "CUR");
    if (u16(2) != 2 || image.isNull())
        return QCursor(Qt::ArrowCursor);
    // Entry bytes 4..7 are file offsets 10..13, after the 6-byte header. A hot spot outside the
    // picture is refused.
    const int x = u16(10), y = u16(12);
    if (x >= image.width() || y >= image.height())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), x, y);
}
