% -*- texinfo -*-
% @deftypefn {} {@var{n} =} numel (@var{a})
% The number of elements of a matrix of series.
% @end deftypefn
function n = numel (a, varargin)
  n = prod (qv_size_ (a));
end
