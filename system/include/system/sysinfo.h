// The version of the running system, for the window utilities that pick their drawing style by
// it: KERNEL32's product version from its version resource, and the version call's answer.
#pragma once

#include <cstdint>

// KERNEL32's product version as major << 16 | minor; 0 when the resource cannot be read (the
// next call tries again).
uint32_t GetKernelVersion();

// The system's version as major << 16 | minor, asked once and kept.
uint32_t GetOsVersion();

// Forgets both kept versions, so that a test which set another version sees it.
void ForgetSystemVersions();
