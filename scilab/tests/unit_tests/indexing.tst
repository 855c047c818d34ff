// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Indexing as on Scilab's numeric matrices: ':', '$', ranges, vectors of indices, cell
// numbers and boolean masks in extraction, insertion and deletion; a.'; [a, []].
// Each case is checked against the same statement on a numeric matrix N whose cells are
// 1 ... 6, mapped to the qvne matrix Q whose element k is s(k): a result's cells must be
// the images of the numeric result's cells, in its shape.

function qv_fails(instr, msg)
    if execstr(instr, "errcatch") == 0 then
        error("no error raised by: " + instr);
    end
    m = strcat(lasterror(), " ");
    if m <> msg then
        error(msprintf("%s raised ""%s"" instead of ""%s""", instr, m, msg));
    end
endfunction

// The images of the numbers 0 ... 7: 0 is the default element, which growth leaves.
s = list();
for k = 1:7
    s(k) = series([k, 2 * k]);
end
d = smatrix(1, 1);
function q = qv_of(n)
    // The qvne matrix whose cells are the images of n's cells.
    q = smatrix(max(size(n, 1), 1), max(size(n, 2), 1));
    for c = 1:size(n, "*")
        if n(c) > 0 then q(c) = s(n(c)); end
    end
    if size(n, "*") == 0 then q = q([]); end
endfunction
function qv_same(q, n, instr)
    // q holds the images of n, in n's shape.
    if or(size(q) <> size(n)) then
        error(msprintf("%s: %dx%d instead of %dx%d", instr, size(q, 1), size(q, 2), size(n, 1), size(n, 2)));
    end
    for c = 1:size(n, "*")
        if n(c) > 0 then want = s(n(c)); else want = d; end
        if ~and(q(c) == want) then error(msprintf("%s: cell %d differs", instr, c)); end
    end
endfunction

N = [1 3 5; 2 4 6];
Q = qv_of(N);
R = qv_of([1 2 3]);
C = qv_of([1; 2; 3]);
n = [1 2 3];
c = [1; 2; 3];
assert_checkequal(size(Q), [2 3]);

// Extraction.
extractions = ["X(1, :)", "X(:, 1)", "X($, 1)", "X(3)", "X(1, [1 2])", "X(:)", "X([1 2 3])", ..
               "X([1; 2; 3])", "X([1 2; 3 4])", "X($)", "X($ - 1:$)", "X(1:$)", "X(2:$, $)", ..
               "X([%t %f], :)", "X(:, [%f %t %t])", "X([%t %f %t %t])", "X([%t %f; %f %t])", ..
               "X([2 2 1], 1)", "X(1.7, 2)", "X(:, :)"];
for e = extractions
    qv_same(evstr(strsubst(e, "X", "Q")), evstr(strsubst(e, "X", "N")), e);
end
// On a row and on a column, a vector of cell numbers keeps the vector's orientation; ':'
// always gives a column.
vectors = ["X([1; 3])", "X([3 1])", "X(:)", "X($:-1:1)", "X([%t %f %t])"];
for e = vectors
    qv_same(evstr(strsubst(e, "X", "R")), evstr(strsubst(e, "X", "n")), e + " of a row");
    qv_same(evstr(strsubst(e, "X", "C")), evstr(strsubst(e, "X", "c")), e + " of a column");
end
assert_checkequal(size(Q([])), [0 0]);
assert_checkequal(size(Q(1, [])), [0 0]);

// The text names the first index at fault and the shape.
qv_fails("Q(3, 1)", "ext : invalid index number: row 3 of a 2 x 3 matrix");
qv_fails("Q(1, $ + 1)", "ext : invalid index number: column 4 of a 2 x 3 matrix");
qv_fails("Q(7)", "ext : invalid index number: index 7 of a 2 x 3 matrix");
qv_fails("Q(0)", "ext : invalid index number: index 0 of a 2 x 3 matrix");
qv_fails("Q([1 -1], 1)", "ext : invalid index number: row -1 of a 2 x 3 matrix");
qv_fails("Q([%t %f %t %t %t %t %t])", "ext : invalid index number: index 7 of a 2 x 3 matrix");

