## plotdater and plotcounter draw headless (octave-cli with gnuplot, or any toolkit that
## prints): the steps hold the daters and counters, infinite values left out, with a
## legend and axis labels, and print writes the figure as a PNG.
%!function f = hidden_figure ()
%!  if (any (strcmp (available_graphics_toolkits (), 'gnuplot')) && isempty (getenv ('DISPLAY')))
%!    warning ('off', 'Octave:gnuplot-graphics');
%!    graphics_toolkit ('gnuplot');
%!  end
%!  f = figure ('visible', 'off');
%!endfunction

%!test
%! places = [1 1 1 2; 1 2 0 2; 2 2 1 4; 2 1 1 4];
%! [A, B, C] = teg (2, places, [1 1 0 0], [2 1 0 4]);
%! u = dates2series ([0 0 0 10 10]);
%! y = C * stargd (A) * B * u;
%! f = hidden_figure ();
%! unwind_protect
%!   h = plotdater ([u; y], 0:5, {'u', 'y'});
%!   assert (numel (h), 2);
%!   ## The last value runs on to the right edge, one spacing past the last point.
%!   assert (get (h(1), 'ydata'), [0 0 0 10 10 NaN NaN]);
%!   assert (get (h(2), 'ydata'), [6 12 18 24 30 NaN NaN]);
%!   assert (max (get (h(2), 'xdata')), 6);
%!   assert (get (legend (), 'string'), {'u', 'y'});
%!   assert (get (legend (), 'location'), 'eastoutside');
%!   ## Margins around the steps, integer ticks.
%!   assert (get (gca, 'ylim'), [0 - 1.5, 30 + 1.5]);
%!   assert (get (gca, 'xlim'), [-0.5, 6]);
%!   ticks = [get(gca, 'xtick'), get(gca, 'ytick')];
%!   assert (ticks, round (ticks));
%!   assert ({get(get (gca, 'xlabel'), 'string'), get(get (gca, 'ylabel'), 'string')}, {'event k', 'date D(k)'});
%!   png = [tempname() '.png'];
%!   print (f, '-dpng', png);
%!   info = dir (png);
%!   assert (info.bytes > 2000);
%!   unlink (png);
%!   clf (f);
%!   ## Points in any order, repeats once.
%!   h = plotcounter (y, [12 0:2:12]);
%!   assert (get (h, 'ydata'), [0 0 0 0 1 1 1 1]);
%!   assert (get (legend (), 'string'), {'s'});
%!   assert (get (get (gca, 'xlabel'), 'string'), 'time t');
%!   clf (f);
%!   ## Default labels for several series, in column order.
%!   plotcounter ([u, y], 0:3);
%!   assert (get (legend (), 'string'), {'s(1)', 's(2)'});
%!   clf (f);
%!   ## Series infinite at every point are named so.
%!   plotdater ([smatrix(1, 1); series([0 Inf])], 0:3, {'eps', 'top'});
%!   assert (get (legend (), 'string'), {'eps (-inf everywhere)', 'top (+inf everywhere)'});
%! unwind_protect_cleanup
%!   close (f);
%! end_unwind_protect

%!error <plotdater: Wrong number of input arguments: 2 to 3 expected.> plotdater (1)
%!error <plotdater: Wrong type for input argument #1: a qvne matrix is expected.> plotdater (1, 0:3)
%!error <plotcounter: Wrong type for input argument #2: a real vector is expected.> plotcounter (series ([0 1]), 'a')
%!error <plotdater: Wrong size for input argument #3: 1 labels are expected.> plotdater (series ([0 1]), 0:3, {'a', 'b'})
