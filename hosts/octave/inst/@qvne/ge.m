% -*- texinfo -*-
% @deftypefn {} {@var{t} =} ge (@var{a}, @var{b})
% @code{a >= b} element by element, for two values of one shape: a logical matrix. The
% order is the dioid's (@code{a <= b} when @code{a + b == b}), a partial one.
% @end deftypefn
function t = ge (a, b)
  t = quorvane_gateway ('ge', a, b);
end
