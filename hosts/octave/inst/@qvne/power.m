% -*- texinfo -*-
% @deftypefn {} {@var{c} =} power (@var{a}, @var{b})
% @code{a .^ b}: the same as @code{a ^ b} (see @code{mpower}).
% @end deftypefn
function c = power (a, b)
  c = mpower (a, b);
end
