// The PATH variable as the program sees it: ';' between entries, each in C:\ form, so that path
// searches written for Windows walk it unchanged.
#include "pathlist.h"

#include <string_view>

#include "names.h"
#include "pathmap.h"

bool IsSearchPathVariable(const char* name) {
  return std::string_view(name) == "PATH";
}

std::string SearchPathInProgramForm(const char* value) {
  std::string out;
  bool first = true;
  std::string_view rest(value);
  for (;;) {
    const size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    std::string form;
    if (entry.empty()) {
      form = ".";
    } else if (entry[0] == '/') {
      form = WindowsFormOfNative(entry);
    } else {
      form = entry;
      for (char& c : form)
        if (c == '/') c = '\\';
    }
    std::string ansi;
    if (form.find(';') == std::string::npos && Utf8ToAnsi(form, &ansi)) {
      if (!first) out.push_back(';');
      out += ansi;
      first = false;
    }
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  return out;
}
