// The toolbox's functions for Octave and MATLAB, one body for two fronts: the oct-file
// (oct_front.cc, Octave's C++ API) and the MEX file (mex_front.cc, mex.h only). A front
// turns its arguments into args, calls run, and turns the result back into its own
// values; nothing here includes a host header, and nothing here calls back into a host.
//
// A value is an object of class qvne whose one field, block, holds the data block as a
// uint8 column, byte for byte what Scilab stores and Python's to_block returns. Blocks
// are outside input (a loaded file, fromblock): every operation checks them before it
// reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::octave_host {

struct level;

// One argument as the body reads it. Numbers and logical values are column-major
// doubles; data points into the front's array, or into own when it had to be converted.
struct arg {
    enum class kind {
        value,       // a qvne object: bytes, size (null bytes when it holds no uint8 block)
        numbers,     // a real numeric or logical matrix of two dimensions
        bytes,       // a uint8 matrix of two dimensions: bytes, size, rows, cols
        text,        // a character row
        colon,       // the magic colon of an index
        subscripts,  // the struct array that subsref and subsasgn receive
        other,
    };
    kind k = kind::other;
    bool logical = false;  // numbers that were a logical matrix
    const unsigned char* bytes = nullptr;
    std::int64_t size = -1;
    std::int32_t rows = 0, cols = 0;
    const double* data = nullptr;
    std::vector<double> own;
    std::vector<unsigned char> own_bytes;
    std::string text;
    std::vector<level> levels;

    std::int64_t count() const { return static_cast<std::int64_t>(rows) * cols; }
};

// One level of a subscript: its type ("()", "{}" or ".") and its indices.
struct level {
    std::string type;
    std::vector<arg> subs;
};

// One result.
struct out {
    enum class kind {
        value,    // a qvne object of the block that write puts into size bytes
        bytes,    // the same bytes as a uint8 column
        numbers,  // rows x cols doubles
        logical,  // rows x cols truths (0 or 1)
        text,     // a character row
        texts,    // a rows x cols cell array of character rows
    };
    kind k = kind::numbers;
    std::int32_t size = 0;
    std::function<void(unsigned char*)> write;
    std::int32_t rows = 0, cols = 0;
    std::vector<double> numbers;
    std::vector<unsigned char> truths;
    std::string text;
    std::vector<std::string> texts;
};

// What a call gives: its results, and the warnings (identifier, text) to issue first.
struct result {
    std::vector<out> outs;
    std::vector<std::pair<std::string, std::string>> warnings;
};

// Every failure of a call: the identifier quorvane:<function>:<kind> (or Octave's own
// for a wrong number of arguments) and the system's text.
struct error {
    std::string id;
    std::string text;
};

// Runs the function name with args, nargout results asked for (0 when the call asks
// for none). Every exception becomes an error; nothing else leaves.
result run(std::string_view name, std::vector<arg>& args, int nargout);

// For a front's last handler (catch (...)) around its call of run: the error of the
// exception being handled, an error as it is and any other (out of memory, a failure of
// the front's own conversions) as the function's limit. The front raises it its own way.
error caught(std::string_view name);

}  // namespace quorvane::octave_host
