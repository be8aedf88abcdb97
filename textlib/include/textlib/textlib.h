// The whole public surface of the general text library.
#pragma once

#include "textlib/arrays.h"
#include "textlib/bytebuffer.h"
