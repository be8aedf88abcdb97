// The commands of quellform-reg (query, add, delete, export, import) on the registry store.
// main() hands over the arguments; the tests of the tool run the built program.
#pragma once

namespace regtool {

// Exit codes: 0 done, 1 the command failed, 2 the command line is wrong.
int RunTool(int argc, char** argv);

}  // namespace regtool
