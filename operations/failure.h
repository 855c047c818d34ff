// The one failure of the operations layer: which library function failed, what kind of
// fault it was, and the text the user sees. Hosts translate the kind into their own way
// of raising (Scilab: the text and error 999; Python: an exception class per kind;
// Octave: an error identifier) and never reword the text.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace quorvane::ops {

enum class kind {
    type,   // an argument of the wrong type, or a data block that is no valid value
    shape,  // shapes that the function cannot combine, an index outside a matrix
    value,  // a value that the function refuses (a negative period, a bad number)
    range,  // an exponent that would reach or pass an infinity
    limit,  // storage or work beyond a limit, or memory not obtained
    graph,  // a timed event graph that is no model
};

// The kind's name as hosts show it in identifiers ("type", "shape", ...).
const char* kind_name(kind k) noexcept;

class failure : public std::exception {
public:
    // text is the system's own message, exactly as Scilab has always shown it; detail,
    // when not empty, is what the text leaves out (the shapes at fault, say), which a
    // host may add after it.
    failure(std::string function, ops::kind k, std::string text, std::string detail = {},
            std::optional<std::int32_t> code = std::nullopt);

    const std::string& function() const noexcept { return function_; }
    ops::kind kind() const noexcept { return kind_; }
    const std::string& text() const noexcept { return text_; }
    const std::string& detail() const noexcept { return detail_; }
    // The engine error's code when the failure came from the engine.
    std::optional<std::int32_t> code() const noexcept { return code_; }
    // text, followed by " (" detail ")" when there is a detail.
    const char* what() const noexcept override { return full_.c_str(); }

private:
    std::string function_;
    ops::kind kind_;
    std::string text_;
    std::string detail_;
    std::optional<std::int32_t> code_;
    std::string full_;
};

// Turns the exception being handled into a failure of function: an engine error, a
// failed allocation or a result too large for a data block keeps its kind and code, and
// its text becomes "<label> : <what>", the form every host has shown; a failure, and an
// engine call stopped by an interrupt (quorvane::interrupted), pass unchanged. Only valid
// inside a catch block.
[[noreturn]] void rethrow_as_failure(const char* function, const char* label);

// Runs body; any exception it throws leaves as a failure of function (see above).
template <class Body>
decltype(auto) run(const char* function, const char* label, Body&& body) {
    try {
        return body();
    } catch (...) {
        rethrow_as_failure(function, label);
    }
}

}  // namespace quorvane::ops
