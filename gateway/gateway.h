// The dispatcher and its table.
#pragma once

#include <cstdint>

#include "gateway/entries.h"
#include "gateway/host.h"

extern "C" {

// Called by the host for every use of one of the library's functions; com_.fin picks the
// table row. Returns 0.
int libquorvane_();

// Prints one monomial gamma^g delta^d as stored in a block.
void aff_eps(double g, double d);

}  // extern "C"

namespace quorvane::gateway {

// One row of the gateway table: the host routine that runs the entry, the entry, and the
// name under which the host knows the function. Row Fin - 1 serves function number Fin.
struct row {
    int (*routine)(const char* fname, quorvane_entry entry);
    quorvane_entry entry;
    const char* name;
};

extern const row table[];
extern const std::int32_t table_rows;  // the table's length

// Another name for a table row, which the Scilab adapter serves as well.
struct alias {
    const char* name;
    const char* row;
};
extern const alias aliases[];
extern const std::int32_t alias_count;

// Names that the Scilab adapter serves itself (the size report).
extern const char* const own_names[];
extern const std::int32_t own_count;

}  // namespace quorvane::gateway
