% -*- texinfo -*-
% @deftypefn {} {@var{c} =} plus (@var{a}, @var{b})
% @code{a + b}: the sum (@math{\oplus}, the least upper bound) of two values of one shape.
% @end deftypefn
function c = plus (a, b)
  c = quorvane_gateway ('add', a, b);
end
