% -*- texinfo -*-
% @deftypefn  {} {@var{s} =} series (@var{p})
% @deftypefnx {} {@var{s} =} series (@var{p}, @var{q})
% @deftypefnx {} {@var{s} =} series (@var{p}, @var{q}, @var{r})
% The 1 x 1 value @math{p \oplus q \otimes r^*} of the dioid of series in
% @math{\gamma} (events) and @math{\delta} (time).
%
% Each of @var{p} and @var{q} holds one monomial @math{\gamma^g \delta^d} per row
% @code{[g d]}; @var{r} is one row @code{[g d]}, the period (e without it). @code{Inf}
% and @code{-Inf} stand for the infinite exponents.
%
% @example
% s = series ([0 2], [1 5], [1 3])
% @end example
% @seealso{smatrix, eyegd, seriesparts, stargd, dates2series}
% @end deftypefn
function s = series (varargin)
  s = quorvane_gateway ('series', varargin{:});
end
