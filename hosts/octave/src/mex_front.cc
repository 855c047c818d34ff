// The MEX front: quorvane_gateway_mex (name, args...) on mex.h alone, the same body as
// the oct-file's. Octave hands no class object to a MEX file, so the m-file
// quorvane_gateway beside it passes each qvne value as a struct with one field,
// qvne_block_, and turns such structs in the results back into values.
//
// Errors and warnings go through the host's own error and warning functions
// (mexCallMATLAB), which keep the identifier and the text as they are; the call that
// raises comes last, when nothing of this file is left to destroy.
#include "mex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entries.h"

namespace {

namespace host = ::quorvane::octave_host;

constexpr char value_field[] = "qvne_block_";

host::arg arg_of(const mxArray* v, bool subscripts);

// A numeric or logical array as column-major doubles.
void numbers_into(host::arg& a, const mxArray* v) {
    a.k = host::arg::kind::numbers;
    a.logical = mxIsLogical(v);
    a.rows = static_cast<std::int32_t>(mxGetM(v));
    a.cols = static_cast<std::int32_t>(mxGetN(v));
    const std::size_t n = mxGetNumberOfElements(v);
    if (mxIsDouble(v)) {
        a.data = mxGetPr(v);
        return;
    }
    a.own.resize(n);
    const void* p = mxGetData(v);
    for (std::size_t k = 0; k < n; ++k) {
        double x = 0;
        switch (mxGetClassID(v)) {
            case mxLOGICAL_CLASS: x = static_cast<const mxLogical*>(p)[k] ? 1 : 0; break;
            case mxSINGLE_CLASS: x = static_cast<const float*>(p)[k]; break;
            case mxINT8_CLASS: x = static_cast<const std::int8_t*>(p)[k]; break;
            case mxUINT8_CLASS: x = static_cast<const std::uint8_t*>(p)[k]; break;
            case mxINT16_CLASS: x = static_cast<const std::int16_t*>(p)[k]; break;
            case mxUINT16_CLASS: x = static_cast<const std::uint16_t*>(p)[k]; break;
            case mxINT32_CLASS: x = static_cast<const std::int32_t*>(p)[k]; break;
            case mxUINT32_CLASS: x = static_cast<const std::uint32_t*>(p)[k]; break;
            case mxINT64_CLASS: x = static_cast<double>(static_cast<const std::int64_t*>(p)[k]); break;
            case mxUINT64_CLASS: x = static_cast<double>(static_cast<const std::uint64_t*>(p)[k]); break;
            default: break;
        }
        a.own[k] = x;
    }
    a.data = a.own.data();
}

std::string text_of(const mxArray* v) {
    char* s = mxArrayToString(v);
    std::string t = s ? s : "";
    mxFree(s);
    return t;
}

host::arg arg_of(const mxArray* v, bool subscripts) {
    host::arg a;
    if (!v || mxGetNumberOfDimensions(v) != 2) return a;
    if (mxIsStruct(v) && mxGetFieldNumber(v, value_field) >= 0) {
        a.k = host::arg::kind::value;
        const mxArray* b = mxGetNumberOfElements(v) == 1 ? mxGetField(v, 0, value_field) : nullptr;
        if (b && mxIsUint8(b)) {
            a.bytes = static_cast<const unsigned char*>(mxGetData(b));
            a.size = static_cast<std::int64_t>(mxGetNumberOfElements(b));
        }
        return a;
    }
    if (mxIsChar(v)) {
        if (mxGetM(v) > 1) return a;
        a.k = host::arg::kind::text;
        a.text = text_of(v);
        return a;
    }
    if ((mxIsNumeric(v) || mxIsLogical(v)) && !mxIsComplex(v) && !mxIsSparse(v)) {
        if (mxIsUint8(v)) {
            // Read as numbers by the body where numbers are asked for.
            a.k = host::arg::kind::bytes;
            a.rows = static_cast<std::int32_t>(mxGetM(v));
            a.cols = static_cast<std::int32_t>(mxGetN(v));
            a.bytes = static_cast<const unsigned char*>(mxGetData(v));
            a.size = static_cast<std::int64_t>(mxGetNumberOfElements(v));
            return a;
        }
        numbers_into(a, v);
        return a;
    }
    if (subscripts && mxIsStruct(v) && mxGetFieldNumber(v, "type") >= 0 && mxGetFieldNumber(v, "subs") >= 0) {
        a.k = host::arg::kind::subscripts;
        for (std::size_t k = 0; k < mxGetNumberOfElements(v); ++k) {
            host::level l;
            const mxArray* type = mxGetField(v, k, "type");
            if (type && mxIsChar(type)) l.type = text_of(type);
            const mxArray* subs = mxGetField(v, k, "subs");
            if (subs && mxIsCell(subs)) {
                for (std::size_t q = 0; q < mxGetNumberOfElements(subs); ++q)
                    l.subs.push_back(arg_of(mxGetCell(subs, q), false));
            } else {
                l.subs.push_back(arg_of(subs, false));
            }
            a.levels.push_back(std::move(l));
        }
    }
    return a;
}

mxArray* uint8_column(const host::out& o) {
    mxArray* b = mxCreateNumericMatrix(static_cast<mwSize>(o.size), 1, mxUINT8_CLASS, mxREAL);
    if (o.size > 0) o.write(static_cast<unsigned char*>(mxGetData(b)));
    return b;
}

mxArray* value_of(const host::out& o) {
    switch (o.k) {
        case host::out::kind::value: {
            const char* names[] = {value_field};
            mxArray* s = mxCreateStructMatrix(1, 1, 1, names);
            mxSetField(s, 0, value_field, uint8_column(o));
            return s;
        }
        case host::out::kind::bytes:
            return uint8_column(o);
        case host::out::kind::numbers: {
            mxArray* m = mxCreateDoubleMatrix(static_cast<mwSize>(o.rows), static_cast<mwSize>(o.cols), mxREAL);
            if (!o.numbers.empty()) std::memcpy(mxGetPr(m), o.numbers.data(), o.numbers.size() * sizeof(double));
            return m;
        }
        case host::out::kind::logical: {
            mxArray* m = mxCreateLogicalMatrix(static_cast<mwSize>(o.rows), static_cast<mwSize>(o.cols));
            mxLogical* at = mxGetLogicals(m);
            for (std::size_t k = 0; k < o.truths.size(); ++k) at[k] = o.truths[k] != 0;
            return m;
        }
        case host::out::kind::text:
            return mxCreateString(o.text.c_str());
        case host::out::kind::texts: {
            mxArray* c = mxCreateCellMatrix(static_cast<mwSize>(o.rows), static_cast<mwSize>(o.cols));
            for (std::size_t k = 0; k < o.texts.size(); ++k) mxSetCell(c, k, mxCreateString(o.texts[k].c_str()));
            return c;
        }
    }
    return mxCreateDoubleMatrix(0, 0, mxREAL);
}

// warning (id, '%s', text) or error (struct ('message', text, 'identifier', id)).
void warn(const std::string& id, const std::string& text) {
    mxArray* in[3] = {mxCreateString(id.c_str()), mxCreateString("%s"), mxCreateString(text.c_str())};
    mexCallMATLAB(0, nullptr, 3, in, "warning");
    for (mxArray* m : in) mxDestroyArray(m);
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    mxArray* failure = nullptr;
    // Issued after the body, outside its handlers: a warning made an error (warning
    // ('error', id)) is the host's own error and leaves as such.
    std::vector<std::pair<std::string, std::string>> warnings;
    {
        std::string name = nrhs >= 1 && mxIsChar(prhs[0]) ? text_of(prhs[0]) : std::string();
        host::error failed;
        try {
            std::vector<host::arg> in;
            const bool subscripts = name == "subsref" || name == "subsasgn";
            for (int k = 1; k < nrhs; ++k) in.push_back(arg_of(prhs[k], subscripts && k == 2));
            host::result r = host::run(name, in, nlhs);
            warnings = std::move(r.warnings);
            // Results beyond one are only for the outputs asked for (plhs has max(nlhs, 1) slots).
            const std::size_t n = std::min<std::size_t>(r.outs.size(), static_cast<std::size_t>(nlhs > 0 ? nlhs : 1));
            for (std::size_t k = 0; k < n; ++k) plhs[k] = value_of(r.outs[k]);
        } catch (...) {
            failed = host::caught(name);
        }
        if (!failed.id.empty()) {
            const char* names[] = {"message", "identifier"};
            failure = mxCreateStructMatrix(1, 1, 2, names);
            mxSetField(failure, 0, "message", mxCreateString(failed.text.c_str()));
            mxSetField(failure, 0, "identifier", mxCreateString(failed.id.c_str()));
        }
    }
    if (failure) mexCallMATLAB(0, nullptr, 1, &failure, "error");
    for (const auto& [id, text] : warnings) warn(id, text);
}
