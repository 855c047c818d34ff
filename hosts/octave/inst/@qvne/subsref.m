% -*- texinfo -*-
% @deftypefn {} {@var{b} =} subsref (@var{a}, @var{s})
% @code{a(i, j)} and @code{a(k)}: with numbers, ranges, @code{:}, @code{end} and logical
% masks, as on a numeric matrix.
% @end deftypefn
function b = subsref (a, s)
  if (~strcmp (s(1).type, '()'))
    error ('quorvane:extract:type', 'ext : only a(i, j) and a(k) index a matrix of series');
  end
  b = qv_subsref_ (a, s(1).subs{:});
  if (numel (s) > 1)
    b = subsref (b, s(2:end));
  end
end
