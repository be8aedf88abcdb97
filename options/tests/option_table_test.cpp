// Tests of the option descriptor table and of the stored-settings rules: the defaults, the
// short-value rule of "Active"/"Parameter", saved modes of every size and mode value names.
#include "options/option_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Settings filled with a recognisable pattern, distinct from the defaults.
struct Settings {
  ActiveArray active;
  ParameterArray parameter;
  // Each entry shows its place in its value: with base 7000, active[3] is 7003 and parameter[3][2]
  // is 7302. The bases used here start at 5000, well above the largest default, 999.
  void Fill(int32_t base) {
    for (int i = 0; i < OPTION_COUNT; ++i) {
      active[i] = base + i;
      for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) parameter[i][k] = base + 100 * i + k;
    }
  }
  void Defaults() {
    // LoadDefaultOptions leaves slot 2 alone, so without this it would stay uninitialised and
    // later comparisons would read garbage. Clearing the whole object works because it holds only
    // integer arrays.
    std::memset(this, 0, sizeof *this);
    LoadDefaultOptions(active, parameter);
  }
};

TEST(FormatOptionTable, EverySlotButTwoHasExactlyOneRowAndTheTableEnds) {
  int rows[OPTION_COUNT] = {};
  int n = 0;
  for (const FormatOptionInfo* row = FormatOptionTable; row->Name; ++row, ++n) {
    // The range checks are ASSERTs because the index is used on rows next; a failure must end the
    // test before that write.
    ASSERT_GE(row->Index, 0);
    ASSERT_LT(row->Index, OPTION_COUNT);
    rows[row->Index]++;
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) {
      ASSERT_NE(row->Label[k], nullptr) << n;
      EXPECT_FALSE(row->IsCheck[k] && row->IsNumber[k]) << n << "," << k;
    }
  }
  EXPECT_EQ(n, FORMAT_OPTION_ROWS);
  // Together with the count above, this fixes the table at 42 rows before its end row.
  for (int slot = 0; slot < OPTION_COUNT; ++slot) EXPECT_EQ(rows[slot], slot == 2 ? 0 : 1) << slot;
}

// Rows whose texts carry 1252 letters, typos or odd characters, compared byte for byte.
TEST(FormatOptionTable, TextsAreTheListsOwnInCodePage1252) {
  // The first field is a position in the table, so these cases also fix the order of the rows. A
  // literal is split after \xDF or \xFC where the next letter is a hex digit, since the escape
  // would otherwise swallow it.
  struct Case {
    int row;
    int slot;
    int bitmap;
    const char* name;
    const char* label0;
  } cases[] = {
      {0, OPT_BRACE_MODE, 130, "Klammermodus", "Modus"},
      {1, OPT_IF_BLANKS, 143, "Leerzeichen nach if entfernen\x20", ""},
      {2, OPT_IF_BLANK_LINES, 146, "Leezeilen bei if()...{ l\xF6schen", "Vor Klammern"},
      {6, OPT_CLOSING_BLANK_LINES, 172, "L\xF6sche Leerzeilen bei '}\n}", ""},
      {12, OPT_LOCAL_DECLS, 151, "Variabel Shifter lokal", "Spalten"},
      {19, OPT_HEX_NUMBERS, 167,
       "Hex-Zahlen in Gro\xDF"
       "buchstaben",
       "Modus"},
      {29, OPT_COMPRESS_FUNCTIONS, 163, "Funktionen komprimieren", "Leestellen optimieren"},
      {30, OPT_JOIN_CALLS, 145, "Mehrzeilige Funktionen k\xFCrzen", "Maximale Zeilel\xE4nge"},
      {34, OPT_WIZARD_CODE, 169, "Diverse MFC Versch\xF6nerungen", "Std. \xC4nderungen"},
      {38, OPT_OLD_STYLE_PARAMETERS, 135, "Alte Funktionen unformen", ""},
      {41, OPT_DECLARATIONS_AT_START, 173, "Variabel-Deklarationen am Start", "Sortieren"},
  };
  for (const Case& c : cases) {
    const FormatOptionInfo& row = FormatOptionTable[c.row];
    EXPECT_EQ(row.Index, c.slot) << c.row;
    EXPECT_EQ(row.BitmapId, c.bitmap) << c.row;
    EXPECT_STREQ(row.Name, c.name) << c.row;
    EXPECT_STREQ(row.Label[0], c.label0) << c.row;
  }
  // Hidden parameters keep their labels; an unlabelled number edit has an empty one.
  EXPECT_STREQ(FormatOptionTable[11].Label[1],
               "Einr\xFC"
               "cken");
  EXPECT_FALSE(FormatOptionTable[11].IsCheck[1] || FormatOptionTable[11].IsNumber[1]);
  EXPECT_STREQ(FormatOptionTable[16].Label[3], "Leerzeilen max.");
  EXPECT_EQ(FormatOptionTable[16].DefaultParameter[3], 4);
  EXPECT_TRUE(FormatOptionTable[14].IsNumber[3]);
  EXPECT_STREQ(FormatOptionTable[14].Label[3], "");
  // Both assignment options use bitmap 152, so a bitmap number does not identify a row.
  EXPECT_EQ(FormatOptionTable[15].BitmapId, FormatOptionTable[16].BitmapId);
  EXPECT_EQ(FormatOptionTable[FORMAT_OPTION_ROWS].Name, nullptr);
}

