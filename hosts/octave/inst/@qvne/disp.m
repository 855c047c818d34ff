% -*- texinfo -*-
% @deftypefn {} {} disp (@var{a})
% Prints each element as @code{[i,j] <series>}, row by row, in the notation that
% @code{series} values are written in (@code{eps}, @code{Top}, @code{g^1d^2},
% @code{(q)[r]*}), the infinities written @code{+°°} and @code{-°°}.
% @end deftypefn
function disp (a)
  fprintf ('%s', quorvane_gateway ('disp', a));
end
