// Everything the library offers, in one include: #include <quorvane/quorvane.h>.
#pragma once

#include <quorvane/version.h>

#include "engine/cycle_time.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/gd.h"
#include "engine/interrupt.h"
#include "engine/operators.h"
#include "engine/parse.h"
#include "engine/poly.h"
#include "engine/series.h"
#include "engine/smatrix.h"
#include "engine/teg.h"
