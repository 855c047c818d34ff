// An in-process host: defines every operation of gateway/host.h over argument positions
// that a test fills, and records what the library prints, raises and returns.
//
//   auto& host = quorvane::test::host::get();
//   host.reset();
//   host.arg_int(1, {2});
//   host.arg_int(2, {3});
//   host.call(5);                      // Fin 5, Rhs 2 (the highest position filled)
//   host.printed(); host.errors(); host.result_bytes();
//
// Raw blocks live in storage of exactly their length, and the value area is moved to a
// new allocation of exactly its new size whenever it grows, so the sanitizer build
// catches a read past a block and a stale pointer into stack_.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gateway/host.h"

namespace quorvane::test {

class host {
public:
    // The one host of the process (the host operations are C functions over globals).
    static host& get();

    // Empties every position, the value area, the printed text and the records; Lhs 1.
    void reset();

    // Arguments. A numeric matrix is column-major; rows/cols default to 1 x values.size().
    void arg_int(std::int32_t pos, std::vector<std::int32_t> values, std::int32_t rows = -1,
                 std::int32_t cols = -1);
    void arg_double(std::int32_t pos, std::vector<double> values, std::int32_t rows = -1,
                    std::int32_t cols = -1);
    void arg_block(std::int32_t pos, const std::vector<unsigned char>& bytes);
    void arg_string(std::int32_t pos, std::string text);
    // A typed list of type `type` (Scilab's tlist): each field a double matrix
    // (column-major) or a matrix of strings.
    struct field {
        std::string name;
        std::vector<double> numbers;
        std::vector<std::string> texts;
        bool strings = false;
        std::int32_t rows = 0, cols = 0;
    };
    void arg_typed(std::int32_t pos, std::string type, std::vector<field> fields);

    // Runs the dispatcher with Fin = fin and Rhs = rhs, or the highest position filled
    // when rhs is left out. Returns what libquorvane_ returned.
    int call(std::int32_t fin);
    int call(std::int32_t fin, std::int32_t rhs);
    // Runs one entry directly, as sci_gateway would, with Rhs as above.
    int call_entry(quorvane_entry entry, const char* name);
    int call_entry(quorvane_entry entry, const char* name, std::int32_t rhs);

    void set_lhs(std::int32_t lhs) { lhs_ = lhs; }
    // Makes createdata_ / createvar_ refuse (and report) from now on.
    void refuse_create(bool refuse) { refuse_create_ = refuse; }

    // Whether sciwarning prints, as under Scilab's warning("on") / warning("off").
    void set_warnings(bool on) { warnings_ = on; }
    bool warnings() const { return warnings_; }
    // Everything sciprint (and sciwarning, while warnings are on) received, concatenated.
    const std::string& printed() const { return printed_; }
    // The error numbers raised through error_, in order.
    const std::vector<std::int32_t>& errors() const { return errors_; }
    // Errors the host reported on its own (bad argument count, wrong type, refusal), as
    // "<code>: <text>".
    const std::vector<std::string>& host_errors() const { return host_errors_; }
    // Names sci_gateway was asked to run, in order.
    const std::vector<std::string>& gateway_calls() const { return gateway_calls_; }
    // Rhs as the entry saw it (after the dispatcher's clamp).
    std::int32_t rhs_seen() const { return rhs_seen_; }

    // LhsVar(1) after the call (0: no result named).
    std::int32_t result_pos() const;
    // The call named the raw variable want at pos as its result and printed and raised
    // nothing.
    ::testing::AssertionResult returned(std::int32_t pos, const std::vector<unsigned char>& want) const;
    // The call printed exactly message, raised error 999 once and named no result.
    ::testing::AssertionResult failed_with(const std::string& message) const;

    // The raw bytes at LhsVar(1); empty when it names no raw variable.
    std::vector<unsigned char> result_bytes() const;
    // The boolean matrix at LhsVar(1), column-major (1 true, 0 false); rows/cols set.
    std::vector<std::int32_t> result_bool(std::int32_t* rows = nullptr,
                                          std::int32_t* cols = nullptr) const;
    // LhsVar(k), k from 1 (0: no k-th result named).
    std::int32_t result_pos(std::int32_t k) const;
    // The double matrix created at LhsVar(k), column-major; rows/cols set.
    std::vector<double> result_doubles(std::int32_t k, std::int32_t* rows = nullptr,
                                       std::int32_t* cols = nullptr) const;
    // The string matrix at LhsVar(1), column-major; rows/cols set.
    std::vector<std::string> result_strings(std::int32_t* rows = nullptr,
                                            std::int32_t* cols = nullptr) const;
    // The string matrix at LhsVar(k), column-major.
    std::vector<std::string> result_strings_at(std::int32_t k) const;

