/*
 * Plays Scilab's side of the gateway interface in memory, so that library entries can be called
 * from tests. A test fills numbered variables with the arg functions and runs a call, which
 * publishes the argument counts in com_; the C functions at the end forward the library's requests
 * to the single host, and the result functions look up the position left in intersci_.lhsvar.
 * Numbers travel through stack_, one shared block addressed by indices that start at 1 and count
 * in units of the element's width. All of this state outlives a call, so reset has to run between
 * independent cases.
 */
#include "support/testhost.h"

#include "gateway/gateway.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorvane::test {

// One instance, built on first use, because the C functions below receive no object and must reach
// the same state as the test.
host& host::get() {
    static host h;
    return h;
}

// Raw blocks come from malloc, so they must go back through free and not delete.
void host::raw_deleter::operator()(unsigned char* p) const { std::free(p); }

void host::reset() {
    vars_.clear();
    // The pointer and stack_used_ are cleared together: grow_stack copies stack_used_ bytes from
    // stack_, so a stale count would read from a null block. The variables go too, since some hold
    // indices into this stack.
    std::free(stack_);
    stack_ = nullptr;
    stack_used_ = 0;
    lhs_ = 1;
    // −1 means that no gateway call has been seen, which differs from a call with 0 arguments.
    rhs_seen_ = -1;
    refuse_create_ = false;
    warnings_ = true;
    printed_.clear();
    errors_.clear();
    host_errors_.clear();
    gateway_calls_.clear();
    intersci_ = {};
    com_ = {};
}

host::variable& host::at(std::int32_t pos) {
    if (pos < 1) std::abort();  // a fixture mistake, not a library fault
    // Growing fills any gap with variables of kind none, which find reports as absent. It may also
    // move the existing variables, so a reference from an earlier call to at must not be kept
    // across this one.
    if (static_cast<std::size_t>(pos) > vars_.size()) vars_.resize(static_cast<std::size_t>(pos));
    return vars_[static_cast<std::size_t>(pos) - 1];
}

// The reading counterpart of at: it never grows the list and gives null for a position out of
// range or never filled, so callers need one test for both.
const host::variable* host::find(std::int32_t pos) const {
    if (pos < 1 || static_cast<std::size_t>(pos) > vars_.size()) return nullptr;
    const variable& v = vars_[static_cast<std::size_t>(pos) - 1];
    return v.what == variable::none ? nullptr : &v;
}

// Gaps below the top still count: with positions 1 and 3 filled the result is 3, which the shorter
// call overloads use as the number of arguments.
std::int32_t host::highest_pos() const {
    std::int32_t top = 0;
    for (std::size_t i = 0; i < vars_.size(); ++i)
        if (vars_[i].what != variable::none) top = static_cast<std::int32_t>(i + 1);
    return top;
}

// A negative dimension is worked out from the number of values: 6 values with cols = 2 give 3
// rows, and with both negative a 1 x 6 row.
static void shape(std::size_t n, std::int32_t& rows, std::int32_t& cols) {
    if (rows < 0 && cols < 0) {
        rows = 1;
        cols = static_cast<std::int32_t>(n);
    } else if (rows < 0) {
        // A zero dimension is handled apart to avoid dividing by it.
        rows = cols ? static_cast<std::int32_t>(n) / cols : 0;
    } else if (cols < 0) {
        cols = rows ? static_cast<std::int32_t>(n) / rows : 0;
    }
    // Catches a count that does not fill the shape: 7 values with cols = 2 give 3 rows, and 3 x 2
    // is not 7. The product is taken in 64 bits so that it cannot wrap into a match.
    if (static_cast<std::int64_t>(rows) * cols != static_cast<std::int64_t>(n)) std::abort();
}

void host::arg_int(std::int32_t pos, std::vector<std::int32_t> values, std::int32_t rows,
                   std::int32_t cols) {
    shape(values.size(), rows, cols);
    variable& v = at(pos);
    // Starting from a fresh variable drops whatever an earlier value of another kind left at this
    // position.
    v = variable{};
    v.what = variable::ints;
    v.rows = rows;
    v.cols = cols;
    v.ints_v = std::move(values);
}

void host::arg_double(std::int32_t pos, std::vector<double> values, std::int32_t rows,
                      std::int32_t cols) {
    shape(values.size(), rows, cols);
    variable& v = at(pos);
    v = variable{};
    v.what = variable::doubles;
    v.rows = rows;
    v.cols = cols;
    v.doubles_v = std::move(values);
}

