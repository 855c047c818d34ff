/*
 * Reports the version string fixed when the library itself was compiled, not its caller.
 */
#include <quorvane/version.h>

namespace quorvane {

const char* version() noexcept { return QUORVANE_VERSION_STRING; }

}  // namespace quorvane
