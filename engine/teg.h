// teg: a timed event graph and the implicit model x = A x ⊕ B u, y = C x that it stands
// for. Transitions are internal (x), inputs (u) or outputs (y); a place from transition j
// to transition i with M tokens and holding time T puts γ^M δ^T into entry (i, j) of A, B
// or C, and places between the same pair add up by ⊕.
//
// Initial tokens may carry the dates at which they become available to the place's
// downstream transition (its holding time already spent): the k-th token of a place into
// i at d_k adds γ^k δ^{d_k} to x0 (or y0) at i, so that x = A x ⊕ B u ⊕ x0, y = C x ⊕ y0.
// Undated tokens are there from the start (δ^−∞, ε): the model without dates is the one
// above. A transition fires in order, so a late token holds back the firings after it too.
//
// The model is built from calls (add_transition, add_place), from the text of a JSON or
// PNML document (parse_json, parse_pnml; the formats are in docs/teg-formats.md), or from
// a file (read_model), the one reading of model files that every host uses. Every refusal
// of a model is a graphe_incorrect whose message names the place or transition at fault.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/smatrix.h>

namespace quorvane {

enum class transition_kind { internal, input, output };

struct transition {
    std::string name;
    transition_kind kind = transition_kind::internal;
    // Position among the transitions of its kind: the row or column of A, B or C.
    std::int32_t index = 0;
};

struct place {
    std::string name;         // may be empty: messages then name it by its ends
    std::int32_t from = 0;    // transition numbers (positions in teg::transitions())
    std::int32_t to = 0;
    std::int32_t tokens = 0;  // M, 0 .. 2147483646
    std::int32_t time = 0;    // T, 0 .. 2147483646
    // Empty, or one date per token, non-decreasing: exponents from −2147483646 to
    // 2147483646, or minus_inf for a token there from the start.
    std::vector<std::int32_t> dates;
};

// A sparse matrix of polynomials: one term γ^M δ^T per place, sorted by row then column;
// several terms at one (row, col) add up by ⊕, and every cell without a term is ε.
struct sparse_matrix {
    struct term {
        std::int32_t row = 0;
        std::int32_t col = 0;
        gd value;
    };
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<term> terms;
};

// The same matrix as an smatrix: every cell a canonical polynomial (ε where no term).
smatrix to_smatrix(const sparse_matrix& m);

// A circuit of places without tokens: its transitions never fire.
struct deadlock {
    std::vector<std::int32_t> transitions;  // transition numbers, in the order of the places
    std::vector<std::int32_t> places;       // places[k] goes from transitions[k] to the next
    // "circuit without tokens (deadlock): a -> b -> a", with the transitions' names.
    std::string message;
};

class teg {
public:
    // A new transition, numbered in the order of the calls; graphe_incorrect
    // duplicate_name when the name is taken, syntax when it is empty.
    std::int32_t add_transition(std::string name, transition_kind kind);
    // A new place between two transitions given by name (unknown_name when one does not
    // exist) or by number. A negative or too large token count or time is bad_number;
    // a place into an input, out of an output or from an input straight to an output is
    // bad_direction; a place name used before is duplicate_name. dates, when not empty,
    // gives each token its date (see place::dates): another count of dates, a date outside
    // the exponents or below the one before it is bad_dates. Each message names the place.
    void add_place(std::string name, std::string_view from, std::string_view to,
                   std::int64_t tokens, std::int64_t time, std::span<const std::int64_t> dates = {});
    void add_place(std::string name, std::int32_t from, std::int32_t to, std::int64_t tokens,
                   std::int64_t time, std::span<const std::int64_t> dates = {});

    const std::vector<transition>& transitions() const noexcept { return transitions_; }
    const std::vector<place>& places() const noexcept { return places_; }
    // Transition number of a name, or nothing.
    std::optional<std::int32_t> find(std::string_view name) const;
    // Counts of each kind: the sizes n, m, p of x, u, y.
    std::int32_t internals() const noexcept { return counts_[0]; }
    std::int32_t inputs() const noexcept { return counts_[1]; }
    std::int32_t outputs() const noexcept { return counts_[2]; }

