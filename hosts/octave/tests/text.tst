## The display and the texts: Scilab's lines, the degree signs in UTF-8.
%!shared s, a
%! s = series ([0 2], [1 5], [1 3]);
%! a = [s, series([0 Inf]); smatrix(1, 1), series([-Inf 3])];

%!test
%! assert (evalc ('disp (s)'), "[1,1] eps+(g^0d^2)[g^1d^3]*\n");
%! assert (evalc ('s'), "s =\n\n[1,1] eps+(g^0d^2)[g^1d^3]*\n\n");
%! deg = char ([194 176]);
%! want = ["[1,1] eps+(g^0d^2)[g^1d^3]*\n" ...
%!         "[1,2] eps+(g^0d^+" deg deg ")[g^0d^+" deg deg "]*\n" ...
%!         "[2,1] eps+(eps)[g^0d^0]*\n" ...
%!         "[2,2] eps+(Top)[g^0d^0]*\n"];
%! assert (evalc ('disp (a)'), want);
%! assert (evalc ('display (a)'), ["a =\n\n" want "\n"]);

%!test
%! deg = char ([194 176]);
%! t = string (a);
%! assert (size (t), [2 2]);
%! assert (t{1, 2}, ["eps+(g^0d^+" deg deg ")[g^0d^+" deg deg "]*"]);
%! assert (t{2, 1}, "eps+(eps)[g^0d^0]*");
%! assert (char (s), "eps+(g^0d^2)[g^1d^3]*");
%! assert (num2str (s), char (s));
%! assert (char (a), char (t(:)));
