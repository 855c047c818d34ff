// The cycle time beside Boost.Graph's maximum_cycle_ratio and LEMON's HowardMmc, on the same
// seeded graphs in one run: random graphs, rings, torus grids; unit tokens or 1 to 3; times
// up to 20 or up to 10^6; 10^3 to 10^6 transitions. λ must agree (exactly with LEMON, within
// 1e-9 relative with Boost, which works in doubles). Times are thread CPU seconds, the best of
// a few runs, each solver in a child process of its own so that one that does not finish
// within the time limit is stopped; the peers' graphs are built before their clocks start,
// quorvane's inside cycle_time. Run by hand:
//     cycle_peers [--max N] [--runs R] [--limit SECONDS] [--only random|ring|torus]
//                 [--tokens unit|mixed] [--times 20|1000000] [--solvers qbl]
// (--solvers: q quorvane, b Boost, l LEMON, the ones to run).
#include "cycle_peers.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include <quorvane/cycle_time.h>

namespace peers {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace peers

namespace {

__extension__ typedef __int128 wide;

enum class family { random, ring, torus };
const char* name(family f) { return f == family::random ? "random" : f == family::ring ? "ring" : "torus"; }

struct instance {
    family fam;
    bool unit;              // one token per arc, else 1 to 3
    std::int32_t top_time;  // times in 1 … top_time
    std::int32_t n;         // transitions asked for (a torus has the nearest square)
};

// random: three arcs out of every node to random nodes. ring: a ring through every node at
// the largest time, and two random arcs per node at up to half of it. torus: side × side
// nodes with arcs right, down and up-left.
peers::graph generate(const instance& in) {
    std::mt19937 rng(static_cast<std::uint32_t>(in.n) * 7u + static_cast<std::uint32_t>(in.fam) * 131u +
                     (in.unit ? 0u : 17u) + static_cast<std::uint32_t>(in.top_time));
    peers::graph g;
    auto tokens = [&] { return in.unit ? 1 : 1 + static_cast<std::int32_t>(rng() % 3); };
    auto time = [&](std::int32_t top) { return 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(top)); };
    auto add = [&](std::int32_t from, std::int32_t to, std::int32_t t) { g.arcs.push_back({from, to, tokens(), t}); };
    if (in.fam == family::torus) {
        const auto side = static_cast<std::int32_t>(std::lround(std::sqrt(static_cast<double>(in.n))));
        g.n = side * side;
        auto at = [&](std::int32_t r, std::int32_t c) { return ((r + side) % side) * side + (c + side) % side; };
        for (std::int32_t r = 0; r < side; ++r)
            for (std::int32_t c = 0; c < side; ++c)
                for (const std::int32_t to : {at(r, c + 1), at(r + 1, c), at(r - 1, c - 1)}) add(at(r, c), to, time(in.top_time));
    } else {
        g.n = in.n;
        const auto pick = [&] { return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(in.n)); };
        for (std::int32_t u = 0; u < in.n; ++u) {
            if (in.fam == family::random) {
                for (int k = 0; k < 3; ++k) add(u, pick(), time(in.top_time));
            } else {
                add(u, (u + 1) % in.n, in.top_time);
                for (int k = 0; k < 2; ++k) add(u, pick(), time(std::max(1, in.top_time / 2)));
            }
        }
    }
    std::stable_sort(g.arcs.begin(), g.arcs.end(), [](const peers::arc& a, const peers::arc& b) { return a.from < b.from; });
    return g;
}

peers::outcome quorvane_ratio(const peers::graph& g, int runs) {
    using namespace quorvane;
    sparse_matrix a{g.n, g.n, {}};
    a.terms.reserve(g.arcs.size());
    for (const peers::arc& p : g.arcs) a.terms.push_back({p.to, p.from, gd(p.tokens, p.time)});
    peers::outcome out;
    out.seconds = peers::best_of(runs, [&] {
        const cycle_time_result r = cycle_time(a);
        out.num = r.lambda.num(), out.den = r.lambda.den(), out.lambda = r.lambda.value();
    });
    return out;
}

