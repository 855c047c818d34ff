// The operations of gateway/host.h on Scilab 6.1's stack API.
//
// Numeric arguments are copied into the value area (stack_) as the library expects them;
// qvne inputs are read in place; a raw variable is made at once as a qvne value in Scilab
// and written there in place, a boolean one lives in the value area until the call ends;
// module.cpp then names the one named by LhsVar(1) as the call's value. None of these
// functions throws.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "gateway/host.h"
#include "hosts/scilab/call.h"

extern "C" {
#include "api_scilab.h"
#include "configvariable_interface.h"
}

unsigned char* stack_ = nullptr;
quorvane_intersci intersci_ = {};
quorvane_com com_ = {};

namespace {

using quorvane::scilab::call;
using quorvane::scilab::created;
using quorvane::scilab::current;
using quorvane::scilab::report;

std::string name_of(const char* fname, unsigned long len) {
    if (!fname) return current && current->fname ? current->fname : "?";
    return std::string(fname, strnlen(fname, len));
}

void count_error(const char* what, const std::string& name, std::int32_t min, std::int32_t max,
                 int code) {
    if (min == max)
        report(code, "%s: Wrong number of %s argument(s): %d expected.", name.c_str(), what, min);
    else
        report(code, "%s: Wrong number of %s argument(s): %d to %d expected.", name.c_str(),
               what, min, max);
}

// Reserves bytes at the top of the value area, 8-byte aligned; returns the byte offset or
// -1 (reported) when the area cannot grow or its slots would leave int32.
std::int64_t reserve(call& c, std::int64_t bytes) {
    const std::int64_t at = c.values_used;
    const std::int64_t doubles = (at + bytes + 7) / 8;
    // int32 slot numbers of 4-byte slots must stay below 2^31.
    if (bytes < 0 || at + bytes > (std::int64_t{INT32_MAX} - 1) * 4) {
        report(999, "%s: arguments too large", c.fname);
        return -1;
    }
    try {
        if (static_cast<std::size_t>(doubles) > c.values.size()) c.values.resize(doubles);
    } catch (const std::bad_alloc&) {
        report(999, "%s: out of memory", c.fname);
        return -1;
    }
    c.values_used = doubles * 8;
    stack_ = reinterpret_cast<unsigned char*>(c.values.data());
    return at;
}

created* find_output(std::int32_t pos) {
    if (!current) return nullptr;
    for (created& o : current->outputs)
        if (o.pos == pos) return &o;
    return nullptr;
}

// Makes room for a new variable at pos, replacing one made there before.
created* new_output(std::int32_t pos) {
    try {
        if (created* o = find_output(pos)) {
            *o = created{};
            o->pos = pos;
            return o;
        }
        current->outputs.push_back(created{});
        current->outputs.back().pos = pos;
        return &current->outputs.back();
    } catch (const std::bad_alloc&) {
        report(999, "%s: out of memory", current->fname);
        return nullptr;
    }
}

// Why a Scilab argument cannot be read as numbers, in the user's terms.
const char* not_real_reason(int type) {
    switch (type) {
        case sci_implicit_poly: return "':' is not accepted here, a real number or matrix is expected";
        case sci_poly: return "'$' and polynomials are not accepted here, a real number or matrix is expected";
        default: return "a real number or matrix is expected";
    }
}

// Appends printf-formatted text to the current call's text.
void keep_printed(const char* fmt, va_list ap) {
    if (!current) return;
    va_list again;
    va_copy(again, ap);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    try {
        if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
            current->printed.append(small, n);
        } else if (n > 0) {
            std::string big(static_cast<std::size_t>(n) + 1, '\0');
            std::vsnprintf(big.data(), big.size(), fmt, again);
            big.resize(n);
            current->printed += big;
        }
    } catch (const std::bad_alloc&) {
        // Losing console text is better than losing the session.
    }
    va_end(again);
}

}  // namespace

extern "C" {

int checkrhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len) {
    if (!current) return 0;
    if (current->rhs >= *min && current->rhs <= *max) return 1;
    count_error("input", name_of(fname, fname_len), *min, *max, 77);
    return 0;
}

// A statement call f(x); has Lhs 0 in Scilab and still yields one value (ans).
int checklhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len) {
    if (!current) return 0;
    if (current->lhs >= *min && current->lhs <= *max) return 1;
    count_error("output", name_of(fname, fname_len), *min, *max, 78);
    return 0;
}

