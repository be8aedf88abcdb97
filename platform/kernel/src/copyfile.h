// Copying the bytes of one open file into another, shared by CopyFile and by a move across file
// systems; every write goes through WriteAll and so meets the injected write fault.
#pragma once

#include <sys/stat.h>

#include <string>

// Opens the source of a copy for reading: a descriptor, or -1 with the last error set (a
// folder or other file that is not regular gives ERROR_ACCESS_DENIED). *st describes it.
int OpenCopySource(const std::string& from, struct stat* st);

// Copies from in to out until in ends. Returns 0 or the errno of the failure.
int CopyDescriptorContents(int in, int out);
