% -*- texinfo -*-
% @deftypefn {} {[@var{lambda}, @var{circuit}, @var{frac}] =} cycletime (@var{A})
% The cycle time of a timed event graph: the largest ratio (sum of times) / (sum of
% tokens) over the circuits of the graph of the square matrix @var{A}, whose entries are
% sums of monomials @math{\gamma^M \delta^T} with M, T >= 0 finite (the A of
% @code{teg}); entry (i, j) is an arc from j to i.
%
% @var{lambda} is @code{Inf} when a circuit has no tokens, @code{-Inf} without circuits.
% @var{circuit} is a critical circuit, the row numbers of A in its order (@code{[]} when
% there is none). @var{frac} is @var{lambda} as the exact fraction @code{[num den]}
% (@code{[1 0]} for @code{Inf}, @code{[-1 0]} for @code{-Inf}), refused rather than
% rounded when a part is beyond 2^53.
%
% @example
% A = teg (2, [1 1 1 2; 2 1 1 5; 1 2 1 3; 2 2 1 3], [], []);
% [lambda, circuit, frac] = cycletime (A)   % 4, [1 2], [4 1]
% @end example
% @seealso{howard, critical, teg, slope}
% @end deftypefn
function varargout = cycletime (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('cycletime', varargin{:});
end
