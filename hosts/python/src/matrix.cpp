// quorvane.Matrix: construction from rows, numpy-like indexing (0-based, slices, negative
// indices: Python's own), the algebra and the comparisons of the operations, the display,
// and the data block.
#include <pybind11/stl.h>

#include <optional>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include <quorvane/operators.h>

#include "hosts/python/src/host.h"
#include "operations/algebra.h"
#include "operations/compare.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/messages.h"
#include "operations/text.h"

namespace quorvane::python {

namespace {

// A computation on matrices without the GIL: the operands' values are held until it ends.
template <class F>
auto unary(F f) {
    // The returned function keeps its own copy of f, so it can be handed to pybind11 and outlive
    // this call. f sees only engine matrices and returns a new one; the Python-facing matrix is
    // built around it after the GIL is back.
    return [f](const matrix& a) {
        // The pointer is copied before the GIL is released. From then on use_count is above 1, so
        // an assignment into a from another thread goes to a fresh copy and x stays as it was.
        const std::shared_ptr<smatrix> x = a.value;
        smatrix r = long_running([&] { return f(*x); });
        return matrix(std::move(r));
    };
}
// Same scheme as unary for two operands. In A * A both pointers share one value, which is fine
// because f takes its operands as const and writes its result elsewhere.
template <class F>
auto binary(F f) {
    return [f](const matrix& a, const matrix& b) {
        const std::shared_ptr<smatrix> x = a.value, y = b.value;
        smatrix r = long_running([&] { return f(*x, *y); });
        return matrix(std::move(r));
    };
}

// Matrix.zeros and Matrix.eye: the operations' matrices, and the empty matrix for a
// dimension of 0 (which the operations, as Scilab, refuse).
smatrix filled(std::int64_t rows, std::int64_t cols, ops::arrangement (*make)(std::int64_t, std::int64_t)) {
    // Any zero dimension gives the 0 x 0 matrix, so the other dimension is not kept: zeros(0, 5)
    // has shape (0, 0). A negative size does not take this shortcut, even beside a 0, and goes on
    // to make.
    if (rows >= 0 && cols >= 0 && (rows == 0 || cols == 0)) return smatrix(0, 0);
    const ops::arrangement a = make(rows, cols);
    long_call release;
    return ops::materialize(a);
}

// Accepts a Matrix, a single series (which becomes 1 x 1) or an iterable of rows. The single
// series is tested before the rows because a str is iterable and would otherwise be split into
// characters.
smatrix make_matrix(py::handle h) {
    // The engine value itself is copied, not the shared pointer, so the new Matrix has storage of
    // its own.
    if (py::isinstance<matrix>(h)) return *h.cast<const matrix&>().value;
    if (py::isinstance<series>(h) || is_text(h)) {
        smatrix m(1, 1);
        m(0, 0) = to_series(h);
        return m;
    }
    // The rows are gathered in full before the matrix is made, since its size is known only at the
    // end and the outer object may be an iterator without a length.
    std::vector<std::vector<series>> rows;
    for (py::handle row : py::iter(h)) {
        // Text and series are refused as rows so that a flat list such as ["e", "eps"] raises and
        // is not read as two rows of characters.
        if (is_text(row) || py::isinstance<series>(row) || !PySequence_Check(row.ptr()))
            raise(errors.type, "Matrix takes a list of rows, each a list of series");
        std::vector<series> r;
        for (py::handle e : py::iter(row)) r.push_back(to_series(e));
        // The first row fixes the width and every later row is compared with it, so [[a, b], [c]]
        // fails at its second row with the lengths 2 and 1 in the message.
        if (!rows.empty() && r.size() != rows.front().size())
            raise(errors.argument, "Matrix : rows of different lengths (" + std::to_string(rows.front().size()) +
                                       " and " + std::to_string(r.size()) + ")");
        rows.push_back(std::move(r));
    }
    // The sizes are checked before the casts to 32 bits below, which would otherwise wrap. Only
    // the first row is measured, as all the others have its length.
    if (rows.size() > INT32_MAX || (!rows.empty() && rows.front().size() > INT32_MAX))
        raise(errors.limit, "Matrix : too many rows or columns");
    const auto nr = static_cast<std::int32_t>(rows.size());
    const auto nc = static_cast<std::int32_t>(rows.empty() ? 0 : rows.front().size());
    smatrix m(nr, nc);
    // The series are moved, not copied, since rows is not used again after this loop.
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = std::move(rows[i][j]);
    return m;
}

// ---- Indexing. One axis of an index: the positions it selects and whether it was a
// plain integer.
struct axis {
    // 0-based positions within the matrix, negative indices already resolved, in the order the key
    // gives them. It is empty for a slice that selects nothing.
    std::vector<std::int32_t> at;
    // Stays false for a slice, even one of length 1, and for the implied "all columns" of A[i].
    // get_item returns a bare Series only when both axes are scalar.
    bool scalar = false;
};

// Turns one key into positions within 0 .. n - 1, so the callers can index the matrix without
// checking again. name, "row" or "column", serves only the error message.
axis index_axis(py::handle key, std::int32_t n, const char* name) {
    axis a;
    if (PySlice_Check(key.ptr())) {
        Py_ssize_t start, stop, step, len;
        // Python clips the slice to n, so bounds outside the matrix shorten the selection and
        // raise nothing. With n = 4, the slice ::-1 gives start 3, step -1 and length 4, hence the
        // positions 3, 2, 1, 0. A step of 0 is Python's own ValueError.
        if (PySlice_GetIndicesEx(key.ptr(), n, &start, &stop, &step, &len) < 0) throw py::error_already_set();
        for (Py_ssize_t k = 0; k < len; ++k) a.at.push_back(static_cast<std::int32_t>(start + k * step));
        return a;
    }
    // bool has __index__ as a subclass of int, so without this test A[True] would select row 1.
    if (PyBool_Check(key.ptr())) raise(errors.type, "a matrix index is an int or a slice, not a bool");
    // PyNumber_Index accepts whatever defines __index__, numpy integers included, and refuses
    // floats.
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(key.ptr()));
    if (!i) {
        // The TypeError that Python has set must be cleared before another exception is raised in
        // its place.
        PyErr_Clear();
        raise(errors.type, "a matrix index is an int or a slice");
    }
    long long v = PyLong_AsLongLong(i.ptr());
    // -1 is also a valid index, so only PyErr_Occurred tells a failure from a value. An int beyond
    // 64 bits, of either sign, becomes INT64_MAX, which the range test refuses for every n; the
    // message still prints the int the caller gave.
    if (v == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        v = INT64_MAX;
    }
    // A negative index counts from the end: with n = 3, -1 becomes 2, while -4 becomes -1 and is
    // refused. On an axis of length 0 nothing is in range.
    const long long at = v < 0 ? v + n : v;
    if (at < 0 || at >= n)
        raise(errors.index,
              std::string(name) + " index " + std::string(py::str(i)) + " outside 0 .. " + std::to_string(n - 1));
    a.at.push_back(static_cast<std::int32_t>(at));
    a.scalar = true;
    return a;
}

// A tuple must hold exactly two keys, for the row and the column. Any other key selects rows and
// takes all the columns.
std::pair<axis, axis> index(const smatrix& m, py::handle key) {
    if (PyTuple_Check(key.ptr())) {
        py::tuple t = py::reinterpret_borrow<py::tuple>(key);
        if (t.size() != 2) raise(errors.index, "a matrix takes one or two indices");
        return {index_axis(t[0], m.rows(), "row"), index_axis(t[1], m.cols(), "column")};
    }
    // scalar is left false here, so A[i] remains a 1 x n Matrix even when there is only one
    // column.
    axis all;
    for (std::int32_t j = 0; j < m.cols(); ++j) all.at.push_back(j);
    return {index_axis(key, m.rows(), "row"), all};
}

// Copies the elements at the crossings of the two axes into a new matrix, in the order of the
// axes, so a reversed slice gives reversed rows or columns. The positions must already be in
// range, as index_axis leaves them.
smatrix select(const smatrix& m, const axis& rows, const axis& cols) {
    smatrix out(static_cast<std::int32_t>(rows.at.size()), static_cast<std::int32_t>(cols.at.size()));
    for (std::int32_t i = 0; i < out.rows(); ++i)
        for (std::int32_t j = 0; j < out.cols(); ++j) out(i, j) = m(rows.at[i], cols.at[j]);
    return out;
}

// A boolean mask of the matrix's shape (a numpy array of bools, as comparisons give, or
// rows of Python bools): the positions it selects, row by row (numpy's order); false
// when key is no mask.
bool is_mask(py::handle key) {
    // An object with a dtype is judged by its kind alone. A numpy integer therefore is no mask and
    // goes on to index_axis, where its __index__ makes it an ordinary index.
    if (py::hasattr(key, "dtype")) return py::str(key.attr("dtype").attr("kind")).cast<std::string>() == "b";
    // Among plain objects only a non-empty list can be a mask. The first element of its first row
    // decides here; mask_positions then checks the type of every element and the shape.
    if (!PyList_Check(key.ptr()) || PyList_GET_SIZE(key.ptr()) == 0) return false;
    PyObject* row = PyList_GET_ITEM(key.ptr(), 0);
    return PyList_Check(row) && PyList_GET_SIZE(row) > 0 && PyBool_Check(PyList_GET_ITEM(row, 0));
}

std::vector<std::pair<std::int32_t, std::int32_t>> mask_positions(const smatrix& m, py::handle key) {
    // tolist turns a numpy array into nested lists of Python bools, so a numpy mask and a plain
    // one go through the same checks below.
    py::object rows = py::hasattr(key, "tolist") ? key.attr("tolist")() : py::reinterpret_borrow<py::object>(key);
    const auto shape_error = [&] {
        raise(errors.index, "a mask selects from a matrix of its own shape (here " +
                                ops::shape_text(m.rows(), m.cols()) + "): rows of bools, as a comparison gives");
    };
    // The number of rows is compared here and the width of each row in the loop. Without both
    // checks PyList_GET_ITEM, which tests no bounds, could read past the end of a list.
    if (!PyList_Check(rows.ptr()) || py::len(rows) != static_cast<std::size_t>(m.rows())) shape_error();
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        py::handle row = PyList_GET_ITEM(rows.ptr(), i);
        if (!PyList_Check(row.ptr()) || py::len(row) != static_cast<std::size_t>(m.cols())) shape_error();
        for (std::int32_t j = 0; j < m.cols(); ++j) {
            PyObject* b = PyList_GET_ITEM(row.ptr(), j);
            // is_mask has looked at one element only, so a list such as [[True, 1]] gets this far
            // and is refused here.
            if (!PyBool_Check(b)) raise(errors.type, "a mask holds bools only");
            // Python has a single True object, so comparing the pointers is enough. For the mask
            // [[True, False], [True, True]] the positions are (0, 0), (1, 0), (1, 1).
            if (b == Py_True) out.emplace_back(i, j);
        }
    }
    return out;
}

