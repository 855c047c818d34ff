% -*- texinfo -*-
% @deftypefn {} {@var{c} =} horzcat (@var{a}, @var{b}, @dots{})
% @code{[a, b]}: side by side, one number of rows; @code{[]} operands are left out.
% @end deftypefn
function c = horzcat (varargin)
  c = quorvane_gateway ('horzcat', varargin{:});
end
