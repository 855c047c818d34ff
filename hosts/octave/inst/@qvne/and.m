% -*- texinfo -*-
% @deftypefn {} {@var{c} =} and (@var{a}, @var{b})
% @code{a & b}: the greatest lower bound (@math{\wedge}), as @code{a ^ b} between two values.
% @end deftypefn
function c = and (a, b)
  c = quorvane_gateway ('inf', a, b);
end