// The mask is tried first, then the ordinary index. Each branch copies elements out, so what is
// returned shares no storage with h.
py::object get_item(const matrix& h, py::handle key) {
    const smatrix& m = *h.value;
    if (is_mask(key)) {
        const auto at = mask_positions(m, key);
        // A mask always gives a column, one row per selected position, and a mask without any True
        // gives a matrix with 0 rows.
        smatrix out(static_cast<std::int32_t>(at.size()), 1);
        for (std::size_t k = 0; k < at.size(); ++k) out(static_cast<std::int32_t>(k), 0) = m(at[k].first, at[k].second);
        return py::cast(matrix(std::move(out)));
    }
    auto [rows, cols] = index(m, key);
    // Only A[i, j] with two integers gives a Series; A[0:1, 0] selects the same element but
    // returns a 1 x 1 Matrix.
    if (rows.scalar && cols.scalar) return py::cast(m(rows.at[0], cols.at[0]));
    return py::cast(matrix(select(m, rows, cols)));
}

// What an assignment puts into a matrix: a Series or anything Series accepts.
series element_of(py::handle value) {
    // Objects that are neither a series, nor text, nor iterable are stopped here, so that the
    // message speaks of matrix assignment. The rest is left to to_series.
    if (!py::isinstance<series>(value) && !is_text(value) && !PyObject_HasAttrString(value.ptr(), "__iter__"))
        raise(errors.type, "a matrix takes a Series (or its notation, a str) or a Matrix of the selected shape, not " +
                               std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    return to_series(value);
}

// In each branch the key is resolved, the value converted and the shapes compared before
// writable() is called. A refused assignment therefore changes nothing and makes no private copy
// of the storage.
void set_item(matrix& h, py::handle key, py::handle value) {
    if (is_mask(key)) {
        const auto at = mask_positions(*h.value, key);
        const auto n = static_cast<std::int32_t>(at.size());
        if (py::isinstance<matrix>(value)) {
            const smatrix v = *value.cast<const matrix&>().value;  // value may be this matrix
            // With n = 3 selected positions, a 3 x 1 or a 1 x 3 matrix fits and a 2 x 2 one does
            // not. When the mask selects nothing, an empty matrix is accepted as well.
            if (!(v.rows() == n && v.cols() == 1) && !(v.rows() == 1 && v.cols() == n) && !(n == 0 && v.empty()))
                raise(errors.argument, "insertion : a " + ops::shape_text(v.rows(), v.cols()) + " matrix into " +
                                           std::to_string(n) + " places of a mask (a column or a row of as many)");
            smatrix& m = h.writable();
            // Position k receives the k-th element of the row or column, in the row-by-row order
            // of the mask. A 1 x 1 value takes the first form, where both forms would read the
            // same element.
            for (std::int32_t k = 0; k < n; ++k)
                m(at[k].first, at[k].second) = v.rows() == 1 ? v(0, k) : v(k, 0);
            return;
        }
        const series s = element_of(value);
        // writable() may replace the storage of h, so the reference is taken only now and any
        // earlier one must not be written through.
        smatrix& m = h.writable();
        for (const auto& [i, j] : at) m(i, j) = s;
        return;
    }
    // Each position occurs once per axis, since a slice never repeats an index, so no element is
    // written twice in the loops below.
    auto [rows, cols] = index(*h.value, key);
    const auto nr = static_cast<std::int32_t>(rows.at.size());
    const auto nc = static_cast<std::int32_t>(cols.at.size());
    if (py::isinstance<matrix>(value)) {
        const smatrix& v = *value.cast<const matrix&>().value;
        // The shape must match exactly: nothing is transposed or repeated to fit, unlike the mask
        // branch, which takes a row or a column.
        if (v.rows() != nr || v.cols() != nc)
            raise(errors.argument, "insertion : a " + ops::shape_text(v.rows(), v.cols()) + " matrix into a " +
                                       ops::shape_text(nr, nc) + " place");
        const smatrix copy = v;  // value may be this matrix
        // For A[::-1] = A the loops below read the old elements from copy. Reading through v could
        // pick up rows already overwritten, since v may be the very value being written.
        smatrix& m = h.writable();
        for (std::int32_t i = 0; i < nr; ++i)
            for (std::int32_t j = 0; j < nc; ++j) m(rows.at[i], cols.at[j]) = copy(i, j);
        return;
    }
    const series s = element_of(value);  // one series fills the whole place
    smatrix& m = h.writable();
    for (std::int32_t i = 0; i < nr; ++i)
        for (std::int32_t j = 0; j < nc; ++j) m(rows.at[i], cols.at[j]) = s;
}

// ---- Comparisons: element by element in the dioid order, as a numpy array of bools
// (a list of rows without numpy).
py::object compare(const matrix& ha, const matrix& hb, ops::relation r) {
    // Both values are held, as in binary, but the result is a plain table of truth values and
    // becomes Python objects only once the GIL is back.
    const std::shared_ptr<smatrix> x = ha.value, y = hb.value;
    ops::truth_table t;
    {
        long_call release;
        t = ops::compare(*x, *y, r);
    }
    py::list rows;
    for (std::int32_t i = 0; i < t.rows; ++i) {
        py::list row;
        for (std::int32_t j = 0; j < t.cols; ++j) row.append(py::bool_(t.at(i, j)));
        rows.append(row);
    }
    py::object numpy;
    try {
        // Only a failure to import numpy leads to the plain list of rows; any other exception
        // raised during the import goes on to the caller.
        numpy = py::module_::import("numpy");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) throw;
        return rows;
    }
    // The reshape matters for empty tables: from an empty list numpy makes an array of shape (0,),
    // and the reshape restores the two dimensions, here (0, 0).
    return numpy.attr("array")(rows, py::arg("dtype") = numpy.attr("bool_")).attr("reshape")(t.rows, t.cols);
}

