/*
 * Loads four cursors by number and checks that they come as 32 x 32 pictures with the right hot
 * spot, the pixel that counts as the pointer's position; a number without a cursor falls back to
 * the arrow shape.
 */
#include "desktop/gfx/cursor_resource.h"
#include "desktop/test_app.h"

#include <QBitmap>
#include <gtest/gtest.h>

namespace {

TEST(CursorResource, MapCursorsCarryTheirPicturesAndHotSpots)
{
    TestApp();
    struct Case {
        int id;
        QPoint hotSpot;
    };
    for (const Case& c : {Case{5208, {16, 16}}, Case{5211, {16, 16}}, Case{5212, {12, 12}}, Case{5214, {0, 0}}}) {
        SCOPED_TRACE(c.id);
        const QCursor cursor = LoadCursorResource(c.id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    }
    EXPECT_EQ(LoadCursorResource(1).shape(), Qt::ArrowCursor);
}

}  // namespace