TEST(FormatOptionTable, DefaultsLoadTheTableAndLeaveSlotTwo) {
  Settings s;
  // Starts from values that differ from the defaults, so an entry that the load skips shows up.
  s.Fill(5000);
  LoadDefaultOptions(s.active, s.parameter);
  EXPECT_EQ(s.active[OPT_UNUSED_2], 5002);
  EXPECT_EQ(s.parameter[OPT_UNUSED_2][3], 5000 + 200 + 3);
  for (int slot = 0; slot < OPTION_COUNT; ++slot) {
    if (slot == OPT_UNUSED_2) continue;
    EXPECT_EQ(s.active[slot], slot == OPT_TAB_WIDTH ? 0 : 1) << "only the tab option is off";
  }
  struct Case {
    int slot;
    int32_t p[4];
  } cases[] = {
      {OPT_IF_BLANK_LINES, {1, 1, 3, 1}},    {OPT_BRACKET_SECTIONS, {3, 3, 48, 3}},
      {OPT_LOCAL_DECLS, {20, 0, 12, 8}},     {OPT_GLOBAL_ASSIGNS, {16, 2, 999, 4}},
      {OPT_JOIN_PARAMETERS, {160, 1, 0, 1}}, {OPT_TAB_WIDTH, {8, 0, 0, 0}},
      {OPT_IF_BLANKS, {0, 0, 0, 0}},         {OPT_FUNCTION_HEADERS, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.parameter[c.slot][k], c.p[k]) << c.slot << "," << k;
}

TEST(FormatOptionTable, GlobalDefaultsAndComparison) {
  // Relies on slot 2 of the process-wide arrays still being zero, because the load does not set it
  // and Defaults clears it in s.
  LoadDefaultOptions();
  Settings s;
  s.Defaults();
  EXPECT_TRUE(OptionSettingsEqual(Active, Parameter, s.active, s.parameter));
  s.active[OPT_UNUSED_2] = 1;  // slot 2 counts too
  EXPECT_FALSE(OptionSettingsEqual(Active, Parameter, s.active, s.parameter));
  // Undone first, so that the next mismatch can come only from parameter [42][3], the last element
  // compared.
  s.active[OPT_UNUSED_2] = 0;
  s.parameter[42][3] = 1;
  EXPECT_FALSE(OptionSettingsEqual(Active, Parameter, s.active, s.parameter));
  // The arrays outlive this test; zeroing them gives later tests in the same process the state
  // they had at start.
  std::memset(Active, 0, sizeof Active);
  std::memset(Parameter, 0, sizeof Parameter);
}

// A stored "Parameter" or "Active" value no longer than its array fills the leading bytes.
TEST(StoredOptions, ShortValuesFillTheLeadingPartLongerOnesNothing) {
  // A slot takes 16 bytes in Parameter and 4 in Active, so 320 bytes replace 20 slots and 40 bytes
  // replace 10. 700 and 173 exceed the arrays' 688 and 172 bytes and replace none.
  struct Case {
    bool parameter;
    size_t size;
    bool applied;
    int slotsReplaced;  // whole slots taken from the value
  } cases[] = {
      {true, 320, true, 20},  {true, 688, true, 43}, {true, 700, false, 0},  {true, 0, true, 0},
      {false, 172, true, 43}, {false, 40, true, 10}, {false, 173, false, 0},
  };
  for (const Case& c : cases) {
    Settings stored, s;
    stored.Fill(7000);
    s.Defaults();
    Settings defaults = s;
    void* array = c.parameter ? static_cast<void*>(s.parameter) : static_cast<void*>(s.active);
    size_t arraySize = c.parameter ? PARAMETER_BYTES : ACTIVE_BYTES;
    const void* data = c.parameter ? static_cast<const void*>(stored.parameter)
                                   : static_cast<const void*>(stored.active);
    // Larger than either array, so a size such as 700 still describes readable memory.
    unsigned char big[1024] = {};
    std::memcpy(big, data, arraySize);
    EXPECT_EQ(ApplyStoredOptionBytes(array, arraySize, big, c.size), c.applied) << c.size;
    for (int slot = 0; slot < OPTION_COUNT; ++slot) {
      const Settings& want = slot < c.slotsReplaced ? stored : defaults;
      if (c.parameter) {
        for (int k = 0; k < 4; ++k)
          EXPECT_EQ(s.parameter[slot][k], want.parameter[slot][k]) << c.size << " " << slot;
        EXPECT_EQ(s.active[slot], defaults.active[slot]);
      } else {
        EXPECT_EQ(s.active[slot], want.active[slot]) << c.size << " " << slot;
      }
    }
  }
}

TEST(StoredOptions, ModeBlobsOfEverySizeApplyWholeOptions) {
  // slotsSet is size / 20 rounded down: 39 gives 1, and 19 gives 0 but still counts as applied.
  // 861 is one byte over and is refused as a whole.
  struct Case {
    size_t size;
    bool applied;
    int slotsSet;
  } cases[] = {
      {860, true, 43}, {200, true, 10}, {19, true, 0},   {0, true, 0},
      {39, true, 1},   {859, true, 42}, {861, false, 0},
  };
  Settings mode;
  mode.Fill(9000);
  unsigned char blob[MODE_BLOB_SIZE];
  MakeModeBlob(mode.active, mode.parameter, blob);
  for (const Case& c : cases) {
    // A short blob holds n options: Active[0..n-1], then Parameter[0..n-1].
    size_t n = c.size / 20 > 43 ? 43 : c.size / 20;
    unsigned char data[1024] = {};
    // A short blob is not a cut of the full one, whose parameters start at 172: for 200 bytes they
    // start at 40. Sizes 860 and 861 both take the full blob.
    if (c.size <= MODE_BLOB_SIZE && n < 43) {
      std::memcpy(data, mode.active, 4 * n);
      std::memcpy(data + 4 * n, mode.parameter, 16 * n);
    } else {
      std::memcpy(data, blob, sizeof blob);
    }
    Settings s;
    s.Defaults();
    Settings defaults = s;
    EXPECT_EQ(ApplyModeBlob(data, c.size, s.active, s.parameter), c.applied) << c.size;
    for (int slot = 0; slot < OPTION_COUNT; ++slot) {
      // Slots past the count must keep their earlier values; a refused blob has slotsSet 0, so
      // this also shows that nothing was written.
      const Settings& want = slot < c.slotsSet ? mode : defaults;
      EXPECT_EQ(s.active[slot], want.active[slot]) << c.size << " " << slot;
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.parameter[slot][k], want.parameter[slot][k]) << c.size << " " << slot;
    }
  }
}