// ---- Display. The text of each element, compact or as the toolbox's display shows it.
ops::texts element_texts(const matrix& h, text_form form = text_form::compact) {
    // The texts are plain C++ strings, so they can all be made without the GIL while x keeps the
    // value in place.
    const std::shared_ptr<smatrix> x = h.value;
    long_call release;
    if (form == text_form::full) return ops::strings(*x, notation::infinity::ascii);
    ops::texts t{x->rows(), x->cols(), {}};
    // The product is taken in size_t because two 32-bit dimensions can exceed the 32-bit range
    // when multiplied.
    t.at.reserve(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols));
    // Columns form the outer loop, so the text of (i, j) lies at j * rows + i. In a 2 x 3 matrix
    // the element (1, 2) is at 2 * 2 + 1 = 5. repr and html rely on this layout.
    for (std::int32_t j = 0; j < t.cols; ++j)
        for (std::int32_t i = 0; i < t.rows; ++i) t.at.push_back(to_string((*x)(i, j), text_form::compact));
    return t;
}

// Each character is looked at once, so the & of a replacement is not escaped again: "a<b" becomes
// "a&lt;b". The loop works on bytes, and those of a multi-byte UTF-8 character match no case and
// pass unchanged.
std::string html_escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes the matrix as a call with rows of quoted texts, the form that make_matrix reads.
std::string repr(const matrix& h) {
    const ops::texts t = element_texts(h);
    std::string out = "Matrix([";
    for (std::int32_t i = 0; i < t.rows; ++i) {
        out += i > 0 ? ", [" : "[";
        for (std::int32_t j = 0; j < t.cols; ++j) {
            if (j > 0) out += ", ";
            // Python's own repr of the str adds the quotes and the escapes. The index is widened
            // before the multiplication, so it cannot overflow 32 bits.
            out += std::string(py::repr(py::str(t.at[static_cast<std::size_t>(j) * t.rows + i])));
        }
        out += "]";
    }
    return out + "])";
}

