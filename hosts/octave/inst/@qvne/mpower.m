% -*- texinfo -*-
% @deftypefn {} {@var{c} =} mpower (@var{a}, @var{b})
% @code{a ^ k} with @var{k} a non-negative integer: the @var{k}-th power
% @code{a * a * ... * a} of a square @var{a} (@code{a ^ 0} the identity). @code{a ^ b}
% between two values: their greatest lower bound, as @code{a & b}.
% @end deftypefn
function c = mpower (a, b)
  if (isa (b, 'qvne'))
    c = quorvane_gateway ('inf', a, b);
  else
    c = quorvane_gateway ('power', a, b);
  end
end
