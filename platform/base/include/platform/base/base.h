// Everything of the platform layer's base: types, the last error, code-page conversion.
#pragma once

#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/base/types.h"
