/*
 * Finds the thrown class by dynamic_cast, since the caller holds just a std::exception reference;
 * a type that is neither engine class returns early, with no code to report.
 */
#include "support/engine_error.h"

namespace quorvane::test {

std::string describe(const std::exception& x) {
    std::string name = "std::exception";
    std::int32_t code = 0;
    if (const auto* e = dynamic_cast<const taille_incorrecte*>(&x)) {
        name = "taille_incorrecte";
        code = e->code;
    } else if (const auto* m = dynamic_cast<const mem_limite*>(&x)) {
        name = "mem_limite";
        code = m->code;
    } else {
        return name + ": " + x.what();
    }
    return name + " " + std::to_string(code) + ": " + x.what();
}

}  // namespace quorvane::test
