% -*- texinfo -*-
% @deftypefn {} {@var{c} =} cat (@var{dim}, @var{a}, @var{b}, @dots{})
% @code{cat (1, ...)} is @code{[a; b; ...]}, @code{cat (2, ...)} is @code{[a, b, ...]}.
% @end deftypefn
function c = cat (dim, varargin)
  if (isequal (dim, 1))
    c = quorvane_gateway ('vertcat', varargin{:});
  elseif (isequal (dim, 2))
    c = quorvane_gateway ('horzcat', varargin{:});
  else
    error ('quorvane:concat:shape', 'cat : a matrix of series has two dimensions (dim 1 or 2)');
  end
end
