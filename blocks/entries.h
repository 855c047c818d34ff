// The entry functions of the gateway table that live in this layer. Each takes its
// table row's name and returns 0 whatever happened; failures are reported to the host.
#pragma once

extern "C" {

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

}  // extern "C"
