## The operators of the @qvne class against the dioid's laws and known values.
%!shared s, t, e, z, a
%! s = series ([0 2], [1 5], [1 3]);
%! t = series ([0 0; 1 4], [3 6], [1 1]);
%! e = series ([0 0]);
%! z = smatrix (1, 1);
%! a = [s, t; z, e];

%!test
%! ## The sum is the least upper bound, the lower bound the greatest: both idempotent,
%! ## and the order they define is the one <= reads.
%! assert (isequal (s + s, s) && isequal (s & s, s) && isequal (s ^ t, s & t));
%! assert (s <= s + t && t <= s + t && (s & t) <= s);
%! assert (isequal (s + z, s) && isequal (s * e, s) && isequal (s * z, z));
%! assert (s + t == t + s);
%! assert ((s < s) == false && (s >= s) && ~(s > s) && ~(s ~= s));

%!test
%! ## Residuations: a * (a \ b) <= b and (b / a) * a <= b, with equality at b = a * x.
%! x = a \ (a * a);
%! assert (all (reshape (a * x <= a * a, [], 1)));
%! y = (a * a) / a;
%! assert (all (reshape (y * a <= a * a, [], 1)));
%! assert (isequal (a * (a \ (a * a)), a * a));

%!test
%! ## The star: a* = e + a a*, and a^k by repeated products.
%! st = stargd (a);
%! assert (isequal (st, eyegd (2) + a * st));
%! assert (isequal (a ^ 3, a * a * a) && isequal (a .^ 2, a * a) && isequal (a ^ 0, eyegd (2)));
%! assert (isequal (prcaus (s), s));
%! n = series ([-1 2; 2 5]);
%! assert (prcaus (n) <= n && ~isequal (prcaus (n), n));

%!test
%! ## Comparisons are element by element, as logical matrices of the operands' shape.
%! b = [s, s; s, s];
%! assert (a == a, true (2));
%! assert (a <= a + b, true (2));
%! assert (class (a ~= b), "logical");
%! assert (a == b, logical ([1 0; 0 0]));

%!test
%! ## Transpose, concatenation and cat, with [] left out.
%! assert (isequal (a', [s, z; t, e]) && isequal (a.', a'));
%! assert (isequal ([a, []], a) && isequal ([[]; a], a));
%! assert (isequal (cat (1, s, t, e), [s; t; e]) && isequal (cat (2, s, t), [s, t]));
%! assert (size ([a, a; a, a]), [4 4]);
%! assert (size (eyegd (2, 3)), [2 3]);
%! assert (isequal (smatrix (2, 2), [z, z; z, z]));

%!test
%! ## The parts rebuild the value, exponents as doubles with infinities.
%! [p, q, r] = seriesparts (s);
%! assert (isequal (series (p, q, r), s));
%! [p, q, r] = seriesparts (series ([0 Inf]));
%! assert (q, [0 Inf]);
%! assert (isequal (series ([0 1; 2 5], [3 7], [1 2]), series ([2 5; 0 1], [3 7], [1 2])));

%!test
%! ## size, numel, length, isempty, end; an empty value after deleting all.
%! assert (size (a), [2 2]);
%! [m, n] = size (eyegd (2, 5));
%! assert ([m, n, size(a, 1), size(a, 3)], [2 5 2 1]);
%! assert ([numel(a), length(eyegd (2, 5)), isempty(a)], [4 5 0]);
%! x = a;
%! x(:, 1:2) = [];
%! assert (isempty (x) && numel (x) == 0 && length (x) == 0);
