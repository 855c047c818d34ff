// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Functions and operators whose entries are not written yet: each raises a catchable
// "not yet available" error and the session goes on. When an entry lands, its row leaves
// this table and its own tests join the suite.

a = smatrix(2, 2);
b = smatrix(2, 2);
x = 3;
y = a;
pending = [
];
for k = 1:size(pending, 1)
    instr = pending(k, 1);
    if execstr(instr, "errcatch") <> 999 then
        error("no error 999 from: " + instr);
    end
    m = strcat(lasterror(), " ");
    assert_checkequal(m, pending(k, 2) + " : not yet available");
end
assert_checkequal(x, 3);
assert_checkequal(y.data, a.data);
assert_checkequal(size(smatrix(1, 1)), [1 1]);