// Each row of the matrix becomes a table row. The texts contain characters special to HTML
// whenever the notation does, so they go through html_escape first.
std::string html(const matrix& h) {
    const ops::texts t = element_texts(h);
    std::string out = "<table class=\"quorvane-matrix\">";
    for (std::int32_t i = 0; i < t.rows; ++i) {
        out += "<tr>";
        for (std::int32_t j = 0; j < t.cols; ++j)
            out += "<td><code>" + html_escape(t.at[static_cast<std::size_t>(j) * t.rows + i]) + "</code></td>";
        out += "</tr>";
    }
    return out + "</table>";
}

std::string latex_matrix(const matrix& h) {
    const smatrix& m = *h.value;
    // A matrix without rows has nothing to put in a pmatrix, so it is shown as a pair of brackets.
    if (m.rows() == 0) return "$[\\,]$";
    std::string body;
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        // Separators are written before every row and column except the first, so none is left
        // over at the end of the body.
        if (i > 0) body += " \\\\ ";
        for (std::int32_t j = 0; j < m.cols(); ++j) {
            if (j > 0) body += " & ";
            body += latex(m(i, j));
        }
    }
    return "$\\begin{pmatrix} " + body + " \\end{pmatrix}$";
}

// ---- Blocks and pickles.

py::bytes to_block(const matrix& h) {
    // write_block releases the GIL while it reads the value, so this reference has to keep it
    // unchanged and alive until then.
    const std::shared_ptr<smatrix> x = h.value;
    return write_block(*x);
}