TEST(StoredOptions, ModeBlobIsActiveThenParameterLittleEndian) {
  Settings s;
  s.Defaults();
  // Four different bytes make the order visible: Active[1] starts at byte 4, so its lowest byte
  // 0x04 is there and 0x01 is at 7.
  s.active[1] = 0x01020304;
  s.parameter[0][1] = 0x0A0B0C0D;
  unsigned char blob[MODE_BLOB_SIZE];
  MakeModeBlob(s.active, s.parameter, blob);
  EXPECT_EQ(blob[4], 0x04);
  EXPECT_EQ(blob[7], 0x01);
  // Parameter starts at 172, after the 43 Active entries, and element [0][1] lies 4 bytes into it.
  EXPECT_EQ(blob[172 + 4], 0x0D);
  EXPECT_EQ(blob[172 + 7], 0x0A);
}

TEST(ModeValueName, ReplacesBlanksAndReservedCharacters) {
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"a b<c>", "a-b_c_"},
      {"Tab\there", "Tab-here"},
      {"x\\y/z*?", "x_y_z__"},
      {"<Standard>", "_Standard_"},
      {"M\xFCller-Stil", "M\xFCller-Stil"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[64];
    // Replacement is byte for byte, so the expected length is also that of the name itself.
    EXPECT_EQ(ModeValueName(c.name, out, sizeof out), std::strlen(c.value)) << c.name;
    EXPECT_STREQ(out, c.value);
  }
  // Filled beforehand so that the empty result shows that a refusal clears the buffer. "abcd"
  // needs 5 bytes with its terminator, one more than there is.
  char small[4] = "zzz";
  EXPECT_EQ(ModeValueName("abcd", small, sizeof small), 0u) << "no room for the end";
  EXPECT_STREQ(small, "");
  EXPECT_EQ(ModeValueName(nullptr, small, sizeof small), 0u);
}

}  // namespace
