% -*- texinfo -*-
% @deftypefn {} {@var{y} =} simulate (@var{H}, @var{u}, @var{events})
% The output dates of a timed event graph of transfer @var{H} (p x m, @code{C * stargd
% (A) * B}) for the input dates @var{u}, one row per input (any vector when m is 1); a
% row ends at its first @code{Inf}, so that rows of different lengths fit one matrix.
% @var{y}(i, k) is the date of event @var{events}(k) of output i, @code{Inf} when that
% event never happens: with @code{u_j = dates2series (u(j, :))},
% @code{y(i, :) = dater (H(i, 1) * u_1 + @dots{} + H(i, m) * u_m, events)}.
% @seealso{dates2series, dater, teg}
% @end deftypefn
function y = simulate (varargin)
  y = quorvane_gateway ('simulate', varargin{:});
end
