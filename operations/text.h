// Values out as numbers and texts: the canonical parts of a 1 x 1 value, the display
// text of every element, and a Scilab expression that rebuilds a value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quorvane/gd.h>
#include "engine/internal/notation.h"
#include "operations/values.h"

namespace quorvane::ops {

// "seriesparts": p, q (each at least one monomial: an empty part stands for {ε}) and r.
struct parts {
    std::vector<gd> p, q;
    gd r;
};
parts series_parts(const matrix_arg& a);

// "string": each element's display text (as the display shows it, infinities spelled as
// given), rows x cols, column-major.
struct texts {
    std::int32_t rows = 0, cols = 0;
    std::vector<std::string> at;
};
texts strings(const matrix_arg& a, notation::infinity style);

// "qvne2exp": series(...) for a 1 x 1 value, [series(...),series(...);...] otherwise.
std::string expression(const matrix_arg& a);

// "display": one line "[i,j] <text>\r\n" per element, row by row, each element read as
// stored; "size": the shape. Both refuse an argument that is no well-formed value with
// the text "Bad Type: <reason>" (the block checker's reason, or that of a negative period
// for the display).
// In the compact form (text_form::compact) each element is written as to_string's compact
// form, from its canonical value.
std::string display(const matrix_arg& a, notation::infinity style, text_form form = text_form::full);
struct shape {
    std::int32_t rows = 0, cols = 0;
};
shape size(const matrix_arg& a);

}  // namespace quorvane::ops
