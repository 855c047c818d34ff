% -*- texinfo -*-
% @deftypefn {} {@var{t} =} gt (@var{a}, @var{b})
% @code{a > b} element by element, for two values of one shape: a logical matrix. The
% order is the dioid's (@code{a <= b} when @code{a + b == b}), a partial one.
% @end deftypefn
function t = gt (a, b)
  t = quorvane_gateway ('gt', a, b);
end
