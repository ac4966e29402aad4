// The cursor reader on any bytes: a cursor with its hot spot inside the picture, or the arrow.

#include "desktop/gfx/cursor_resource.h"

#include <QBitmap>
#include <QByteArray>
#include <QGuiApplication>
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Set before the application is constructed, since Qt picks its platform plugin there;
    // offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static, because QGuiApplication keeps references to argc and argv for its whole life, and
    // the pixmaps made for each input need it alive.
    static int argc = 1;
    static char name[] = "fuzz_cursor_reader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QCursor cursor = CursorFromFile(bytes);
    if (cursor.shape() == Qt::BitmapCursor) {
        const QPixmap picture = cursor.pixmap();
        const QPoint hot = cursor.hotSpot();
        // Hot spots count from 0, so a picture 32 wide allows x from 0 to 31 and aborts at 32.
        if (picture.isNull() || hot.x() < 0 || hot.y() < 0 || hot.x() >= picture.width() ||
            hot.y() >= picture.height())
            std::abort();
    } else if (cursor.shape() != Qt::ArrowCursor) {
        std::abort();
    }
    return 0;
}
