// The whole public surface of the general text library.
#pragma once


#include "textlib/charclass.h"
