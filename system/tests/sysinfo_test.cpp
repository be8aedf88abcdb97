// The kept system versions: the layer's own 6.1, another version set for a test, and the
// cache that keeps a version until it is forgotten.
#include "system/sysinfo.h"

#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"

namespace {

class SystemVersionTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetSystemVersions(); }
  void TearDown() override {
    SetVersionForTesting(0, 0, 0);
    ForgetSystemVersions();
  }
};

TEST_F(SystemVersionTest, ReportsTheLayersVersionFromBothSources) {
  EXPECT_EQ(GetOsVersion(), 0x00060001u);
  EXPECT_EQ(GetKernelVersion(), 0x00060001u);
}

TEST_F(SystemVersionTest, KeepsTheFirstAnswerUntilForgotten) {
  struct Case {
    DWORD major, minor;
    uint32_t expected;
  };
  const Case cases[] = {{5, 1, 0x00050001u}, {10, 0, 0x000A0000u}, {6, 2, 0x00060002u}};
  for (const Case& c : cases) {
    SetVersionForTesting(c.major, c.minor, 2600);
    ForgetSystemVersions();
    EXPECT_EQ(GetOsVersion(), c.expected) << c.major << "." << c.minor;
    EXPECT_EQ(GetKernelVersion(), c.expected) << c.major << "." << c.minor;
    SetVersionForTesting(0, 0, 0);
    EXPECT_EQ(GetOsVersion(), c.expected) << "kept";
    EXPECT_EQ(GetKernelVersion(), c.expected) << "kept";
  }
}

}  // namespace
