% -*- texinfo -*-
% @deftypefn {} {@var{c} =} num2str (@var{a})
% As @code{char (a)}.
% @end deftypefn
function c = num2str (a, varargin)
  c = char (a);
end
