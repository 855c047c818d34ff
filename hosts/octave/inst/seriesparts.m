% -*- texinfo -*-
% @deftypefn {} {[@var{p}, @var{q}, @var{r}] =} seriesparts (@var{s})
% The canonical parts of a 1 x 1 value: @code{series (p, q, r)} rebuilds it. Each is a
% matrix of rows @code{[g d]}, with @code{Inf} and @code{-Inf} for the infinities.
% @seealso{series}
% @end deftypefn
function varargout = seriesparts (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('seriesparts', varargin{:});
end
