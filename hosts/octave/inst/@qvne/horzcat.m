% -*- texinfo -*-
% @deftypefn {} {@var{c} =} horzcat (@var{a}, @var{b}, @dots{})
% @code{[a, b]}: side by side, one number of rows; @code{[]} operands are left out.
% @end deftypefn
function c = horzcat (varargin)
  c = qv_concat_ (true, varargin{:});
end
