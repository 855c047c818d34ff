% -*- texinfo -*-
% @deftypefn {} {@var{c} =} mtimes (@var{a}, @var{b})
% @code{a * b}: the product (@math{\otimes}) of matrices of series.
% @end deftypefn
function c = mtimes (a, b)
  c = quorvane_gateway ('mul', a, b);
end
