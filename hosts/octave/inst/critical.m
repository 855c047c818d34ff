% -*- texinfo -*-
% @deftypefn {} {[@var{arcs}, @var{adj}] =} critical (@var{A})
% The critical graph of a square @var{A} as @code{cycletime} takes it: every arc on a
% circuit whose ratio (sum of times) / (sum of tokens) is the cycle time of its
% transitions, as rows @code{[from to]} of row numbers of A, sorted (@code{[]} when there
% is none), and the n x n logical matrix @var{adj}, true at (i, j) for a critical arc
% from j to i.
% @seealso{howard, cycletime}
% @end deftypefn
function varargout = critical (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('critical', varargin{:});
end