// read_block returns a matrix of its own, decoded from the bytes, so the result does not depend on
// the buffer afterwards.
matrix from_block(py::buffer data) { return matrix(read_block(std::move(data))); }

// Pickles rebuild a value from its data block through quorvane._core._matrix_of_block.
PyObject* matrix_of_block(PyObject* module, PyObject* data) { return of_block(module, data, "Matrix"); }
// Python keeps a pointer to this structure for as long as the function exists, so it has to be
// static and not a local of register_matrix.
PyMethodDef matrix_of_block_def = {"_matrix_of_block", &matrix_of_block, METH_O, "The Matrix of a pickled data block."};

// ---- Python's and numpy's protocols.

// Rows of Series, as numpy's tolist.
py::list to_list(const matrix& h) {
    // Rows are the outer lists, unlike elements(), which runs down the columns.
    const smatrix& m = *h.value;
    py::list rows;
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        py::list row;
        for (std::int32_t j = 0; j < m.cols(); ++j) row.append(py::cast(m(i, j)));
        rows.append(row);
    }
    return rows;
}

// np.asarray(M): an object array of M's shape holding its Series (copies of them: a
// Series is immutable).
py::object to_array(const matrix& h, py::object dtype, py::object copy) {
    (void)copy;  // a new array every time
    py::module_ numpy = py::module_::import("numpy");
    // Both sides go through numpy.dtype, so object, "O" and "object" all count as the same type.
    // np.asarray(M, dtype=float) is refused with an ArgumentTypeError.
    if (!dtype.is_none() && !numpy.attr("dtype")(dtype).equal(numpy.attr("dtype")("O")))
        raise(errors.type, "a Matrix converts to a numpy array of objects (dtype=object) only, not " +
                               std::string(py::str(dtype)));
    const smatrix& m = *h.value;
    // The array is created with its final shape and filled position by position, so numpy does not
    // have to work out a shape from nested objects.
    py::object a = numpy.attr("empty")(py::make_tuple(m.rows(), m.cols()), py::arg("dtype") = "O");
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) a[py::make_tuple(i, j)] = py::cast(m(i, j));
    return a;
}

