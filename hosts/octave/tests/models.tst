## The modelling functions: the model's matrices from tables and files, cycle times and
## schedules, daters and counters, and the output dates, against known values and an
## event-by-event recursion of the graph written here.
%!shared railway, flow_places, flow_inputs, flow_outputs
%! ## x1 <- x1 time 2, x1 <- x2 time 5, x2 <- x1 time 3, x2 <- x2 time 3, one token each.
%! railway = [1 1 1 2; 2 1 1 5; 1 2 1 3; 2 2 1 3];
%! ## The flow shop: M1 (2 per part), M2 (4), one pallet going round; u feeds M1, y follows M2.
%! flow_places = [1 1 1 2; 1 2 0 2; 2 2 1 4; 2 1 1 4];
%! flow_inputs = [1 1 0 0];
%! flow_outputs = [2 1 0 4];

## The dates of events 0..K of every output, fired as early as the places allow: x(k) is
## the latest of x_from(k - tokens) + time over its places and of the inputs' dates
## u(k - tokens) + time, -Inf before event 0; n + 1 passes settle the token-free places.
## The dates of a row's tokens, in its columns after the fourth, hold back its target:
## event k waits for the latest of the first k + 1 dates (NaN pads, -Inf is no wait).
%!function y = recursion (n, places, inputs, outputs, u, K)
%!  m = rows (u);
%!  x = -Inf (n, K + 1);
%!  uk = @(j, k) ifelse_dates (u, j, k);
%!  for k = 0:K
%!    for pass = 1:n + 1
%!      for r = 1:rows (places)
%!        [f, t, M, T] = deal (places(r, 1), places(r, 2), places(r, 3), places(r, 4));
%!        if (k - M >= 0)
%!          x(t, k + 1) = max (x(t, k + 1), x(f, k - M + 1) + T);
%!        end
%!        x(t, k + 1) = max (x(t, k + 1), token_wait (places, r, k));
%!      end
%!      for r = 1:rows (inputs)
%!        [f, t, M, T] = deal (inputs(r, 1), inputs(r, 2), inputs(r, 3), inputs(r, 4));
%!        x(t, k + 1) = max ([x(t, k + 1), uk(f, k - M) + T, token_wait(inputs, r, k)]);
%!      end
%!    end
%!  end
%!  p = max ([outputs(:, 2); 0]);
%!  y = -Inf (p, K + 1);
%!  for r = 1:rows (outputs)
%!    [f, t, M, T] = deal (outputs(r, 1), outputs(r, 2), outputs(r, 3), outputs(r, 4));
%!    y(t, M + 1:end) = max (y(t, M + 1:end), x(f, 1:end - M) + T);
%!    for k = 0:K
%!      y(t, k + 1) = max (y(t, k + 1), token_wait (outputs, r, k));
%!    end
%!  end
%!endfunction
%!function w = token_wait (table, r, k)
%!  d = table(r, 5:end);
%!  d = d(1:min (k + 1, sum (~isnan (d))));
%!  w = max ([-Inf, d]);
%!endfunction
%!function d = ifelse_dates (u, j, k)
%!  ## Input j's date of event k: -Inf before 0, Inf after its last date.
%!  if (k < 0)
%!    d = -Inf;
%!  elseif (k < columns (u))
%!    d = u(j, k + 1);
%!  else
%!    d = Inf;
%!  end
%!endfunction

%!test
%! ## The railway: chi = (4, 4), the critical circuit x1 -> x2 -> x1 (5 + 3 over 2 tokens).
%! A = teg (2, railway, [], []);
%! assert (isequal (A, [series([1 2]), series([1 5]); series([1 3]), series([1 3])]));
%! [lambda, circuit, frac] = cycletime (A);
%! assert ({lambda, frac}, {4, [4 1]});
%! assert (sort (circuit), [1 2]);
%! [chi, v, chifrac, vfrac] = howard (A);
%! assert ({chi, chifrac}, {[4; 4], [4 1; 4 1]});
%! assert (v(2) - v(1) >= 3 - 4 && v(1) - v(2) >= 5 - 4);
%! assert (vfrac(:, 2), [1; 1]);
%! [arcs, adj] = critical (A);
%! assert (arcs, [1 2; 2 1]);
%! assert (adj, logical ([0 1; 1 0]));
%! ## Every element of A* grows at the rate chi.
%! assert (slope (stargd (A)), 4 * ones (2));

