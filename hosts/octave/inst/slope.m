% -*- texinfo -*-
% @deftypefn {} {@var{r} =} slope (@var{s})
% The asymptotic slope of each element: for @math{s = p \oplus q (\gamma^\nu
% \delta^\tau)^*} it is @math{\tau / \nu}, in the long run one event every tau/nu time
% units; 0 for a polynomial (and eps), @code{Inf} for a saturated series. @var{r} has the
% shape of @var{s}.
% @seealso{cycletime, seriesparts}
% @end deftypefn
function r = slope (varargin)
  r = quorvane_gateway ('slope', varargin{:});
end
