% -*- texinfo -*-
% @deftypefn {} {@var{x} =} subsasgn (@var{x}, @var{s}, @var{v})
% @code{x(i, j) = v} and @code{x(k) = v}: insertion, growing @var{x} with zero series where
% it names cells beyond it; @code{x(i, :) = []}, @code{x(:, j) = []} and @code{x(k) = []}
% delete.
% @end deftypefn
function x = subsasgn (x, s, v)
  if (numel (s) ~= 1 || ~strcmp (s(1).type, '()'))
    error ('quorvane:insert:type', 'insgdgd : only x(i, j) = v and x(k) = v assign into a matrix of series');
  end
  x = qv_subsasgn_ (x, v, s(1).subs{:});
end
