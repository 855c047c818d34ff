% -*- texinfo -*-
% @deftypefn {} {@var{a} =} smatrix (@var{m}, @var{n})
% An @var{m} x @var{n} matrix of zero series (@math{\varepsilon}, @code{eps}).
% @seealso{eyegd, series}
% @end deftypefn
function a = smatrix (varargin)
  a = quorvane_gateway ('smatrix', varargin{:});
end
