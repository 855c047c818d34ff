% -*- texinfo -*-
% @deftypefn  {} {@var{a} =} qvne ()
% @deftypefnx {} {@var{a} =} qvne (@var{b})
% The class of the toolbox's values: matrices of series in @math{\gamma} and
% @math{\delta}. @code{qvne ()} is the 1 x 1 zero series; @code{qvne (b)} the value whose
% data block is the uint8 vector @var{b} (as @code{fromblock}). Values are made by
% @code{series}, @code{smatrix} and @code{eyegd}, and combined with the operators.
% @seealso{series, smatrix, eyegd, fromblock}
% @end deftypefn
function a = qvne (b)
  if (nargin == 0)
    % The exemplar that load and class () check against: one field, the block.
    a = class (struct ('block', toblock (smatrix (1, 1))), 'qvne');
  elseif (isa (b, 'qvne'))
    a = b;
  elseif (isstruct (b) && isfield (b, 'qvne_block_'))
    % A result of the MEX gateway: a block that the gateway wrote or checked.
    a = class (struct ('block', b.qvne_block_), 'qvne');
  else
    a = fromblock (b);
  end
end