void host::arg_block(std::int32_t pos, const std::vector<unsigned char>& bytes) {
    variable& v = at(pos);
    v = variable{};
    v.what = variable::raw;
    // Exactly the block's length: one byte more would hide a read past its end. An empty
    // block still gets a distinct non-null address.
    auto* p = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!p) std::abort();
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    v.raw_v.reset(p);
    // The recorded length stays 0 for an empty block, although one byte was allocated.
    v.raw_len = static_cast<std::int64_t>(bytes.size());
}

void host::arg_string(std::int32_t pos, std::string text) {
    variable& v = at(pos);
    v = variable{};
    v.what = variable::text;
    // A text counts as a single 1 x 1 element whatever its length.
    v.rows = v.cols = 1;
    v.text_v = std::move(text);
}

void host::arg_typed(std::int32_t pos, std::string type, std::vector<field> fields) {
    variable& v = at(pos);
    v = variable{};
    v.what = variable::typed;
    v.type_v = std::move(type);
    v.fields_v = std::move(fields);
}

// Positions above com_.rhs are not arguments of the current call, so a variable there is ignored
// even if it exists. If two fields share a name, the first one is found.
const host::field* host::field_of(std::int32_t pos, const char* name) const {
    const variable* v = find(pos);
    if (pos > com_.rhs || !v || v->what != variable::typed) return nullptr;
    for (const field& f : v->fields_v)
        if (f.name == name) return &f;
    return nullptr;
}

int host::istyped(std::int32_t pos, const char* type) const {
    const variable* v = find(pos);
    return pos <= com_.rhs && v && v->what == variable::typed && v->type_v == type ? 1 : 0;
}

int host::getfieldvar(std::int32_t pos, const char* name, std::int32_t* rows, std::int32_t* cols,
                      std::int32_t* index) {
    const field* f = field_of(pos, name);
    if (!f || f->strings) {
        host_error(999, "Wrong type for field " + std::string(name) + " of argument #" + std::to_string(pos));
        return 0;
    }
    // The field's numbers are copied to the stack and the caller gets an index in units of 8
    // bytes, starting at 1: a copy at byte 16 has index 3.
    const std::int64_t at = grow_stack(8 * static_cast<std::int64_t>(f->numbers.size()), 8);
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (!f->numbers.empty()) std::memcpy(stack_ + at, f->numbers.data(), 8 * f->numbers.size());
    *rows = f->rows;
    *cols = f->cols;
    *index = static_cast<std::int32_t>(at / 8 + 1);
    return 1;
}

int host::getfieldstrings(std::int32_t pos, const char* name, std::int32_t* rows, std::int32_t* cols,
                          const char* const** texts) {
    const field* f = field_of(pos, name);
    // Static, so the pointer handed out for an empty field stays valid after the return.
    static const char* const none[1] = {nullptr};
    // In Scilab the empty matrix is numeric, so an empty numeric field is accepted as an empty
    // table of strings.
    if (f && !f->strings && f->numbers.empty()) {
        *rows = *cols = 0;
        *texts = none;
        return 1;
    }
    if (!f || !f->strings) {
        host_error(999, "Wrong type for field " + std::string(name) + " of argument #" + std::to_string(pos));
        return 0;
    }
    // The table holds pointers into the field's own strings, not copies. It is stored in the
    // variable itself, so both last until that position is refilled or the host is reset.
    std::vector<const char*> table;
    for (const std::string& t : f->texts) table.push_back(t.c_str());
    auto& tables = vars_[static_cast<std::size_t>(pos) - 1].tables_v;
    tables.push_back(std::move(table));
    *rows = f->rows;
    *cols = f->cols;
    *texts = tables.back().data();
    return 1;
}

// Passes every filled position as an argument. The longer overload can pass fewer, which hides the
// variables above rhs from the argument checks.
int host::call(std::int32_t fin) { return call(fin, highest_pos()); }

int host::call(std::int32_t fin, std::int32_t rhs) {
    com_.fin = fin;
    com_.rhs = rhs;
    com_.lhs = lhs_;
    // Cleared before each call so that a position left by the previous one cannot pass for a
    // result; afterwards result_pos() is 0 unless the gateway set it.
    intersci_ = {};
    return libquorvane_();
}

