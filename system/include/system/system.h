// The whole public surface of the files, registry and system services.
#pragma once

#include "system/filetime.h"
#include "system/filelist.h"
#include "system/fileutil.h"
#include "system/findrecord.h"
#include "system/normalise.h"
#include "system/pathcompare.h"
#include "system/paths.h"
#include "system/registry.h"
#include "system/safefile.h"
#include "system/sysinfo.h"
#include "system/treewalk.h"
#include "system/truecase.h"
