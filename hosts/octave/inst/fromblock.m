% -*- texinfo -*-
% @deftypefn {} {@var{a} =} fromblock (@var{b})
% The value whose data block is the uint8 vector @var{b}, checked first: a damaged block
% is an error, never a value.
% @seealso{toblock}
% @end deftypefn
function a = fromblock (varargin)
  a = quorvane_gateway ('fromblock', varargin{:});
end
