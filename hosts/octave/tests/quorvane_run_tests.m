% Runs every .tst file of the directory dir through Octave's test (), prints
% "N passed, N failed" and exits 1 when a test failed or a file could not run.
function quorvane_run_tests (dir)
  files = dir_tst (dir);
  passed = 0;
  failed = 0;
  for k = 1:numel (files)
    f = fullfile (dir, files{k});
    try
      [n, nmax] = test (f, 'quiet', stdout);
    catch err
      fprintf ('%s: %s\n', files{k}, err.message);
      n = 0;
      nmax = 1;
    end
    fprintf ('%-20s %d of %d\n', files{k}, n, nmax);
    passed = passed + n;
    failed = failed + nmax - n;
  end
  fprintf ('%d passed, %d failed\n', passed, failed);
  if (failed > 0 || passed == 0)
    exit (1);
  end
end

function files = dir_tst (dir)
  d = dir_list (fullfile (dir, '*.tst'));
  files = sort ({d.name});
end

function d = dir_list (pattern)
  d = builtin ('dir', pattern);
end
