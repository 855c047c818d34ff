// The entry functions of the gateway table. Each takes its table row's name and returns
// 0 whatever happened; failures are reported to the host.
#pragma once

#include <cstdint>

extern "C" {

int intsmatrix(const char* fname);  // smatrix(rows, cols)
int intcqvne(const char* fname);    // size report
int intdisp(const char* fname);     // display of a value

int intinf(const char* fname);      // a ^ b
int intseries(const char* fname);   // series(p, q, r)
int intadd(const char* fname);      // a + b
int intconcac(const char* fname);   // [a, b]
int intconcal(const char* fname);   // [a; b]
int intmul(const char* fname);      // a * b
int intrfrac(const char* fname);    // a / b
int intlfrac(const char* fname);    // a \ b
int intstargd(const char* fname);   // stargd(a)
int intext(const char* fname);      // a(i, j)
int inttransp(const char* fname);   // a'
int intinsgdi(const char* fname);   // x(i, j) = a, x numeric
int intinsgdgd(const char* fname);  // x(i, j) = a, x of this type
int intprcaus(const char* fname);   // prcaus(a)
int intcomp(const char* fname);     // a == b

int intne(const char* fname);           // a ~= b, a <> b
int intlt(const char* fname);           // a < b
int intgt(const char* fname);           // a > b
int intle(const char* fname);           // a <= b
int intge(const char* fname);           // a >= b
int intpower(const char* fname);        // a ^ k, k a number
int inteyegd(const char* fname);        // eyegd(n), eyegd(m, n)
int intseriesparts(const char* fname);  // [p, q, r] = seriesparts(a)
int intstring(const char* fname);       // string(a)
int intqvne2exp(const char* fname);     // qvne2exp(a)

int intteg(const char* fname);           // [A, B, C, names] = teg(file), teg(n, places, inputs, outputs)
int intcycletime(const char* fname);     // [lambda, circuit, frac] = cycletime(A)
int intdater(const char* fname);         // dater(s, k)
int intcounter(const char* fname);       // counter(s, t)
int intslope(const char* fname);         // slope(s)
int intdates2series(const char* fname);  // dates2series(t)
int intsimulate(const char* fname);      // simulate(H, u, events)
int inthoward(const char* fname);        // [chi, v, chifrac, vfrac] = howard(A)
int intcritical(const char* fname);      // [arcs, adjacency] = critical(A)
int intdeadlock(const char* fname);      // [circuit, names, message] = deadlock(file), deadlock(n, places, inputs, outputs)
int inttegmodel(const char* fname);      // the tables of m = tegmodel(file), tegmodel(n, places, inputs, outputs)
int intmodeldisp(const char* fname);     // display of a model
int inttransfer(const char* fname);      // transfer(m)

// The block of the series entry, made from host double matrices: the slots are 1-based
// double slots of the host value area, the rows the matrices' row counts, each m x 2
// matrix stored column-major (its g values, then its d values, which is a polynomial's
// order in a block). The doubles are copied unconverted. r_rows is 1 for a given period;
// with r_rows 0 the period is e, so that p alone is p and p with q is p ⊕ q. *out is the
// malloc'd 1 x 1 block (the caller frees it), or null when the block cannot be had or
// the arguments cannot make one (a negative row count, r_rows above 1, a size beyond int32).
void sci_to_quorvane(std::int32_t p_slot, std::int32_t p_rows, std::int32_t q_slot,
                     std::int32_t q_rows, std::int32_t r_slot, std::int32_t r_rows, char** out);

}  // extern "C"
