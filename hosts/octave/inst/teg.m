% -*- texinfo -*-
% @deftypefn  {} {[@var{A}, @var{B}, @var{C}, @var{names}, @var{x0}, @var{y0}] =} teg (@var{file})
% @deftypefnx {} {[@var{A}, @var{B}, @var{C}, @var{names}, @var{x0}, @var{y0}] =} teg (@var{n}, @var{places}, @var{inputs}, @var{outputs})
% The matrices of a timed event graph, @math{x = A x \oplus B u \oplus x0},
% @math{y = C x \oplus y0}, from a JSON or PNML file (PNML when the text starts with
% @code{<}) or from tables.
%
% @var{n} is the number of internal transitions, or @code{[n m p]} with the numbers of
% inputs and outputs (by default the largest input and output that the tables name).
% @var{places}, @var{inputs} and @var{outputs} have rows @code{[from to tokens time]}
% (or are @code{[]}): places between internal transitions (1 to @var{n}), from input
% @code{from} to internal transition @code{to}, from internal transition @code{from} to
% output @code{to}. A place from j to i with M tokens and time T puts
% @math{\gamma^M \delta^T} into entry (i, j); places between the same two transitions add
% up. @var{names} is a column cell of the internal transitions' names in A's order
% (@code{x1} to @code{xn} for tables). The transfer is @code{H = C * stargd (A) * B}.
%
% Initial tokens may carry the dates at which they are available (a file's
% @code{"dates"}, or the columns of a row after the fourth, one per token: @code{-Inf}
% there from the start, @code{NaN} padding the rows that have fewer or none, as in
% @code{[1 1 2 4 3 5; 1 2 0 1 NaN NaN]}). The k-th token of a place into i at date d adds
% @math{\gamma^k \delta^d} to row i of @var{x0} (n x 1) or, for a place into an output,
% of @var{y0} (p x 1); both are zero without dates. The output of the dated tokens alone is
% @code{Y0 = C * stargd (A) * x0 + y0}, which @code{simulate (H, u, events, Y0)} adds.
%
% A circuit of places without tokens never fires: @code{teg} warns
% (@code{quorvane:teg:deadlock}, "teg : circuit without tokens (deadlock): @dots{}") and
% returns the matrices all the same. Errors name the file, or the table and row, with the
% identifier @code{quorvane:teg:<kind>}: "teg : places row 1: 1 dates for 2 tokens".
%
% @example
% % The railway: x1 -> x1 (2), x2 -> x1 (5), x1 -> x2 (3), x2 -> x2 (3), a token each.
% A = teg (2, [1 1 1 2; 2 1 1 5; 1 2 1 3; 2 2 1 3], [], []);
% @end example
% @seealso{cycletime, howard, deadlock, simulate}
% @end deftypefn
function varargout = teg (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('teg', varargin{:});
end