    // "place p1" for a named place, "place 3 (a -> b)" (1-based) for an unnamed one.
    std::string describe(std::int32_t place_number) const;

private:
    struct name_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::vector<transition> transitions_;
    std::vector<place> places_;
    std::unordered_map<std::string, std::int32_t, name_hash, std::equal_to<>> by_name_;
    std::unordered_map<std::string, std::int32_t, name_hash, std::equal_to<>> place_names_;
    std::int32_t counts_[3] = {0, 0, 0};
};

// A (n × n), B (n × m), C (p × n), and the first circuit without tokens found among the
// internal transitions, if any: such a graph deadlocks, but its matrices are built all the
// same. A place on a circuit of places with neither tokens nor time weighs δ^+∞ rather
// than e: the circuit's transitions never fire, which A* then says as it does for a
// token-free circuit with time. One pass over the places (plus one for each circuit
// search). x0 (n × 1) and y0 (p × 1) hold the dated initial tokens, one term γ^k δ^{d_k}
// per finite date, in the row of the place's downstream transition.
struct teg_matrices {
    sparse_matrix a;
    sparse_matrix b;
    sparse_matrix c;
    std::optional<deadlock> deadlocked;
    sparse_matrix x0;
    sparse_matrix y0;
};
teg_matrices matrices(const teg& g);
// The same matrices for a graph of any size: the graph algorithms (cycle_time, howard,
// critical, transfer of a teg) read them as arcs and never hold A, B or C as values, so
// check_model_size does not apply to them.
teg_matrices graph_matrices(const teg& g);

// Refuses, before anything is built, counts of internal transitions, inputs and outputs
// whose A, B or C no value can hold: mem_limite size_limit, with the three counts named.
// matrices checks its graph's counts first.
void check_model_size(std::int64_t internals, std::int64_t inputs, std::int64_t outputs);

// A circuit of places without tokens, or nothing.
std::optional<deadlock> find_deadlock(const teg& g);

// H = C A* B (p × m), by elimination on the graph (transfer of three sparse matrices).
// Only H must fit a value: mem_limite size_limit when p × m elements do not, whatever n.
smatrix transfer(const teg& g);
smatrix transfer(const teg_matrices& m);

// C A* B, A* B and C A* of sparse matrices, by elimination on the graph of A, component by
// component, without forming A*: only the transitions that some column of B reaches and
// that reach some row of C take part. The fields are those of the same products through
// star(to_smatrix(a)). A not square, B or C that do not chain with it, or a term outside
// its matrix is taille_incorrecte code 1. Interruptible (engine/interrupt.h).
smatrix transfer(const sparse_matrix& c, const sparse_matrix& a, const sparse_matrix& b);
smatrix star_times(const sparse_matrix& a, const sparse_matrix& b);
smatrix times_star(const sparse_matrix& c, const sparse_matrix& a);

// What the model does with no input: x = A* x0 (n × 1) and y = C A* x0 ⊕ y0 (p × 1), so
// that in general x = A* B u ⊕ x and y = H u ⊕ y. ε everywhere when no token is dated.
// Interruptible.
struct teg_free_response {
    smatrix x;
    smatrix y;
};
teg_free_response free_response(const teg& g);
teg_free_response free_response(const teg_matrices& m);

// The model of a JSON or PNML document's text (docs/teg-formats.md). graphe_incorrect
// syntax for text that is not such a document, and the codes of add_transition and
// add_place for what it describes; a PNML place without exactly one input and one output
// transition is not_event_graph.
teg parse_json(std::string_view text);
teg parse_pnml(std::string_view text);

// The largest model file that is read: 256 MB.
inline constexpr std::int64_t max_model_file = 256LL << 20;

// The bytes of the file that path names: a regular file, opened without waiting (a pipe or
// a device is refused at once, never read), of at most max_model_file bytes. Anything else
// is a fichier_illisible naming the file: "cannot read the file <path> (<reason>)" or "the
// file <path> is larger than 256 MB".
std::string read_model_file(std::string_view path);

enum class model_format { detect, json, pnml };

// The format of a document's text: PNML when its first character, after blanks and a
// byte-order mark, is '<' in UTF-8 or UTF-16 (either byte order), JSON otherwise.
model_format detect_format(std::string_view text);

// The model in the file that path names, read by read_model_file and parsed in the given
// format (detect: by detect_format). A refusal of its text is the parser's
// graphe_incorrect with its message after "<path>: ".
teg read_model(std::string_view path, model_format format = model_format::detect);

}  // namespace quorvane
