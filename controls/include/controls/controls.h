// The whole public surface of the list controls.
#pragma once

#include "controls/fastlist.h"
#include "controls/treelist.h"
