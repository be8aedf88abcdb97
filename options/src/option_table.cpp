// The option descriptor table and the rules for stored settings: defaults, comparison, the
// short-value rule of "Active"/"Parameter", saved modes and the names modes are stored under.
// Texts are the option list's own (German, code page 1252), exactly as the user sees them.
#include "options/option_table.h"

#include <bit>
#include <cstring>

// Ties option slots to their texts, edit fields and defaults, and moves settings between the
// Active and Parameter arrays and flat bytes. LoadDefaultOptions walks the table; the other
// functions rely on the array layout alone. MakeModeBlob writes a full snapshot that ApplyModeBlob
// reads back, while ApplyStoredOptionBytes fills one array at a time. Both appliers refuse an
// overlong value before writing, so the arrays keep their contents. Integers travel as raw memory,
// hence the check of the byte order.
static_assert(std::endian::native == std::endian::little,
              "stored settings are little-endian and copied byte for byte");
// Active takes 43 * 4 = 172 bytes and Parameter 43 * 16 = 688, together 860. Another slot or
// parameter would change the format of saved modes.
static_assert(MODE_BLOB_SIZE == 860);

namespace {

// Parameter edit kinds, to keep the rows readable.
constexpr unsigned char C = 1;  // check box
// Same value as C; the place in the row tells them apart: the first group of four is IsCheck, the
// second IsNumber, the third the default parameters. A parameter with 0 in both flag groups can
// still have a label and a default, as the fourth of OPT_GLOBAL_ASSIGNS has 4.
constexpr unsigned char N = 1;  // number edit

}  // namespace

