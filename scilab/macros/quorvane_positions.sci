// The 1-based positions that an index i names along an extent of n, for the overloads of
// extraction, insertion and deletion, which hand plain numbers to the module: a number
// as it is; '$' forms evaluated at n; ':' and ranges through Scilab's own extraction from
// 1:n, so that ':' gives a column and a range a row, as on a numeric matrix; a boolean
// mask its true positions, a row for a row mask and a column for any other. Anything else
// is passed on, for the module to refuse.
function p = quorvane_positions(i, n)
    select type(i)
    case 2 then
        p = horner(i, n);
    case 4 then
        p = find(i);
        if size(i, 1) <> 1 then
            p = p(:);
        end
    case 8 then
        p = double(i);
    case 129 then
        w = 1:n;
        p = w(i);
    else
        p = i;
    end
endfunction