%!test
%! ## The flow shop from tables and from its JSON file: the same matrices and names.
%! [A, B, C, names] = teg (2, flow_places, flow_inputs, flow_outputs);
%! assert (names, {'x1'; 'x2'});
%! assert (size (B), [2 1]);
%! assert (size (C), [1 2]);
%! here = fileparts (file_in_loadpath ('models.tst'));
%! models = fullfile (here, '..', '..', '..', 'examples', 'models');
%! [Af, Bf, Cf, namesf] = teg (fullfile (models, 'flow_shop.json'));
%! assert (isequal (Af, A) && isequal (Bf, B) && isequal (Cf, C));
%! assert (namesf, {'x1'; 'x2'});
%! assert (cycletime (Af), 6);
%! ## The job shop in PNML: M2 sets the pace (4 + 2).
%! assert (cycletime (teg (fullfile (models, 'job_shop.pnml'))), 6);

%!test
%! ## Dated initial tokens: x0 and y0 from the tables' further columns and from a file, and
%! ## simulate with the free response Y0 against the recursion. A machine (4 per part)
%! ## with three parts in its loop, ready from the start, at 3 and at 5, fed by u one time
%! ## unit away; a second machine (3) after it, the output holding a part ready at 7.
%! places = [1 1 3 4 -Inf 3 5; 1 2 0 2 NaN NaN NaN; 2 2 1 3 NaN NaN NaN];
%! inputs = [1 1 0 1];
%! outputs = [2 1 1 0 7];
%! [A, B, C, names, x0, y0] = teg ([2 1 1], places, inputs, outputs);
%! assert (size (x0), [2 1]);
%! assert (x0 == [series([1 3; 2 5]); series([Inf -Inf])]);
%! assert (y0 == series ([0 7]));
%! H = C * stargd (A) * B;
%! Y0 = C * stargd (A) * x0 + y0;
%! u = [0 0 0 20];
%! K = 6;
%! expected = recursion (2, places, inputs, outputs, u, K);
%! y = simulate (H, u, 0:K, Y0);
%! assert (y, expected);
%! assert (y, [7 7 7 9 23 Inf Inf]);
%! assert (dater (H * dates2series (u) + Y0, 0:K), expected);
%! ## Without Y0 every token is there from the start.
%! assert (simulate (H, u, 0:K), recursion (2, places(:, 1:4), inputs, outputs(:, 1:4), u, K));
%! ## The same model from a file: the same matrices and the same dated tokens.
%! file = [tempname() '.json'];
%! fid = fopen (file, 'w');
%! fputs (fid, ['{"transitions": ["m", "n"], "inputs": ["u"], "outputs": ["y"], "places": [' ...
%!   '{"from": "u", "to": "m", "time": 1}, {"from": "m", "to": "m", "tokens": 3, "time": 4, "dates": [null, 3, 5]},' ...
%!   '{"from": "m", "to": "n", "time": 2}, {"from": "n", "to": "n", "tokens": 1, "time": 3},' ...
%!   '{"from": "n", "to": "y", "tokens": 1, "dates": [7]}]}']);
%! fclose (fid);
%! [Af, Bf, Cf, namesf, x0f, y0f] = teg (file);
%! delete (file);
%! assert (all ((Af == A)(:)) && all (Bf == B) && all (Cf == C) && all (x0f == x0) && y0f == y0);
%! assert (namesf, {'m'; 'n'});
%! ## A model without inputs: H is p x 0, Y0 alone gives the dates.
%! [A, B, C, names, x0, y0] = teg ([1 0 1], [1 1 2 4 3 5], [], [1 1 0 0]);
%! assert (simulate (C * stargd (A) * B, [], 0:3, C * stargd (A) * x0 + y0), [3 5 7 9]);

