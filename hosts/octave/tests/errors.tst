## Failures: an Octave error with the identifier quorvane:<function>:<kind> and the text
## that Scilab shows for the same fault; the session goes on after each.
%!function check_failures (cases)
%!  for k = 1:rows (cases)
%!    [code, id, text] = cases{k, :};
%!    try
%!      evalin ('caller', [code ';']);
%!      error ('no error from %s', code);
%!    catch err
%!      assert ({code, err.identifier, err.message}, {code, id, text});
%!    end
%!  end
%!endfunction

%!test
%! s = series ([0 2], [1 5], [1 3]);
%! a = [s, s];
%! b = [s, s; s, s];
%! check_failures ({
%!   'a + b',              'quorvane:add:shape',      'inconsistent addition'
%!   'a * a',              'quorvane:mul:shape',      'inconsistent multiplication'
%!   'a & b',              'quorvane:inf:shape',      'inf : inconsistent inf'
%!   'a ^ b',              'quorvane:inf:shape',      'inf : inconsistent inf'
%!   'b \ s',              'quorvane:ldiv:shape',     'inconsistent left division'
%!   's / a',              'quorvane:rdiv:shape',     'inconsistent right division'
%!   'a == b',             'quorvane:compare:shape',  'comp : inconsistent comparaison'
%!   's + 1',              'quorvane:add:type',       'addition : argument 2 is not a valid matrix (no data block): a qvne value is expected'
%!   '1 * s',              'quorvane:mul:type',       'multiplication : argument 1 is not a valid matrix (no data block): a qvne value is expected'
%!   'stargd (a)',         'quorvane:star:shape',     'star : number of rows and columns differ'
%!   'stargd (1)',         'quorvane:star:type',      'star : bad type: argument 1 is not a valid matrix (no data block): a qvne value is expected'
%!   'a ^ 2',              'quorvane:power:shape',    'power : number of rows and columns differ'
%!   's ^ -1',             'quorvane:power:value',    'power : the exponent must be a non-negative integer'
%!   's ^ 1.5',            'quorvane:power:value',    'power : the exponent must be a non-negative integer'
%!   's ^ [1 2]',          'quorvane:power:shape',    'power : the exponent must be a scalar'
%!   's ^ (2^64)',         'quorvane:power:value',    'power : the exponent must be below 2^64'
%!   'smatrix (0, 2)',     'quorvane:smatrix:value',  'smatrix : invalid row/column size'
%!   'smatrix ([1 2], 2)', 'quorvane:smatrix:shape',  'smatrix : row/column must be scalar'
%!   'smatrix (1e9, 1e9)', 'quorvane:smatrix:limit',  'smatrix : invalid row/column size'
%!   'eyegd (-1)',         'quorvane:eyegd:value',    'eyegd : invalid row/column size'
%!   'series ([0 1 2])',   'quorvane:series:shape',   'series : inconsistent row/column dimension'
%!   'series ([0 1], [1 2], [1 2; 3 4])', 'quorvane:series:shape', 'series : inconsistent row/column dimension'
%!   'series ([0 NaN])',   'quorvane:series:value',   'series : an exponent is NaN'
%!   'series ([0 2^40])',  'quorvane:series:range',   'series : an exponent is outside the 32-bit integer range'
%!   'seriesparts (b)',    'quorvane:seriesparts:shape', 'seriesparts : a 1 x 1 value is expected, not 2 x 2 (take one element with a(i, j))'
%!   'b(3, 1)',            'quorvane:extract:shape',  'ext : invalid index number: row 3 of a 2 x 2 matrix'
%!   'b(5)',               'quorvane:extract:shape',  'ext : invalid index number: index 5 of a 2 x 2 matrix'
%!   'b{1}',               'quorvane:extract:type',   'ext : only a(i, j) and a(k) index a matrix of series'
%!   'c = b; c(1, 1) = []', 'quorvane:delete:shape', 'delete : only whole rows or whole columns can be deleted'
%!   'fromblock (uint8 ([2 1 0 0]))', 'quorvane:fromblock:type', 'fromblock : argument 1 is not a valid matrix (truncated data block)'
%!   'fromblock (1)',      'quorvane:fromblock:type', 'fromblock : a uint8 vector is expected'
%!   'toblock (1)',        'quorvane:toblock:type',   'toblock : argument 1 is not a qvne value'
%! });
%! assert (isequal (s * s, series ([0 4], [1 7], [1 3])));  # still usable

%!test
%! ## A damaged block in a saved object (rows raised to 255) is refused by every function,
%! ## never read past its end.
%! s = series ([0 2], [1 5], [1 3]);
%! f = [tempname() '.txt'];
%! save ('-text', f, 's');
%! text = fileread (f);
%! at = strfind (text, "# ndims: 2\n");
%! lines = strsplit (text(at:end), "\n");
%! assert (lines(3:7), {' 2', ' 1', ' 0', ' 0', ' 1'});
%! lines{7} = ' 255';
%! text = [text(1:at-1) strjoin(lines, "\n")];
%! fid = fopen (f, 'w');
%! fputs (fid, text);
%! fclose (fid);
%! clear s;
%! load (f);
%! unlink (f);
%! reason = 'not a valid matrix (';
%! check_failures ({
%!   's + s',    'quorvane:add:type',     ['addition : argument 1 is ' reason 'truncated data block)']
%!   'stargd (s)', 'quorvane:star:type',  ['star : bad type: argument 1 is ' reason 'truncated data block)']
%!   'disp (s)', 'quorvane:display:type', 'Bad Type: truncated data block'
%!   'size (s)', 'quorvane:size:type',    'Bad Type: truncated data block'
%!   's(1)',     'quorvane:extract:type', ['ext : argument 2 is ' reason 'truncated data block)']
%! });

%!test
%! ## Ctrl-C during a long power (minutes of work) ends the call with an error, and the
%! ## session goes on. In a session of its own, so that a signal that comes early stops
%! ## only that one.
%! script = sprintf (['path (''%s''); t = series ([0 0; 1 1; 1000 2000]);' ...
%!   'system (sprintf (''(sleep 1; kill -INT %%d) >/dev/null 2>&1 &'', getpid ()));' ...
%!   'try, t ^ 1000; disp (''no interrupt''); catch err, disp (err.identifier); disp (err.message); end;' ...
%!   'disp (isequal (t ^ 2, t * t));'], path ());
%! [status, out] = system (sprintf ('octave-cli --no-gui --no-history --norc -q --eval "%s" </dev/null', script));
%! assert (status, 0);
%! assert (strsplit (strtrim (out), "\n"), {'quorvane:power:interrupted', 'power : interrupted', '1'});
