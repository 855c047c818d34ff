// Times, in microseconds per call, of element access and of a small sum from Scilab,
// each beside its floors measured in the same session. Run by bench/scilab_access.sh,
// which sets qv_loader to the toolbox loader under test:
//   scilab-cli -nwni -nb -quit -e "qv_loader = 'path/loader.sce'; exec('bench/scilab_access.sce', -1);"
// Lines: "name microseconds".
exec(qv_loader, -1);

function r = qv_empty(a)
    r = a;
endfunction

function qv_line(name, t, n)
    mprintf("%-34s %10.2f\n", name, 1e6 * t / n);
endfunction

// The host's floors: a loop turn, an empty macro, a bare built-in gateway, and making
// and dropping a qvne-typed mlist (Scilab looks its type up in every library when it
// drops one). The floor of one copy of a 128 x 128 value's 917 KB is the engine
// benchmark's copy/917KB.
n = 20000;
tic(); for k = 1:n, z = 1; end; qv_line("floor: loop turn", toc(), n);
tic(); for k = 1:n, z = qv_empty(1); end; qv_line("floor: empty macro", toc(), n);
tic(); for k = 1:n, z = size(1); end; qv_line("floor: built-in gateway", toc(), n);
u = uint8(1);
tic(); for k = 1:n, z = mlist(["qvne", "data"], u); end; qv_line("floor: mlist made and dropped", toc(), n);
a = smatrix(128, 128);

s = series([1 2], [3 5], [1 1]);
m = 2000;
tic(); for k = 1:m, z = a(1, 1); end; qv_line("a(1, 1), a 128 x 128", toc(), m);
x = a;
tic(); for k = 1:m, x(1, 2) = s; end; qv_line("x(1, 2) = s, x 128 x 128", toc(), m);
tic(); for k = 1:m, z = size(a); end; qv_line("size(a), a 128 x 128", toc(), m);

// a + b at 8 x 8: zero series, and periodic series with two-monomial patterns (the
// same matrices as bench/scilab_sum_bench.cpp builds for the engine's time).
z8 = smatrix(8, 8);
tic(); for k = 1:m, z = z8 + z8; end; qv_line("a + b, 8 x 8 zero", toc(), m);
p8 = smatrix(8, 8);
for i = 1:8
    for j = 1:8
        p8(i, j) = series([i, i + j], [i + 1, i + j + 2; i + 2, i + j + 5], [2 3]);
    end
end
q8 = p8';
tic(); for k = 1:m, z = p8 + q8; end; qv_line("a + b, 8 x 8 periodic", toc(), m);

// A 128 x 128 matrix built element by element, from an undefined variable.
clear M;
tic();
for i = 1:128
    for j = 1:128
        M(i, j) = s;
    end
end
qv_line("build 128 x 128 element by element", toc(), 1);
