% -*- texinfo -*-
% @deftypefn {} {@var{c} =} mrdivide (@var{a}, @var{b})
% @code{a / b}: the right residuation, the greatest @var{x} with @code{x * b <= a}.
% @end deftypefn
function c = mrdivide (a, b)
  c = quorvane_gateway ('rdiv', a, b);
end