int host::call_entry(quorvane_entry entry, const char* name) {
    return call_entry(entry, name, highest_pos());
}

// Runs one entry directly, without going through libquorvane_, and leaves com_.fin as it was.
int host::call_entry(quorvane_entry entry, const char* name, std::int32_t rhs) {
    com_.rhs = rhs;
    com_.lhs = lhs_;
    intersci_ = {};
    return gateway(name, entry);
}

// Both routes meet here: call_entry directly, and the library through sci_gateway. The name and
// the argument count are recorded before the entry runs, so they are available even when it fails.
int host::gateway(const char* fname, quorvane_entry entry) {
    gateway_calls_.emplace_back(fname);
    rhs_seen_ = com_.rhs;
    return entry(fname);
}

// Refusals by the host are kept apart from errors_, the list that returned and failed_with
// inspect, so a test that cares about them has to look at them separately.
void host::host_error(std::int32_t code, const std::string& text) {
    host_errors_.push_back(std::to_string(code) + ": " + text);
}

int host::checkcount(const char* fname, unsigned long len, std::int32_t have, std::int32_t min,
                     std::int32_t max, bool inputs) {
    if (have >= min && have <= max) return 1;
    // The name is built from its length, since a Fortran-style caller need not end it with a null
    // character.
    host_error(inputs ? 77 : 78, std::string(fname, len) + ": Wrong number of " +
                                     (inputs ? "input" : "output") + " argument(s): " +
                                     std::to_string(min) + " to " + std::to_string(max) +
                                     " expected.");
    return 0;
}

// Reserves bytes at the end of the stack and returns their byte offset. The block is replaced at
// each call, so addresses taken from stack_ earlier are dead afterwards, while offsets and indices
// stay good.
std::int64_t host::grow_stack(std::int64_t bytes, std::int64_t align) {
    // Rounds the offset up to a multiple of align, which keeps the index conversion exact: with 12
    // bytes used and align 8 it becomes 16.
    const std::int64_t at = (stack_used_ + align - 1) / align * align;
    const std::int64_t used = at + bytes;
    auto* fresh = static_cast<unsigned char*>(std::malloc(used > 0 ? static_cast<std::size_t>(used) : 1));
    if (!fresh) std::abort();
    if (stack_used_ > 0) std::memcpy(fresh, stack_, static_cast<std::size_t>(stack_used_));
    // Clears the new bytes and the padding, so a created variable reads as zeros until the library
    // writes to it.
    std::memset(fresh + stack_used_, 0, static_cast<std::size_t>(used - stack_used_));
    std::free(stack_);
    stack_ = fresh;
    stack_used_ = used;
    return at;
}

// Truncation toward zero, saturated at the int32 limits (NaN reads 0).
static std::int32_t to_int(double x) {
    // Only NaN differs from itself. This test and the two limits must come before the cast,
    // because converting a NaN or an out-of-range double to an integer is undefined.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// Copies a numeric argument to the stack in the asked type, so the library works on a copy and the
// variable keeps its values. Booleans and reals made by createvar are refused, as are texts and
// blocks.
int host::getrhsvar(std::int32_t pos, char type, std::int32_t* rows, std::int32_t* cols,
                    std::int32_t* index) {
    const variable* v = find(pos);
    if (pos > com_.rhs || !v || (v->what != variable::ints && v->what != variable::doubles) ||
        (type != 'i' && type != 'd')) {
        host_error(999, "Wrong type for argument #" + std::to_string(pos));
        return 0;
    }
    const std::size_t n = v->what == variable::ints ? v->ints_v.size() : v->doubles_v.size();
    // Numbers convert to the asked type as the host does: doubles truncate to int32.
    auto value = [&](std::size_t i) {
        // Going through double loses nothing for integers, since a double holds every int32
        // exactly.
        return v->what == variable::ints ? static_cast<double>(v->ints_v[i]) : v->doubles_v[i];
    };
    *rows = v->rows;
    *cols = v->cols;
    if (type == 'i') {
        // Integers are indexed in units of 4 bytes: a copy at byte 24 has index 7, where doubles
        // at the same place would have index 4.
        const std::int64_t at = grow_stack(4 * static_cast<std::int64_t>(n), 4);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t x = to_int(value(i));
            std::memcpy(stack_ + at + 4 * static_cast<std::int64_t>(i), &x, 4);
        }
        *index = static_cast<std::int32_t>(at / 4 + 1);
    } else {
        const std::int64_t at = grow_stack(8 * static_cast<std::int64_t>(n), 8);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = value(i);
            std::memcpy(stack_ + at + 8 * static_cast<std::int64_t>(i), &x, 8);
        }
        *index = static_cast<std::int32_t>(at / 8 + 1);
    }
    return 1;
}

