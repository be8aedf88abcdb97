// The application object's names and AfxGetApp, as the registry accessor reads them.
#include "platform/mfc/winapp.h"

#include <gtest/gtest.h>

namespace {

TEST(WinApp, NamesComeFromTheProgramFileUnlessGiven) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszExeName, "platform_mfc_tests");
    EXPECT_STREQ(app.m_pszAppName, "platform_mfc_tests");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    EXPECT_EQ(app.m_pszProfileName, nullptr);
    app.SetRegistryKey("Velto");
    EXPECT_STREQ(app.m_pszRegistryKey, "Velto");
    EXPECT_STREQ(app.m_pszProfileName, "platform_mfc_tests");
    app.SetRegistryKey("Other");
    EXPECT_STREQ(app.m_pszRegistryKey, "Other");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  CWinApp named("Quellform");
  named.SetRegistryKey("Velto");
  EXPECT_STREQ(named.m_pszProfileName, "Quellform");
  EXPECT_STREQ(named.m_pszExeName, "platform_mfc_tests");
}

}  // namespace
