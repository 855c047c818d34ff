% The staircases of plotdater and plotcounter: f(s(i), x) for every element s(i) of s
% (column-major), drawn by stairs over the points x in the current axes, with a legend
% beside the axes and titles; the lines' handles. Infinite values are NaN, which leaves a
% gap; a series infinite at every point draws nothing, and its label says so. The last
% value is drawn on to the right edge, one spacing of the points past the last; the other
% bounds leave a margin, so that a step on them is seen; dates and events are integers,
% and so are the ticks.
function h = qvne_plotsteps (caller, f, s, x, labels, titles)
  if (~isa (s, 'qvne'))
    error (['quorvane:' caller ':type'], '%s: Wrong type for input argument #1: a qvne matrix is expected.', caller);
  end
  if (~isnumeric (x) || ~isreal (x) || isempty (x) || ~isvector (x))
    error (['quorvane:' caller ':type'], '%s: Wrong type for input argument #2: a real vector is expected.', caller);
  end
  % Each point is evaluated on its own: in increasing order, once each, they draw a staircase.
  x = unique (double (x(:)));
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
  labels = labels(:)';
  m = numel (x);
  y = zeros (m, n);
  for i = 1:n
    y(:, i) = reshape (f (s(i), x), [], 1);
    if (all (y(:, i) == Inf))
      labels{i} = [labels{i} ' (+inf everywhere)'];
    elseif (all (y(:, i) == -Inf))
      labels{i} = [labels{i} ' (-inf everywhere)'];
    elseif (all (isinf (y(:, i))))
      labels{i} = [labels{i} ' (infinite everywhere)'];
    end
  end
  gap = 1;
  if (m > 1)
    gap = x(m) - x(m - 1);
  end
  right = x(m) + gap;
  finite = y(~isinf (y));
  if (isempty (finite))
    finite = [0; 1];
  end
  y(isinf (y)) = NaN;
  h = stairs ([x; right] * ones (1, n), [y; y(m, :)]);
  lo = [x(1), min(finite)];
  hi = [right, max(finite)];
  pad = max (0.05 * (hi - lo), 0.5);
  xlim ([lo(1) - pad(1), hi(1)]);
  ylim ([lo(2) - pad(2), hi(2) + pad(2)]);
  set (gca, 'xtick', integer_ticks (lo(1) - pad(1), hi(1)), ...
            'ytick', integer_ticks (lo(2) - pad(2), hi(2) + pad(2)));
  legend (labels, 'location', 'eastoutside');
  title (titles{1});
  xlabel (titles{2});
  ylabel (titles{3});
end

% Ticks at integers from lo to hi, at most about ten: a step of 1, 2 or 5 times a power of 10.
function at = integer_ticks (lo, hi)
  step = 1;
  while ((hi - lo) / step > 10)
    p = 10 ^ floor (log10 (step));
    if (step == 2 * p)
      step = 5 * p;
    else
      step = 2 * step;
    end
  end
  % + 0 turns a -0 into 0, which would print as "-0".
  at = (ceil (lo / step) * step):step:(floor (hi / step) * step);
  at = at + 0;
end