// x in M: x is one of M's elements (False for what is no series).
bool contains(const matrix& h, py::handle x) {
    // A value that is neither a Series nor text gives False without any attempt at conversion, so
    // a number in M does not raise.
    if (!py::isinstance<series>(x) && !is_text(x)) return false;
    const series s = to_series(x);
    const smatrix& m = *h.value;
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j)
            if (m(i, j) == s) return true;
    return false;
}

}  // namespace

// The series is wrapped in a 1 x 1 matrix and the ordinary product does the rest. M * s comes here
// too, so s is the left factor in that case as well.
matrix scale(const series& s, const matrix& h) {
    // The lambda below holds one by reference. That is valid because the function unary returns is
    // called within the same statement, before one goes out of scope.
    smatrix one(1, 1);
    one(0, 0) = s;
    // A 1 x 1 factor scales every element.
    return unary([&one](const smatrix& m) { return ops::mul(one, m); })(h);
}

py::bytes write_block(const smatrix& m) {
    // The exact size is needed first, because the bytes object is allocated once and filled in
    // place, without a second buffer.
    const std::int32_t size = codec::measure(m);
    // A null source leaves the content uninitialized. Writing into a bytes object is allowed only
    // at this stage, while nothing else holds a reference to it.
    py::object b = py::reinterpret_steal<py::object>(PyBytes_FromStringAndSize(nullptr, size));
    if (!b) throw py::error_already_set();  // MemoryError
    auto* out = reinterpret_cast<unsigned char*>(PyBytes_AS_STRING(b.ptr()));
    {
        // The inner block ends the release before b is used again, because handling the Python
        // object needs the GIL.
        long_call release;
        codec::write_into(out, size, m);
    }
    return py::reinterpret_borrow<py::bytes>(b);
}

