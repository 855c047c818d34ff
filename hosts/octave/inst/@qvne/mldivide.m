% -*- texinfo -*-
% @deftypefn {} {@var{c} =} mldivide (@var{a}, @var{b})
% @code{a \\ b}: the left residuation, the greatest @var{x} with @code{a * x <= b}.
% @end deftypefn
function c = mldivide (a, b)
  c = quorvane_gateway ('ldiv', a, b);
end
