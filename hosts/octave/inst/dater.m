% -*- texinfo -*-
% @deftypefn {} {@var{D} =} dater (@var{s}, @var{k})
% The dater of a series: @math{D(k) = \max \{d : \gamma^n \delta^d \in s, n \le k\}}, the
% date of event @var{k}; @code{-Inf} where no monomial has n <= k.
%
% @var{k} holds event numbers: integers, @code{Inf} or @code{-Inf}. A 1 x 1 @var{s} is
% read at every k (D has the shape of k); a scalar k is read in every element of @var{s};
% otherwise both have one size and are read element by element.
% @seealso{counter, plotdater, simulate}
% @end deftypefn
function D = dater (varargin)
  D = quorvane_gateway ('dater', varargin{:});
end
