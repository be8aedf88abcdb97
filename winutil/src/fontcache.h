// What the font cache holds, for the tests of the cache's growth and matching.
#pragma once

#include <cstddef>

#include "winutil/fonts.h"

size_t FontCacheCountForTesting();
size_t FontCacheCapacityForTesting();
// A copy of the entry; a zero entry past the count.
FontCacheEntry FontCacheEntryForTesting(size_t index);
