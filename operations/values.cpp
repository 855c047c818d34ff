#include "operations/values.h"

#include <cstdio>

#include "blocks/codec.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

const smatrix& operand::value() const {
    if (value_) return *value_;
    if (!decoded_) decoded_.emplace(codec::read(*view_));
    return *decoded_;
}

operand open_operand(const matrix_arg& a, const char* function, std::int32_t pos,
                     const char* label, const char* bad_type) {
    operand o;
    if (!a.is_block()) {
        o.value_ = a.value();
        o.rows_ = o.value_->rows();
        o.cols_ = o.value_->cols();
        return o;
    }
    block::check why;
    o.view_ = block::view::open(a.bytes(), a.bytes() ? a.size() : -1, &why);
    if (!o.view_) {
        const char* reason = why.reason ? why.reason : msg::no_block;
        if (bad_type) throw failure(function, kind::type, bad_type, reason);
        char text[256];
        std::snprintf(text, sizeof text, msg::invalid_argument, label, static_cast<int>(pos), reason);
        throw failure(function, kind::type, text);
    }
    o.rows_ = o.view_->rows();
    o.cols_ = o.view_->cols();
    return o;
}

std::string shape_text(std::int32_t rows, std::int32_t cols) {
    return std::to_string(rows) + " x " + std::to_string(cols);
}

}  // namespace quorvane::ops
