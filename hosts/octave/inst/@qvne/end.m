% -*- texinfo -*-
% @deftypefn {} {@var{n} =} end (@var{a}, @var{k}, @var{n})
% @code{end} inside @code{a(...)}: the last row or column, or the last cell for @code{a(k)}.
% @end deftypefn
function r = end (a, k, n)
  sz = quorvane_gateway ('size', a);
  if (n == 1)
    r = prod (sz);
  elseif (k <= 2)
    r = sz(k);
  else
    r = 1;
  end
end
