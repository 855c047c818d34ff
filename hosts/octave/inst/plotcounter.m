% -*- texinfo -*-
% @deftypefn  {} {} plotcounter (@var{s}, @var{t})
% @deftypefnx {} {} plotcounter (@var{s}, @var{t}, @var{labels})
% @deftypefnx {} {@var{h} =} plotcounter (@dots{})
% The counter staircases of the elements of @var{s} (in column order) over the times
% @var{t}, in the current axes with a legend and axis labels: @code{counter (s(i), t)}
% drawn as steps. Infinite values are left out of the drawing. @var{labels} as in
% @code{plotdater}; @var{h} holds the lines' handles.
% @seealso{counter, plotdater}
% @end deftypefn
function h = plotcounter (s, t, labels)
  if (nargin < 2 || nargin > 3)
    error ('quorvane:plotcounter:usage', 'plotcounter: Wrong number of input arguments: 2 to 3 expected.');
  end
  if (nargin < 3)
    labels = {};
  end
  lines = qvne_plotsteps ('plotcounter', @counter, s, t, labels, {'counter', 'time t', 'event K(t)'});
  if (nargout > 0)
    h = lines;
  end
end
