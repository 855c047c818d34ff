## a(i, j), a(k), x(...) = v and deletion, with Octave's index forms.
%!shared a
%! a = smatrix (3, 4);
%! for i = 1:3
%!   for j = 1:4
%!     a(i, j) = series ([0 10 * i + j]);
%!   end
%! end
%! ## The element (i, j) is recognised by its one δ exponent.
%!function d = delay (s)
%!  [p, q, r] = seriesparts (s);
%!  d = q(1, 2);
%!endfunction
%!function D = delays (a)
%!  D = zeros (size (a));
%!  for k = 1:numel (a)
%!    D(k) = delay (a(k));
%!  end
%!endfunction

%!test
%! A = reshape (10 * (1:3)' + (1:4), 3, 4);
%! ## Each index form picks what it picks on a numeric matrix of the same shape.
%! assert (delays (a), A);
%! assert (delays (a(2, 3)), A(2, 3));
%! assert (delays (a(:, 2)), A(:, 2));
%! assert (delays (a(end, :)), A(end, :));
%! assert (delays (a(2:3, [4 1])), A(2:3, [4 1]));
%! assert (delays (a(5)), A(5));
%! assert (delays (a(:)), A(:));
%! assert (delays (a([2 7; 9 1])), A([2 7; 9 1]));
%! assert (delays (a(A > 30)), A(A > 30));
%! assert (delays (a(logical ([1 0 1]), end)), A(logical ([1 0 1]), end));
%! assert (delays (a(end)), A(end));
%! assert (delays (a(2, :)(3)), A(2, 3));
%! r = a(1, :);
%! assert (delays (r([1; 3])), [11 13]);
%! col = a(:, 1);
%! assert (delays (col([1 3])), [11; 31]);
%! assert (isempty (a(1, [])));

%!test
%! ## Insertion replaces, grows with zero series, takes ':' and end.
%! A = reshape (10 * (1:3)' + (1:4), 3, 4);
%! x = a;
%! x(2, 2) = series ([0 99]);
%! A(2, 2) = 99;
%! assert (delays (x), A);
%! x(:, 1) = [series([0 1]); series([0 2]); series([0 3])];
%! A(:, 1) = [1; 2; 3];
%! assert (delays (x), A);
%! x(end, end) = series ([0 7]);
%! A(end, end) = 7;
%! assert (delays (x), A);
%! x(4, 6) = series ([0 5]);
%! assert (size (x), [4 6]);
%! assert (isequal (x(4, 5), smatrix (1, 1)) && delay (x(4, 6)) == 5);
%! clear y;
%! y(3) = series ([0 4]);
%! assert (size (y), [1 3]);
%! assert (delay (y(3)) == 4 && isequal (y(1), smatrix (1, 1)));

%!test
%! ## Deletion of rows, columns and cells.
%! A = reshape (10 * (1:3)' + (1:4), 3, 4);
%! x = a;
%! x(2, :) = [];
%! A(2, :) = [];
%! assert (delays (x), A);
%! x(:, [1 3]) = [];
%! A(:, [1 3]) = [];
%! assert (delays (x), A);
%! x([1 4]) = [];
%! A([1 4]) = [];
%! assert (delays (x), A);

%!error <ext : invalid index number> a(4, 1)
%!error <ext : invalid index number> a(13)
%!error <ext : invalid index number> a(0)
%!error <ext : invalid index number> a(1.5, 1)
%!error <ext : invalid index number> a(1, 1, 2)
%!error <delete : only whole rows or whole columns can be deleted> x = a; x(1, 1) = [];
%!error <insgdgd : invalid index> x = a; x(0, 1) = a(1);
%!error <insgdgd : a 1 x 2 value does not fit 2 x 2 indexed cells> x = a; x(1:2, 1:2) = a(1, 1:2);

%!test
%! ## One cell of a large value reads its record alone, as the full reading would give it;
%! ## integer-typed indices and dimensions are numbers like any.
%! s = series ([0 2], [1 5], [1 3]);
%! A = smatrix (64, 64);
%! A(64, 64) = s;
%! A(1, 2) = s;
%! assert (isequal (A(64, 64), s) && isequal (A(4096), s) && isequal (A(65), s));
%! assert (isequal (A(1, 1), smatrix (1, 1)) && isequal (A(2, 1, 1), smatrix (1, 1)));
%! assert (isequal (A(uint8 (1), int32 (2)), s) && isequal (smatrix (uint8 (2), 3), smatrix (2, 3)));
%! ## A record that is not in canonical form (p = d^1 beside q = d^1) comes out canonical.
%! x = fromblock ([typecast(int32([258 1 1 1 1]), 'uint8'), typecast([0 1 0 1 0 0], 'uint8')]');
%! assert (~isequal (toblock (x), toblock (series ([0 1]))));
%! assert (toblock (x(1, 1)), toblock (series ([0 1])));
%! assert (toblock (x(1)), toblock (series ([0 1])));