int getrhsvar_(const std::int32_t* pos, const char* type, std::int32_t* rows, std::int32_t* cols,
               std::int32_t* index, unsigned long type_len) {
    if (!current) return 0;
    call& c = *current;
    const char t = type_len > 0 && type ? type[0] : '\0';
    if (t != 'i' && t != 'd') {
        report(999, "%s: argument #%d: unsupported kind '%c'", c.fname, *pos, t);
        return 0;
    }
    if (*pos < 1 || *pos > c.rhs) {
        report(999, "%s: input argument #%d is missing.", c.fname, *pos);
        return 0;
    }
    int* addr = nullptr;
    int vtype = 0;
    SciErr err = getVarAddressFromPosition(c.ctx, *pos, &addr);
    if (!err.iErr) err = getVarType(c.ctx, addr, &vtype);
    if (err.iErr) {
        report(999, "%s: input argument #%d cannot be read.", c.fname, *pos);
        return 0;
    }
    if (vtype != sci_matrix || isVarComplex(c.ctx, addr)) {
        report(999, "%s: Wrong type for input argument #%d: %s.", c.fname, *pos,
               not_real_reason(vtype));
        return 0;
    }
    int m = 0, n = 0;
    double* v = nullptr;
    err = getMatrixOfDouble(c.ctx, addr, &m, &n, &v);
    if (err.iErr) {
        report(999, "%s: Wrong type for input argument #%d: %s.", c.fname, *pos,
               not_real_reason(vtype));
        return 0;
    }
    const std::int64_t count = static_cast<std::int64_t>(m) * n;
    const std::int64_t width = t == 'i' ? 4 : 8;
    const std::int64_t at = reserve(c, width * count);
    if (at < 0) return 0;
    for (std::int64_t k = 0; k < count; ++k) {
        if (t == 'd') {
            std::memcpy(stack_ + at + 8 * k, &v[k], 8);
            continue;
        }
        // Truncation toward zero, as Scilab itself turns doubles into sizes and indices;
        // a value with no int32 truncation is refused rather than wrapped.
        const double x = std::trunc(v[k]);
        if (!(x >= -2147483648.0 && x <= 2147483647.0)) {
            report(999, "%s: Wrong value for input argument #%d: an integer within the 32-bit range is expected.",
                   c.fname, *pos);
            return 0;
        }
        const std::int32_t i = static_cast<std::int32_t>(x);
        std::memcpy(stack_ + at + 4 * k, &i, 4);
    }
    *rows = m;
    *cols = n;
    *index = static_cast<std::int32_t>(at / width + 1);
    return 1;
}

int isstring_(const std::int32_t* pos) {
    if (!current || *pos < 1 || *pos > current->rhs) return 0;
    int* addr = nullptr;
    if (getVarAddressFromPosition(current->ctx, *pos, &addr).iErr) return 0;
    return isStringType(current->ctx, addr) && isScalar(current->ctx, addr) ? 1 : 0;
}

int getrhsstring_(const std::int32_t* pos, const char** text, std::int64_t* length) {
    if (!current) return 0;
    call& c = *current;
    if (*pos < 1 || *pos > c.rhs) {
        report(999, "%s: input argument #%d is missing.", c.fname, *pos);
        return 0;
    }
    int* addr = nullptr;
    char* s = nullptr;
    if (getVarAddressFromPosition(c.ctx, *pos, &addr).iErr || !isStringType(c.ctx, addr) ||
        !isScalar(c.ctx, addr) || getAllocatedSingleString(c.ctx, addr, &s) != 0) {
        report(999, "%s: Wrong type for input argument #%d: a single string is expected.", c.fname, *pos);
        return 0;
    }
    const std::size_t n = std::strlen(s);
    try {
        c.texts_in.emplace_back(s, s + n + 1);
    } catch (const std::bad_alloc&) {
        freeAllocatedSingleString(s);
        report(999, "%s: out of memory", c.fname);
        return 0;
    }
    freeAllocatedSingleString(s);
    *text = c.texts_in.back().data();
    *length = static_cast<std::int64_t>(n);
    return 1;
}

int createvar_(const std::int32_t* pos, const char* type, const std::int32_t* rows,
               const std::int32_t* cols, std::int32_t* index, unsigned long type_len) {
    if (!current) return 0;
    call& c = *current;
    const char t = type_len > 0 && type ? type[0] : '?';
    if (t != 'b' && t != 'd') {
        report(999, "%s: cannot create a variable of kind '%c'", c.fname, t);
        return 0;
    }
    if (*rows < 0 || *cols < 0) {
        report(999, "%s: cannot create a %d x %d matrix", c.fname, *rows, *cols);
        return 0;
    }
    // reserve() keeps offsets 8-byte aligned, so a double slot number is exact.
    const std::int64_t width = t == 'b' ? 4 : 8;
    const std::int64_t at = reserve(c, width * *rows * *cols);
    if (at < 0) return 0;
    std::memset(stack_ + at, 0, static_cast<std::size_t>(width * *rows * *cols));
    created* o = new_output(*pos);
    if (!o) return 0;
    o->what = t == 'b' ? created::booleans : created::doubles;
    o->rows = *rows;
    o->cols = *cols;
    o->offset = at;
    *index = static_cast<std::int32_t>(at / width + 1);
    return 1;
}

