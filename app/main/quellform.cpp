// The program quellform: its one application object and the entry that runs it.
#include "app/formatter_app.h"

namespace {
CFormatterApp theApp;
}

int main(int argc, char** argv) {
  return AfxWinMain(argc, argv);
}
