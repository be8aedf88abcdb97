// The whole public surface of the platform layer's kernel area.
#pragma once

#include "platform/kernel/clock.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file.h"
#include "platform/kernel/find.h"
#include "platform/kernel/globalmem.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/stream.h"
#include "platform/kernel/workers.h"
#include "platform/kernel/timezone.h"
#include "platform/kernel/tempfiles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/version.h"