// A string matrix at pos, each text as Scilab's console takes it (Latin-1) or unchanged
// (UTF-8, as Scilab keeps its strings).
static int create_text_matrix(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                              const char* const* texts, bool console) {
    if (!current) return 0;
    if (*rows < 0 || *cols < 0) {
        report(999, "%s: cannot create a %d x %d matrix", current->fname, *rows, *cols);
        return 0;
    }
    created* o = new_output(*pos);
    if (!o) return 0;
    try {
        const std::int64_t n = static_cast<std::int64_t>(*rows) * *cols;
        o->texts.reserve(static_cast<std::size_t>(n));
        for (std::int64_t k = 0; k < n; ++k)
            o->texts.push_back(console ? quorvane::scilab::console_text(texts[k]) : std::string(texts[k]));
    } catch (const std::bad_alloc&) {
        report(999, "%s: out of memory", current->fname);
        return 0;
    }
    o->what = created::strings;
    o->rows = *rows;
    o->cols = *cols;
    return 1;
}

int createstrings_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                   const char* const* texts) {
    return create_text_matrix(pos, rows, cols, texts, true);
}

// The new variable is the qvne value itself, made at once in Scilab at a position past
// the inputs, so that the library writes its block straight into the value Scilab keeps:
// no copy at the end of the call. Scilab drops it when the call ends in an error.
int createdata_(const std::int32_t* pos, const std::int32_t* size) {
    if (!current) return 0;
    call& c = *current;
    if (*size < 0) {
        report(999, "%s: cannot create a variable of %d bytes", c.fname, *size);
        return 0;
    }
    if (find_output(*pos)) {
        report(999, "%s: a variable at position %d was already created", c.fname, *pos);
        return 0;
    }
    const int at = c.rhs + *pos;
    int* list = nullptr;
    unsigned char* dst = nullptr;
    static const char* const fields[] = {"qvne", "data"};
    if (createMList(c.ctx, at, 2, &list).iErr ||
        createMatrixOfStringInList(c.ctx, at, list, 1, 1, 2, fields).iErr ||
        allocMatrixOfUnsignedInteger8InList(c.ctx, at, list, 2, *size, 1, &dst).iErr) {
        report(999, "%s: Scilab could not create the result", c.fname);
        return 0;
    }
    created* o = new_output(*pos);
    if (!o) return 0;
    o->what = created::in_scilab;
    o->scilab_pos = at;
    o->data = dst;
    o->bytes = *size;
    return 1;
}

void* GetData(std::int32_t pos) {
    if (!current) return nullptr;
    if (created* o = find_output(pos)) return o->what == created::in_scilab ? o->data : nullptr;
    const unsigned char* bytes = nullptr;
    std::int64_t length = 0;
    if (!quorvane::scilab::input_block(pos, &bytes, &length)) return nullptr;
    // The library only reads inputs (gateway/host.h); the cast drops const for its C type.
    return const_cast<unsigned char*>(bytes);
}

std::int64_t GetDataSize(std::int32_t pos) {
    if (!current) return -1;
    if (created* o = find_output(pos)) return o->what == created::in_scilab ? o->bytes : -1;
    const unsigned char* bytes = nullptr;
    std::int64_t length = 0;
    if (!quorvane::scilab::input_block(pos, &bytes, &length)) return -1;
    return length;
}

}  // extern "C"

namespace {

// The address of item `field` of the tlist or mlist at pos whose type (the first of the
// names in its first item) is type (null: any), or null (nothing reported). field null:
// the list itself.
int* typed_item(std::int32_t pos, const char* type, const char* field) {
    if (!current || pos < 1 || pos > current->rhs) return nullptr;
    void* ctx = current->ctx;
    int* addr = nullptr;
    int vtype = 0, items = 0;
    if (getVarAddressFromPosition(ctx, pos, &addr).iErr || getVarType(ctx, addr, &vtype).iErr ||
        (vtype != sci_tlist && vtype != sci_mlist) || getListItemNumber(ctx, addr, &items).iErr || items < 1)
        return nullptr;
    int* names = nullptr;
    if (getListItemAddress(ctx, addr, 1, &names).iErr || !isStringType(ctx, names)) return nullptr;
    int r = 0, c = 0;
    char** strs = nullptr;
    if (getAllocatedMatrixOfString(ctx, names, &r, &c, &strs) != 0) return nullptr;
    int* found = nullptr;
    if (r * c >= 1 && (!type || std::strcmp(strs[0], type) == 0)) {
        if (!field) {
            found = addr;
        } else {
            for (int k = 1; k < r * c && k < items; ++k)
                if (std::strcmp(strs[k], field) == 0 &&
                    !getListItemAddress(ctx, addr, k + 1, &found).iErr)
                    break;
        }
    }
    freeAllocatedMatrixOfString(r, c, strs);
    return found;
}

}  // namespace

