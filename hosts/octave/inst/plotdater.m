% -*- texinfo -*-
% @deftypefn  {} {} plotdater (@var{s}, @var{k})
% @deftypefnx {} {} plotdater (@var{s}, @var{k}, @var{labels})
% @deftypefnx {} {@var{h} =} plotdater (@dots{})
% The dater staircases of the elements of @var{s} (in column order) over the events
% @var{k}, in the current axes with a legend and axis labels: @code{dater (s(i), k)}
% drawn as steps (the date of event k holds until event k+1). Infinite dates are left
% out of the drawing. @var{labels} is a cell array of one label per element (by default
% @code{s} for one series, @code{s(1)}, @code{s(2)}, @dots{} for several). @var{h} holds
% the lines' handles.
%
% @example
% % Headless: figure ('visible', 'off'), then print ('-dpng', 'dater.png').
% u = dates2series ([0 0 0 10 10]);
% plotdater ([u; series([0 6], [0 6], [1 6]) * u], 0:5, @{'u', 'y'@});
% @end example
% @seealso{dater, plotcounter}
% @end deftypefn
function h = plotdater (s, k, labels)
  if (nargin < 2 || nargin > 3)
    error ('quorvane:plotdater:usage', 'plotdater: Wrong number of input arguments: 2 to 3 expected.');
  end
  if (nargin < 3)
    labels = {};
  end
  lines = qvne_plotsteps ('plotdater', @dater, s, k, labels, {'dater', 'event k', 'date D(k)'});
  if (nargout > 0)
    h = lines;
  end
end
