// The whole public surface of the window utilities.
#pragma once

#include "winutil/attrtext.h"
#include "winutil/fonts.h"
