% -*- texinfo -*-
% @deftypefn {} {@var{b} =} toblock (@var{a})
% The data block of a value as a uint8 column: byte for byte what the Scilab toolbox
% stores and Python's @code{to_block} returns, so values travel between them through
% files (@code{fwrite (f, toblock (a))}).
% @seealso{fromblock}
% @end deftypefn
function b = toblock (varargin)
  b = quorvane_gateway ('toblock', varargin{:});
end