// The outcome of f in a child process, or nothing when it has not ended within `limit`
// seconds (the child is then killed) or failed.
bool in_child(const std::function<peers::outcome()>& f, double limit, peers::outcome& out) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fd[0]);
        const peers::outcome o = f();
        const ssize_t w = write(fd[1], &o, sizeof o);
        _exit(w == static_cast<ssize_t>(sizeof o) ? 0 : 1);
    }
    close(fd[1]);
    pollfd p{fd[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(limit * 1000));
    bool ok = false;
    if (ready > 0) ok = read(fd[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    if (!ok) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd[0]);
    return ok;
}

std::string load() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
    std::int32_t max_n = 1'000'000;
    int runs = 5;
    double limit = 300;
    std::string only, tokens, times, solvers = "qbl";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--max") max_n = std::atoi(argv[i + 1]);
        else if (opt == "--runs") runs = std::atoi(argv[i + 1]);
        else if (opt == "--limit") limit = std::atof(argv[i + 1]);
        else if (opt == "--only") only = argv[i + 1];
        else if (opt == "--solvers") solvers = argv[i + 1];
        else if (opt == "--tokens") tokens = argv[i + 1];
        else if (opt == "--times") times = argv[i + 1];
        else return std::fprintf(stderr, "cycle_peers: unknown option %s\n", argv[i]), 2;
    }
    std::printf("load average at start: %s; %ld cores; best of %d runs, limit %.0f s a solver\n", load().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), runs, limit);
    std::printf("%-6s %-6s %7s %8s %9s | %10s | %10s %7s | %10s %7s | %s\n", "family", "tokens", "times", "n", "arcs",
                "quorvane s", "boost s", "boost/q", "lemon s", "lemon/q", "lambda");
    bool agree = true;
    // Once a peer has not finished in time on a kind of graph, it is not tried larger.
    std::map<std::string, bool> gave_up;
    for (const family fam : {family::random, family::ring, family::torus}) {
        if (!only.empty() && only != name(fam)) continue;
        for (const bool unit : {true, false})
            for (const std::int32_t top : {20, 1'000'000})
                for (std::int32_t n = 1000; n <= max_n; n *= 10) {
                    if ((!tokens.empty() && tokens != (unit ? "unit" : "mixed")) || (!times.empty() && times != std::to_string(top)))
                        continue;
                    const instance in{fam, unit, top, n};
                    const peers::graph g = generate(in);
                    const std::string kind = std::string(name(fam)) + (unit ? "u" : "m") + std::to_string(top);
                    peers::outcome q, b, l;
                    const bool qtry = solvers.find('q') != std::string::npos;
                    const bool qok = qtry && in_child([&] { return quorvane_ratio(g, runs); }, limit, q);
                    const bool btry = !gave_up[kind + "b"] && solvers.find('b') != std::string::npos;
                    const bool ltry = !gave_up[kind + "l"] && solvers.find('l') != std::string::npos;
                    const bool bok = btry && in_child([&] { return peers::boost_ratio(g, runs); }, limit, b);
                    const bool lok = ltry && in_child([&] { return peers::lemon_ratio(g, runs); }, limit, l);
                    if (!bok) gave_up[kind + "b"] = true;
                    if (!lok) gave_up[kind + "l"] = true;
                    // LEMON's cost/size, unreduced, against quorvane's reduced num/den.
                    const bool lsame = !lok || !qok || (wide{l.num} * q.den == wide{q.num} * l.den);
                    const bool bsame = !bok || !qok || (std::fabs(b.lambda - q.lambda) <= 1e-9 * std::max(1.0, std::fabs(q.lambda)));
                    agree = agree && (qok || !qtry) && lsame && bsame;
                    char bcol[64] = "not run", lcol[64] = "not run";
                    if (btry && !bok) std::snprintf(bcol, sizeof bcol, "> %.0f s", limit);
                    if (ltry && !lok) std::snprintf(lcol, sizeof lcol, "> %.0f s", limit);
                    if (bok) std::snprintf(bcol, sizeof bcol, "%10.6f %6.2fx", b.seconds, b.seconds / q.seconds);
                    if (lok) std::snprintf(lcol, sizeof lcol, "%10.6f %6.2fx", l.seconds, l.seconds / q.seconds);
                    std::printf("%-6s %-6s %7d %8d %9zu | %10.6f | %-18s | %-18s | %.10g%s%s\n", name(fam), unit ? "1" : "1-3",
                                top, g.n, g.arcs.size(), qok ? q.seconds : -1.0, bcol, lcol, q.lambda,
                                bsame ? "" : " BOOST DIFFERS", lsame ? "" : " LEMON DIFFERS");
                    std::fflush(stdout);
                }
    }
    std::printf("load average at end: %s\n%s\n", load().c_str(), agree ? "lambda agrees everywhere" : "LAMBDA DIFFERS");
    return agree ? 0 : 1;
}
