% -*- texinfo -*-
% @deftypefn {} {@var{u} =} dates2series (@var{t})
% The series of a list of non-decreasing integer dates t0, t1, @dots{}, tK (or @code{[]}
% for no event): @math{u = \gamma^0 \delta^{t_0} \oplus \dots \oplus \gamma^K
% \delta^{t_K} \oplus \gamma^{K+1} \delta^{+\infty}}, event k at t_k and none after the last.
% As an input of a transfer H it stands for K+1 parts arriving at the given dates.
% @seealso{simulate, dater}
% @end deftypefn
function u = dates2series (varargin)
  u = quorvane_gateway ('dates2series', varargin{:});
end
