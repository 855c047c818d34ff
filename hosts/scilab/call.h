// State of the one library call that Scilab is running, shared by the host operations
// (host_ops.cpp) and the Scilab gateway that sets it up and turns it into results
// (module.cpp). Scilab runs one gateway call at a time, so one current call suffices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Scilab's error call, declared here because Scierror.h also declares Scilab's own
// error_, whose signature clashes with the library's host operation of that name.
extern "C" int Scierror(int iv, const char* fmt, ...);

namespace quorvane::scilab {

// A variable that the library created during the call. Scilab only takes it as the
// call's value once the entry has returned without error and named it with LhsVar(1).
struct created {
    // in_scilab: a qvne value, made at once in Scilab at position scilab_pos and written in
    // place through data; booleans, doubles: slots in the value area, and strings: texts,
    // each turned into a Scilab matrix at the end of the call.
    enum kind { in_scilab, booleans, doubles, strings } what = in_scilab;
    std::int32_t pos = 0;
    std::int32_t scilab_pos = 0;
    unsigned char* data = nullptr;
    std::int64_t bytes = 0;       // in_scilab: length
    std::int32_t rows = 0, cols = 0;
    std::int64_t offset = 0;      // booleans, doubles: byte offset of the first slot in the value area
    std::vector<std::string> texts;  // strings: column-major, in the console's encoding
};

struct call {
    void* ctx = nullptr;            // Scilab's pvApiCtx
    const char* fname = nullptr;    // the name Scilab called
    std::int32_t rhs = 0;
    std::int32_t lhs = 1;
    std::string printed;            // sciprint text, raw library bytes
    bool raised = false;            // the library called error_
    bool reported = false;          // a Scilab error is already pending (Scierror)
    std::vector<double> values;     // backs stack_; grows, so stack_ may move
    std::int64_t values_used = 0;   // bytes
    std::vector<created> outputs;
    // What input_block found at positions 1 to 8, looked up once per call.
    struct input {
        bool looked = false, ok = false;
        const unsigned char* bytes = nullptr;
        std::int64_t length = 0;
    } inputs[8];
    // String arguments read by getrhsstring_, NUL-terminated. A vector's buffer stays put
    // when the vector moves, so the texts handed out stay valid as more are read.
    std::vector<std::vector<char>> texts_in;
    // String fields read by getfieldstrings_: pointers into texts_in, one table per field.
    std::vector<std::vector<const char*>> text_tables;
};

// The call being run, null between calls.
extern call* current;

// Raises the Scilab error n with msg, cut to a length Scilab accepts (ending in "..."
// when cut); marks the call reported.
void raise_error(int n, std::string msg);

// raise_error with a message built like printf.
void report(int n, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The library's text in Scilab's console encoding: its bytes are Latin-1 (0xB0 is the
// degree sign), the console is UTF-8 with LF line ends.
std::string console_text(const std::string& latin1);

// Bytes of the qvne value at input position pos, read in place; false when that input
// is not an mlist of type qvne whose second field is a uint8 matrix.
bool input_block(std::int32_t pos, const unsigned char** bytes, std::int64_t* length);

}  // namespace quorvane::scilab
