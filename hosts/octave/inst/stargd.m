% -*- texinfo -*-
% @deftypefn {} {@var{b} =} stargd (@var{a})
% The star (Kleene closure) @math{a^* = e \oplus a \oplus a^2 \oplus \dots} of a square
% matrix of series. Ctrl-C stops a long one with the error
% @code{quorvane:star:interrupted}.
% @seealso{prcaus, series}
% @end deftypefn
function b = stargd (varargin)
  b = quorvane_gateway ('stargd', varargin{:});
end
