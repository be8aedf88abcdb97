// quellform-reg: looks at, changes, backs up and restores the settings in the registry store.
#include "tool.h"

int main(int argc, char** argv) {
  return regtool::RunTool(argc, argv);
}