%!test
%! ## Output dates: simulate, and the dater of H u, against the recursion of the graph.
%! [A, B, C] = teg (2, flow_places, flow_inputs, flow_outputs);
%! H = C * stargd (A) * B;
%! u = [0 0 0 10 10];
%! K = 7;
%! expected = recursion (2, flow_places, flow_inputs, flow_outputs, u, K);
%! assert (simulate (H, u, 0:K), expected);
%! assert (dater (H * dates2series (u), 0:K), expected);
%! ## Two inputs of different lengths in one matrix, each row ending at its first Inf.
%! places = [1 1 1 3; 1 2 0 1; 2 2 1 2];
%! inputs = [1 1 0 1; 2 2 0 0];
%! outputs = [2 1 0 0];
%! [A, B, C] = teg ([2 2 1], places, inputs, outputs);
%! u = [0 2 4 Inf; 1 1 1 1];
%! expected = recursion (2, places, inputs, outputs, [0 2 4 Inf Inf; 1 1 1 1 Inf], 5);
%! assert (simulate (C * stargd (A) * B, u, 0:5), expected);

%!test
%! ## Daters and counters read each other: K(t) is the first event dated t or later.
%! s = series ([0 1; 2 4], [3 7], [2 5]);
%! k = 0:20;
%! D = dater (s, k);
%! assert (D(1:4), [1 1 4 7]);
%! t = -1:30;
%! K = counter (s, t);
%! for q = 1:numel (t)
%!   assert (K(q), k(find (D >= t(q), 1)));
%! end
%! assert ([dater(s, [-1 Inf]), counter(s, Inf)], [-Inf Inf Inf]);
%! ## Shapes: a 1 x 1 s at every point, a scalar point in every element, or element-wise.
%! m = [s, series([0 0]); smatrix(1, 1), s];
%! assert (dater (m, 1), [1 0; -Inf 1]);
%! assert (dater (m, [0 1; 2 3]), [1 0; -Inf 7]);
%! assert (size (dater (s, zeros (3, 2))), [3 2]);
%! assert (slope (m), [2.5 0; 0 2.5]);

%!test
%! ## Input dates as a series: event k at t_k and none after the last; none at all for [].
%! u = dates2series ([0 0 10]);
%! assert (dater (u, 0:3), [0 0 10 Inf]);
%! assert (counter (u, [0 1 10 11]), [0 2 2 3]);
%! assert (dater (dates2series ([]), 0), Inf);

%!test
%! ## A circuit without tokens: teg warns and builds the matrices; deadlock names it.
%! places = [1 1 1 2; 1 2 0 3; 2 1 0 1];
%! w = warning ('error', 'quorvane:teg:deadlock');
%! try
%!   teg (2, places, [], []);
%!   error ('no warning');
%! catch err
%!   assert ({err.identifier, err.message}, {'quorvane:teg:deadlock', 'teg : circuit without tokens (deadlock): x1 -> x2 -> x1'});
%! end
%! warning ('off', 'quorvane:teg:deadlock');
%! A = teg (2, places, [], []);
%! warning (w);
%! assert (cycletime (A), Inf);
%! [circuit, names, message] = deadlock (2, places, [], []);
%! assert ({circuit, names, message}, {[1 2], {'x1', 'x2'}, 'circuit without tokens (deadlock): x1 -> x2 -> x1'});
%! [circuit, names, message] = deadlock (2, railway, [], []);
%! assert ({circuit, names, message}, {[], cell(0, 0), ''});

