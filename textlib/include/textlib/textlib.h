// The whole public surface of the general text library.
#pragma once

#include "textlib/arrays.h"
#include "textlib/bytebuffer.h"
#include "textlib/casechange.h"
#include "textlib/casecmp.h"
#include "textlib/charclass.h"
#include "textlib/format_convert.h"
#include "textlib/format_engine.h"
#include "textlib/membuf.h"
#include "textlib/pattern.h"
#include "textlib/printf.h"
#include "textlib/strcopy.h"
#include "textlib/strfind.h"
#include "textlib/strwild.h"
#include "textlib/trim.h"
#include "textlib/utf.h"
