% -*- texinfo -*-
% @deftypefn {} {@var{n} =} length (@var{a})
% The larger dimension of a matrix of series (0 when it is empty).
% @end deftypefn
function n = length (a)
  sz = quorvane_gateway ('size', a);
  n = max (sz) * (min (sz) > 0);
end