// A damaged block is an ArgumentError with the validator's reason. Bytes are immutable;
// any other buffer is copied first, so that no thread can change it between the check and
// the reading.
smatrix read_block(py::buffer data) {
    py::buffer_info info = data.request();
    if (info.ndim > 1 && info.strides.back() != info.itemsize)
        raise(errors.argument, "from_block : the buffer is not contiguous");
    const auto* bytes = static_cast<const unsigned char*>(info.ptr);
    // size counts items, not bytes, so it is multiplied by the item size: 10 items of 8 bytes make
    // 80 bytes.
    const std::int64_t length = static_cast<std::int64_t>(info.size) * info.itemsize;
    std::vector<unsigned char> copy;
    // The copy is made while the GIL is held, and bytes then points to it. copy is declared
    // outside this block because the view opened below reads from it until the function returns.
    if (!PyBytes_Check(data.ptr())) {
        copy.assign(bytes, bytes + length);
        bytes = copy.data();
    }
    // Declared after info and copy, so it is destroyed before them: the GIL is held again when
    // info hands the buffer back to Python.
    long_call release;
    block::check why;
    const auto v = block::view::open(bytes, length, &why);
    if (!v) {
        // raise creates a Python exception, which needs the GIL that the long_call above has given
        // up.
        py::gil_scoped_acquire acquire;
        raise(errors.argument, why.reason);
    }
    return codec::read(*v);
}

