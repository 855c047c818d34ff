## Values travel between Octave, Python and Scilab as data blocks in files, both ways:
## each host reads the other's block, computes the same expression, and the blocks agree
## byte for byte. Run where the runner names the hosts (QUORVANE_PYTHONPATH, the build's
## Python package; QUORVANE_SCILAB_LOADER, the toolbox's loader.sce).
%!function write_block (f, a)
%!  fid = fopen (f, 'w');
%!  fwrite (fid, toblock (a), 'uint8');
%!  fclose (fid);
%!endfunction
%!function a = read_block (f)
%!  fid = fopen (f, 'r');
%!  a = fromblock (uint8 (fread (fid, Inf, 'uint8')));
%!  fclose (fid);
%!endfunction
%!function a = value ()
%!  a = [series([0 1; 2 5], [3 7], [1 2]), series([0 Inf]); series([1 -Inf; 4 6]), smatrix(1, 1)];
%!endfunction

%!testif ; ~isempty (getenv ('QUORVANE_PYTHONPATH'))
%! a = value ();
%! mine = [tempname() '.blk'];
%! theirs = [tempname() '.blk'];
%! write_block (mine, a);
%! py = sprintf (['import quorvane as q; a = q.Matrix.from_block(open("%s", "rb").read()); ' ...
%!   'open("%s", "wb").write((a * a + a.star()).to_block()); print(a[0, 0].to_string(full=True))'], mine, theirs);
%! [status, out] = system (sprintf ('PYTHONPATH=%s /usr/bin/python3 -c ''%s''', getenv ('QUORVANE_PYTHONPATH'), py));
%! assert (status, 0, out);
%! assert (strtrim (out), 'g^0d^1+(g^2d^5)[g^1d^2]*');
%! b = read_block (theirs);
%! assert (toblock (b), toblock (a * a + stargd (a)));
%! unlink (mine);
%! unlink (theirs);

%!testif ; ~isempty (getenv ('QUORVANE_SCILAB_LOADER'))
%! a = value ();
%! mine = [tempname() '.blk'];
%! theirs = [tempname() '.blk'];
%! write_block (mine, a);
%! n = numel (toblock (a));
%! sci = sprintf (['exec(''%s'', -1); ' ...
%!   'fd = mopen(''%s'', ''rb''); raw = mget(%d, ''uc'', fd); mclose(fd); ' ...
%!   'A = mlist([''qvne'', ''data''], uint8(raw(:))); B = A * A + stargd(A); ' ...
%!   'bytes = getfield(2, B); fd = mopen(''%s'', ''wb''); mput(double(bytes), ''uc'', fd); mclose(fd); ' ...
%!   'A(1, 1)'], getenv ('QUORVANE_SCILAB_LOADER'), mine, n, theirs);
%! [status, out] = system (sprintf ('scilab-cli -nwni -nb -quit -e "%s" </dev/null', sci));
%! assert (status, 0, out);
%! assert (~isempty (strfind (out, '[1,1] g^0d^1+(g^2d^5)[g^1d^2]*')), out);
%! b = read_block (theirs);
%! assert (toblock (b), toblock (a * a + stargd (a)));
%! unlink (mine);
%! unlink (theirs);
