% -*- texinfo -*-
% @deftypefn  {} {[@var{circuit}, @var{names}, @var{message}] =} deadlock (@var{file})
% @deftypefnx {} {[@var{circuit}, @var{names}, @var{message}] =} deadlock (@var{n}, @var{places}, @var{inputs}, @var{outputs})
% A circuit of places without tokens of the model that @code{teg} reads: the rows of A
% along it (a row; @code{[]} when every circuit holds a token), its transitions' names (a
% row cell) and the text that @code{teg} warns with (@code{""} without a circuit).
% @seealso{teg, howard}
% @end deftypefn
function varargout = deadlock (varargin)
  [varargout{1:max (nargout, 1)}] = quorvane_gateway ('deadlock', varargin{:});
end
