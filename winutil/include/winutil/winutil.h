// The whole public surface of the window utilities.
#pragma once

#include "winutil/fonts.h"
