// Everything the library offers, in one include: #include <quorvane/quorvane.h>.
#pragma once

#include <quorvane/version.h>

#include <quorvane/cycle_time.h>
#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/gd.h>
#include <quorvane/interrupt.h>
#include <quorvane/operators.h>
#include <quorvane/parse.h>
#include <quorvane/poly.h>
#include <quorvane/schedule.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>
