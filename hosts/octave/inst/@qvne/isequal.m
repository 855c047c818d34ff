% -*- texinfo -*-
% @deftypefn {} {@var{t} =} isequal (@var{a}, @var{b}, @dots{})
% True when all the arguments are values of one shape with equal elements.
% @end deftypefn
function t = isequal (a, varargin)
  t = true;
  for k = 1:numel (varargin)
    b = varargin{k};
    if (~isa (a, 'qvne') || ~isa (b, 'qvne') || ~isequal (size (a), size (b)) || ~all (reshape (a == b, [], 1)))
      t = false;
      return;
    end
  end
end
