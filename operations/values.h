// The typed arguments of the operations. A matrix argument is either a data block that
// came from a host (outside input: checked against its real length before anything
// reads it) or an engine value that the host already holds (Python keeps smatrix values;
// they are canonical and need no check).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "blocks/block.h"
#include <quorvane/smatrix.h>

namespace quorvane::ops {

class matrix_arg {
public:
    // The bytes of a host variable and their count; null bytes mean the host's argument
    // holds no data block (another type).
    static matrix_arg block(const unsigned char* bytes, std::int64_t size) {
        return matrix_arg(bytes, size);
    }
    // An engine value, borrowed for the call.
    matrix_arg(const smatrix& value) : value_(&value) {}  // NOLINT: hosts pass values as is

    bool is_block() const noexcept { return value_ == nullptr; }
    const unsigned char* bytes() const noexcept { return bytes_; }
    std::int64_t size() const noexcept { return size_; }
    const smatrix* value() const noexcept { return value_; }

private:
    matrix_arg(const unsigned char* bytes, std::int64_t size) : bytes_(bytes), size_(size) {}
    const unsigned char* bytes_ = nullptr;
    std::int64_t size_ = -1;
    const smatrix* value_ = nullptr;
};

class operand;
operand open_operand(const matrix_arg& a, const char* function, std::int32_t pos,
                     const char* label, const char* bad_type = nullptr);

// A matrix argument once checked: its shape, and its value decoded on first use.
class operand {
public:
    std::int32_t rows() const noexcept { return rows_; }
    std::int32_t cols() const noexcept { return cols_; }
    // The engine value (decoded from the block the first time).
    const smatrix& value() const;
    // The checked block, when the argument was one.
    const std::optional<block::view>& view() const noexcept { return view_; }

private:
    friend operand open_operand(const matrix_arg& a, const char* function, std::int32_t pos,
                                const char* label, const char* bad_type);
    std::int32_t rows_ = 0, cols_ = 0;
    const smatrix* value_ = nullptr;
    std::optional<block::view> view_;
    mutable std::optional<smatrix> decoded_;
};

// open_operand (declared above) checks argument pos of function. A block that is not a
// well-formed value fails with kind type and the text of argument_text.

// The text of argument pos that is no well-formed value: "<label> : argument <pos> is
// not a valid matrix (<reason>)", or, with bad_type (a function's own "... : bad type"),
// bad_type followed by ": argument <pos> ...". When the position holds no block at all
// (a null reason, or the validator's no_block), the text adds that a qvne value is
// expected (or what expected says, after a colon: msg::inserted_expected).
std::string argument_text(const char* label, std::int32_t pos, const char* reason, const char* bad_type = nullptr,
                          const char* expected = nullptr);

// "2 x 3": a shape as messages write it.
std::string shape_text(std::int32_t rows, std::int32_t cols);

}  // namespace quorvane::ops
