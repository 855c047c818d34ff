% -*- texinfo -*-
% @deftypefn {} {@var{c} =} char (@var{a})
% The display text of each element, one row each (the elements in column order),
% padded with blanks.
% @seealso{string, num2str}
% @end deftypefn
function c = char (a)
  t = quorvane_gateway ('string', a);
  c = char (t(:));
end
