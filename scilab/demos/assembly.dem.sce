// An assembly: machines M1 (3 per part) and M2 (5) work in parallel and feed M3 (2),
// which assembles one part of each. A kanban returns to each feeder when M3 is done, so
// a feeder holds at most one part ahead. Read from a JSON file.

mprintf("\nquorvane demo: an assembly of two parallel machines feeding a third\n");
demo_models = get_absolute_file_path("assembly.dem.sce") + "../models/";
[A, B, C] = teg(demo_models + "assembly.json");
[lambda, circuit] = cycletime(A);
mprintf("\n== cycle time %g, critical circuit through transitions %s (M2 and M3)\n", ..
        lambda, strcat(string(circuit), " -> "));
H = C * stargd(A) * B;
mprintf("   transfer from u1 and u2 to y, H = C A* B:\n");
disp(H);
mprintf("   slopes of H: %s\n", strcat(string(slope(H)), " "));

// Parts of both kinds all there at time 0: the assembled parts leave at
mprintf("\n== both inputs ready at time 0, output dates of events 0 to 5:\n");
y = simulate(H, [0 0 0 0 0 0; 0 0 0 0 0 0], 0:5);
mprintf("   %s\n", strcat(string(y), " "));
