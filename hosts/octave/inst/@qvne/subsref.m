% -*- texinfo -*-
% @deftypefn {} {@var{b} =} subsref (@var{a}, @var{s})
% @code{a(i, j)} and @code{a(k)}: with numbers, ranges, @code{:}, @code{end} and logical
% masks, as on a numeric matrix.
% @end deftypefn
function b = subsref (a, s)
  % s goes whole to the gateway, which reads every level: indexing s here costs more
  % than the extraction.
  b = quorvane_gateway ('subsref', a, s);
end
