% Per-call cost of the Octave toolbox beside its floors, in one session (run by
% bench/octave_access.sh, which puts the toolbox and the floors' class folders on the
% path). The floor is an empty method of the qvne class called by name; an empty
% overloaded + and an empty overloaded subsref of a class of the same layout show what
% Octave's own operator and index dispatch costs before any toolbox code runs.
function octave_access (reps)
  if (nargin < 1)
    reps = 20000;
  end
  a = series ([0 2], [1 5], [1 3]);
  b = series ([0 0; 1 4], [3 6], [1 1]);
  A = smatrix (128, 128);
  A(1, 1) = a;
  e = qvne_bench_empty_ ();
  cases = {
    'floor: empty qvne method',      @() qvne_bench_noop_ (a, b)
    'empty overloaded a + b',        @() e + e
    'empty overloaded A(1, 1)',      @() e(1, 1)
    'a + b (1 x 1)',                 @() a + b
    'A(1, 1) of 128 x 128',          @() A(1, 1)
    'A(128, 128) of 128 x 128',      @() A(128, 128)
  };
  % The loops are written out: a function handle in the loop would add its own cost.
  times = zeros (rows (cases), 3);
  for round = 1:3
    tic; for k = 1:reps, c = qvne_bench_noop_ (a, b); end; times(1, round) = toc;
    tic; for k = 1:reps, c = e + e; end; times(2, round) = toc;
    tic; for k = 1:reps, c = e(1, 1); end; times(3, round) = toc;
    tic; for k = 1:reps, c = a + b; end; times(4, round) = toc;
    tic; for k = 1:reps, c = A(1, 1); end; times(5, round) = toc;
    tic; for k = 1:reps, c = A(128, 128); end; times(6, round) = toc;
  end
  best = min (times, [], 2) / reps * 1e6;
  fprintf ('%-30s %10s %10s\n', 'microseconds per call (best of 3)', 'us', 'x floor');
  for k = 1:rows (cases)
    fprintf ('%-30s %10.2f %10.2f\n', cases{k, 1}, best(k), best(k) / best(1));
  end
end