// Insertion: a value into one cell or into many, a sub-matrix, growth with default cells.
insertions = ["X(1:2, 1) = V([7; 7])", "X(1:2, 1) = V([7 6])", "X(1, :) = V(7)", ..
              "X(:, 4) = V([7; 6])", "X($ + 1, :) = V([7 6 5])", "X(4, 5) = V(7)", ..
              "X([1 1], 1) = V([7; 6])", "X(:) = V(7)", "X([2 3]) = V([7 6])", ..
              "X([%t %f], :) = V(7)", "X(:, :) = V([6 5 4; 3 2 1])", "X(2, $) = V(7)"];
for e = insertions
    X = Q;
    execstr(strsubst(e, "V", "qv_of"));
    q = X;
    X = N;
    execstr(strsubst(e, "V", ""));
    qv_same(q, X, e);
end
// Cell numbers grow a vector along its length, and an empty or undefined matrix into a
// column.
growth = ["X(5) = V(7)", "X($ + 1) = V(7)", "X([4 6]) = V([7 6])"];
for e = growth
    for w = list(n, c)
        X = qv_of(w);
        execstr(strsubst(e, "V", "qv_of"));
        q = X;
        X = w;
        execstr(strsubst(e, "V", ""));
        qv_same(q, X, e);
    end
end
clear M;
M(3) = s(7);
qv_same(M, [0; 0; 7], "M(3) = s(7) of an undefined M");
M = [];
M(1:2, 1) = [s(7); s(7)];
qv_same(M, [7; 7], "M(1:2, 1) = [e; e] of an empty M");
M = [];
M(:, 1) = [s(6); s(7)];
qv_same(M, [6; 7], "M(:, 1) = [e; e] of an empty M");
// Inserting a single index pair keeps its old rule: the value's first element.
X = Q;
X(1, 1) = qv_of([7 6]);
qv_same(X, [7 3 5; 2 4 6], "X(1, 1) = [e, f]");

// Failing insertions run here, at the top level: inside a function X would be a new local.
failures = ["X(1:2, 1) = qv_of([7 6 5])", "insgdgd : a 1 x 3 value does not fit 2 x 1 indexed cells";
            "X(1:2, 1:2) = qv_of([7 6 5 4])", "insgdgd : a 1 x 4 value does not fit 2 x 2 indexed cells";
            "X(0, 1:2) = s(7)", "insgdgd : invalid index: row 0 (indices start at 1)";
            "X(9) = s(7)", "insgdgd : a cell number beyond the cells of a matrix cannot grow it (only a vector grows)";
            "X(1, 2) = 5", "insgdgd : argument 3 is not a valid matrix (no data block): the inserted value must be a qvne value";
            "X(4) = 5", "insgdgd : argument 2 is not a valid matrix (no data block): the inserted value must be a qvne value";
            "X(1, 1) = []", "delete : only whole rows or whole columns can be deleted";
            "X(3, :) = []", "delete : invalid index number: row 3 of a 2 x 3 matrix";
            "X(7) = []", "delete : invalid index number: index 7 of a 2 x 3 matrix"];
X = Q;
for k = 1:size(failures, 1)
    if execstr(failures(k, 1), "errcatch") == 0 then
        error("no error raised by: " + failures(k, 1));
    end
    assert_checkequal(lasterror(), failures(k, 2));
end
qv_same(X, N, "failed insertions and deletions");

// Deletion.
deletions = ["X(1, :) = []", "X(:, 1) = []", "X(:, [1 3]) = []", "X([2 1], :) = []", ..
             "X(2) = []", "X([1 2]) = []", "X(:) = []", "X(:, $) = []", "X([%t %t], 2) = []"];
for e = deletions
    X = Q;
    execstr(e);
    q = X;
    X = N;
    execstr(e);
    qv_same(q, X, e);
end
X = R;
X(2) = [];
qv_same(X, [1 3], "X(2) = [] of a row");

// a.' is a'; [] beside a value gives the value; a number is no value.
qv_same(Q.', N.', "Q.''");
qv_same([Q, []], N, "[Q, []]");
qv_same([[], Q], N, "[[], Q]");
qv_same([Q; []], N, "[Q; []]");
qv_same([[]; Q], N, "[[]; Q]");
M = [];
M = [M, s(1)];
M = [M, s(2)];
qv_same(M, [1 2], "M = [M, e]");
qv_fails("[Q, 3]", "concac : argument 2 is not a valid matrix (no data block): a qvne value is expected");
qv_fails("[3; Q]", "concal : argument 1 is not a valid matrix (no data block): a qvne value is expected");
