// The whole public surface of the general text library.
#pragma once

#include "textlib/format_convert.h"
#include "textlib/format_engine.h"
#include "textlib/printf.h"
