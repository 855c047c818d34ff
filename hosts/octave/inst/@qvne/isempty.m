% -*- texinfo -*-
% @deftypefn {} {@var{t} =} isempty (@var{a})
% True when the matrix of series has no element.
% @end deftypefn
function t = isempty (a)
  t = any (quorvane_gateway ('size', a) == 0);
end
