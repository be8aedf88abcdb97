// The whole public surface of the general text library.
#pragma once

#include "textlib/casecmp.h"
#include "textlib/charclass.h"
#include "textlib/escape.h"
#include "textlib/inttext.h"
#include "textlib/membuf.h"
#include "textlib/utf.h"
