/*
 * Turns a host's matrix argument into a checked operand, or words its refusal. open_operand
 * borrows an engine value as is, while a block is validated and gives its shape from the view
 * alone. Decoding waits for the first value() call, so a caller that needs just the shape or the
 * records avoids it.
 */
#include "operations/values.h"

#include <cstdio>
#include <cstring>

#include "blocks/codec.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

// A decoded value is kept inside this operand, so the returned reference must not outlive it.
const smatrix& operand::value() const {
    if (value_) return *value_;
    if (!decoded_) decoded_.emplace(codec::read(*view_));
    return *decoded_;
}

operand open_operand(const matrix_arg& a, const char* function, std::int32_t pos,
                     const char* label, const char* bad_type) {
    operand o;
    if (!a.is_block()) {
        // Borrowed, not copied: the host's value must outlive the operand.
        o.value_ = a.value();
        o.rows_ = o.value_->rows();
        o.cols_ = o.value_->cols();
        return o;
    }
    block::check why;
    o.view_ = block::view::open(a.bytes(), a.bytes() ? a.size() : -1, &why);
    if (!o.view_) throw failure(function, kind::type, argument_text(label, pos, why.reason, bad_type));
    o.rows_ = o.view_->rows();
    o.cols_ = o.view_->cols();
    return o;
}

std::string argument_text(const char* label, std::int32_t pos, const char* reason, const char* bad_type,
                          const char* expected) {
    // The validator's reason for a missing block is no_block's text too.
    const bool none = !reason || std::strcmp(reason, msg::no_block) == 0;
    char text[512];
    if (bad_type)
        std::snprintf(text, sizeof text, msg::argument_fault, bad_type, static_cast<int>(pos),
                      reason ? reason : msg::no_block);
    else
        std::snprintf(text, sizeof text, msg::invalid_argument, label, static_cast<int>(pos),
                      reason ? reason : msg::no_block);
    // Joined after formatting, so the 512-byte limit can't cut the suffix off.
    return none ? text + std::string(expected ? expected : msg::value_expected) : std::string(text);
}

std::string shape_text(std::int32_t rows, std::int32_t cols) {
    return std::to_string(rows) + " x " + std::to_string(cols);
}

}  // namespace quorvane::ops
