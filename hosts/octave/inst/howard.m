% -*- texinfo -*-
% @deftypefn {} {[@var{chi}, @var{v}, @var{chifrac}, @var{vfrac}] =} howard (@var{A})
% The cycle time of every transition and a periodic schedule that reaches it, for a
% square @var{A} as @code{cycletime} takes it.
%
% @var{chi}(i), a column, is the largest (sum of times) / (sum of tokens) over the
% circuits from which transition i can be reached (@code{Inf} past a circuit without
% tokens, @code{-Inf} where no circuit reaches i). @var{v} is the bias of the schedule
% @math{x_i(k) = v(i) + chi(i) k}. @var{chifrac} and @var{vfrac}, when asked for, are the
% exact @code{[num den]} rows, refused rather than rounded beyond 2^53.
% @seealso{cycletime, critical}
% @end deftypefn
function varargout = howard (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('howard', varargin{:});
end
