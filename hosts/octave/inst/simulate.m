% -*- texinfo -*-
% @deftypefn  {} {@var{y} =} simulate (@var{H}, @var{u}, @var{events})
% @deftypefnx {} {@var{y} =} simulate (@var{H}, @var{u}, @var{events}, @var{Y0})
% The output dates of a timed event graph of transfer @var{H} (p x m, @code{C * stargd
% (A) * B}) for the input dates @var{u}, one row per input (any vector when m is 1); a
% row ends at its first @code{Inf}, so that rows of different lengths fit one matrix.
% @var{y}(i, k) is the date of event @var{events}(k) of output i, @code{Inf} when that
% event never happens: with @code{u_j = dates2series (u(j, :))},
% @code{y(i, :) = dater (H(i, 1) * u_1 + @dots{} + H(i, m) * u_m, events)}.
%
% With @var{Y0}, a p x 1 column of series (@code{C * stargd (A) * x0 + y0} of a model with
% dated initial tokens, see @code{teg}), the dates are those of @code{H u + Y0}.
% @seealso{dates2series, dater, teg}
% @end deftypefn
function y = simulate (varargin)
  y = quorvane_gateway ('simulate', varargin{:});
end
