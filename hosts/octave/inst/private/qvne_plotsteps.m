% The staircases of plotdater and plotcounter: f(s(i), x) for every element s(i) of s
% (column-major), drawn by stairs over the points x in the current axes, with a legend
% and titles; the lines' handles. Infinite values are NaN, which leaves a gap.
function h = qvne_plotsteps (caller, f, s, x, labels, titles)
  if (~isa (s, 'qvne'))
    error (['quorvane:' caller ':type'], '%s: Wrong type for input argument #1: a qvne matrix is expected.', caller);
  end
  if (~isnumeric (x) || ~isreal (x) || isempty (x) || ~isvector (x))
    error (['quorvane:' caller ':type'], '%s: Wrong type for input argument #2: a real vector is expected.', caller);
  end
  x = double (x(:));
  n = numel (s);
  if (isempty (labels))
    if (n == 1)
      labels = {'s'};
    else
      labels = arrayfun (@(i) sprintf ('s(%d)', i), 1:n, 'UniformOutput', false);
    end
  end
  if (ischar (labels))
    labels = cellstr (labels);
  end
  if (~iscellstr (labels) || numel (labels) ~= n)
    error (['quorvane:' caller ':shape'], '%s: Wrong size for input argument #3: %d labels are expected.', caller, n);
  end
  y = zeros (numel (x), n);
  for i = 1:n
    y(:, i) = reshape (f (s(i), x), [], 1);
  end
  y(isinf (y)) = NaN;
  h = stairs (x * ones (1, n), y);
  legend (labels(:)');
  title (titles{1});
  xlabel (titles{2});
  ylabel (titles{3});
end
