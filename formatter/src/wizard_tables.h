// The generated-code tables of the wizard clean-up: line patterns the framework's wizards write,
// the compact templates that replace them, the line rewrites and the hint comments that go.
// Each array ends with a null entry. The texts are code page 1252 bytes, as the wizards wrote
// them; a pattern may begin with "$N " or "§N ", an alternative that skips N patterns on a match.
#pragma once

struct WizardReplacement {
  const char* search;
  const char* replacement;  // a leading byte 0x01 marks the default-argument comment rule
};

extern const char* const PaintBodyPatterns[];
extern const char* const PaintBodyTemplate[];
extern const char* const AboutMapPatterns[];
extern const char* const AboutClassPatterns[];
extern const char* const AboutCallPatternsA[];
extern const char* const AboutCallPatternsB[];
extern const char* const AboutCallTemplateA[];
extern const char* const AboutCallTemplateB[];
extern const WizardReplacement WizardReplacements[];
// Rows beginning with '*' stand for patterns built from the input file's name: "*0", "*60",
// "*120" and "*180".
extern const char* const WizardCommentRows[];
// First row that a whole comment line is tried against (the rows before it only end lines).
constexpr int WIZARD_LINE_ROWS_FROM = 25;
