// The whole public surface of the platform layer's drawing area.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/types.h"
