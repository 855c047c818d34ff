% -*- texinfo -*-
% @deftypefn {} {@var{c} =} string (@var{a})
% The display text of each element, as a cell array of strings of @var{a}'s shape.
% @seealso{char, num2str, disp}
% @end deftypefn
function c = string (a)
  c = quorvane_gateway ('string', a);
end