int host::createvar(std::int32_t pos, char type, std::int32_t rows, std::int32_t cols,
                    std::int32_t* index) {
    // The position is tested here because at would abort the whole test program on it, while a
    // refusal lets the library's own error path run.
    if (refuse_create_ || (type != 'b' && type != 'd') || rows < 0 || cols < 0 || pos < 1) {
        host_error(999, "cannot create variable #" + std::to_string(pos));
        return 0;
    }
    const std::int64_t width = type == 'b' ? 4 : 8;
    // width is 64-bit, so the whole product is computed in 64 bits: 3 x 2 doubles take 48 bytes.
    const std::int64_t at = grow_stack(width * rows * cols, width);
    // Written with this-> because the local offset at hides the member function.
    variable& v = this->at(pos);
    v = variable{};
    v.what = type == 'b' ? variable::booleans : variable::reals;
    v.rows = rows;
    v.cols = cols;
    // The variable keeps its stack index, which result_bool and result_doubles need to read the
    // values after the call.
    v.index = static_cast<std::int32_t>(at / width + 1);
    *index = v.index;
    return 1;
}

int host::isstring(std::int32_t pos) const {
    const variable* v = find(pos);
    return pos <= com_.rhs && v && v->what == variable::text ? 1 : 0;
}

// Hands out a pointer into the variable, not a copy. It lasts until that position is refilled, or
// until creating a variable at a higher position makes vars_ grow and move.
int host::getrhsstring(std::int32_t pos, const char** text, std::int64_t* length) {
    const variable* v = find(pos);
    if (pos > com_.rhs || !v || v->what != variable::text) {
        host_error(999, "Wrong type for argument #" + std::to_string(pos));
        return 0;
    }
    *text = v->text_v.c_str();
    *length = static_cast<std::int64_t>(v->text_v.size());
    return 1;
}

int host::createstrings(std::int32_t pos, std::int32_t rows, std::int32_t cols,
                        const char* const* texts) {
    if (refuse_create_ || rows < 0 || cols < 0 || pos < 1) {
        host_error(999, "cannot create strings #" + std::to_string(pos));
        return 0;
    }
    variable& v = at(pos);
    v = variable{};
    v.what = variable::strings;
    v.rows = rows;
    v.cols = cols;
    // Each text is copied, so the caller may release its own strings as soon as this returns.
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(rows) * cols; ++k) v.strings_v.emplace_back(texts[k]);
    return 1;
}

int host::createdata(std::int32_t pos, std::int32_t size) {
    if (refuse_create_ || size < 0 || pos < 1) {
        host_error(999, "cannot create data #" + std::to_string(pos));
        return 0;
    }
    variable& v = at(pos);
    v = variable{};
    v.what = variable::raw;
    // One byte is allocated for size 0 so that a null pointer can only mean failure. The contents
    // are not initialised; the library has to fill all of them.
    auto* p = static_cast<unsigned char*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (!p) {  // a host that cannot allocate refuses the variable, as Scilab does
        // Back to kind none, so that find does not report a half-made variable.
        v = variable{};
        host_error(999, "not enough memory for data #" + std::to_string(pos));
        return 0;
    }
    v.raw_v.reset(p);
    v.raw_len = size;
    return 1;
}

// Unlike the argument queries, this does not look at com_.rhs: the library must also reach blocks
// it has just created above its arguments in order to fill them.
void* host::data(std::int32_t pos) {
    const variable* v = find(pos);
    return v && v->what == variable::raw ? v->raw_v.get() : nullptr;
}

// −1 says there is no raw block here, which is different from a block of length 0.
std::int64_t host::data_size(std::int32_t pos) {
    const variable* v = find(pos);
    return v && v->what == variable::raw ? v->raw_len : -1;
}

// 0 means that the gateway set no result; find then gives null and the result readers return empty
// lists.
std::int32_t host::result_pos() const { return intersci_.lhsvar[0]; }

