/*
 * Moves arguments and results between the host's numbered positions and the operations' own types,
 * and turns failures into host error 999. Host refusals come back as an empty optional, false or
 * null, which the entry answers by returning 0 with nothing named. The writers of raw blocks keep
 * one order: size, create, fill, then set_result. Results are named in the shared
 * intersci_.lhsvar, while every error raised here goes through raise_999 after its text is
 * printed.
 */
#include "gateway/entry.h"

#include <cstring>
#include <exception>
#include <new>

#include <quorvane/errors.h>
#include "gateway/host.h"
#include "operations/messages.h"

namespace quorvane::entry {

namespace {

namespace msg = gateway::messages;

void raise_999() {
    const std::int32_t n = 999;
    error_(&n);
}

// Runs while another exception is being handled, under noexcept callers, so anything thrown here
// is swallowed; escaping would end the process.
void report(const char* label, const char* what) noexcept {
    // The host's own print or error path must not throw either.
    try {
        sciprint(msg::labelled, label, what);
        raise_999();
    } catch (...) {
    }
}

}  // namespace

int fail(const char* msg) {
    // The text goes through "%s" so that a percent sign in it, perhaps from an argument, is not
    // read as a format.
    sciprint("%s", msg);
    raise_999();
    return 0;
}

int bad_type(const block::check& why) {
    sciprint(msg::bad_type, why.reason ? why.reason : msg::no_block);
    raise_999();
    return 0;
}

bool check_rhs(const char* fname, std::int32_t min, std::int32_t max) {
    return checkrhs_(fname, &min, &max, std::strlen(fname)) != 0;
}

bool check_lhs(const char* fname, std::int32_t min, std::int32_t max) {
    return checklhs_(fname, &min, &max, std::strlen(fname)) != 0;
}

std::optional<matrix_arg> matrix_at(std::int32_t pos, const char* type) {
    matrix_arg a{0, 0, 0};
    // The final 1 is the length of the one-letter type string, passed separately as for Fortran
    // character arguments.
    if (!getrhsvar_(&pos, type, &a.rows, &a.cols, &a.index, 1)) return std::nullopt;
    return a;
}

std::optional<ops::numbers> numbers_at(std::int32_t pos) {
    const auto a = matrix_at(pos, "d");
    if (!a) return std::nullopt;
    ops::numbers n{a->rows, a->cols, std::vector<double>(static_cast<std::size_t>(a->count()))};
    for (std::int64_t k = 0; k < a->count(); ++k)
        n.at[static_cast<std::size_t>(k)] = host::stack_double(static_cast<std::int32_t>(a->index + k));
    return n;
}

bool put_numbers(std::int32_t pos, const ops::numbers& n) {
    const auto index = create_doubles(pos, n.rows, n.cols);
    if (!index) return false;
    // The loop follows n.at and not the shape, so n.at must hold exactly rows * cols values: more
    // would write past the new variable.
    for (std::size_t k = 0; k < n.at.size(); ++k)
        host::set_stack_double(*index + static_cast<std::int32_t>(k), n.at[k]);
    return true;
}

std::optional<block::view> block_arg(std::int32_t pos, block::check* why) {
    const auto* bytes = static_cast<const unsigned char*>(GetData(pos));
    // Without data the length is given as -1 and GetDataSize is not asked.
    return block::view::open(bytes, bytes ? GetDataSize(pos) : -1, why);
}

std::optional<block::view> valid_block(std::int32_t pos, const char* label) {
    block::check why;
    auto v = block_arg(pos, &why);
    if (!v) fail_block(label, pos, why.reason);
    return v;
}

std::optional<block::view> structure_block(std::int32_t pos, const char* label) {
    block::check why;
    const auto* bytes = static_cast<const unsigned char*>(GetData(pos));
    auto v = block::view::open_structure(bytes, bytes ? GetDataSize(pos) : -1, &why);
    if (!v) fail_block(label, pos, why.reason);
    return v;
}

int fail_block(const char* label, std::int32_t pos, const char* reason) {
    return fail(ops::argument_text(label, pos, reason).c_str());
}

ops::matrix_arg value_arg(std::int32_t pos) {
    const auto* bytes = static_cast<const unsigned char*>(GetData(pos));
    return ops::matrix_arg::block(bytes, bytes ? GetDataSize(pos) : -1);
}

void set_result(std::int32_t pos) { intersci_.lhsvar[0] = pos; }
// k counts from 1 but the array from 0: set_result(3, 7) stores 7 in lhsvar[2].
void set_result(std::int32_t k, std::int32_t pos) { intersci_.lhsvar[k - 1] = pos; }

unsigned char* create_data(std::int32_t pos, std::int32_t size) {
    if (!createdata_(&pos, &size)) return nullptr;
    return static_cast<unsigned char*>(GetData(pos));
}

int put_result(std::int32_t pos, block::owned block) {
    unsigned char* out = create_data(pos, block.size);
    if (!out) return 0;
    std::memcpy(out, block.bytes.get(), static_cast<std::size_t>(block.size));
    set_result(pos);
    return 0;  // block is freed here
}

int write_result(std::int32_t pos, std::int32_t rows, std::int32_t cols, const codec::cells& source) {
    // The size must be known before the variable exists, since the cells are encoded straight into
    // host memory; naming comes last, so a throw while writing leaves the result unnamed.
    const std::int32_t size = codec::measure(rows, cols, source);
    unsigned char* out = create_data(pos, size);
    if (!out) return 0;
    codec::write_into(out, size, rows, cols, source);
    set_result(pos);
    return 0;
}

int write_result(std::int32_t pos, const smatrix& m) {
    const std::int32_t size = codec::measure(m);
    unsigned char* out = create_data(pos, size);
    if (!out) return 0;
    codec::write_into(out, size, m);
    set_result(pos);
    return 0;
}

int write_result(std::int32_t pos, const ops::arrangement& a) {
    const std::int32_t size = a.measure();
    unsigned char* out = create_data(pos, size);
    if (!out) return 0;
    a.write_into(out, size);
    set_result(pos);
    return 0;
}

std::optional<std::int32_t> create_bool(std::int32_t pos, std::int32_t rows, std::int32_t cols) {
    std::int32_t index = 0;
    if (!createvar_(&pos, "b", &rows, &cols, &index, 1)) return std::nullopt;
    return index;
}

std::optional<std::int32_t> create_doubles(std::int32_t pos, std::int32_t rows, std::int32_t cols) {
    std::int32_t index = 0;
    if (!createvar_(&pos, "d", &rows, &cols, &index, 1)) return std::nullopt;
    return index;
}

int put_strings(std::int32_t pos, std::int32_t rows, std::int32_t cols,
                const std::vector<std::string>& texts) {
    // These pointers borrow from texts, which must stay unchanged until createstrings_ returns.
    std::vector<const char*> ptrs;
    ptrs.reserve(texts.size());
    for (const std::string& t : texts) ptrs.push_back(t.c_str());
    if (!createstrings_(&pos, &rows, &cols, ptrs.data())) return 0;
    set_result(pos);
    return 0;
}

void report_current_exception(const char* label) noexcept {
    try {
        // Rethrows the current exception to sort it by type; with none active this would
        // terminate. bad_alloc must be caught before std::exception, its base, or its own message
        // would never be used.
        throw;
    } catch (const error& e) {
        report(label, e.what());
    } catch (const std::bad_alloc&) {
        report(label, msg::no_memory);
    } catch (const std::exception& e) {
        report(label, e.what());
    } catch (...) {
        report(label, msg::unexpected);
    }
}

}  // namespace quorvane::entry
