#pragma once

#include "core/toolkit/geometry.h"
#include "desktop/gfx/device_context.h"

// The logical length of a device vector in dc's mapping.
Point DeviceToLogicalSize(const CDeviceContext& dc, Point vector);

// The small arrowhead that ends a path: its tip at (x, y), pointing along bearing (degrees
// clockwise from straight up), the same size in pixels under any mapping. Drawn with the
// context's pen and brush.
void DrawDirectionTriangle(CDeviceContext& dc, int x, int y, int bearing, int scale);
