// The umbrella header must compile on its own: it is what the upper modules include.
#include "textlib/textlib.h"

#include <gtest/gtest.h>

TEST(TextlibUmbrella, CompilesAlone) { EXPECT_NE(CharClassTest('a', CC_ALNUM), 0u); }
