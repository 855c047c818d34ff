% -*- texinfo -*-
% @deftypefn  {} {@var{sz} =} size (@var{a})
% @deftypefnx {} {@var{n} =} size (@var{a}, @var{dim})
% @deftypefnx {} {[@var{m}, @var{n}] =} size (@var{a})
% The numbers of rows and columns of a matrix of series.
% @end deftypefn
function varargout = size (a, dim)
  sz = quorvane_gateway ('size', a);
  if (nargin == 2)
    if (dim <= 2)
      varargout{1} = sz(dim);
    else
      varargout{1} = 1;
    end
  elseif (nargout <= 1)
    varargout{1} = sz;
  else
    varargout{1} = sz(1);
    varargout{2} = sz(2);
    for k = 3:nargout
      varargout{k} = 1;
    end
  end
end
