## Objects save and load in Octave's formats, byte for byte.
%!test
%! s = series ([0 2], [1 5], [1 3]);
%! a = [s, series([0 Inf]); smatrix(1, 1), stargd(s)];
%! for fmt = {'-text', '-binary', '-v7', '-zip', '-mat7-binary'}
%!   f = [tempname() '.dat'];
%!   save (fmt{1}, f, 'a', 's');
%!   want = {toblock(a), toblock(s)};
%!   clear a s;
%!   load (f);
%!   unlink (f);
%!   assert ({class(a), class(s)}, {'qvne', 'qvne'});
%!   assert ({toblock(a), toblock(s)}, want);
%!   assert (isequal (a(1, 1), s));
%! end

%!test
%! ## qvne () is the exemplar load checks against; qvne (b) is fromblock (b).
%! assert (isequal (qvne (), smatrix (1, 1)));
%! s = series ([1 2]);
%! assert (isequal (qvne (toblock (s)), s) && isequal (fromblock (toblock (s)'), s));
