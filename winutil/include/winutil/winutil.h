// The whole public surface of the window utilities.
#pragma once

#include "winutil/attrtext.h"
#include "winutil/fonts.h"
#include "winutil/placement.h"
#include "winutil/theme.h"
#include "winutil/painters.h"
