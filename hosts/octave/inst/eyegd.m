% -*- texinfo -*-
% @deftypefn  {} {@var{a} =} eyegd (@var{n})
% @deftypefnx {} {@var{a} =} eyegd (@var{m}, @var{n})
% The identity: e on the diagonal, @math{\varepsilon} elsewhere; @var{n} x @var{n} or
% @var{m} x @var{n}.
% @seealso{smatrix, series}
% @end deftypefn
function a = eyegd (varargin)
  a = quorvane_gateway ('eyegd', varargin{:});
end
