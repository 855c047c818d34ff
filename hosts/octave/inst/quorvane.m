% -*- texinfo -*-
% @deftypefn {} {} quorvane ()
% The quorvane toolbox: matrices of series in @math{\gamma} (events) and @math{\delta}
% (time) for timed event graphs, with the values, operators and messages of its Scilab
% toolbox and Python package. @code{quorvane ()} prints this overview; @code{demo
% quorvane} runs the demos (a two-machine production line, then its plot).
%
% Values: @code{series}, @code{smatrix}, @code{eyegd}, @code{dates2series}, the class
% @code{qvne}. Operators: @code{+} (sum), @code{*} (product), @code{&} and @code{^}
% between values (lower bound; @code{A ^ k} the power), @code{\} and @code{/}
% (residuations), @code{'} and @code{.'}, comparisons, indexing, concatenation.
% Algebra: @code{stargd}, @code{prcaus}. Parts and blocks: @code{seriesparts},
% @code{toblock}, @code{fromblock}, @code{disp}, @code{string}, @code{char}. Models:
% @code{teg}, @code{deadlock}, @code{cycletime}, @code{howard}, @code{critical},
% @code{dater}, @code{counter}, @code{slope}, @code{simulate}. Plots: @code{plotdater},
% @code{plotcounter}.
%
% @code{&} binds more loosely than Octave's comparisons and @code{^} more tightly than
% @code{*}: write @code{(a & b) <= c} and @code{(a ^ b) * c} with parentheses.
% @end deftypefn
function quorvane ()
  help quorvane;
end

%!demo
%! % A two-machine production line as a timed event graph:
%! %   u --> M1 (3 time units) --> M2 (2 time units) --> y
%! % Each machine works on one part at a time (a place with one token loops on each).
%! % With x1, x2 the completions of M1 and M2:
%! %   x1 = g^1d^3 x1 + g^0d^3 u,  x2 = g^0d^2 x1 + g^1d^2 x2,  y = x2
%! E = smatrix (1, 1);                         % eps, the zero series
%! e = series ([0 0]);                         % e, the unit
%! d2 = series ([0 2]); d3 = series ([0 3]); gd2 = series ([1 2]); gd3 = series ([1 3]);
%! A = [gd3, E; d2, gd2]
%! B = [d3; E];
%! C = [E, e];
%! % The same model from the table of its places [from to tokens time]:
%! [A2, B2, C2, names] = teg (2, [1 1 1 3; 1 2 0 2; 2 2 1 2], [1 1 0 3], [2 1 0 0]);
%! same = isequal (A2, A) && isequal (B2, B) && isequal (C2, C)
%! % All paths through the graph, and the transfer from u to y: after 5 time units,
%! % one part every 3 (the slower machine sets the pace).
%! H = C * stargd (A) * B
%! [lambda, circuit] = cycletime (A)
%! [chi, v] = howard (A)
%! % Four parts ready at time 0: the output dates of the four.
%! u = series ([0 0; 4 Inf]);
%! y = H * u
%! dates = dater (y, 0:3)
%! same_dates = simulate (H, [0 0 0 0], 0:3)
%! % The latest inputs that still deliver the four parts by time 20: H \ z.
%! z = series ([0 20; 4 Inf]);
%! ulate = H \ z
%! % Sum and greatest lower bound of two schedules.
%! s = y + z
%! w = y & z

%!demo
%! % The dater and counter staircases of the line's input and output.
%! H = series ([0 5], [0 5], [1 3]);
%! u = dates2series ([0 0 0 10 10]);
%! subplot (1, 2, 1);
%! plotdater ([u; H * u], 0:5, {'u', 'y'});
%! subplot (1, 2, 2);
%! plotcounter ([u; H * u], 0:25, {'u', 'y'});
