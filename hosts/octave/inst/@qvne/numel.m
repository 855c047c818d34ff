% -*- texinfo -*-
% @deftypefn {} {@var{n} =} numel (@var{a})
% The number of elements of a matrix of series. With indices, as Octave asks when it
% counts the values that @code{a@{...@}} gives: 1, an index of a matrix of series gives
% one value.
% @end deftypefn
function n = numel (a, varargin)
  if (nargin > 1)
    n = 1;
  else
    n = prod (quorvane_gateway ('size', a));
  end
end
