#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

class CPalette;
class CDeviceContext;

// The picture-based controls the dialogs place by class name: the rotary dial, the slider, the
// bar gauge and the up/down spin buttons.

// Control flags, the low word of a control's style.
inline constexpr std::uint16_t CTL_VERTICAL = 0x01;        // slider and gauge only
inline constexpr std::uint16_t CTL_READONLY = 0x02;        // mouse presses are ignored
inline constexpr std::uint16_t CTL_FOCUSFRAME = 0x08;      // a black frame while focused
inline constexpr std::uint16_t CTL_OWNPALETTE_OFF = 0x10;  // pictures get no palette of the control's own

// What the dial, the slider and the gauge tell their parent (NotifyParent).
inline constexpr int CN_PRESSED = 1;   // the left button went down and dragging started
inline constexpr int CN_CHANGED = 2;   // the value was changed by dragging or by a key
inline constexpr int CN_RELEASED = 3;  // the left button went up after CN_PRESSED

// Class names the dialogs ask for.
inline constexpr const char* kSliderClass = "tdc_sliderctl";
inline constexpr const char* kRotaryClass = "tdc_rotaryctl";
inline constexpr const char* kProgressClass = "tdc_progressctl";
inline constexpr const char* kSpinClass = "tdc_spinctl";

// Registers the four control classes, once; later calls find them registered and do nothing.
void RegisterControlClasses();
bool IsControlClassRegistered(const std::string& className);

// Creates a control of a registered class as a dialog's template would: a child of parent with
// the template's rectangle, its id, and the low word of style as its control flags. Null for a
// class that is not registered.
QWidget* CreateControl(const std::string& className, QWidget* parent, const QRect& rect, int id,
                       std::uint32_t style = 0);

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The 2-pixel black frame a focused control with CTL_FOCUSFRAME draws inside its edge.
void DrawFocusFrame(CDeviceContext& dc, int width, int height);
