// The option descriptor table (list texts, parameter labels and defaults of every option) and the
// rules for the stored settings: the registry values "Active"/"Parameter" and saved modes. Used by
// the batch run, the main window and the modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "options/options.h"

// One row of FormatOptionTable: how an option is listed, edited and what it starts as.
struct FormatOptionInfo {
  const char* Name;                                  // text in the option list; null ends the table
  int32_t Index;                                     // the OptionIndex slot the row stands for
  int32_t BitmapId;                                  // preview bitmap (only the low 16 bits count)
  unsigned char IsCheck[OPTION_PARAMETER_COUNT];     // parameter k edited with a check box
  unsigned char IsNumber[OPTION_PARAMETER_COUNT];    // parameter k edited with a number edit
  int32_t DefaultParameter[OPTION_PARAMETER_COUNT];  // default of Parameter[Index][k]
  int32_t DefaultActive;                             // default of Active[Index]
  const char* Label[OPTION_PARAMETER_COUNT];         // label or check box text of parameter k
};

// Rows in the order of the option list (not slot order), then an end row with a null Name.
constexpr int FORMAT_OPTION_ROWS = 42;
extern const FormatOptionInfo FormatOptionTable[FORMAT_OPTION_ROWS + 1];

// The program's registry key and its saved modes, under HKEY_CURRENT_USER.
inline constexpr const char* ProgramKey = "Software\\Velto\\Quellform";
inline constexpr const char* ModesKey = "Software\\Velto\\Quellform\\Modes";
inline constexpr const char* ActiveValueName = "Active";
inline constexpr const char* ParameterValueName = "Parameter";

// Byte sizes of the stored arrays and of a full saved mode (Active, then Parameter).
constexpr size_t ACTIVE_BYTES = sizeof(int32_t) * OPTION_COUNT;
constexpr size_t PARAMETER_BYTES = sizeof(int32_t) * OPTION_COUNT * OPTION_PARAMETER_COUNT;
constexpr size_t MODE_BLOB_SIZE = ACTIVE_BYTES + PARAMETER_BYTES;  // 860

// Settings as the two arrays; the process-wide Active and Parameter are the usual ones.
using ActiveArray = int32_t[OPTION_COUNT];
using ParameterArray = int32_t[OPTION_COUNT][OPTION_PARAMETER_COUNT];

// Sets every slot that has a table row to its defaults; slot 2 is left as it is.
void LoadDefaultOptions(ActiveArray& active, ParameterArray& parameter);
void LoadDefaultOptions();  // the process-wide arrays

// True when all 43 Active and all 172 Parameter elements are equal (slot 2 included).
bool OptionSettingsEqual(const ActiveArray& activeA, const ParameterArray& parameterA,
                         const ActiveArray& activeB, const ParameterArray& parameterB);

// The rule for a stored "Active" or "Parameter" value read into its array (arraySize bytes): a
// value no longer than the array fills its leading bytes and leaves the rest as it was; a longer
// one leaves the whole array as it was and gives false. The stored bytes are little-endian.
bool ApplyStoredOptionBytes(void* array, size_t arraySize, const void* data, size_t size);

// Applies a saved mode of size bytes: n = size / 20 options (at most 43) take Active[0..n-1] from
// the first 4n bytes and Parameter[0..n-1] from the next 16n bytes; the other slots keep their
// values. A value longer than MODE_BLOB_SIZE is refused: false, nothing changed.
bool ApplyModeBlob(const void* data, size_t size, ActiveArray& active, ParameterArray& parameter);

// Writes the full MODE_BLOB_SIZE-byte form of the settings into out.
void MakeModeBlob(const ActiveArray& active, const ParameterArray& parameter,
                  unsigned char (&out)[MODE_BLOB_SIZE]);

// The registry value name of a mode name: blank and tab become '-', the characters < > \ / * ?
// become '_'. Writes it into out and returns its length; 0 (out empty, when it has room) when the
// name is empty, since an empty name is not stored, or when out has no room for it and its end.
size_t ModeValueName(const char* name, char* out, size_t outSize);
