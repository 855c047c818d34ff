// A stand-in for the library's dispatcher, linked with the adapter and the library's
// table into a probe module: a row's probe uses one host operation the way an entry of
// the library would and reports what it saw, so probe.tst can check the adapter in a
// real Scilab.
#include <stdexcept>
#include <string>

#include "gateway/gateway.h"
#include "gateway/host.h"

namespace {

const std::int32_t e999 = 999;

int fail(const char* msg) {
    sciprint("%s", msg);
    error_(&e999);
    return 0;
}

// series(x): prints the doubles of x as getrhsvar_ "d" gives them.
int doubles(const char* fname) {
    const std::int32_t one = 1, pos = 1;
    if (!checkrhs_(fname, &one, &one, std::strlen(fname))) return 0;
    std::int32_t m, n, l;
    if (!getrhsvar_(&pos, "d", &m, &n, &l, 1)) return 0;
    sciprint("%dx%d:", m, n);
    for (std::int32_t k = 0; k < m * n; ++k) sciprint(" %g", quorvane::host::stack_double(l + k));
    sciprint("\r\n");
    return 0;
}

// smatrix(x, y): prints the int32 of both arguments as getrhsvar_ "i" gives them.
int ints(const char* fname) {
    const std::int32_t two = 2;
    if (!checkrhs_(fname, &two, &two, std::strlen(fname))) return 0;
    for (std::int32_t pos = 1; pos <= 2; ++pos) {
        std::int32_t m, n, l;
        if (!getrhsvar_(&pos, "i", &m, &n, &l, 1)) return 0;
        sciprint("%dx%d:", m, n);
        for (std::int32_t k = 0; k < m * n; ++k) sciprint(" %d", quorvane::host::stack_int(l + k));
        sciprint("\r\n");
    }
    return 0;
}

// a == b: a 2 x 3 boolean matrix, true where (i + j) is even.
int booleans(const char*) {
    const std::int32_t pos = 3, m = 2, n = 3;
    std::int32_t l;
    if (!createvar_(&pos, "b", &m, &n, &l, 1)) return 0;
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t i = 0; i < m; ++i) quorvane::host::set_stack_int(l + i + m * j, (i + j) % 2 == 0);
    intersci_.lhsvar[0] = pos;
    return 0;
}

// a \ b: an empty boolean matrix.
int no_booleans(const char*) {
    const std::int32_t pos = 3, zero = 0;
    std::int32_t l;
    if (!createvar_(&pos, "b", &zero, &zero, &l, 1)) return 0;
    intersci_.lhsvar[0] = pos;
    return 0;
}

// a * b: the bytes of a followed by the bytes of b, as a new value.
int concat_bytes(const char*) {
    const std::int64_t na = GetDataSize(1), nb = GetDataSize(2);
    if (na < 0 || nb < 0) return fail("probe : no raw data");
    const std::int32_t pos = 3, size = static_cast<std::int32_t>(na + nb);
    const void* a = GetData(1);
    const void* b = GetData(2);
    if (!createdata_(&pos, &size)) return 0;
    auto* out = static_cast<unsigned char*>(GetData(pos));
    std::memcpy(out, a, na);
    std::memcpy(out + na, b, nb);
    intersci_.lhsvar[0] = pos;
    return 0;
}

// a + b: prints a part of its message in two pieces, then fails.
int two_piece_error(const char*) {
    sciprint("probe : first piece, ");
    return fail("second piece");
}

// prcaus(): the display formats' degree bytes.
int degrees(const char*) {
    sciprint("g^+\xB0\xB0" "d^%1.f\r\n", 3.0);
    return 0;
}

// [a; b]: a message far longer than Scilab's error buffer, whose bytes on the console
// put a UTF-8 sequence across the length where the adapter cuts it.
int long_error(const char*) {
    sciprint("probe : x");
    for (int k = 0; k < 5000; ++k) sciprint("\xB0x");
    return fail(" end");
}

// a / b: an exception whose text is far longer than Scilab's error buffer.
int throws_long(const char*) { throw std::runtime_error(std::string(20000, 'y')); }

// stargd(): an exception that nothing in the library catches.
int throws(const char*) { throw std::runtime_error("probe exception"); }

// [a, b]: a foreign exception type.
int throws_int(const char*) { throw 42; }

// %qvne_t: returns its input unchanged, named by its own position.
int same(const char*) {
    intersci_.lhsvar[0] = 1;
    return 0;
}

// transfer(t): whether t is a typed list of type qvnemodel, its field sizes as
// getfieldvar_ gives it, and its field names, as getfieldstrings_ gives them, back as the
// result through createtexts_.
int fields(const char*) {
    const std::int32_t pos = 1, out = 2;
    sciprint("typed %d\r\n", istyped_(&pos, "qvnemodel"));
    std::int32_t m, n, l;
    if (!getfieldvar_(&pos, "sizes", &m, &n, &l)) return 0;
    sciprint("%dx%d:", m, n);
    for (std::int32_t k = 0; k < m * n; ++k) sciprint(" %g", quorvane::host::stack_double(l + k));
    sciprint("\r\n");
    const char* const* texts = nullptr;
    if (!getfieldstrings_(&pos, "names", &m, &n, &texts)) return 0;
    if (!createtexts_(&out, &m, &n, texts)) return 0;
    intersci_.lhsvar[0] = out;
    return 0;
}

int unused(const char* fname) {
    sciprint("%s : not in the probe", fname);
    error_(&e999);
    return 0;
}

// %qvne_p(): the names of the library's table, one a line, which probe.tst registers.
int names(const char*) {
    for (std::int32_t r = 0; r < quorvane::gateway::table_rows; ++r)
        sciprint("%s\r\n", quorvane::gateway::table[r].name);
    return 0;
}

struct probe {
    const char* name;
    quorvane_entry entry;
};
constexpr probe probes[] = {
    {"series", doubles},
    {"%qvne_p", names},
    {"%qvne_a_qvne", two_piece_error},
    {"smatrix", ints},
    {"%qvne_c_qvne", throws_int},
    {"%qvne_f_qvne", long_error},
    {"%qvne_m_qvne", concat_bytes},
    {"%qvne_r_qvne", throws_long},
    {"%qvne_l_qvne", no_booleans},
    {"stargd", throws},
    {"%qvne_t", same},
    {"prcaus", degrees},
    {"%qvne_o_qvne", booleans},
    {"transfer", fields},
};

}  // namespace

// The library's table gives the names and the host routine; each row runs its probe, or
// reports that it has none. No net here, unlike the library's dispatcher: the adapter
// must hold on its own.
extern "C" int libquorvane_() {
    const auto& r = quorvane::gateway::table[com_.fin - 1];
    quorvane_entry entry = unused;
    for (const probe& p : probes)
        if (std::strcmp(p.name, r.name) == 0) entry = p.entry;
    return r.routine(r.name, entry);
}
