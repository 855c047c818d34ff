// A cyclic job shop read from a PNML file: job A runs on M1 (3) then M2 (2), job B on M2
// (4) then M1 (1), one pallet per job; M1 serves a1 then b2, M2 serves b1 then a2. The
// cycle time comes from cycletime (policy iteration on the graph of A) and again from the
// slope of the entries of A*, which all grow at that rate in a strongly connected graph.

mprintf("\nquorvane demo: a job shop, cycle time two ways\n");
demo_models = get_absolute_file_path("job_shop.dem.sce") + "../models/";
[A, B, C] = teg(demo_models + "job_shop.pnml");
[lambda, circuit, frac] = cycletime(A);
mprintf("\n== cycletime(A) = %d/%d, critical circuit through transitions %s\n", ..
        frac(1), frac(2), strcat(string(circuit), " -> "));
slopes = slope(stargd(A));
mprintf("== slopes of the entries of A*:\n");
disp(slopes);
mprintf("   the largest is %g, the cycle time\n", max(slopes));