::testing::AssertionResult host::returned(std::int32_t pos,
                                          const std::vector<unsigned char>& want) const {
    // Any printed text fails the check, warnings included, even when the result bytes are right.
    if (!printed_.empty() || !errors_.empty())
        return ::testing::AssertionFailure() << "printed \"" << printed_ << "\" and raised "
                                             << errors_.size() << " error(s)";
    if (result_pos() != pos)
        return ::testing::AssertionFailure() << "result at " << result_pos() << ", not " << pos;
    if (result_bytes() != want) return ::testing::AssertionFailure() << "other result bytes";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult host::failed_with(const std::string& message) const {
    // The text must match exactly, with nothing printed before or after it.
    if (printed_ != message)
        return ::testing::AssertionFailure() << "printed \"" << printed_ << "\", not \"" << message << "\"";
    // Exactly one error, number 999: a second one or another number fails too.
    if (errors_ != std::vector<std::int32_t>{999})
        return ::testing::AssertionFailure() << errors_.size() << " error(s), not one error 999";
    if (result_pos() != 0) return ::testing::AssertionFailure() << "a result at " << result_pos();
    return ::testing::AssertionSuccess();
}

// Empty for a block of length 0 and also when the result is missing or of another kind, so an
// empty answer alone does not prove that a block was returned.
std::vector<unsigned char> host::result_bytes() const {
    const variable* v = find(result_pos());
    if (!v || v->what != variable::raw) return {};
    return {v->raw_v.get(), v->raw_v.get() + v->raw_len};
}

std::vector<std::int32_t> host::result_bool(std::int32_t* rows, std::int32_t* cols) const {
    const variable* v = find(result_pos());
    if (!v || v->what != variable::booleans) return {};
    if (rows) *rows = v->rows;
    if (cols) *cols = v->cols;
    std::vector<std::int32_t> out(static_cast<std::size_t>(v->rows) * v->cols);
    // Values are read from the stack, where the library wrote them, since the variable holds only
    // their index: index 5 with 3 elements reads 5, 6 and 7. The full qualification is needed
    // because plain host names this class here.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = quorvane::host::stack_int(v->index + static_cast<std::int32_t>(i));
    return out;
}

// k counts outputs from 1, so k = 1 gives the same position as the overload without arguments.
std::int32_t host::result_pos(std::int32_t k) const { return intersci_.lhsvar[k - 1]; }

std::vector<double> host::result_doubles(std::int32_t k, std::int32_t* rows, std::int32_t* cols) const {
    const variable* v = find(result_pos(k));
    if (!v || v->what != variable::reals) return {};
    if (rows) *rows = v->rows;
    if (cols) *cols = v->cols;
    std::vector<double> out(static_cast<std::size_t>(v->rows) * v->cols);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = quorvane::host::stack_double(v->index + static_cast<std::int32_t>(i));
    return out;
}

std::vector<std::string> host::result_strings(std::int32_t* rows, std::int32_t* cols) const {
    const variable* v = find(result_pos());
    if (!v || v->what != variable::strings) return {};
    if (rows) *rows = v->rows;
    if (cols) *cols = v->cols;
    return v->strings_v;
}

std::vector<std::string> host::result_strings_at(std::int32_t k) const {
    const variable* v = find(result_pos(k));
    if (!v || v->what != variable::strings) return {};
    return v->strings_v;
}

// Appends the value's bytes in the machine's own order and without padding, and returns the object
// so that calls can be chained.
bytes& bytes::i32(std::int32_t v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    b_.insert(b_.end(), p, p + sizeof v);
    return *this;
}

bytes& bytes::f64(double v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    b_.insert(b_.end(), p, p + sizeof v);
    return *this;
}

bytes& bytes::f64s(std::initializer_list<double> vs) {
    for (double v : vs) f64(v);
    return *this;
}

// Lays out a block as int32 tag, rows and cols, then the list lengths of all elements, then the
// doubles of each element in turn. One element with one monomial in p and one in q takes 12 + 8 +
// 6 x 8 = 68 bytes.
std::vector<unsigned char> block_of(std::int32_t rows, std::int32_t cols,
                                    const std::vector<block_element>& elements, std::int32_t tag) {
    bytes b;
    b.i32(tag).i32(rows).i32(cols);
    for (const block_element& e : elements)
        b.i32(static_cast<std::int32_t>(e.p.size())).i32(static_cast<std::int32_t>(e.q.size()));
    for (const block_element& e : elements) {
        // Exponents are stored by component: all g of a list come before all its d, not as pairs.
        for (const auto& m : e.p) b.f64(m.g);
        for (const auto& m : e.p) b.f64(m.d);
        for (const auto& m : e.q) b.f64(m.g);
        for (const auto& m : e.q) b.f64(m.d);
        b.f64(e.nu).f64(e.tau);
    }
    return b.get();
}

}  // namespace quorvane::test

