// The engine's errors. Every failure of an engine operation is thrown by value as one of
// the classes below, all derived from quorvane::error, a std::exception whose what()
// is a sentence fit for the user. Nothing inside the engine catches them; a host catches
// quorvane::error once at its boundary.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace quorvane {

// Codes of taille_incorrecte: values that do not fit the operation.
enum class size_code : std::int32_t {
    negative_period = 0,  // a series period with a negative exponent
    shape = 1,            // a matrix index outside the shape, or operands whose shapes
                          // the matrix operation cannot combine
    exponent_range = 2,   // exponent arithmetic whose finite result would reach or pass an
                          // infinity sentinel
    not_periodic = 3,     // a result that is no ultimately periodic series (the star of
                          // some non-causal series)
    notation = 4,         // text that is no series in the display notation (parse_series)
};

// Codes of mem_limite: storage that the operation cannot have. Code 0 is a bound, not a
// failed request: a polynomial beyond its 10000 blocks (poly::max_monomials monomials),
// found when it grows or before a result known to need more is formed, or a model whose
// matrices no value could hold. Code 9 also refuses a raw operand of the polynomial
// residuation by a monomial. Every other code is an allocation request that failed, named
// by its site.
enum class memory_code : std::int32_t {
    size_limit = 0,          // a polynomial beyond its limit
    poly_assign = 1,         // polynomial storage grown by assignment
    poly_default = 2,        // a default polynomial
    poly_monomial = 3,       // a polynomial of one monomial
    poly_add = 5,            // polynomial add, and the polynomial causal projection
    poly_oplus2 = 6,         // polynomial oplus of two
    poly_oplus34 = 7,        // polynomial oplus of three or four
    poly_merge = 9,          // polynomial otimes, inf, frac by a monomial (and its raw operand)
    canonical_scratch = 11,  // series canonical form: the pattern's scratch array
    canonical_collect = 12,  // series canonical form: the collected monomials
    star_counts = 13,        // polynomial star: the count table
    star_table = 14,         // polynomial star: the transient table
    matrix_copy_table = 15,  // matrix copy or assignment of a series: the row table
    matrix_copy_row = 16,    // matrix copy or assignment of a series: one row
    matrix_default_table = 17,  // default 1 x 1 matrix: the row table
    matrix_default_row = 18,    // default 1 x 1 matrix: its row
    matrix_shape_table = 19,    // matrix of a given shape: the row table
    matrix_shape_row = 20,      // matrix of a given shape: one row
};

// The root of the engine's errors. code is the class's own code (one of the enumerations
// above, as the integer that hosts and stored messages know).
class error : public std::exception {
public:
    // The text given at the throw site, or the code's own sentence.
    const char* what() const noexcept override;

    std::int32_t code;

protected:
    error(std::int32_t code, const char* why) noexcept : code(code), why_(why) {}
    // A message made at the throw site (shapes, names); copies share it, so copying the
    // error never allocates. A NUL byte (from a name) is written as \0, so that hosts that
    // read what() as a C string see all of it.
    error(std::int32_t code, std::string why);
    virtual const char* code_message() const noexcept = 0;

private:
    std::shared_ptr<const std::string> made_;
    const char* why_;  // static text, the made message, or null
};

// "Wrong size": values that do not fit the operation (size_code).
class taille_incorrecte : public error {
public:
    explicit taille_incorrecte(size_code c, const char* why = nullptr) noexcept
        : error(static_cast<std::int32_t>(c), why) {}
    taille_incorrecte(size_code c, std::string why)
        : error(static_cast<std::int32_t>(c), std::move(why)) {}

private:
    const char* code_message() const noexcept override;
};

// "Memory limit": storage that cannot be had (memory_code): the size bound (code 0) or a
// failed allocation (the other codes, 9 also for a raw operand).
class mem_limite : public error {
public:
    explicit mem_limite(memory_code c, const char* why = nullptr, const char* site = nullptr) noexcept
        : error(static_cast<std::int32_t>(c), why), site_(site) {}
    mem_limite(memory_code c, std::string why)
        : error(static_cast<std::int32_t>(c), std::move(why)) {}

    // The label of the polynomial operation whose storage request failed, as in
    // "poly::inf(const poly &,const poly &)"; null when the throw site names none. The
    // engine does not print it: a host that wants the line shows it.
    const char* site() const noexcept { return site_; }

private:
    const char* code_message() const noexcept override;
    const char* site_ = nullptr;  // static text
};

// Codes of graphe_incorrect: a timed event graph, or its text, that cannot be a model.
enum class graph_code : std::int32_t {
    syntax = 0,           // text that is no JSON or XML document, or not of the expected form
    unknown_name = 1,     // a place names a transition that does not exist
    duplicate_name = 2,   // two transitions, or two places, of one name
    bad_number = 3,       // tokens or a time that is no integer in 0 .. 2147483646
    bad_direction = 4,    // a place into an input, out of an output, or from an input to an output
    not_event_graph = 5,  // a net place without exactly one input and one output transition
    not_graph_matrix = 6, // a matrix entry that is no sum of γ^M δ^T with M, T ≥ 0 finite
    bad_dates = 7,        // input or token dates that are not finite (or −∞) and non-decreasing
};

// "Wrong graph": a timed event graph that is not a model (graph_code); the message names
// the place or transition at fault.
class graphe_incorrect : public error {
public:
    explicit graphe_incorrect(graph_code c, const char* why = nullptr) noexcept
        : error(static_cast<std::int32_t>(c), why) {}
    graphe_incorrect(graph_code c, std::string why)
        : error(static_cast<std::int32_t>(c), std::move(why)) {}

private:
    const char* code_message() const noexcept override;
};

// Codes of fichier_illisible: a model file that is not read.
enum class file_code : std::int32_t {
    cannot_read = 0,  // the system refused to open or read it (os_error), or the name holds a NUL byte
    not_regular = 1,  // a directory, pipe, device or socket: only regular files are read
    too_large = 2,    // beyond the size a model file may have
};

// "Unreadable file": a model file that is not read (file_code); the message names the file.
// os_error is the errno of the call that failed, 0 when the refusal is the engine's own.
class fichier_illisible : public error {
public:
    fichier_illisible(file_code c, std::string why, int os_error = 0)
        : error(static_cast<std::int32_t>(c), std::move(why)), os_error(os_error) {}

    int os_error;

private:
    const char* code_message() const noexcept override;
};

// "Interrupted": a computation stopped because a host asked it to (request_interrupt in
// engine/interrupt.h); code 0, the message "interrupted". Nothing of its result is kept.
class interrupted : public error {
public:
    interrupted() noexcept : error(0, nullptr) {}

private:
    const char* code_message() const noexcept override;
};

}  // namespace quorvane
