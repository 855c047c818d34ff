% -*- texinfo -*-
% @deftypefn {} {@var{b} =} ctranspose (@var{a})
% The transpose of a matrix of series (@code{a'} and @code{a.'} are one).
% @end deftypefn
function b = ctranspose (a)
  b = quorvane_gateway ('transpose', a);
end
