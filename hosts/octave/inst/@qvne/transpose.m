% -*- texinfo -*-
% @deftypefn {} {@var{b} =} transpose (@var{a})
% The transpose of a matrix of series (@code{a'} and @code{a.'} are one).
% @end deftypefn
function b = transpose (a)
  b = quorvane_gateway ('transpose', a);
end
