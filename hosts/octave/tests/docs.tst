## Every function of the package has a texinfo help text that help shows, and the demo of
## the two-machine line runs.
%!test
%! ## The package's functions, as its INDEX lists them, each with help.
%! names = {'series', 'smatrix', 'eyegd', 'dates2series', 'qvne', 'stargd', 'prcaus', 'teg', ...
%!          'deadlock', 'cycletime', 'howard', 'critical', 'dater', 'counter', 'slope', ...
%!          'simulate', 'plotdater', 'plotcounter', 'seriesparts', 'toblock', 'fromblock', 'quorvane'};
%! for k = 1:numel (names)
%!   [text, format] = get_help_text (names{k});
%!   assert ({names{k}, format}, {names{k}, 'texinfo'});
%!   assert (~isempty (strfind (text, '@deftypefn')), names{k});
%! end
%! out = evalc ('help series');
%! assert (~isempty (strfind (out, 'series (P, Q, R)')), out);

%!test
%! ## The line's demo: its values as the Scilab demo shows them.
%! out = evalc ('demo (''quorvane'', 1)');
%! assert (~isempty (strfind (out, 'same = 1')), out);
%! assert (~isempty (strfind (out, 'lambda = 3')), out);
%! assert (~isempty (strfind (out, '[1,1] g^0d^5+g^1d^8+g^2d^11+g^3d^14+(g^4d^+°°)[g^0d^+°°]*')), out);