// clang-format off
const FormatOptionInfo FormatOptionTable[FORMAT_OPTION_ROWS + 1] = {
  {"Klammermodus", OPT_BRACE_MODE, 130,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {0, 0, 0, 0}, 1, {"Modus", "", "", ""}},
  {"Leerzeichen nach if entfernen ", OPT_IF_BLANKS, 143,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Leezeilen bei if()...{ löschen", OPT_IF_BLANK_LINES, 146,
   {C, C, 0, C}, {0, 0, N, 0}, {1, 1, 3, 1}, 1,
   {"Vor Klammern", "Vor Code", "Zeilen", "else..if heranziehen"}},
  {"'{' in neue Zeile verschieben", OPT_BRACE_NEW_LINE, 142,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Kommentare in //... ändern", OPT_LINE_COMMENTS, 147,
   {C, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, 1, {"Auch mehrzeilig", "", "", ""}},
  {"Doppelt '{' trennen", OPT_SPLIT_BRACES, 148,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {2, 0, 0, 0}, 1, {"Enum-Modus", "", "", ""}},
  {"Lösche Leerzeilen bei '}\n}", OPT_CLOSING_BLANK_LINES, 172,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Klammern um einzelne if Teile", OPT_IF_BRACES, 162,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Letztes return verschönern", OPT_LAST_RETURN, 149,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1, {"An Anfang", "Mit Leerzeile", "", ""}},
  {"Array-Klammern ausrichten", OPT_ARRAY_BRACKETS, 164,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {8, 0, 0, 0}, 1, {"Spalten", "", "", ""}},
  {"Klammernsektionen ausrichten", OPT_BRACKET_SECTIONS, 165,
   {0, 0, 0, 0}, {N, N, N, N}, {3, 3, 48, 3}, 1,
   {"Anfangszeichen", "Min. Sektionen", "Max. Verschub", "Leerzeilen"}},
  {"Variabel Shifter global", OPT_GLOBAL_DECLS, 150,
   {0, 0, 0, 0}, {N, 0, N, 0}, {28, 0, 16, 0}, 1, {"Spalten", "Einrücken", "Min", ""}},
  {"Variabel Shifter lokal", OPT_LOCAL_DECLS, 151,
   {0, C, 0, 0}, {N, 0, N, N}, {20, 0, 12, 8}, 1,
   {"Spalten", "Einrücken", "Min", "Einrücken Sub."}},
  {"Struktur Shifter global", OPT_GLOBAL_STRUCTS, 137,
   {0, 0, 0, 0}, {N, 0, N, 0}, {28, 0, 16, 0}, 1, {"Spalten", "", "Min", ""}},
  {"Struktur Shifter lokal", OPT_LOCAL_STRUCTS, 138,
   {0, 0, 0, 0}, {N, 0, N, N}, {20, 0, 12, 0}, 1, {"Spalten", "", "Min", ""}},
  {"Zuweisungen ausrichten lokal", OPT_LOCAL_ASSIGNS, 152,
   {0, 0, 0, 0}, {N, N, N, N}, {16, 2, 999, 3}, 1,
   {"max. Shift", "Zeilen min.", "Zeilen max.", "Leerzeilen max."}},
  {"Zuweisungen ausrichten global", OPT_GLOBAL_ASSIGNS, 152,
   {0, 0, 0, 0}, {N, N, N, 0}, {16, 2, 999, 4}, 1,
   {"max. Shift", "Zeilen min.", "Zeilen max.", "Leerzeilen max."}},
  {"Spezielle if's einrücken", OPT_SPECIAL_IFS, 168,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Kommentare einrücken", OPT_TRAILING_COMMENTS, 153,
   {0, 0, 0, 0}, {N, N, 0, 0}, {64, 20, 0, 0}, 1, {"Ziel Spalte", "Ab Spalte", "", ""}},
  {"Hex-Zahlen in Großbuchstaben", OPT_HEX_NUMBERS, 167,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {2, 0, 0, 0}, 1, {"Modus", "", "", ""}},
  {"#include verschönern", OPT_INCLUDES, 154,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Leerzeilen bei switch einfügen", OPT_CASE_BLANK_LINES, 139,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1, {"Vor Case", "Nach Case", "", ""}},
  {"Leerzeilen bei Sprungmarken", OPT_LABEL_BLANK_LINES, 170,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1, {"Vor Marke", "Nach Marke", "", ""}},
  {"#define verschönern", OPT_DEFINES, 155,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {40, 0, 0, 0}, 1, {"Ziel Spalte", "", "", ""}},
  {"#ifdef verschönern", OPT_IFDEFS, 161,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1, {"Einrücken", "#if zu #ifdef", "", ""}},
  {"Leerzeilen vor Funkt. löschen", OPT_FUNCTION_BLANK_LINES, 156,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1, {"Vor Code", "Nach Header", "", ""}},
  {"Einzelkommentare verschieben", OPT_LONE_COMMENTS, 171,
   {0, 0, 0, 0}, {N, N, N, 0}, {32, 64, 4, 0}, 1,
   {"Maximale Breite", "Zielspalte", "Tabbreite", ""}},
  {"Datei Header einfügen", OPT_FILE_HEADER, 157,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Zeilen nach Bereich einfügen", OPT_LINE_AFTER_BLOCK, 136,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {1, 0, 0, 0}, 1, {"Modus", "", "", ""}},
  {"Funktionen komprimieren", OPT_COMPRESS_FUNCTIONS, 163,
   {C, C, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, 1,
   {"Leestellen optimieren", "Zeiger optimieren", "", ""}},
  {"Mehrzeilige Funktionen kürzen", OPT_JOIN_CALLS, 145,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {160, 0, 0, 0}, 1, {"Maximale Zeilelänge", "", "", ""}},
  {"Funktions Header einfügen", OPT_FUNCTION_HEADERS, 158,
   {C, C, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"Mit Parametern", "Englisch", "", ""}},
  {"Funktions Header konvertieren", OPT_CONVERT_HEADERS, 159,
   {C, C, C, C}, {0, 0, 0, 0}, {1, 1, 1, 1}, 1, {"Namen", "Header", "Startzeile", "Endzeile"}},
  {"Den typedef Type hinter Klammer", OPT_TYPEDEF_NAME, 166,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Diverse MFC Verschönerungen", OPT_WIZARD_CODE, 169,
   {C, C, C, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}, 1,
   {"Std. Änderungen", "WINVER einf.", "Code schreiben", ""}},
  {"Funktionen zusammenfassen", OPT_JOIN_PARAMETERS, 133,
   {0, C, 0, C}, {N, 0, 0, 0}, {160, 1, 0, 1}, 1,
   {"Maximal breite", "Funktions-Köpfe", "", "Funktions-Calls"}},
  {"INC und DEC drehen", OPT_TURN_INC_DEC, 144,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"DDK Header umwandeln", OPT_DDK_HEADERS, 134,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Alte Funktionen unformen", OPT_OLD_STYLE_PARAMETERS, 135,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"FOR-Schleifen unformen", OPT_FOR_HEADERS, 140,
   {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {"", "", "", ""}},
  {"Tabulatoren anpassen", OPT_TAB_WIDTH, 160,
   {0, 0, 0, 0}, {N, 0, 0, 0}, {8, 0, 0, 0}, 0, {"Alter Tab-Abstand", "", "", ""}},
  {"Variabel-Deklarationen am Start", OPT_DECLARATIONS_AT_START, 173,
   {C, C, C, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, 1,
   {"Sortieren", "Im Sektor", "Nur bei C-Dateien", ""}},
  {nullptr, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {nullptr, nullptr, nullptr, nullptr}},
};
// clang-format on

void LoadDefaultOptions(ActiveArray& active, ParameterArray& parameter) {
  // The row with the null Name ends the walk and must stay last. A slot without a row, here slot
  // 2, keeps what the caller had in it.
  for (const FormatOptionInfo* row = FormatOptionTable; row->Name; ++row) {
    // An index outside 0..42 would write past the arrays, so such a row is passed over.
    if (row->Index < 0 || row->Index >= OPTION_COUNT) continue;
    active[row->Index] = row->DefaultActive;
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k)
      parameter[row->Index][k] = row->DefaultParameter[k];
  }
}

void LoadDefaultOptions() {
  LoadDefaultOptions(Active, Parameter);
}

// Slot 2 and parameters without an edit count too, so settings that look alike to the user can
// differ. Values are compared as integers: 1 and 2 both mean on, yet are unequal.
bool OptionSettingsEqual(const ActiveArray& activeA, const ParameterArray& parameterA,
                         const ActiveArray& activeB, const ParameterArray& parameterB) {
  for (int i = 0; i < OPTION_COUNT; ++i) {
    if (activeA[i] != activeB[i]) return false;
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k)
      if (parameterA[i][k] != parameterB[i][k]) return false;
  }
  return true;
}

// Overlays the start of one array and leaves the rest, so defaults must be loaded first if they
// are to complete a short value: 320 bytes on Parameter replace 320 / 16 = 20 slots. arraySize is
// the only bound on the copy and must be the array's true size in bytes.
bool ApplyStoredOptionBytes(void* array, size_t arraySize, const void* data, size_t size) {
  if (size > arraySize) return false;
  // An empty value succeeds without a copy, so data may be null then; memcpy must not get a null
  // pointer.
  if (size > 0) std::memcpy(array, data, size);
  return true;
}

bool ApplyModeBlob(const void* data, size_t size, ActiveArray& active, ParameterArray& parameter) {
  if (size > MODE_BLOB_SIZE) return false;
  // One option takes 4 bytes of Active and 16 of Parameter. 200 bytes give n = 10; 859 give 42,
  // and the last 19 bytes are ignored.
  size_t n = size / (sizeof(int32_t) * (1 + OPTION_PARAMETER_COUNT));
  if (n > OPTION_COUNT) n = OPTION_COUNT;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Fewer than 20 bytes hold no whole option; that counts as success with both arrays unchanged.
  if (n == 0) return true;
  std::memcpy(active, bytes, n * sizeof(int32_t));
  // The parameters follow directly after the n Active entries, not at a fixed offset: with n = 10
  // they start at byte 40 and span 160 bytes.
  std::memcpy(parameter, bytes + n * sizeof(int32_t), n * OPTION_PARAMETER_COUNT * sizeof(int32_t));
  return true;
}

void MakeModeBlob(const ActiveArray& active, const ParameterArray& parameter,
                  unsigned char (&out)[MODE_BLOB_SIZE]) {
  std::memcpy(out, active, ACTIVE_BYTES);
  // Parameter k of slot s lands at byte 172 + 16 * s + 4 * k, where ApplyModeBlob expects it for n
  // = 43.
  std::memcpy(out + ACTIVE_BYTES, parameter, PARAMETER_BYTES);
}

// Returns the length written, or 0 for a null or empty name or one that does not fit. Each byte
// becomes one byte, but the mapping cannot be undone: "a b" and "a-b" both give "a-b".
size_t ModeValueName(const char* name, char* out, size_t outSize) {
  // Cleared before the checks so that every early return leaves an empty string if out has room
  // for one.
  if (outSize > 0) out[0] = '\0';
  if (!name || !name[0]) return 0;
  size_t length = std::strlen(name);
  // Equality fails too because the terminator needs a byte. Long names are refused, not cut.
  if (length >= outSize) return 0;
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    switch (c) {
      case ' ':
      case '\t':
        c = '-';
        break;
      case '<':
      case '>':
      case '\\':
      case '/':
      case '*':
      case '?':
        c = '_';
        break;
      default:
        break;
    }
    out[i] = c;
  }
  out[length] = '\0';
  return length;
}