%!test
%! ## Failures: quorvane:<function>:<kind> and the text that Scilab shows.
%! cases = {
%!   'teg (2, [1 1 1], [], [])', 'quorvane:teg:shape', 'teg : places must have 4 columns [from to tokens time], not 3'
%!   'teg (2, [3 1 1 2], [], [])', 'quorvane:teg:value', 'teg : places row 1: from 3 is not one of the internal transitions (1 to 2)'
%!   'teg (2, [1 1 -1 2], [], [])', 'quorvane:teg:value', 'teg : places row 1: tokens -1 is not an integer from 0 to 2147483646'
%!   'teg (''/nonexistent.json'')', 'quorvane:teg:value', 'teg : cannot read the file /nonexistent.json (No such file or directory)'
%!   'teg (1, 2)', 'quorvane:teg:type', 'teg : teg(file) or teg(n, places, inputs, outputs) is expected'
%!   'teg (2, ''x'', [], [])', 'quorvane:teg:type', 'teg : argument 2 must be a real matrix'
%!   'cycletime (smatrix (2, 3))', 'quorvane:cycletime:graph', 'cycletime : the matrix is 2 x 3, not square'
%!   'cycletime (1)', 'quorvane:cycletime:type', 'cycletime : argument 1 is not a valid matrix (no data block): a qvne value is expected'
%!   'howard (smatrix (2, 3))', 'quorvane:howard:graph', 'howard : the matrix is 2 x 3, not square'
%!   'critical (series ([0 1], [1 1], [1 1]))', 'quorvane:critical:graph', 'critical : entry (1,1) is not a polynomial'
%!   'dater (series ([0 1]), 0.5)', 'quorvane:dater:value', 'dater : the events must be integers or +-%inf'
%!   'dater (smatrix (2, 2), [1 2 3; 4 5 6])', 'quorvane:dater:shape', 'dater : the series and the points must be of one size, or one of them 1 x 1, or the points a vector'
%!   'counter (series ([0 1]), NaN)', 'quorvane:counter:value', 'counter : the times must be integers or +-%inf'
%!   'slope (1)', 'quorvane:slope:type', 'slope : argument 1 is not a valid matrix (no data block): a qvne value is expected'
%!   'dates2series ([1 2; 3 4])', 'quorvane:dates2series:shape', 'dates2series : the dates must be a vector'
%!   'dates2series ([0 0.5])', 'quorvane:dates2series:value', 'dates2series : the dates must be integers'
%!   'simulate (smatrix (1, 2), [0 1], 0:2)', 'quorvane:simulate:shape', 'simulate : the input dates must have one row per input of H (2), not 1'
%!   'simulate (series ([0 1]), [0 Inf 3], 0:2)', 'quorvane:simulate:value', 'simulate : input 1 has a date after %inf (no event follows one dated %inf)'
%!   'simulate (series ([0 1]), [0 1], [0.5 1])', 'quorvane:simulate:value', 'simulate : the events must be a vector of integers'
%!   'simulate (series ([0 1]), [0 1], 0:2, [series([0 1]); series([0 1])])', 'quorvane:simulate:shape', 'simulate : the initial part must be 1 x 1 (one series per output of H), not 2 x 1'
%!   'teg (1, [1 1 2 0 NaN 3], [], [])', 'quorvane:teg:value', 'teg : places row 1: a date after %nan (%nan only pads a row''s end)'
%!   'teg (1, [1 1 2 0 3], [], [])', 'quorvane:teg:value', 'teg : places row 1: 1 dates for 2 tokens'
%!   'deadlock (3)', 'quorvane:deadlock:type', 'deadlock : argument 1 must be a file name'
%! };
%! for k = 1:rows (cases)
%!   try
%!     eval ([cases{k, 1} ';']);
%!     error ('no error from %s', cases{k, 1});
%!   catch err
%!     assert ({cases{k, 1}, err.identifier, err.message}, cases(k, :));
%!   end
%! end
