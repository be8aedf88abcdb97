// Copying the bytes of one open file into another, shared by CopyFile and by a move across file
// systems; every write goes through WriteAll and so meets the injected write fault.
#pragma once

// Copies from in to out until in ends. Returns 0 or the errno of the failure.
int CopyDescriptorContents(int in, int out);
