/*
 * Supplies the text behind what() for the engine's error classes. A message given at the throw
 * site wins; without one, what() makes a virtual call to code_message, where the class turns its
 * numeric code into a fixed sentence. Those sentences are static storage, so the pointer outlives
 * the error object, while a made message lives only as long as some copy of the error.
 */
#include <quorvane/errors.h>

#include <cstddef>
#include <string>
#include <utility>

#include <quorvane/poly.h>

namespace quorvane {

namespace {

// The message of mem_limite 0, "a polynomial would exceed <poly::max_monomials>
// monomials", spelled out at compile time so that code_message stays a static text.
struct static_text {
    // Zero filling supplies the terminating NUL. The fixed words take 26 + 10 characters and a
    // 32-bit number at most 10, so 46 of the 64 are used at most.
    char c[64] = {};
};

constexpr static_text size_limit_text() {
    static_text t;
    std::size_t n = 0;
    for (const char* x = "a polynomial would exceed "; *x; ++x) t.c[n++] = *x;
    char digits[10] = {};
    std::size_t k = 0;
    // Digits come out lowest first, so 10000 is stored as 00001 and the next loop copies it
    // backwards.
    for (std::uint32_t v = poly::max_monomials; v != 0; v /= 10) digits[k++] = static_cast<char>('0' + v % 10);
    while (k > 0) t.c[n++] = digits[--k];
    for (const char* x = " monomials"; *x; ++x) t.c[n++] = *x;
    return t;
}

constexpr static_text size_limit_message = size_limit_text();

}  // namespace

error::error(std::int32_t code, std::string why) : code(code) {
    // Each NUL becomes two characters, a backslash and a zero, so the search resumes two places
    // on.
    for (std::size_t at = why.find('\0'); at != std::string::npos; at = why.find('\0', at + 2))
        why.replace(at, 1, "\\0");
    made_ = std::make_shared<const std::string>(std::move(why));
    // Taken after the move, since moving a short string can relocate its characters.
    why_ = made_->c_str();
}

const char* error::what() const noexcept { return why_ ? why_ : code_message(); }

const char* taille_incorrecte::code_message() const noexcept {
    switch (static_cast<size_code>(code)) {
    case size_code::negative_period: return "a period exponent is negative";
    case size_code::shape: return "index outside the matrix";
    case size_code::exponent_range: return "exponent out of range";
    case size_code::not_periodic: return "the result is not an ultimately periodic series";
    case size_code::notation: return "the text is not a series in the display notation";
    }
    // Reached when code matches no enumerator, so what() still returns a sentence.
    return "invalid size";
}

const char* mem_limite::code_message() const noexcept {
    if (static_cast<memory_code>(code) == memory_code::size_limit) return size_limit_message.c;
    return "not enough memory";
}

const char* graphe_incorrect::code_message() const noexcept {
    switch (static_cast<graph_code>(code)) {
    case graph_code::syntax: return "the text is not a timed event graph";
    case graph_code::unknown_name: return "unknown transition";
    case graph_code::duplicate_name: return "duplicate name";
    case graph_code::bad_number: return "tokens and times must be integers from 0 to 2147483646";
    case graph_code::bad_direction: return "a place goes into an input or out of an output";
    case graph_code::not_event_graph: return "the net is not an event graph";
    case graph_code::not_graph_matrix: return "the matrix is not the matrix of an event graph";
    case graph_code::bad_dates: return "dates must be finite and non-decreasing";
    }
    return "invalid event graph";
}

const char* fichier_illisible::code_message() const noexcept {
    switch (static_cast<file_code>(code)) {
    case file_code::cannot_read: return "cannot read the file";
    case file_code::not_regular: return "not a regular file";
    case file_code::too_large: return "the file is too large";
    }
    return "cannot read the file";
}

const char* interrupted::code_message() const noexcept { return "interrupted"; }

}  // namespace quorvane
