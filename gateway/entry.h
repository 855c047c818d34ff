// What every entry function shares: argument access, failure, the result block, and the
// guard that keeps every exception inside the entry.
//
// The shape of an entry:
//
//   extern "C" int intfoo(const char* fname) {
//       return entry::guard(msg::foo_label, [&] {
//           if (!entry::check_rhs(fname, 2, 2)) return 0;   // the count first, always
//           auto a = entry::block_arg(1);
//           if (!a) return entry::fail(msg::foo_bad_type);  // texts from gateway/messages.h
//           ...
//           return entry::put_result(3, std::move(block));
//       });
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/structure.h"
#include "operations/values.h"

namespace quorvane::entry {

// Prints msg as is (no newline is added), raises host error 999, and returns 0 so that an
// entry can end with `return fail(...)`.
int fail(const char* msg);

// The display's and the size report's refusal of an argument that is no well-formed
// block: prints "Bad Type: <reason>" (no_block when why has none), raises error 999,
// returns 0.
int bad_type(const block::check& why);

// The host's own argument-count checks; false when the host has reported a bad count.
bool check_rhs(const char* fname, std::int32_t min, std::int32_t max);
bool check_lhs(const char* fname, std::int32_t min, std::int32_t max);

// A numeric argument as getrhsvar_ gives it: rows x cols values, column-major, from the
// 1-based slot index of the value area.
struct matrix_arg {
    std::int32_t rows, cols, index;
    std::int64_t count() const { return static_cast<std::int64_t>(rows) * cols; }
};
// type "i" (int32 slots) or "d" (double slots). Empty when the host refused (reported).
std::optional<matrix_arg> matrix_at(std::int32_t pos, const char* type);

// The double matrix at pos, copied, as an operation's numbers. Empty when the host
// refused it (reported).
std::optional<ops::numbers> numbers_at(std::int32_t pos);
// A new double matrix at pos holding n; false when the host refused it (reported).
bool put_numbers(std::int32_t pos, const ops::numbers& n);

// The data block at a position, validated against the host's byte length for it. Empty
// when the position holds no well-formed block; the entry prints its own message then.
// why, when given, receives the validator's reason.
std::optional<block::view> block_arg(std::int32_t pos, block::check* why = nullptr);

// The data block at a position, validated like block_arg; when it is not a well-formed
// block, prints "<label> : argument <pos> is not a valid matrix (<reason>)", raises
// error 999 and returns empty.
std::optional<block::view> valid_block(std::int32_t pos, const char* label);

// The data block at a position with its structure only validated (header, counts,
// length: block::view::open_structure), for entries that read a few of its records and
// check their values themselves; the refusal is that of valid_block.
std::optional<block::view> structure_block(std::int32_t pos, const char* label);

// Prints ops::argument_text(label, pos, reason) (a null reason: no block at all) and
// raises error 999; returns 0.
int fail_block(const char* label, std::int32_t pos, const char* reason);

// Names pos as the call's result: LhsVar(1) = pos.
void set_result(std::int32_t pos);
// Names pos as the call's k-th result (k from 1): LhsVar(k) = pos.
void set_result(std::int32_t k, std::int32_t pos);

// createdata_ of size bytes at pos and the address to fill; null when the host refused.
unsigned char* create_data(std::int32_t pos, std::int32_t size);

// Copies block into a new raw variable at pos, names it the result and frees the block.
// Returns 0; when the host refuses the variable nothing is named (the host reported it).
int put_result(std::int32_t pos, block::owned block);

// Writes the rows x cols block of source straight into a new raw variable at pos (one
// pass, no block of its own) and names it the result. Returns 0; when the host refuses
// the variable nothing is named.
int write_result(std::int32_t pos, std::int32_t rows, std::int32_t cols, const codec::cells& source);
int write_result(std::int32_t pos, const smatrix& m);
// The same for an operation's arrangement (operations/structure.h).
int write_result(std::int32_t pos, const ops::arrangement& a);

// createvar_ "b" rows x cols at pos; the first int32 slot, or empty when refused.
std::optional<std::int32_t> create_bool(std::int32_t pos, std::int32_t rows, std::int32_t cols);
// createvar_ "d" rows x cols at pos; the first double slot, or empty when refused.
std::optional<std::int32_t> create_doubles(std::int32_t pos, std::int32_t rows, std::int32_t cols);
// A rows x cols string matrix at pos from texts (column-major), named as the result.
// Returns 0; when the host refuses nothing is named (the host reported it).
int put_strings(std::int32_t pos, std::int32_t rows, std::int32_t cols,
                const std::vector<std::string>& texts);

// Reports the exception being handled as "<label> : <what>" and raises error 999. Only
// valid inside a catch block.
void report_current_exception(const char* label) noexcept;

// Runs body (returning int) and turns any exception into a reported error 999, so that no
// exception ever reaches the host. Returns 0 when body threw, else what body returned.
template <class Body>
int guard(const char* label, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        report_current_exception(label);
        return 0;
    }
}

// The argument at pos as an operation's matrix argument: the host's raw bytes and their
// length, unchecked (the operation checks them).
ops::matrix_arg value_arg(std::int32_t pos);

// Runs body (returning int), the call of one operation: an ops::failure is reported with
// its text and error 999, any other exception as guard reports it. Returns 0 when body
// threw, else what body returned.
template <class Body>
int run(const char* label, Body&& body) noexcept {
    try {
        return body();
    } catch (const ops::failure& f) {
        try {
            fail(f.text().c_str());
        } catch (...) {
        }
        return 0;
    } catch (...) {
        report_current_exception(label);
        return 0;
    }
}

}  // namespace quorvane::entry
