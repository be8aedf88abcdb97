// Test helpers of the engine: a fixture that starts every test with empty lists (the dummy
// protected item in place) and options all off, and small builders for lines and markers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine.h"

// The lists as the file writer writes them, with LF line ends.
inline std::string Written() {
  std::string image;
  std::vector<int32_t> map;
  BuildFileImage(image, map);
  std::string out;
  for (size_t i = 0; i < image.size(); ++i)
    if (!(image[i] == '\r' && i + 1 < image.size() && image[i + 1] == '\n')) out += image[i];
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    // A formatting run of an earlier test leaves the run's pass flags as its options set them,
    // and a pass called alone may set its own; a pass called alone runs as with every option off.
    for (bool* flag : {&LinesReindented, &BracesSplitInRun, &DefinesLaidOutInRun,
                       &IfdefsLaidOutInRun, &ControlBracesMovedInRun, &LineCommentsConvertedInRun,
                       &KeywordBlanksRemovedInRun, &HeadsJoinedInRun, &CallsJoinedInRun,
                       &HeadEmptyLinesRemovedInRun, &HeadLinesTightenedInRun, &BoxesInsertedInRun,
                       &HeadersConvertedInRun, &CaseLabelsSetApartInRun, &GotoLabelsSetApartInRun,
                       &HexNumbersNormalizedInRun, &LastReturnsPutAtStart, &ReturnTypesJoinedInRun,
                       &FileTopEmptiedInRun, &BoxRulesCollapsedInRun, &MessageMapsTidiedInRun,
                       &SpecialIfsAlignedInRun, &AssignmentsAlignedInRun,
                       &LocalAssignmentsAlignedInRun, &GlobalAssignmentsAlignedInRun,
                       &BracketSectionsAlignedInRun, &GlobalDeclarationsAlignedInRun,
                       &LocalDeclarationsAlignedInRun, &CaseLabelsSetApartAboveInRun,
                       &GotoLabelsSetApartAboveInRun})
      *flag = false;
    HexModeInRun = 0;
    for (int* parameters :
         {BracketSectionParameters, GlobalDeclarationParameters, LocalDeclarationParameters})
      std::memset(parameters, 0, 4 * sizeof(int));
    StartPassRun(RunSettings{});
    KeepIndentKeywords.RemoveAll();
    LineList.RemoveAll();
    ProtectedTextList.RemoveAll();
    const ProtectedRecord dummy = {0, 0};
    ProtectedTextList.InsertData(0, "", -1, &dummy);
  }

  // Protects text and returns its marker with the given sigil.
  static std::string Marker(char sigil, const std::string& text) {
    const int item = AddProtectedItem(text.data(), static_cast<int>(text.size()), 0, 0);
    char marker[MARKER_LENGTH];
    MakeMarker(sigil, item, marker);
    return std::string(marker, MARKER_LENGTH);
  }

  static int AddLine(const std::string& text, int kind = LINE_NORMAL, int blockClass = BLOCK_NULL) {
    const int i = AppendLine(kind, text.data(), static_cast<int>(text.size()), 1);
    LineRecordAt(i)->BlockClass = blockClass;
    return i;
  }

  // Reads source text into the lists with the given input tab width.
  static int Read(const std::string& source, int tabWidth = ENGINE_TAB_WIDTH) {
    LineList.RemoveAll();
    ProtectedTextList.RemoveAll();
    const ProtectedRecord dummy = {0, 0};
    ProtectedTextList.InsertData(0, "", -1, &dummy);
    ReadTabWidth = tabWidth;
    return ReadSourceText(source.data(), source.size());
  }

  // The lists as the file writer writes them, with LF line ends.
  static std::string Written() {
    std::string image;
    std::vector<int32_t> map;
    BuildFileImage(image, map);
    std::string out;
    for (size_t i = 0; i < image.size(); ++i)
      if (!(image[i] == '\r' && i + 1 < image.size() && image[i + 1] == '\n')) out += image[i];
    return out;
  }

  static std::string Text(int i) {
    return std::string(LineList.TextAt(i), static_cast<size_t>(LineList.LengthAt(i)));
  }
  static std::string Protected(int i) {
    return std::string(ProtectedTextList.TextAt(i),
                       static_cast<size_t>(ProtectedTextList.LengthAt(i)));
  }
};