    // Host side of the operations (called by the C functions of gateway/host.h).
    int checkcount(const char* fname, unsigned long len, std::int32_t have, std::int32_t min,
                   std::int32_t max, bool inputs);
    int getrhsvar(std::int32_t pos, char type, std::int32_t* rows, std::int32_t* cols,
                  std::int32_t* index);
    int createvar(std::int32_t pos, char type, std::int32_t rows, std::int32_t cols,
                  std::int32_t* index);
    int isstring(std::int32_t pos) const;
    int getrhsstring(std::int32_t pos, const char** text, std::int64_t* length);
    int createstrings(std::int32_t pos, std::int32_t rows, std::int32_t cols,
                      const char* const* texts);
    int createdata(std::int32_t pos, std::int32_t size);
    int istyped(std::int32_t pos, const char* type) const;
    int getfieldvar(std::int32_t pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                    std::int32_t* index);
    int getfieldstrings(std::int32_t pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                        const char* const** texts);
    void* data(std::int32_t pos);
    std::int64_t data_size(std::int32_t pos);
    void print(const std::string& text) { printed_ += text; }
    void error(std::int32_t n) { errors_.push_back(n); }
    int gateway(const char* fname, quorvane_entry entry);
    std::int32_t lhs() const { return lhs_; }

private:
    host() = default;

    struct raw_deleter {
        void operator()(unsigned char* p) const;
    };
    struct variable {
        // doubles are arguments (doubles_v); reals are created in the value area.
        enum kind { none, ints, doubles, raw, booleans, reals, strings, text, typed } what = none;
        std::int32_t rows = 0, cols = 0;
        std::vector<std::int32_t> ints_v;
        std::vector<double> doubles_v;
        std::unique_ptr<unsigned char, raw_deleter> raw_v;
        std::int64_t raw_len = 0;
        std::vector<std::string> strings_v;
        std::string text_v;  // a string argument
        std::int32_t index = 0;  // first int32 slot of a boolean matrix, double slot of reals
        std::string type_v;                 // a typed list: its type and fields
        std::vector<field> fields_v;
        std::vector<std::vector<const char*>> tables_v;  // string fields handed out
    };
    const field* field_of(std::int32_t pos, const char* name) const;

    variable& at(std::int32_t pos);
    const variable* find(std::int32_t pos) const;
    // Reserves bytes at the top of the value area (aligned to align) and returns the
    // byte offset; the area moves to a fresh allocation of the new size.
    std::int64_t grow_stack(std::int64_t bytes, std::int64_t align);
    void host_error(std::int32_t code, const std::string& text);
    std::int32_t highest_pos() const;

    std::vector<variable> vars_;   // index pos - 1
    std::int64_t stack_used_ = 0;
    std::int32_t lhs_ = 1;
    std::int32_t rhs_seen_ = -1;
    bool refuse_create_ = false;
    bool warnings_ = true;
    std::string printed_;
    std::vector<std::int32_t> errors_;
    std::vector<std::string> host_errors_;
    std::vector<std::string> gateway_calls_;
};

// Builds byte strings for blocks by hand, well-formed or not:
//   bytes().i32(258).i32(1).i32(1).i32(1).i32(1).f64(...)...
class bytes {
public:
    bytes& i32(std::int32_t v);
    bytes& f64(double v);
    bytes& f64s(std::initializer_list<double> vs);
    const std::vector<unsigned char>& get() const { return b_; }
    operator const std::vector<unsigned char>&() const { return b_; }

private:
    std::vector<unsigned char> b_;
};

// One element as a block stores it: monomials (g, d) of p and q, and the period.
struct block_element {
    struct mono {
        double g, d;
    };
    std::vector<mono> p, q;
    double nu, tau;
};
// A rows x cols block of these elements, in row-major order, with the given type tag.
std::vector<unsigned char> block_of(std::int32_t rows, std::int32_t cols,
                                    const std::vector<block_element>& elements,
                                    std::int32_t tag = 258);

}  // namespace quorvane::test
