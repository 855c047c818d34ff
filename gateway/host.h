// The host operations and data areas that the library uses. A host (the Scilab 6
// adapter, the in-process test host) defines every one of them; the library only
// declares them here. Positions are 1-based; integers are int32 passed by address,
// string lengths by value after the string.
#pragma once

#include <cstdint>
#include <cstring>

extern "C" {

// An entry function: takes its row's name, returns 0 whatever happened.
typedef int (*quorvane_entry)(const char* fname);

// Non-zero when the call's number of inputs (outputs) lies in [*min, *max]; on zero
// the host has already reported the error.
int checkrhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len);
int checklhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len);

// Reads the argument at *pos as a matrix of type "i" (int32) or "d" (double): sets
// *rows, *cols and *index, the 1-based slot of stack_ where its column-major values
// start. Zero on failure (already reported).
int getrhsvar_(const std::int32_t* pos, const char* type, std::int32_t* rows, std::int32_t* cols,
               std::int32_t* index, unsigned long type_len);

// Reads the argument at *pos as one string (a 1 x 1 string matrix): *text receives its
// bytes (UTF-8, NUL-terminated), which the host keeps until the call ends, and *length
// their count. Zero on failure (already reported).
int getrhsstring_(const std::int32_t* pos, const char** text, std::int64_t* length);

// Non-zero when the argument at *pos is one string (a 1 x 1 string matrix); reports
// nothing either way, so an entry can choose how to read the argument.
int isstring_(const std::int32_t* pos);

// Creates a *rows x *cols matrix at *pos, column-major, and sets *index to its first
// slot: type "b" (boolean, int32 slots 1/0) or "d" (double slots). Zero on failure.
int createvar_(const std::int32_t* pos, const char* type, const std::int32_t* rows,
               const std::int32_t* cols, std::int32_t* index, unsigned long type_len);

// Creates a *rows x *cols matrix of strings at *pos from texts, column-major, each
// NUL-terminated and in the bytes sciprint would print (0xB0 is the degree sign); the
// host copies them. Zero on failure.
int createstrings_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                   const char* const* texts);

// Creates a raw variable of *size bytes at *pos. Zero on failure.
int createdata_(const std::int32_t* pos, const std::int32_t* size);

// Address of the raw bytes at a position: an input block (read only: hosts share it
// between copies) or the variable just made by createdata_. Null when the position
// holds no raw variable.
void* GetData(std::int32_t pos);

// Byte length of the raw variable at a position, -1 when it holds none. Every reader
// of a block checks the block against this length before reading it.
std::int64_t GetDataSize(std::int32_t pos);

// Value area: int32 slot l at byte 4(l-1), double slot l at byte 8(l-1). The host may
// move it between calls of its own operations, so it is read through the accessors below.
extern unsigned char* stack_;

struct quorvane_intersci {
    // lhsvar[k] is LhsVar(k + 1): the position of the call's (k + 1)-th result, 0 for none.
    std::int32_t lhsvar[8];
};
extern quorvane_intersci intersci_;

struct quorvane_com {
    std::int32_t rhs;  // number of inputs of the current call
    std::int32_t fin;  // 1-based number of the requested function
    std::int32_t lhs;  // number of outputs asked for
};
extern quorvane_com com_;

// Prints to the console; adds no newline.
void sciprint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Prints a warning as sciprint does, unless the host has warnings turned off (Scilab's
// warning("off")).
void sciwarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Raises host error *n (always 999); its message was printed with sciprint before.
int error_(const std::int32_t* n);

// Runs an entry on behalf of the dispatcher.
int sci_gateway(const char* fname, quorvane_entry entry);

// Typed lists: a host's record of named fields (Scilab's tlist), as an event-graph model
// is stored. Non-zero when the argument at *pos is one of type type; reports nothing.
int istyped_(const std::int32_t* pos, const char* type);
// The field named field of the typed list at *pos as getrhsvar_ reads type "d": copied
// into the value area from slot *index. Zero on failure (reported, naming the field).
int getfieldvar_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                 std::int32_t* index);
// The field named field of the typed list at *pos as strings, column-major (an empty
// numeric matrix holds none): *texts receives rows x cols NUL-terminated UTF-8 texts that
// the host keeps until the call ends. Zero on failure (reported, naming the field).
int getfieldstrings_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                     const char* const** texts);
// createstrings_ for texts that are UTF-8 already (names read from a file or from the
// host), which the host takes unchanged.
int createtexts_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                 const char* const* texts);

}  // extern "C"

namespace quorvane::host {

inline std::int32_t stack_int(std::int32_t slot) {
    std::int32_t v;
    std::memcpy(&v, stack_ + 4 * static_cast<std::int64_t>(slot - 1), sizeof v);
    return v;
}
inline void set_stack_int(std::int32_t slot, std::int32_t v) {
    std::memcpy(stack_ + 4 * static_cast<std::int64_t>(slot - 1), &v, sizeof v);
}
inline double stack_double(std::int32_t slot) {
    double v;
    std::memcpy(&v, stack_ + 8 * static_cast<std::int64_t>(slot - 1), sizeof v);
    return v;
}
inline void set_stack_double(std::int32_t slot, double v) {
    std::memcpy(stack_ + 8 * static_cast<std::int64_t>(slot - 1), &v, sizeof v);
}

}  // namespace quorvane::host
