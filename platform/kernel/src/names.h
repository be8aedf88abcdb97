// Conversion of names at the file-system edge: program text is code page 1252 (narrow) or
// UTF-16 (wide), names on disk and in the environment are UTF-8. Used by every kernel function
// that passes a name to the system or gives one back.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/base.h"

// Every 1252 text has a UTF-8 form.
std::string AnsiToUtf8(std::string_view text);
// False when the text is not valid UTF-8 or holds a character that 1252 lacks.
bool Utf8ToAnsi(std::string_view text, std::string* out);
// False for an unpaired surrogate.
bool WideToUtf8(std::u16string_view text, std::string* out);
// False when the text is not valid UTF-8.
bool Utf8ToWide(std::string_view text, std::u16string* out);

// Length of a terminated 16-bit text.
size_t WideLength(LPCWSTR text);
