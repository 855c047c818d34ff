% -*- texinfo -*-
% @deftypefn {} {} display (@var{a})
% What @code{a} without a semicolon prints: the name, then @code{disp (a)}.
% @end deftypefn
function display (a)
  name = inputname (1);
  if (isempty (name))
    name = 'ans';
  end
  fprintf ('%s =\n\n', name);
  fprintf ('%s', quorvane_gateway ('disp', a));
  fprintf ('\n');
end
