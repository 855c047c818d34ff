// A model-reference controller by residuation, on the flow shop with one pallet
// (H = d^6 (g d^6)*: the first part after 6, then one every 6).
//
// The reference G_ref asks for a slower pace: the first part at 8, then one every 8. The
// greatest precompensator P with H P <= G_ref is H \ G_ref; the greatest feedback F that
// leaves H P unchanged, u = F y + P v, is H \ H / H, and its causal part prcaus(...)
// is the one that can be built. The closed loop H (F H)* P then stays below G_ref.

mprintf("\nquorvane demo: a model-reference controller by residuation\n");
demo_models = get_absolute_file_path("controller.dem.sce") + "../models/";
[A, B, C] = teg(demo_models + "flow_shop.json");
H = C * stargd(A) * B;
Gref = series([0 8], [0 8], [1 8]);
P = H \ Gref;
F = prcaus((H \ H) / H);
closed = H * stargd(F * H) * P;
mprintf("\n== H, the reference G_ref, the precompensator P = H \\ G_ref:\n");
disp(H, Gref, P);
mprintf("== the causal feedback F = prcaus((H \\ H) / H):\n");
disp(F);
mprintf("== the closed loop H (F H)* P:\n");
disp(closed);
below = closed <= Gref;
mprintf("   below the reference: %s; equal to H P: %s\n", string(below), string(closed == H * P));
