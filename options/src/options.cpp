// The two process-wide option arrays. The application shell writes them; the formatting engine
// copies them at the start of every run, so a change made during a run counts from the next one.
#include "options/options.h"

int32_t Active[OPTION_COUNT];
int32_t Parameter[OPTION_COUNT][OPTION_PARAMETER_COUNT];
