// The whole public surface of the files, registry and system services.
#pragma once

#include "system/normalise.h"
#include "system/pathcompare.h"
#include "system/paths.h"
#include "system/registry.h"
