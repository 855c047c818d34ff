% -*- texinfo -*-
% @deftypefn {} {@var{c} =} vertcat (@var{a}, @var{b}, @dots{})
% @code{[a; b]}: one above the other, one number of columns; @code{[]} operands are left out.
% @end deftypefn
function c = vertcat (varargin)
  c = quorvane_gateway ('vertcat', varargin{:});
end
