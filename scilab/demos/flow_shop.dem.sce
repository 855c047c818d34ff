// A flow shop of two machines, as a timed event graph read from a JSON file.
//
//   u --> M1 (2 per part) --> M2 (4 per part) --> y,   P pallets carry the parts
//
// A pallet leaves M1 with its part, and comes back to M1 once M2 is done: the circuit
// M1 -> M2 -> M1 takes 2 + 4 and holds P tokens. The period is the largest ratio of time
// to tokens over the circuits, max(2, 4, 6/P) per part.

mprintf("\nquorvane demo: a flow shop of two machines with P pallets\n");
demo_models = get_absolute_file_path("flow_shop.dem.sce") + "../models/";

// One pallet, from the model file.
[A, B, C] = teg(demo_models + "flow_shop.json");
[lambda, circuit, frac] = cycletime(A);
mprintf("\n== flow_shop.json: cycle time %d/%d, critical circuit through transitions %s\n", ..
        frac(1), frac(2), strcat(string(circuit), " -> "));
H = C * stargd(A) * B;
mprintf("   transfer H = C A* B:\n");
disp(H);

// P pallets: the same graph from rows [from to tokens time].
periods = zeros(1, 4);
for P = 1:4
    places = [1 1 1 2;     // M1 works on one part at a time
              1 2 0 2;     // the part goes on to M2
              2 2 1 4;     // M2, likewise
              2 1 P 4];    // the pallet comes back to M1
    [AP, BP, CP] = teg(2, places, [1 1 0 0], [2 1 0 4]);
    periods(P) = cycletime(AP);
    HP = CP * stargd(AP) * BP;
    mprintf("   P = %d: period %g per part (max(2, 4, 6/P) = %g), slope of H %g\n", ..
            P, periods(P), max([2, 4, 6 / P]), slope(HP));
end
clear P places AP BP CP HP;
