/*
 * Drives one dispatcher call through the single shared test host and decides from what the host
 * recorded how the call ended. Control runs from the generic rules (return code, untouched inputs,
 * refusal, error 999, printing) to the checks of each result type, and the first broken rule
 * aborts through violation(). Bytes are copied out of the host, so a caller may feed one call's
 * result block into the next. The reader's definitions at the end turn fuzzer bytes into arguments
 * and pad with zeros once the input runs out.
 */
#include "call_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blocks/block.h"
#include "support/testhost.h"

namespace quorvane::fuzz {

namespace {

// The position at which function fin names its result; 0 for the functions that print
// instead and for numbers outside the table.
std::int32_t output_position(std::int32_t fin) {
    // The position follows the function's longest argument list, not the Rhs of the call:
    // series(p) with one argument still answers at 4, eyegd(n) at 3.
    switch (fin) {
    case 1: case 4: case 6: case 7: case 8: case 9: case 10: case 17: return 3;
    case 2: case 5: case 12: case 14: return 4;
    case 11: case 13: case 16: return 2;
    case 15: return 5;
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: return 3;
    case 26: case 27: case 28: return 2;
    case 29: return 5;
    case 30: case 33: case 34: return 2;
    case 31: case 32: return 3;
    case 35: return 4;
    case 36: case 37: return 2;
    case 38: return 5;
    default: return 0;
    }
}

// a == b, a ~= b and the order comparisons give booleans of the operands' shape.
bool compares(std::int32_t fin) { return fin == 17 || (fin >= 19 && fin <= 23); }

bool prints(std::int32_t fin) { return fin == 3 || fin == 18; }

// Gives an empty vector both for a variable that is not raw and for a raw one of zero bytes; a
// caller that must tell them apart asks data_size as well.
std::vector<unsigned char> raw_at(test::host& host, std::int32_t pos) {
    const auto* p = static_cast<const unsigned char*>(host.data(pos));
    const std::int64_t n = host.data_size(pos);
    if (!p || n < 0) return {};
    return {p, p + n};
}

}  // namespace

// Reads the printed text and host errors of the call still held by the host, so it must run before
// the next reset.
void violation(std::int32_t fin, const std::string& what) {
    const auto& host = test::host::get();
    std::fprintf(stderr, "quorvane fuzz: function %d: %s\n  printed: \"%s\"\n", fin, what.c_str(),
                 host.printed().c_str());
    for (const auto& e : host.host_errors()) std::fprintf(stderr, "  host error %s\n", e.c_str());
    std::abort();
}

call_result checked_call(std::int32_t fin, std::int32_t rhs, const std::vector<arg>& args,
                         std::int32_t lhs) {
    auto& host = test::host::get();
    host.reset();
    host.set_lhs(lhs);
    // Every argument is placed, even beyond rhs: the blocks target may pass fewer in Rhs than it
    // supplies, and the surplus blocks are compared afterwards too.
    for (std::size_t k = 0; k < args.size(); ++k) {
        const arg& a = args[k];
        const auto pos = static_cast<std::int32_t>(k + 1);
        switch (a.what) {
        case arg::block: host.arg_block(pos, a.bytes); break;
        case arg::ints: host.arg_int(pos, a.i, a.rows, a.cols); break;
        case arg::doubles: host.arg_double(pos, a.d, a.rows, a.cols); break;
        }
    }
    if (host.call(fin, rhs) != 0) violation(fin, "the dispatcher returned non-zero");

    // 0 means no result was named. Positions start at 1, so in that case the loop below compares
    // every input block.
    const std::int32_t res = host.result_pos();
    // Inputs are read in place and never written; only the output position may be
    // replaced (by the host, when a call passes more arguments than the function reads).
    for (std::size_t k = 0; k < args.size(); ++k) {
        const auto pos = static_cast<std::int32_t>(k + 1);
        if (args[k].what == arg::block && pos != res && raw_at(host, pos) != args[k].bytes)
            violation(fin, "input block " + std::to_string(pos) + " was changed");
    }

    call_result out{};
    // Refusals are sorted out first, since they carry no error 999 and would otherwise look like a
    // call with neither result nor error.
    if (!host.host_errors().empty()) {
        if (!host.errors().empty() || res != 0 || !host.printed().empty())
            violation(fin, "a host refusal followed by more output");
        out.how = outcome::refused;
        return out;
    }
    if (!host.errors().empty()) {
        // Comparing the whole list also catches 999 raised twice, not just other numbers.
        if (host.errors() != std::vector<std::int32_t>{999}) violation(fin, "errors other than one 999");
        if (host.printed().empty()) violation(fin, "error 999 without a message");
        if (res != 0) violation(fin, "error 999 and a result");
        out.how = outcome::failed;
        return out;
    }
    // Must come before the test for a missing result, because these functions rightly leave res at
    // 0.
    if (prints(fin)) {
        if (res != 0) violation(fin, "a result from a printing function");
        out.how = outcome::printed;
        return out;
    }
    // A function number outside the table cannot get past here: without a result it stops at this
    // line, with one at the next, as its output position is 0. It has to end in an error or a
    // refusal.
    if (res == 0) violation(fin, "neither a result nor an error");
    if (res != output_position(fin))
        violation(fin, "result at position " + std::to_string(res) + ", not " +
                           std::to_string(output_position(fin)));
    // teg warns of a circuit without tokens beside its result.
    if (!host.printed().empty() && (fin != 29 || host.printed().rfind("teg : warning: ", 0) != 0))
        violation(fin, "a result and printed text");
    out.how = outcome::result;
    if (fin == 26) {  // seriesparts: [g d] rows of p and q, and the period
        // Only as many results as Lhs asks for are checked, at least one: Lhs 0 or 1 checks p, 2
        // adds q, 3 the period. Result k sits at k + 1, behind the single input.
        for (std::int32_t k = 1; k <= 3 && k <= (lhs < 1 ? 1 : lhs); ++k) {
            std::int32_t rows = 0, cols = 0;
            host.result_doubles(k, &rows, &cols);
            if (host.result_pos(k) != k + 1 || cols != 2 || rows < 1 || (k == 3 && rows != 1))
                violation(fin, "seriesparts result " + std::to_string(k) + " is not a [g d] matrix");
        }
        return out;
    }
    if (fin == 29) {  // teg: A, B and C, square A, B of A's rows, C of A's columns
        std::int32_t shapes[3][2];
        for (std::int32_t k = 1; k <= 3; ++k) {
            const auto& b = raw_at(host, host.result_pos(k));
            const auto v = block::view::open(b.data(), static_cast<std::int64_t>(b.size()));
            // The results follow the four inputs, at 5, 6 and 7, and all three are required
            // whatever Lhs is. violation() does not return, so v holds a view below.
            if (host.result_pos(k) != 4 + k || !v) violation(fin, "teg result " + std::to_string(k) + " is no block");
            shapes[k - 1][0] = v->rows();
            shapes[k - 1][1] = v->cols();
        }
        // An empty B or C (no inputs, no outputs) is the one empty matrix, 0 x 0.
        const auto empty = [](const std::int32_t* s) { return s[0] == 0 || s[1] == 0; };
        // For example, A 2 x 2 goes with B 2 x 1 and C 1 x 2; a B of 1 x 2 would be reported.
        if (shapes[0][0] != shapes[0][1] || (!empty(shapes[1]) && shapes[1][0] != shapes[0][0]) ||
            (!empty(shapes[2]) && shapes[2][1] != shapes[0][0]))
            violation(fin, "teg results of shapes that do not fit x = A x + B u, y = C x");
        return out;
    }
    // Numbers 36 to 38 take this path too. dates2series (34) is left out because its result is a
    // block, validated at the end.
    if (fin >= 30 && fin != 34) {  // cycletime, dater, counter, slope, simulate: doubles
        // Starting from -1 lets a shape that was never filled in fail the test below; the product
        // is taken in 64 bits so that it cannot overflow.
        std::int32_t rows = -1, cols = -1;
        const auto values = host.result_doubles(1, &rows, &cols);
        if (rows < 0 || static_cast<std::int64_t>(values.size()) != static_cast<std::int64_t>(rows) * cols)
            violation(fin, "the result is not a double matrix");
        for (const double x : values)
            if (x != x) violation(fin, "a NaN in the result");
        if (fin == 30 && (rows != 1 || cols != 1)) violation(fin, "cycletime's lambda is not 1 x 1");
        return out;
    }
    if (fin == 27 || fin == 28) {  // string(a), qvne2exp(a)
        std::int32_t rows = -1, cols = -1;
        const auto texts = host.result_strings(&rows, &cols);
        if (rows < 0 || static_cast<std::int64_t>(texts.size()) != static_cast<std::int64_t>(rows) * cols)
            violation(fin, "the result is not a string matrix");
        for (const std::string& t : texts)
            if (t.empty()) violation(fin, "an empty text");
        return out;
    }
    if (compares(fin)) {
        if (host.data_size(res) >= 0) violation(fin, "a raw result for a comparison");
        out.booleans = host.result_bool(&out.rows, &out.cols);
        // The operands passed the shape check, so both validate; the result has their one
        // shape, or the other's beside a 1 x 1 operand.
        const auto& a = args.at(0).bytes;
        const auto& b = args.at(1).bytes;
        const auto v = block::view::open(a.data(), static_cast<std::int64_t>(a.size()));
        const auto w = block::view::open(b.data(), static_cast<std::int64_t>(b.size()));
        if (!v || !w) violation(fin, "a comparison result from an invalid operand");
        // With a 1 x 1 left operand the right one gives the shape: 1 x 1 against 2 x 3 must give 2
        // x 3. If both are 1 x 1 the choice makes no difference.
        const bool v_one = v->rows() == 1 && v->cols() == 1;
        const auto& shape = v_one ? *w : *v;
        if (out.rows != shape.rows() || out.cols != shape.cols())
            violation(fin, "comparison result of another shape than its operands");
        for (std::int32_t b : out.booleans)
            if (b != 0 && b != 1) violation(fin, "a boolean other than 0 or 1");
        return out;
    }
    // What remains are the functions whose result is a block.
    out.block = raw_at(host, res);
    if (host.data_size(res) < 0) violation(fin, "the result is not a raw variable");
    const block::check why =
        block::validate_block(out.block.data(), static_cast<std::int64_t>(out.block.size()));
    if (!why) violation(fin, std::string("the result block is invalid: ") + why.reason);
    return out;
}

// Takes any bit pattern, NaN and infinities included. bytes() returns exactly eight bytes even at
// the end of the input, so the copy stays in bounds.
double reader::f64() {
    double v = 0;
    const auto b = bytes(sizeof v);
    std::memcpy(&v, b.data(), sizeof v);
    return v;
}

// The result has n bytes however few are left, with zeros behind them. The memory is taken before
// any reading, so a caller with a length from the input limits it by remaining() first.
std::vector<unsigned char> reader::bytes(std::size_t n) {
    std::vector<unsigned char> out(n, 0);
    for (std::size_t k = 0; k < n && pos_ < size_; ++k) out[k] = data_[pos_++];
    return out;
}

}  // namespace quorvane::fuzz
