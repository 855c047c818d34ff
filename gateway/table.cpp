// The gateway table: row Fin - 1 serves function number Fin, under the name the host
// knows it by. The table lives apart from the dispatcher so that a host's test module
// can keep the names and routines while dispatching on its own.
#include <iterator>

#include "gateway/gateway.h"

namespace quorvane::gateway {

const row table[] = {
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
    {sci_gateway, intne, "%qvne_n_qvne"},
    {sci_gateway, intlt, "%qvne_1_qvne"},
    {sci_gateway, intgt, "%qvne_2_qvne"},
    {sci_gateway, intle, "%qvne_3_qvne"},
    {sci_gateway, intge, "%qvne_4_qvne"},
    {sci_gateway, intpower, "%qvne_p_s"},
    {sci_gateway, inteyegd, "eyegd"},
    {sci_gateway, intseriesparts, "seriesparts"},
    {sci_gateway, intstring, "%qvne_string"},
    {sci_gateway, intqvne2exp, "qvne2exp"},
    {sci_gateway, intteg, "teg"},
    {sci_gateway, intcycletime, "cycletime"},
    {sci_gateway, intdater, "dater"},
    {sci_gateway, intcounter, "counter"},
    {sci_gateway, intslope, "slope"},
    {sci_gateway, intdates2series, "dates2series"},
    {sci_gateway, intsimulate, "simulate"},
};

const std::int32_t table_rows = static_cast<std::int32_t>(std::size(table));

}  // namespace quorvane::gateway

