#include "engine/errors.h"

namespace quorvane {

const char* error::what() const noexcept { return why_ ? why_ : code_message(); }

const char* taille_incorrecte::code_message() const noexcept {
    switch (static_cast<size_code>(code)) {
    case size_code::negative_period: return "a period exponent is negative";
    case size_code::shape: return "index outside the matrix";
    case size_code::exponent_range: return "exponent out of range";
    case size_code::not_periodic: return "the result is not an ultimately periodic series";
    }
    return "invalid size";
}

const char* mem_limite::code_message() const noexcept {
    if (static_cast<memory_code>(code) == memory_code::size_limit)
        return "a polynomial would exceed 639999 monomials";
    return "not enough memory";
}

}  // namespace quorvane
