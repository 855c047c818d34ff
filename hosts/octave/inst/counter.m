% -*- texinfo -*-
% @deftypefn {} {@var{K} =} counter (@var{s}, @var{t})
% The counter of a series: @math{K(t) = \min \{n : \gamma^n \delta^d \in s, d \ge t\}}, the
% number of the first event dated t or later, which is also the number of events dated
% before t (events are numbered from 0); @code{Inf} where no monomial has d >= t. The
% events fired by t (dates <= t) are K(t + 1) for integer dates. The shapes of @var{s}
% and @var{t} combine as in @code{dater}.
% @seealso{dater, plotcounter}
% @end deftypefn
function K = counter (varargin)
  K = quorvane_gateway ('counter', varargin{:});
end
