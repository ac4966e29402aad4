/*
 * Builds dialog controls from a class name through a table of factories, and holds the rounding
 * and focus frame helpers that the controls share. RegisterControlClasses has to run before
 * CreateControl can find a class.
 */
#include "desktop/controls/custom_controls.h"

#include "desktop/app/window_helpers.h"
#include "desktop/controls/rotary_ctl.h"
#include "desktop/controls/slider_ctl.h"
#include "desktop/controls/spin_ctl.h"
#include "desktop/gfx/device_context.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace {

using Factory = std::function<QWidget*(QWidget* parent, const QRect& rect, std::uint16_t flags)>;

// The table is a local static, built on first use, so it exists whenever the first registration
// comes.
std::map<std::string, Factory>& Classes()
{
    static std::map<std::string, Factory> classes;
    return classes;
}

void Register(const char* name, Factory factory)
{
    // try_emplace leaves an existing entry alone, which is what makes repeated registration
    // harmless.
    Classes().try_emplace(name, std::move(factory));
}

}  // namespace

void RegisterControlClasses()
{
    // The slider gets the rectangle in its constructor because it centres its picture in it; the
    // dial is simply given its geometry afterwards.
    Register(kSliderClass, [](QWidget* parent, const QRect& rect, std::uint16_t flags) -> QWidget* {
        return new CTSliderCtl(parent, rect, flags);
    });
    Register(kRotaryClass, [](QWidget* parent, const QRect& rect, std::uint16_t flags) -> QWidget* {
        auto* dial = new CTRotaryCtl(parent, flags);
        dial->setGeometry(rect);
        return dial;
    });
    Register(kProgressClass, [](QWidget* parent, const QRect& rect, std::uint16_t flags) -> QWidget* {
        return new CTProgressCtl(parent, rect, flags);
    });
    Register(kSpinClass, [](QWidget* parent, const QRect& rect, std::uint16_t flags) -> QWidget* {
        auto* spin = new CTSpinCtl(parent, flags);
        spin->setGeometry(rect);
        return spin;
    });
}

bool IsControlClassRegistered(const std::string& className)
{
    return Classes().count(className) != 0;
}

QWidget* CreateControl(const std::string& className, QWidget* parent, const QRect& rect, int id, std::uint32_t style)
{
    const auto found = Classes().find(className);
    if (found == Classes().end())
        return nullptr;
    // Only the low word goes on as flags: a style of 0x50010008 gives 0x0008. The parent widget
    // owns the new control.
    QWidget* control = found->second(parent, rect, static_cast<std::uint16_t>(style & 0xFFFF));
    SetControlId(control, id);
    return control;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t num = std::llabs(product);
    const std::int64_t den = std::llabs(static_cast<std::int64_t>(c));
    // Adding half the divisor to the magnitudes rounds halves away from zero: 7 * 3 / 2 gives (21
    // + 1) / 2 = 11, and -7 * 3 / 2 gives -11. The quotient must fit an int.
    const std::int64_t quotient = (num + den / 2) / den;
    return static_cast<int>(negative ? -quotient : quotient);
}

void DrawFocusFrame(CDeviceContext& dc, int width, int height)
{
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 2, RgbColour{0, 0, 0}));
    // No fill, so the picture already drawn stays visible inside the frame.
    const CBrush oldBrush = dc.SelectObject(CBrush::Null());
    dc.Rectangle(1, 1, width, height);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
