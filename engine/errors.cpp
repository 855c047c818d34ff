#include "engine/errors.h"

namespace quorvane {

const char* taille_incorrecte::what() const noexcept {
    if (why_) return why_;
    switch (code) {
    case 0: return "a period exponent is negative";
    case 1: return "index outside the matrix";
    case 2: return "exponent out of range";
    case 3: return "the result is not an ultimately periodic series";
    default: return "invalid size";
    }
}

const char* mem_limite::what() const noexcept {
    if (why_) return why_;
    if (code == 0) return "a polynomial would exceed 639999 monomials";
    return "not enough memory";
}

}  // namespace quorvane