// The host operations of gateway/host.h, over the one test host.
using quorvane::test::host;

// The globals shared with the library are defined here. grow_stack replaces stack_, so code must
// read the pointer again after any request that may create or fetch a variable.
unsigned char* stack_ = nullptr;
quorvane_intersci intersci_ = {};
quorvane_com com_ = {};

namespace {

std::string formatted(const char* fmt, va_list ap) {
    va_list again;
    // The measuring pass uses up ap, so the copy for the second pass has to be made before it.
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // n leaves out the closing null, hence the + 1: vsnprintf writes it over the one the string
    // already keeps after its last character. A failed or empty format gives an empty string.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

}  // namespace

extern "C" {

int checkrhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len) {
    return host::get().checkcount(fname, fname_len, com_.rhs, *min, *max, true);
}

int checklhs_(const char* fname, const std::int32_t* min, const std::int32_t* max,
              unsigned long fname_len) {
    // Like Scilab, a call made as a statement (Lhs 0) counts as one output.
    const std::int32_t lhs = com_.lhs < 1 ? 1 : com_.lhs;
    return host::get().checkcount(fname, fname_len, lhs, *min, *max, false);
}

// Scalars arrive by address and the length of type comes as a last argument, as in Fortran calls;
// only the first letter of type counts, so that length is ignored.
int getrhsvar_(const std::int32_t* pos, const char* type, std::int32_t* rows, std::int32_t* cols,
               std::int32_t* index, unsigned long) {
    return host::get().getrhsvar(*pos, type[0], rows, cols, index);
}

int createvar_(const std::int32_t* pos, const char* type, const std::int32_t* rows,
               const std::int32_t* cols, std::int32_t* index, unsigned long) {
    return host::get().createvar(*pos, type[0], *rows, *cols, index);
}

int isstring_(const std::int32_t* pos) { return host::get().isstring(*pos); }

int getrhsstring_(const std::int32_t* pos, const char** text, std::int64_t* length) {
    return host::get().getrhsstring(*pos, text, length);
}

int createstrings_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                   const char* const* texts) {
    return host::get().createstrings(*pos, *rows, *cols, texts);
}

int createdata_(const std::int32_t* pos, const std::int32_t* size) {
    return host::get().createdata(*pos, *size);
}

int istyped_(const std::int32_t* pos, const char* type) { return host::get().istyped(*pos, type); }

int getfieldvar_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                 std::int32_t* index) {
    return host::get().getfieldvar(*pos, field, rows, cols, index);
}

int getfieldstrings_(const std::int32_t* pos, const char* field, std::int32_t* rows, std::int32_t* cols,
                     const char* const** texts) {
    return host::get().getfieldstrings(*pos, field, rows, cols, texts);
}

// The test host keeps texts as given either way.
int createtexts_(const std::int32_t* pos, const std::int32_t* rows, const std::int32_t* cols,
                 const char* const* texts) {
    return host::get().createstrings(*pos, *rows, *cols, texts);
}

void* GetData(std::int32_t pos) { return host::get().data(pos); }

std::int64_t GetDataSize(std::int32_t pos) { return host::get().data_size(pos); }

void sciprint(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    host::get().print(formatted(fmt, ap));
    va_end(ap);
}

void sciwarning(const char* fmt, ...) {
    // Returns before va_start, so no va_end is owed on this path.
    if (!host::get().warnings()) return;
    va_list ap;
    va_start(ap, fmt);
    host::get().print(formatted(fmt, ap));
    va_end(ap);
}

// Gives the number to the host and returns to the caller, so an entry that reports an error must
// still leave by itself.
int error_(const std::int32_t* n) {
    host::get().error(*n);
    return 0;
}

int sci_gateway(const char* fname, quorvane_entry entry) { return host::get().gateway(fname, entry); }

}  // extern "C"
