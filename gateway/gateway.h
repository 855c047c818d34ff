// The dispatcher, its table and the entries that work on data blocks without the engine.
#pragma once

#include <cstdint>

#include "blocks/entries.h"
#include "gateway/host.h"

extern "C" {

// Called by the host for every use of one of the library's functions; com_.fin picks the
// table row. Returns 0.
int libquorvane_();

int intsmatrix(const char* fname);  // smatrix(rows, cols)
int intcqvne(const char* fname);    // size report
int intdisp(const char* fname);     // display of a value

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

inline constexpr std::int32_t table_rows = 18;
extern const row table[table_rows];

}  // namespace quorvane::gateway
