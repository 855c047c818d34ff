% -*- texinfo -*-
% @deftypefn {} {@var{x} =} subsasgn (@var{x}, @var{s}, @var{v})
% @code{x(i, j) = v} and @code{x(k) = v}: insertion, growing @var{x} with zero series where
% it names cells beyond it; @code{x(i, :) = []}, @code{x(:, j) = []} and @code{x(k) = []}
% delete.
% @end deftypefn
function x = subsasgn (x, s, v)
  x = quorvane_gateway ('subsasgn', x, s, v);
end
