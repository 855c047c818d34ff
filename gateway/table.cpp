// The gateway table: row Fin - 1 serves function number Fin, under the name the host
// knows it by (gateway/functions.def). The table lives apart from the dispatcher so that
// a host's test module can keep the names and routines while dispatching on its own.
#include <iterator>

#include "gateway/gateway.h"

namespace quorvane::gateway {

const row table[] = {
#define QUORVANE_ROW(entry, name) {sci_gateway, entry, name},
#include "gateway/functions.def"
};

const std::int32_t table_rows = static_cast<std::int32_t>(std::size(table));

const alias aliases[] = {
#define QUORVANE_ALIAS(name, row) {name, row},
#include "gateway/functions.def"
};

const std::int32_t alias_count = static_cast<std::int32_t>(std::size(aliases));

const char* const own_names[] = {
#define QUORVANE_OWN(name) name,
#include "gateway/functions.def"
};

const std::int32_t own_count = static_cast<std::int32_t>(std::size(own_names));

}  // namespace quorvane::gateway
