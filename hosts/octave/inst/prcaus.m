% -*- texinfo -*-
% @deftypefn {} {@var{b} =} prcaus (@var{a})
% The causal projection of each element: the monomials with non-negative exponents.
% @seealso{stargd, series}
% @end deftypefn
function b = prcaus (varargin)
  b = quorvane_gateway ('prcaus', varargin{:});
end
