// Entries not written yet: each prints "<name> : not yet available" and raises error 999.
// One line per entry; an entry's own file replaces its line here.
#include "blocks/entries.h"
#include "gateway/host.h"

namespace {
[[maybe_unused]] int pending(const char* fname) {
    sciprint("%s : not yet available", fname ? fname : "?");
    const std::int32_t n = 999;
    error_(&n);
    return 0;
}
}  // namespace

#define QUORVANE_PENDING(f) \
    extern "C" int f(const char* fname) { return pending(fname); }

