// The whole public surface of the files, registry and system services.
#pragma once

#include "system/paths.h"
