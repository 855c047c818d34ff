/*
 * Builds the failure that hosts show and maps whatever exception is in flight onto it. run calls
 * rethrow_as_failure from its catch block; that function throws the current exception again to
 * sort it by type, then throws a failure with the function's name, a kind, the labelled text and,
 * for engine errors, their code.
 */
#include "operations/failure.h"

#include <new>
#include <stdexcept>

#include <quorvane/errors.h>

namespace quorvane::ops {

const char* kind_name(kind k) noexcept {
    switch (k) {
        case kind::type: return "type";
        case kind::shape: return "shape";
        case kind::value: return "value";
        case kind::range: return "range";
        case kind::limit: return "limit";
        case kind::graph: return "graph";
    }
    // Reached only by a value outside the enumerators, which is then named like kind::value.
    return "value";
}

// full_ is built from the members, not from the parameters, which have been moved from by then.
// This relies on text_ and detail_ being declared before full_. Text "T" with detail "0 x 5" gives
// "T (0 x 5)", and an empty detail gives "T" alone.
failure::failure(std::string function, ops::kind k, std::string text, std::string detail,
                 std::optional<std::int32_t> code)
    : function_(std::move(function)), kind_(k), text_(std::move(text)), detail_(std::move(detail)),
      code_(code), full_(detail_.empty() ? text_ : text_ + " (" + detail_ + ")") {}

namespace {

kind kind_of(const taille_incorrecte& e) {
    switch (static_cast<size_code>(e.code)) {
        case size_code::shape: return kind::shape;
        case size_code::exponent_range: return kind::range;
        default: return kind::value;
    }
}

std::string labelled(const char* label, const char* what) { return std::string(label) + " : " + what; }

}  // namespace

void rethrow_as_failure(const char* function, const char* label) {
    try {
        // Rethrows the exception being handled; with none in flight this would end the program.
        // Handlers are tried from top to bottom, so the specific types must stay above
        // std::exception: below it, a failed allocation would be reported as kind::value.
        throw;
    } catch (const failure&) {
        throw;
    } catch (const interrupted&) {
        throw;  // not a fault of the call: each host stops in its own way
    } catch (const taille_incorrecte& e) {
        throw failure(function, kind_of(e), labelled(label, e.what()), {}, e.code);
    } catch (const graphe_incorrect& e) {
        throw failure(function, kind::graph, labelled(label, e.what()), {}, e.code);
    } catch (const fichier_illisible& e) {
        // A file name the system refuses is a value; a file too large, a limit.
        const bool large = e.code == static_cast<std::int32_t>(file_code::too_large);
        throw failure(function, large ? kind::limit : kind::value, labelled(label, e.what()), {}, e.code);
    } catch (const error& e) {
        throw failure(function, kind::limit, labelled(label, e.what()), {}, e.code);
    } catch (const std::bad_alloc&) {
        // what() of bad_alloc is implementation-defined, so a fixed text keeps the message the
        // same everywhere.
        throw failure(function, kind::limit, labelled(label, "not enough memory"));
    } catch (const std::length_error& e) {
        throw failure(function, kind::limit, labelled(label, e.what()));
    } catch (const std::invalid_argument& e) {
        throw failure(function, kind::value, labelled(label, e.what()));
    } catch (const std::exception& e) {
        throw failure(function, kind::value, labelled(label, e.what()));
    } catch (...) {
        throw failure(function, kind::value, labelled(label, "unexpected error"));
    }
}

}  // namespace quorvane::ops