void register_matrix(py::module_& m) {
    // The lambda of __reduce__ keeps its own reference to this function. A pickle stores it by
    // name together with the data block, so loading does not go through Matrix().
    const py::object matrix_of = add_plain_function(m, matrix_of_block_def);
    py::class_<matrix> cls(m, "Matrix", R"(A matrix of series.

Matrix(rows) takes a list of rows, each a list of series or of anything Series accepts.
Indexing follows numpy for 2-D: A[i, j] is a Series, A[i] a 1 x n row, slices select
sub-matrices, a boolean mask of A's shape (as A <= B gives) selects its elements as a
column, row by row, and assignment takes a series or a matrix of the selected shape.
Every selection is a copy: changing it leaves A as it was. np.asarray(A) is an object
array of A's shape; A @ B is A * B; x in A asks whether a series is one of A's elements.)");
    // Makes the binding of one relation. All six operators go through compare and give an array of
    // bools, so A == B is not a single truth value; equals() is the one that answers for the whole
    // matrix.
    const auto relation = [](ops::relation r) {
        return [r](const matrix& a, const matrix& b) { return compare(a, b, r); };
    };
    cls.def(py::init([](py::handle rows) { return matrix(make_matrix(rows)); }), py::arg("rows"))
        // Matrix() is the empty matrix, as pickles of earlier versions make it first.
        .def(py::init([] { return matrix(smatrix(0, 0)); }))
        .def_static("zeros", [](std::int64_t r, std::int64_t c) { return matrix(filled(r, c, &ops::zeros)); },
                    py::arg("rows"), py::arg("cols"))
        .def_static("eye", [](std::int64_t n, std::optional<std::int64_t> m) {
            // When m is left out the matrix is square, n x n.
            return matrix(filled(n, m ? *m : n, &ops::eye));
        }, py::arg("n"), py::arg("m") = py::none(), "The n x m (n x n by default) matrix with e on its diagonal, eps elsewhere.")
        .def_property_readonly("shape", [](const matrix& h) { return py::make_tuple(h.value->rows(), h.value->cols()); })
        .def("__len__", [](const matrix& h) { return h.value->rows(); })
        .def("__getitem__", &get_item)
        .def("__setitem__", &set_item)
        .def("__iter__", [](const matrix& h) {
            // All the rows are copied into a list before iteration starts, so assigning to the
            // matrix inside the loop does not change the rows still to come.
            py::list rows;
            for (std::int32_t i = 0; i < h.value->rows(); ++i) rows.append(get_item(h, py::int_(i)));
            return py::iter(rows);
        }, "The rows, each a 1 x n Matrix (a copy, as every selection).")
        .def("elements", [](const matrix& h) {
            // As in __iter__, the elements are collected first and the iterator runs over the
            // copies.
            py::list out;
            const smatrix& m = *h.value;
            for (std::int32_t j = 0; j < m.cols(); ++j)
                for (std::int32_t i = 0; i < m.rows(); ++i) out.append(py::cast(m(i, j)));
            return py::iter(out);
        }, "The elements, column by column (the order of dater's rows, of Scilab's M(:) and of the data block).")
        .def("tolist", &to_list, "The rows as lists of Series.")
        .def("__array__", &to_array, py::arg("dtype") = py::none(), py::arg("copy") = py::none())
        .def("__contains__", &contains, "x in M: x is a Series equal to one of M's elements.")
        .def_property_readonly("T", [](const matrix& h) { return matrix(transpose(*h.value)); })
        .def("__str__", [](const matrix& h) { return to_string(*h.value, text_form::compact); })
        .def("__repr__", &repr)
        .def("to_string", [](const matrix& h, bool full) {
            return to_string(*h.value, full ? text_form::full : text_form::compact);
        }, py::arg("full") = false, "One line \"[i,j] text\" per element (1-based), compact or, with full=True, as the toolbox displays.")
        .def("__format__", [](const matrix& h, const std::string& spec) { return to_string(*h.value, form_of_spec(spec)); })
        .def("_repr_latex_", &latex_matrix)
        .def("_repr_html_", &html)
        .def("__add__", binary([](const smatrix& a, const smatrix& b) { return ops::add(a, b); }), py::is_operator())
        .def("__mul__", binary([](const smatrix& a, const smatrix& b) { return ops::mul(a, b); }), py::is_operator())
        .def("__mul__", [](const matrix& a, const series& s) { return scale(s, a); }, py::is_operator())
        .def("__matmul__", binary([](const smatrix& a, const smatrix& b) { return ops::mul(a, b); }), py::is_operator())
        .def("__radd__", [](const matrix& a, py::handle start) -> py::object {
            // sum() starts from the int 0, and 0 + M ends up here because int cannot add a Matrix.
            // That start acts as ε, the neutral element of ⊕, so the result is the matrix itself.
            if (is_sum_start(start)) return py::cast(a);
            // For any other left operand, NotImplemented lets Python raise its usual TypeError. It
            // is a shared object, hence the borrowed reference.
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        }, py::is_operator())
        .def("__and__", binary([](const smatrix& a, const smatrix& b) { return ops::inf(a, b); }), py::is_operator())
        .def("__truediv__", binary([](const smatrix& a, const smatrix& b) { return ops::rdiv(a, b); }),
             py::is_operator())
        .def("ldiv", binary([](const smatrix& a, const smatrix& b) { return ops::ldiv(a, b); }), py::arg("b"),
             "Left residuation self \\ b: the greatest X with self * X <= b (self divides b).")
        .def("star", unary([](const smatrix& a) { return ops::star(a); }))
        .def("prcaus", unary([](const smatrix& a) { return ops::prcaus(a); }))
        .def("__pow__", [](const matrix& h, long long n) {
            // The exponent is converted before unary releases the GIL, so a negative one is
            // refused while Python exceptions can still be raised. k is then captured by value.
            const std::uint64_t k = exponent_of_power(n);
            return unary([k](const smatrix& a) { return ops::power(a, k); })(h);
        }, py::is_operator())
        .def("__eq__", relation(ops::relation::eq), py::is_operator())
        .def("__ne__", relation(ops::relation::ne), py::is_operator())
        .def("__le__", relation(ops::relation::le), py::is_operator())
        .def("__lt__", relation(ops::relation::lt), py::is_operator())
        .def("__ge__", relation(ops::relation::ge), py::is_operator())
        .def("__gt__", relation(ops::relation::gt), py::is_operator())
        .def("equals", [](const matrix& a, const matrix& b) { return *a.value == *b.value; }, py::arg("other"),
             "The same shape and equal elements.")
        .def("to_block", &to_block, "The data block: the bytes of the Scilab value.")
        .def_static("from_block", &from_block, py::arg("data"),
                    "The matrix of a data block, checked as the Scilab gateway checks one.")
        .def("__reduce__", [matrix_of](const matrix& h) { return py::make_tuple(matrix_of, py::make_tuple(to_block(h))); });
    // Pickles of earlier versions make Matrix(), then give it the value's block (named
    // apart, as Series.__setstate__).
    cls.attr("__setstate__") = py::cpp_function([](matrix& h, py::buffer data) {
        // A new value replaces the pointer and the old storage is not written to, so a computation
        // that still holds the previous value is unaffected. If read_block raises, the matrix
        // keeps what it had.
        h.value = std::make_shared<smatrix>(read_block(std::move(data)));
    }, py::name("_setstate"), py::is_method(cls), py::arg("state"));
    cls.attr("__hash__") = py::none();  // mutable
    construct_in_new(cls);
}

}  // namespace quorvane::python
