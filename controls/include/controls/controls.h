// The whole public surface of the list controls.
#pragma once
#include "controls/treelist.h"
