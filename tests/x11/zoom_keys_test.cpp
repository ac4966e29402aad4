// The zoom keys as a keyboard sends them through the X server: the main keyboard's "+" (a
// shifted "="), "=" itself and the keypad's plus zoom in; both minus keys zoom out.

#include "desktop/app_fixture.h"
#include "desktop/view/brellhaven_view.h"
#include "x11/x_session.h"

using namespace x11test;

class XZoomKeys : public GameFixture
{
};

TEST_F(XZoomKeys, PlusEqualsAndTheKeypadKeysChangeTheZoom)
{
    auto* view = dynamic_cast<CBrellhavenView*>(frame->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ActivateAndWait(frame));
    view->setFocus();
    CMapScroller& scroller = view->GetScroller();
    ASSERT_EQ(scroller.GetZoom(), 1);

    struct Press {
        const char* key;
        int zoomAfter;
    };
    const Press presses[] = {
        {"plus", 2}, {"minus", 1}, {"equal", 2}, {"KP_Subtract", 1}, {"KP_Add", 2}, {"KP_Add", 3}, {"minus", 2},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        ASSERT_TRUE(PressKey(p.key));
        EXPECT_TRUE(WaitUntil([&] { return scroller.GetZoom() == p.zoomAfter; }, 2000))
            << "zoom " << scroller.GetZoom() << ", expected " << p.zoomAfter;
    }
}
