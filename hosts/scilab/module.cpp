// The Scilab 6.1 module: the entry point that addinter calls, the gateway that runs the
// library's dispatcher for each of its names, and the size overload.
//
// Only the entry point is exported (exports.map). Scilab's own libraries export error_,
// sci_gateway and sciprint too; with the module's definitions local, the library's calls
// bind to the adapter's versions and not to Scilab's, whatever the load order.
#include <signal.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "blocks/block.h"
#include <quorvane/interrupt.h>
#include "gateway/gateway.h"
#include "gateway/host.h"
#include "hosts/scilab/call.h"

extern "C" {
#include "api_scilab.h"
#include "sciprint.h"
#include "c_gateway_prototype.h"
#include "addfunction.h"
}

namespace quorvane::scilab {

call* current = nullptr;

namespace {

// Scilab formats console text and error messages into buffers of about 4 KB and
// overruns them (ending the session) on longer text, so everything reaches it in
// pieces well below that.
constexpr std::size_t console_piece = 1024;
constexpr std::size_t message_limit = 1024;

// The largest end <= from + most that does not split a UTF-8 sequence.
std::size_t utf8_end(const std::string& text, std::size_t from, std::size_t most) {
    if (text.size() - from <= most) return text.size();
    std::size_t to = from + most;
    while (to > from && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) --to;
    return to > from ? to : from + most;
}

}  // namespace

void raise_error(int n, std::string msg) {
    if (msg.size() > message_limit) {
        msg.resize(utf8_end(msg, 0, message_limit - 3));
        msg += "...";
    }
    Scierror(n, "%s\n", msg.c_str());
    if (current) current->reported = true;
}

void report(int n, const char* fmt, ...) {
    std::string msg;
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int len = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (len > 0) {
        msg.resize(static_cast<std::size_t>(len));
        std::vsnprintf(msg.data(), msg.size() + 1, fmt, again);
    }
    va_end(again);
    raise_error(n, std::move(msg));
}

std::string console_text(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size() + 8);
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(latin1[i]);
        if (b == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n') continue;
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

namespace {

// Whether the first of the strings at names is "qvne". A qvne value's names, ["qvne",
// "data"], are read into storage on the stack and their lengths looked at before any
// character; other names, of other counts or lengths, are read the general way.
bool named_qvne(void* ctx, int* names) {
    int r = 0, c = 0;
    if (getMatrixOfWideString(ctx, names, &r, &c, nullptr, nullptr).iErr || r < 1 || c < 1)
        return false;
    constexpr int most = 4, longest = 15;
    if (r * c <= most) {
        int lengths[most] = {};
        if (getMatrixOfWideString(ctx, names, &r, &c, lengths, nullptr).iErr) return false;
        if (lengths[0] != 4) return false;
        bool fit = true;
        for (int k = 0; k < r * c; ++k) fit = fit && lengths[k] >= 0 && lengths[k] <= longest;
        if (fit) {
            wchar_t text[most][longest + 1];
            wchar_t* strs[most];
            for (int k = 0; k < most; ++k) strs[k] = text[k];
            if (getMatrixOfWideString(ctx, names, &r, &c, lengths, strs).iErr) return false;
            return std::wmemcmp(text[0], L"qvne", 4) == 0;
        }
    }
    wchar_t** strs = nullptr;
    if (getAllocatedMatrixOfWideString(ctx, names, &r, &c, &strs) != 0) return false;
    const bool ours = r * c >= 1 && std::wcscmp(strs[0], L"qvne") == 0;
    freeAllocatedMatrixOfWideString(r, c, strs);
    return ours;
}

bool find_block(void* ctx, std::int32_t pos, const unsigned char** bytes, std::int64_t* length) {
    int* addr = nullptr;
    int type = 0, items = 0;
    if (getVarAddressFromPosition(ctx, pos, &addr).iErr) return false;
    if (getVarType(ctx, addr, &type).iErr || type != sci_mlist) return false;
    if (getListItemNumber(ctx, addr, &items).iErr || items < 2) return false;

    // The type name as wide strings, Scilab's own form: no conversion of encodings.
    int* names = nullptr;
    if (getListItemAddress(ctx, addr, 1, &names).iErr || !isStringType(ctx, names)) return false;
    if (!named_qvne(ctx, names)) return false;

    int* field = nullptr;
    int r = 0, c = 0;
    int precision = 0;
    if (getListItemAddress(ctx, addr, 2, &field).iErr) return false;
    if (getVarType(ctx, field, &type).iErr || type != sci_ints) return false;
    if (getMatrixOfIntegerPrecision(ctx, field, &precision).iErr || precision != SCI_UINT8)
        return false;
    unsigned char* data = nullptr;
    if (getMatrixOfUnsignedInteger8(ctx, field, &r, &c, &data).iErr) return false;
    static const unsigned char nothing[1] = {0};
    *length = static_cast<std::int64_t>(r) * c;
    *bytes = *length > 0 && data ? data : nothing;
    return true;
}

}  // namespace

bool input_block(std::int32_t pos, const unsigned char** bytes, std::int64_t* length) {
    if (!current || pos < 1 || pos > current->rhs) return false;
    constexpr std::int32_t kept = static_cast<std::int32_t>(std::size(call{}.inputs));
    if (pos > kept) return find_block(current->ctx, pos, bytes, length);
    call::input& in = current->inputs[pos - 1];
    if (!in.looked) {
        in.ok = find_block(current->ctx, pos, &in.bytes, &in.length);
        in.looked = true;
    }
    *bytes = in.bytes;
    *length = in.length;
    return in.ok;
}

}  // namespace quorvane::scilab

namespace {

using namespace quorvane;
using scilab::call;
using scilab::created;
using scilab::report;

// The size report's names (gateway/functions.def's own names), served here.
bool is_size_name(const char* fname) {
    for (std::int32_t k = 0; k < gateway::own_count; ++k)
        if (std::strcmp(fname, gateway::own_names[k]) == 0) return true;
    return false;
}

// The aliases of gateway/functions.def: when a compiled overload fails under display,
// size or insertion, Scilab drops its message (display and size raise no error at all,
// insertion says only "Error in overload function"); a macro overload keeps it. So the
// toolbox's %qvne_p, %qvne_i_s and %qvne_i_qvne are macros that call these names;
// %qvne_e is one too, as it turns ':', '$' and masks into positions before the entry
// sees them.

// Scilab's printing with a va_list; its sciprint is shadowed by the library's.
void console_write(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    scivprint(fmt, ap);
    va_end(ap);
}

void show(const std::string& latin1) {
    const std::string text = scilab::console_text(latin1);
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t to = scilab::utf8_end(text, from, scilab::console_piece);
        console_write("%.*s", static_cast<int>(to - from), text.data() + from);
        from = to;
    }
}

std::int32_t row_of(const char* fname) {
    for (std::int32_t k = 0; k < gateway::alias_count; ++k)
        if (std::strcmp(gateway::aliases[k].name, fname) == 0) fname = gateway::aliases[k].row;
    for (std::int32_t r = 0; r < gateway::table_rows; ++r)
        if (std::strcmp(gateway::table[r].name, fname) == 0) return r + 1;
    return 0;
}

void set_no_result(void* ctx) { AssignOutputVariable(ctx, 1) = 0; }

// Creates the variable o, a matrix of booleans, doubles or strings, as Scilab's variable
// at; false when Scilab refused (reported).
bool create_output(call& c, const created& o, int at) {
    void* ctx = c.ctx;
    const unsigned char* area = reinterpret_cast<const unsigned char*>(c.values.data());
    const std::int64_t n = static_cast<std::int64_t>(o.rows) * o.cols;
    bool ok = true;
    if (n == 0) {
        // Scilab has one empty matrix, []; a boolean or string one cannot be allocated.
        ok = createEmptyMatrix(ctx, at) == 0;
    } else if (o.what == created::booleans) {
        int* dst = nullptr;
        ok = !allocMatrixOfBoolean(ctx, at, o.rows, o.cols, &dst).iErr;
        for (std::int64_t k = 0; ok && k < n; ++k) {
            std::int32_t v;
            std::memcpy(&v, area + o.offset + 4 * k, 4);
            dst[k] = v != 0;
        }
    } else if (o.what == created::doubles) {
        double* dst = nullptr;
        ok = !allocMatrixOfDouble(ctx, at, o.rows, o.cols, &dst).iErr;
        if (ok) std::memcpy(dst, area + o.offset, static_cast<std::size_t>(8 * n));
    } else {
        std::vector<const char*> texts;
        for (const std::string& t : o.texts) texts.push_back(t.c_str());
        ok = !createMatrixOfString(ctx, at, o.rows, o.cols, texts.data()).iErr;
    }
    if (!ok) report(999, "%s: Scilab could not create the result", c.fname);
    return ok;
}

// Hands the variables named by LhsVar(1), LhsVar(2), ... to Scilab as the call's values,
// as many as the call asks for (a statement call takes one). A qvne value is already in
// Scilab; the others are made past the inputs, at the position a qvne value of the same
// library position would take, so no two created variables share one.
void give_result(call& c) {
    void* ctx = c.ctx;
    if (intersci_.lhsvar[0] == 0) return set_no_result(ctx);
    const int slots = static_cast<int>(std::size(intersci_.lhsvar));
    for (int k = 0; k < c.lhs && k < slots; ++k) {
        const std::int32_t pos = intersci_.lhsvar[k];
        if (pos == 0) {
            // As checklhs_ says it: the function has k results.
            report(78, "%s: Wrong number of output argument(s): %d expected.", c.fname, k);
            return;
        }
        const created* o = nullptr;
        for (const created& x : c.outputs)
            if (x.pos == pos) o = &x;
        if (!o) {
            if (pos >= 1 && pos <= c.rhs) {
                AssignOutputVariable(ctx, k + 1) = pos;
                continue;
            }
            report(999, "%s: the library named no variable at position %d as its result", c.fname,
                   pos);
            return;
        }
        if (o->what == created::in_scilab) {
            AssignOutputVariable(ctx, k + 1) = o->scilab_pos;
            continue;
        }
        const int at = c.rhs + o->pos;
        if (!create_output(c, *o, at)) return;
        AssignOutputVariable(ctx, k + 1) = at;
    }
}

// Ctrl-C. Scilab's own SIGINT handler marks a break that its interpreter takes between
// statements, which a library call computing for minutes would hold off. While the library
// runs, SIGINT goes to on_sigint instead, which asks the engine to stop: the call ends at
// the engine's next check with "<function> : interrupted", raised in Scilab like any other
// error, and the Ctrl-C is spent. When the call ended first, the signal is passed on to
// Scilab's handler once it is back, so Scilab breaks as it would have. A SIGINT that the
// process ignores stays ignored.
volatile sig_atomic_t sigint_seen = 0;

extern "C" void on_sigint(int) {
    sigint_seen = 1;
    request_interrupt();
}

class sigint_to_engine {
public:
    sigint_to_engine() {
        clear_interrupt();
        sigint_seen = 0;
        struct sigaction ours = {};
        ours.sa_handler = on_sigint;
        sigemptyset(&ours.sa_mask);
        if (sigaction(SIGINT, &ours, &previous_) != 0) return;
        installed_ = true;
        if (!(previous_.sa_flags & SA_SIGINFO) && previous_.sa_handler == SIG_IGN) release();
    }
    ~sigint_to_engine() { release(); }
    // Puts Scilab's handler back; failed: the call ended with an error (the interrupt's,
    // when a Ctrl-C came).
    void release(bool failed = false) {
        if (!installed_) return;
        installed_ = false;
        sigaction(SIGINT, &previous_, nullptr);
        clear_interrupt();
        if (sigint_seen && !failed) raise(SIGINT);
    }
    sigint_to_engine(const sigint_to_engine&) = delete;
    sigint_to_engine& operator=(const sigint_to_engine&) = delete;

private:
    struct sigaction previous_ = {};
    bool installed_ = false;
};

// Resets the host state around one run of the dispatcher.
struct current_call {
    explicit current_call(call& c) {
        scilab::current = &c;
        stack_ = nullptr;
        intersci_ = {};
    }
    ~current_call() {
        scilab::current = nullptr;
        stack_ = nullptr;
    }
};

void run_library(char* fname, void* ctx, std::int32_t fin) {
    call c;
    c.ctx = ctx;
    c.fname = fname;
    c.rhs = nbInputArgument(ctx);
    c.lhs = nbOutputArgument(ctx) < 1 ? 1 : nbOutputArgument(ctx);
    {
        current_call guard(c);
        com_.rhs = c.rhs;
        com_.fin = fin;
        com_.lhs = c.lhs;
        {
            sigint_to_engine sigint;
            libquorvane_();
            sigint.release(c.reported || c.raised);
        }
        if (c.reported) {  // the host already raised the error; nothing is returned
            show(c.printed);
            return set_no_result(ctx);
        }
        if (c.raised) {
            std::string msg = scilab::console_text(c.printed);
            while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
            if (msg.empty()) msg = std::string(fname) + ": failed";
            scilab::raise_error(999, std::move(msg));
            return set_no_result(ctx);
        }
        show(c.printed);
        give_result(c);
    }
}

// size(a), size(a, 1 | 2 | "r" | "c" | "*"), [r, c] = size(a).
void run_size(char* fname, void* ctx) {
    call c;
    c.ctx = ctx;
    c.fname = "size";
    c.rhs = nbInputArgument(ctx);
    current_call guard(c);
    const int lhs = nbOutputArgument(ctx) < 1 ? 1 : nbOutputArgument(ctx);
    if (c.rhs < 1 || c.rhs > 2) return report(77, "size: Wrong number of input argument(s): 1 to 2 expected.");
    const unsigned char* bytes = nullptr;
    std::int64_t length = 0;
    block::check why;
    if (!scilab::input_block(1, &bytes, &length))
        return report(999, "size: Wrong type for input argument #1: a qvne value is expected.");
    // The header is all that a size needs; the values are not read.
    const auto v = block::view::open_structure(bytes, length, &why);
    if (!v) return report(999, "size: invalid qvne value: %s.", why.reason);
    const double rows = v->rows(), cols = v->cols();

    char what = 'a';  // all: [rows cols]
    if (c.rhs == 2) {
        int* addr = nullptr;
        getVarAddressFromPosition(ctx, 2, &addr);
        double d = 0;
        char* s = nullptr;
        if (isStringType(ctx, addr) && getAllocatedSingleString(ctx, addr, &s) == 0) {
            const std::string opt = s;
            freeAllocatedSingleString(s);
            what = opt == "r" ? 'r' : opt == "c" ? 'c' : opt == "*" ? '*' : '?';
        } else if (getScalarDouble(ctx, addr, &d) == 0) {
            what = d == 1 ? 'r' : d == 2 ? 'c' : '?';
        } else {
            what = '?';
        }
        if (what == '?')
            return report(999, "size: Wrong value for input argument #2: 1, 2, \"r\", \"c\" or \"*\" expected.");
    }
    if (what == 'a' && lhs == 2) {
        if (createScalarDouble(ctx, c.rhs + 1, rows) || createScalarDouble(ctx, c.rhs + 2, cols))
            return report(999, "size: Scilab could not create the result");
        AssignOutputVariable(ctx, 1) = c.rhs + 1;
        AssignOutputVariable(ctx, 2) = c.rhs + 2;
        return;
    }
    if (lhs > 1) return report(78, "%s: Wrong number of output argument(s): 1 expected.", fname);
    const double both[2] = {rows, cols};
    const double one = what == 'r' ? rows : what == 'c' ? cols : rows * cols;
    const SciErr err = what == 'a' ? createMatrixOfDouble(ctx, c.rhs + 1, 1, 2, both)
                                   : createMatrixOfDouble(ctx, c.rhs + 1, 1, 1, &one);
    if (err.iErr) return report(999, "size: Scilab could not create the result");
    AssignOutputVariable(ctx, 1) = c.rhs + 1;
}

// No exception may reach Scilab: it would end the user's session.
int run_call(char* fname, void* ctx) {
    try {
        if (is_size_name(fname)) {
            run_size(fname, ctx);
            return 0;
        }
        const std::int32_t fin = row_of(fname);
        if (fin == 0) {
            report(999, "%s: not a function of this library", fname);
            return 0;
        }
        run_library(fname, ctx, fin);
    } catch (const std::bad_alloc&) {
        Scierror(999, "%s: out of memory\n", fname);
    } catch (const std::exception& e) {
        report(999, "%s: internal error: %s", fname, e.what());
    } catch (...) {
        report(999, "%s: internal error", fname);
    }
    return 0;
}

bool registers(const wchar_t* name, const char* ours) {
    std::size_t i = 0;
    for (; ours[i] != '\0'; ++i)
        if (name[i] != static_cast<unsigned char>(ours[i])) return false;
    return name[i] == L'\0';
}

}  // namespace

// Called by addinter once per name of its list; registers the names this module serves.
extern "C" __attribute__((visibility("default"))) int quorvane_scilab(wchar_t* name) {
    try {
        if (!name) return 1;
        bool ours = false;
        for (std::int32_t k = 0; k < gateway::own_count && !ours; ++k)
            ours = registers(name, gateway::own_names[k]);
        for (std::int32_t k = 0; k < gateway::alias_count && !ours; ++k)
            ours = registers(name, gateway::aliases[k].name);
        for (std::int32_t r = 0; r < gateway::table_rows && !ours; ++r)
            ours = registers(name, gateway::table[r].name);
        if (ours) addCStackFunction(name, &run_call, L"quorvane");
    } catch (...) {
        // addinter reports nothing here; the name simply stays undefined.
    }
    return 1;
}
