#include "blocks/entry.h"
#include "gateway/gateway.h"

namespace quorvane::gateway {

const row table[table_rows] = {
    {sci_gateway, intinf, "%qvne_p_qvne"},
    {sci_gateway, intseries, "series"},
    {sci_gateway, intdisp, "%qvne_p"},
    {sci_gateway, intadd, "%qvne_a_qvne"},
    {sci_gateway, intsmatrix, "smatrix"},
    {sci_gateway, intconcac, "%qvne_c_qvne"},
    {sci_gateway, intconcal, "%qvne_f_qvne"},
    {sci_gateway, intmul, "%qvne_m_qvne"},
    {sci_gateway, intrfrac, "%qvne_r_qvne"},
    {sci_gateway, intlfrac, "%qvne_l_qvne"},
    {sci_gateway, intstargd, "stargd"},
    {sci_gateway, intext, "%qvne_e"},
    {sci_gateway, inttransp, "%qvne_t"},
    {sci_gateway, intinsgdi, "%qvne_i_s"},
    {sci_gateway, intinsgdgd, "%qvne_i_qvne"},
    {sci_gateway, intprcaus, "prcaus"},
    {sci_gateway, intcomp, "%qvne_o_qvne"},
    {sci_gateway, intcqvne, "%c_%qvne_p"},
};

}  // namespace quorvane::gateway

extern "C" int libquorvane_() {
    using quorvane::gateway::table;
    using quorvane::gateway::table_rows;
    const char* name = "libquorvane_";
    // Entries keep their exceptions; this is the net for the host routine itself.
    try {
        if (com_.rhs < 0) com_.rhs = 0;
        const std::int32_t fin = com_.fin;
        if (fin < 1 || fin > table_rows) {
            sciprint("libquorvane_ : no function number %d (1 to %d)", fin, table_rows);
            const std::int32_t n = 999;
            error_(&n);
            return 0;
        }
        const quorvane::gateway::row& r = table[fin - 1];
        name = r.name;
        r.routine(r.name, r.entry);
    } catch (...) {
        quorvane::entry::report_current_exception(name);
    }
    return 0;
}
