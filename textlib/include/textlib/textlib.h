// The whole public surface of the general text library.
#pragma once

#include "textlib/casechange.h"
#include "textlib/casecmp.h"
#include "textlib/charclass.h"
#include "textlib/membuf.h"
#include "textlib/strwild.h"
#include "textlib/utf.h"