extern "C" {

int istyped_(const std::int32_t* pos, const char* type) { return typed_item(*pos, type, nullptr) ? 1 : 0; }

int getfieldvar_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                 std::int32_t* index) {
    if (!current) return 0;
    call& c = *current;
    int* item = nullptr;
    if (*pos >= 1 && *pos <= c.rhs) item = typed_item(*pos, nullptr, field);
    int vtype = 0, m = 0, n = 0;
    double* v = nullptr;
    if (!item || getVarType(c.ctx, item, &vtype).iErr || vtype != sci_matrix || isVarComplex(c.ctx, item) ||
        getMatrixOfDouble(c.ctx, item, &m, &n, &v).iErr) {
        report(999, "%s: Wrong type for input argument #%d: field %s must be a real matrix.", c.fname, *pos, field);
        return 0;
    }
    const std::int64_t count = static_cast<std::int64_t>(m) * n;
    const std::int64_t at = reserve(c, 8 * count);
    if (at < 0) return 0;
    if (count > 0) std::memcpy(stack_ + at, v, static_cast<std::size_t>(8 * count));
    *rows = m;
    *cols = n;
    *index = static_cast<std::int32_t>(at / 8 + 1);
    return 1;
}

int getfieldstrings_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                     const char* const** texts) {
    if (!current) return 0;
    call& c = *current;
    int* item = nullptr;
    if (*pos >= 1 && *pos <= c.rhs) item = typed_item(*pos, nullptr, field);
    int vtype = 0, m = 0, n = 0;
    static const char* const none[1] = {nullptr};
    if (item && !getVarType(c.ctx, item, &vtype).iErr && vtype == sci_matrix && !isVarComplex(c.ctx, item)) {
        double* v = nullptr;
        if (!getMatrixOfDouble(c.ctx, item, &m, &n, &v).iErr && m * n == 0) {
            *rows = *cols = 0;
            *texts = none;
            return 1;
        }
    }
    char** strs = nullptr;
    if (!item || vtype != sci_strings || getAllocatedMatrixOfString(c.ctx, item, &m, &n, &strs) != 0) {
        report(999, "%s: Wrong type for input argument #%d: field %s must be a matrix of strings.", c.fname, *pos,
               field);
        return 0;
    }
    const std::int64_t count = static_cast<std::int64_t>(m) * n;
    try {
        // One buffer for the field's texts, then the pointers into it.
        std::size_t bytes = 0;
        for (std::int64_t k = 0; k < count; ++k) bytes += std::strlen(strs[k]) + 1;
        c.texts_in.emplace_back(bytes);
        char* at = c.texts_in.back().data();
        std::vector<const char*> table(static_cast<std::size_t>(count));
        for (std::int64_t k = 0; k < count; ++k) {
            const std::size_t len = std::strlen(strs[k]) + 1;
            std::memcpy(at, strs[k], len);
            table[static_cast<std::size_t>(k)] = at;
            at += len;
        }
        c.text_tables.push_back(std::move(table));
    } catch (const std::bad_alloc&) {
        freeAllocatedMatrixOfString(m, n, strs);
        report(999, "%s: out of memory", c.fname);
        return 0;
    }
    freeAllocatedMatrixOfString(m, n, strs);
    *rows = m;
    *cols = n;
    *texts = c.text_tables.back().data();
    return 1;
}

int createtexts_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                 const char* const* texts) {
    return create_text_matrix(pos, rows, cols, texts, false);
}

// The text is kept: on success module.cpp shows it on the console, on error_ it becomes
// the Scilab error's message, so it is shown once either way.
void sciprint(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    keep_printed(fmt, ap);
    va_end(ap);
}

// Kept with the rest of the call's text, so that it keeps its place among it; Scilab's
// warning mode (warning("off")) silences it.
void sciwarning(const char* fmt, ...) {
    if (!getWarningMode()) return;
    va_list ap;
    va_start(ap, fmt);
    keep_printed(fmt, ap);
    va_end(ap);
}

int error_(const std::int32_t* /*n*/) {
    if (current) current->raised = true;
    return 0;
}

int sci_gateway(const char* fname, quorvane_entry entry) { return entry(fname); }

}  // extern "C"
