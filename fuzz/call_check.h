// One call of the dispatcher through the test host, and the checks that every call must
// pass whatever its arguments: it ends with exactly one of
//   - a result named at the function's output position: a block that validates, or for
//     a == b a boolean matrix of the operands' shape, with nothing printed or raised;
//   - for the display and the size report, printed text and no result;
//   - error 999 raised once after a non-empty message, and no result;
//   - a refusal reported by the host itself (argument count or type), and nothing else;
// and every input block is byte for byte what it was. A violation is printed to stderr
// and ends the process with abort(), which is what the fuzzing engine reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::fuzz {

// One argument position of a call.
struct arg {
    enum kind { block, ints, doubles } what = block;
    std::vector<unsigned char> bytes;   // block
    std::vector<std::int32_t> i;        // ints, column-major
    std::vector<double> d;              // doubles, column-major
    std::int32_t rows = 0, cols = 0;    // ints and doubles
};

// How a checked call ended.
enum class outcome { result, printed, failed, refused };

struct call_result {
    outcome how;
    std::vector<unsigned char> block;   // the result block, when there is one
    std::vector<std::int32_t> booleans; // the result of a == b, column-major
    std::int32_t rows = 0, cols = 0;    // shape of the boolean result
};

// Runs function fin with the arguments at positions 1, 2, ... and Rhs = rhs, Lhs = lhs,
// checks the call as above and returns how it ended.
call_result checked_call(std::int32_t fin, std::int32_t rhs, const std::vector<arg>& args,
                         std::int32_t lhs = 1);

// Prints what went wrong, with the function number, and aborts.
[[noreturn]] void violation(std::int32_t fin, const std::string& what);

// Reads the fuzzer's bytes front to back; past the end every read gives 0.
class reader {
public:
    reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    double f64();
    std::vector<unsigned char> bytes(std::size_t n);
    std::size_t remaining() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace quorvane::fuzz
