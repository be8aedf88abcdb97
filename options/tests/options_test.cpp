// Tests of the option arrays' layout: the stored settings and saved modes copy them byte for byte,
// so their sizes and the slot-major order of Parameter are part of the stored format.
#include "options/options.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Options, ArraysHaveTheStoredSizesAndStartZero) {
  EXPECT_EQ(sizeof(Active), 172u);
  EXPECT_EQ(sizeof(Parameter), 688u);
  for (int i = 0; i < OPTION_COUNT; ++i) {
    EXPECT_EQ(Active[i], 0) << i;
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) EXPECT_EQ(Parameter[i][k], 0) << i << "," << k;
  }
}

TEST(Options, ParameterIsSlotMajor) {
  int32_t flat[OPTION_COUNT * OPTION_PARAMETER_COUNT];
  Parameter[OPT_TAB_WIDTH][2] = 77;
  std::memcpy(flat, Parameter, sizeof(flat));
  EXPECT_EQ(flat[OPT_TAB_WIDTH * 4 + 2], 77);
  Parameter[OPT_TAB_WIDTH][2] = 0;
}
