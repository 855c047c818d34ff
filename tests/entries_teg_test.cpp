// The event-graph functions through the test host: teg from a file and from tables,
// cycletime, dater, counter, slope, dates2series and simulate. Values are compared with
// the engine's own functions on the same model; the host layer's part is the shapes,
// the infinities, the file handling and the messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/operators.h>
#include <quorvane/teg.h>
#include "gateway/entries.h"
#include "support/fixtures.h"
#include "support/testhost.h"

namespace {

using namespace quorvane;
using quorvane::test::same;
using bytes_t = std::vector<unsigned char>;
// The host passes numbers as doubles, so an unbounded date or count is a real infinity here, while
// the engine marks it with special integers; from_engine bridges the two.
constexpr double oo = std::numeric_limits<double>::infinity();

// QUORVANE_SOURCE_DIR has to be defined by the build as a string literal. The trailing slash lets
// file names be appended directly.
const std::string models = std::string(QUORVANE_SOURCE_DIR) + "/examples/models/";

// Gives a matrix the encoded form in which the entries take it as an argument; matrix_of is the
// way back.
bytes_t bytes_of(const smatrix& m) {
    const block::owned b = codec::write(m);
    // The two pointers select the vector's range constructor, so the bytes are copied out before b
    // goes out of scope.
    return {b.bytes.get(), b.bytes.get() + b.size};
}
// The result of open is dereferenced without a check, so b must hold a well-formed block, such as
// one from bytes_of or from a result of the host.
smatrix matrix_of(const bytes_t& b) {
    return codec::read(*block::view::open(b.data(), static_cast<std::int64_t>(b.size())));
}
// The two sentinels must be tested before the cast: converted as plain integers they would become
// large finite doubles and never equal the host's infinities.
double from_engine(std::int64_t v) {
    return v == value_plus_inf ? oo : v == value_minus_inf ? -oo : static_cast<double>(v);
}
// A scratch file that goes away with the test.
struct scratch {
    std::string path;
    // mkstemp needs the XXXXXX at the very end of its template, so the suffix is put on afterwards
    // by a rename. The temporary stream closes at the end of its statement, so the text is on disk
    // when the constructor returns.
    explicit scratch(const std::string& text, const char* suffix = ".json") {
        char name[] = "/tmp/quorvane_teg_XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path = std::string(name) + suffix;
        std::rename(name, path.c_str());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Removes whatever stands at the path by then, which in the pipe test is a fifo and no longer
    // the file made by the constructor.
    ~scratch() { std::remove(path.c_str()); }
};

class TegEntries : public ::testing::Test {
protected:
    // A reference to a host obtained through get(), not one built for the test. SetUp resets it
    // once, so a test that makes several calls has to reset it again before each further one, or
    // use the call helpers, which do.
    test::host& host = test::host::get();
    void SetUp() override { host.reset(); }

    // The three results of a teg call that succeeded, checked against the engine's.
    void expect_model(const teg& g) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with its next statement.
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        const teg_matrices m = matrices(g);
        const smatrix want[] = {to_smatrix(m.a), to_smatrix(m.b), to_smatrix(m.c)};
        // Position 0 stands for no result, as the refused call in FilesThatCannotBeReadAreNamed
        // also expects.
        ASSERT_NE(host.result_pos(1), 0);
        const std::int32_t first = host.result_pos(1);
        for (std::int32_t k = 0; k < 3; ++k) {
            // The results must lie in consecutive positions: if A is at position p, then B is at p
            // + 1 and C at p + 2.
            EXPECT_EQ(host.result_pos(k + 1), first + k);
            const auto* p = static_cast<const unsigned char*>(host.data(first + k));
            const bytes_t b(p, p + host.data_size(first + k));
            // The bytes are decoded first and compared as matrices, so the check does not hang on
            // the encoding being identical byte for byte.
            EXPECT_TRUE(same(matrix_of(b), want[k])) << "result " << k + 1;
        }
    }

    // Resets before it sets anything, so arguments or settings made before the call do not count,
    // and the messages a test reads afterwards belong to this call alone.
    void call_teg_file(const std::string& path) {
        host.reset();
        host.set_lhs(3);
        host.arg_string(1, path);
        host.call_entry(intteg, "teg");
    }
    // Calls teg with four tables given as column-major values. Every non-empty table goes in with
    // 4 columns, so a test of another width has to set its arguments itself.
    void call_teg_tables(std::vector<double> n, std::vector<double> places, std::vector<double> inputs,
                         std::vector<double> outputs, bool warnings = true) {
        host.reset();
        host.set_warnings(warnings);
        host.set_lhs(3);
        host.arg_double(1, n);
        // An empty table is passed as 0 x 0. Otherwise only the column count is stated and the
        // rows follow from the length: the 16 values of flow_shop_places make 4 rows.
        host.arg_double(2, places, places.empty() ? 0 : -1, places.empty() ? 0 : 4);
        host.arg_double(3, inputs, inputs.empty() ? 0 : -1, inputs.empty() ? 0 : 4);
        host.arg_double(4, outputs, outputs.empty() ? 0 : -1, outputs.empty() ? 0 : 4);
        host.call_entry(intteg, "teg");
    }
};

// Column-major rows [from to tokens time] of the flow shop with P pallets.
std::vector<double> flow_shop_places(double pallets) {
    // Read down the columns, the places are x1 to x1 (1 token, time 2), x1 to x2 (0 tokens, time
    // 2), x2 to x2 (1 token, time 4) and x2 to x1 (pallets tokens, time 4). With one pallet the
    // circuit through both transitions takes 2 + 4 = 6 for its single token.
    return {1, 1, 2, 2, 1, 2, 2, 1, 1, 0, 1, pallets, 2, 2, 4, 4};
}

TEST_F(TegEntries, FilesOfBothFormatsGiveTheEnginesMatrices) {
    for (const char* file : {"flow_shop.json", "assembly.json", "job_shop.pnml"}) {
        SCOPED_TRACE(file);
        call_teg_file(models + file);
        const std::string text = test::file_text(models + file);
        // The expected model comes from the engine's parser for that format, chosen here by the
        // file name; the entry under test gets nothing but the path.
        expect_model(std::string(file).ends_with(".pnml") ? parse_pnml(text) : parse_json(text));
        // None of these models may cause a message, not even a warning.
        EXPECT_EQ(host.printed(), "");
    }
    // The format is told by the text, not by the name.
    const scratch pnml(test::file_text(models + "job_shop.pnml"), ".json");
    call_teg_file(pnml.path);
    expect_model(parse_pnml(test::file_text(models + "job_shop.pnml")));
}

TEST_F(TegEntries, TablesGiveTheSameModelAsTheFile) {
    // The input row leads from input 1 to x1 without delay, and the output row from x2 to output 1
    // with time 4. The first part therefore leaves at 2 + 4 = 6.
    call_teg_tables({2}, flow_shop_places(1), {1, 1, 0, 0}, {2, 1, 0, 4});
    expect_model(parse_json(test::file_text(models + "flow_shop.json")));
    // [n m p] fixes the counts: an input and an output without places.
    call_teg_tables({2, 2, 3}, flow_shop_places(1), {1, 1, 0, 0}, {2, 1, 0, 4});
    ASSERT_TRUE(host.errors().empty()) << host.printed();
    const auto* p = static_cast<const unsigned char*>(host.data(host.result_pos(2)));
    const smatrix b = matrix_of(bytes_t(p, p + host.data_size(host.result_pos(2))));
    // B has a row per internal transition and a column per input, so 2 x 2 although the inputs
    // table names input 1 only. C has a row per output, hence 3.
    EXPECT_EQ(b.rows(), 2);
    EXPECT_EQ(b.cols(), 2);
    p = static_cast<const unsigned char*>(host.data(host.result_pos(3)));
    const smatrix c = matrix_of(bytes_t(p, p + host.data_size(host.result_pos(3))));
    EXPECT_EQ(c.rows(), 3);
}

TEST_F(TegEntries, ACircuitWithoutTokensIsReportedAndTheMatricesBuilt) {
    // Two places, x1 to x2 with time 3 and x2 to x1 with time 4, both without tokens: neither
    // transition can ever fire first.
    call_teg_tables({2}, {1, 2, 2, 1, 0, 0, 3, 4}, {}, {});
    EXPECT_TRUE(host.errors().empty());
    // Transitions that come from tables have no names of their own, so the message calls them x1,
    // x2 and so on. The whole output is compared, which also rules out a second message.
    EXPECT_EQ(host.printed(), "teg : warning: circuit without tokens (deadlock): x1 -> x2 -> x1\n");
    EXPECT_NE(host.result_pos(1), 0);
    // The report is a warning: with the host's warnings off it is not shown.
    call_teg_tables({2}, {1, 2, 2, 1, 0, 0, 3, 4}, {}, {}, false);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(host.printed(), "");
    EXPECT_NE(host.result_pos(1), 0);
}

TEST_F(TegEntries, FilesThatCannotBeReadAreNamed) {
    call_teg_file("/nonexistent/model.json");
    EXPECT_TRUE(host.failed_with("teg : cannot read the file /nonexistent/model.json (No such file or directory)"));
    // A directory exists and can be opened, so it takes a check of the file type, not just of the
    // open, to get this message.
    call_teg_file("/tmp");
    EXPECT_TRUE(host.failed_with("teg : cannot read the file /tmp (not a regular file)"));
    // A pipe is refused at once, not waited on.
    const scratch pipe_name("");
    // The constructor left a regular file at this path, and mkfifo fails on an existing name, so
    // the file has to go first. The destructor later removes the pipe.
    std::remove(pipe_name.path.c_str());
    ASSERT_EQ(mkfifo(pipe_name.path.c_str(), 0600), 0);
    // Opening a fifo for reading normally blocks until a writer comes, and here none does. If the
    // type were checked only after such an open, this test would hang instead of failing.
    call_teg_file(pipe_name.path);
    EXPECT_TRUE(host.failed_with("teg : cannot read the file " + pipe_name.path + " (not a regular file)"));
    const scratch bad(R"({"transitions": ["x"], "places": [{"from": "x", "to": "z"}]})");
    call_teg_file(bad.path);
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // prefix test. What the parser says in between is left open, except for the name of the
    // transition.
    EXPECT_EQ(host.printed().rfind("teg : " + bad.path + ": ", 0), 0u) << host.printed();
    EXPECT_NE(host.printed().find("unknown transition z"), std::string::npos) << host.printed();
    // Failures that the entry reports itself are expected under error number 999, once per call.
    EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
    // A sparse file past the cap is refused before it is read.
    const scratch big("");
    // truncate extends the file without writing data, so no 256 MB are needed on disk. The size is
    // 268435457 bytes, one more than the cap.
    ASSERT_EQ(truncate(big.path.c_str(), (256LL << 20) + 1), 0);
    call_teg_file(big.path);
    EXPECT_TRUE(host.failed_with("teg : the file " + big.path + " is larger than 256 MB"));
    // A number in place of the name: the host's own type error.
    host.reset();
    host.arg_double(1, {3});
    host.call_entry(intteg, "teg");
    // The type error is counted in host_errors, apart from the entry's own errors, and no result
    // may be left behind.
    EXPECT_EQ(host.host_errors().size(), 1u);
    EXPECT_EQ(host.result_pos(), 0);
}

TEST_F(TegEntries, BadTablesAreRefusedNamingTheRow) {
    const struct {
        std::vector<double> n, places, inputs, outputs;
        const char* message;
    } cases[] = {
        {{2, 1}, {}, {}, {}, "teg : n must be the number of internal transitions, or [n m p] with the numbers of inputs and outputs"},
        {{1.5}, {}, {}, {}, "teg : n must be the number of internal transitions, or [n m p] with the numbers of inputs and outputs"},
        {{2}, {1, 3, 0, 0}, {}, {}, "teg : places row 1: to 3 is not one of the internal transitions (1 to 2)"},
        {{2}, {1, 0, 2, 1, 0, 0, 0, 0}, {}, {}, "teg : places row 2: from 0 is not one of the internal transitions (1 to 2)"},
        {{2}, {1, 2, 1.5, 0}, {}, {}, "teg : places row 1: tokens 1.5 is not an integer from 0 to 2147483646"},
        {{2}, {1, 2, 0, -1}, {}, {}, "teg : places row 1: time -1 is not an integer from 0 to 2147483646"},
        {{2}, {1, 2, 0, 2147483647}, {}, {}, "teg : places row 1: time 2147483647 is not an integer from 0 to 2147483646"},
        {{2, 1, 1}, {}, {2, 1, 0, 0}, {}, "teg : inputs row 1: from 2 is not one of the inputs (1 to 1)"},
        {{2, 1, 1}, {}, {}, {3, 1, 0, 0}, "teg : outputs row 1: from 3 is not one of the internal transitions (1 to 2)"},
        {{2}, {}, {}, {1, 1, oo, 0}, "teg : outputs row 1: tokens inf is not an integer from 0 to 2147483646"},
        // Sizes whose A, B or C no value can hold, refused before any transition is made.
        {{20000}, {}, {}, {}, "teg : 20000 internal transitions, 0 inputs and 0 outputs make matrices too large for a value"},
        {{0}, {}, {2147483647, 1, 0, 0}, {}, "teg : 0 internal transitions, 2147483647 inputs and 0 outputs make matrices too large for a value"},
    };
    // The tables are column-major: {1, 0, 2, 1, 0, 0, 0, 0} holds the rows 1 to 2 and 0 to 1, so
    // it is row 2 that is refused. 2147483646 is the largest number of tokens or time allowed, and
    // the case one above it pins that bound. With n = 0 the input's target 1 would be out of range
    // too, so the message expected there also fixes that sizes are checked before targets.
    for (const auto& c : cases) {
        call_teg_tables(c.n, c.places, c.inputs, c.outputs);
        EXPECT_TRUE(host.failed_with(c.message)) << c.message;
    }
    host.reset();
    host.arg_double(1, {2});
    // The arguments are set by hand because call_teg_tables always states 4 columns.
    host.arg_double(2, {1, 2, 0}, 1, 3);
    host.arg_double(3, {}, 0, 0);
    host.arg_double(4, {}, 0, 0);
    host.call_entry(intteg, "teg");
    EXPECT_TRUE(host.failed_with("teg : places must have 4 columns [from to tokens time], not 3"));
    host.reset();
    host.arg_double(1, {2});
    // Two arguments fit neither the one of the file form nor the four of the table form.
    host.arg_double(2, {1});
    host.call_entry(intteg, "teg");
    EXPECT_TRUE(host.failed_with("teg : teg(file) or teg(n, places, inputs, outputs) is expected"));
}

TEST_F(TegEntries, CycleTimeWithItsCircuitAndExactRatio) {
    const std::string text = test::file_text(models + "assembly.json");
    const smatrix a = to_smatrix(matrices(parse_json(text)).a);
    const cycle_time_result want = cycle_time(a);
    host.set_lhs(3);
    host.arg_block(1, bytes_of(a));
    host.call_entry(intcycletime, "cycletime");
    ASSERT_TRUE(host.errors().empty()) << host.printed();
    // A literal, not the engine's value, so a change in the engine's cycle time shows here as
    // well.
    EXPECT_EQ(host.result_doubles(1), std::vector<double>{7});
    std::vector<double> circuit;
    // The engine counts transitions from 0, the host from 1.
    for (std::int32_t i : want.circuit) circuit.push_back(i + 1);
    EXPECT_EQ(host.result_doubles(2), circuit);
    EXPECT_EQ(host.result_doubles(3), (std::vector<double>{7, 1}));

    // 5/2 (a loop of time 5 holding 2 tokens), +∞ (no tokens), −∞ (no circuit).
    smatrix loop(1, 1);
    // The first argument of gd is the number of tokens, the second the time: this loop gives 5 / 2
    // = 2.5, and dead below has time 1 over 0 tokens.
    loop(0, 0) = series(gd(2, 5));
    smatrix dead(1, 1);
    dead(0, 0) = series(gd(0, 1));
    // The third result keeps the ratio as numerator and denominator. An infinite cycle time has
    // denominator 0 and its sign in the numerator: {1, 0} for a circuit without tokens, {-1, 0}
    // for a graph without a circuit, whose circuit result is then empty.
    const struct {
        smatrix a;
        double lambda;
        std::vector<double> circuit, frac;
    } cases[] = {
        {loop, 2.5, {1}, {5, 2}},
        {dead, oo, {1}, {1, 0}},
        {smatrix(2, 2), -oo, {}, {-1, 0}},
    };
    for (const auto& c : cases) {
        host.reset();
        host.set_lhs(3);
        host.arg_block(1, bytes_of(c.a));
        host.call_entry(intcycletime, "cycletime");
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        EXPECT_EQ(host.result_doubles(1), std::vector<double>{c.lambda});
        EXPECT_EQ(host.result_doubles(2), c.circuit);
        EXPECT_EQ(host.result_doubles(3), c.frac);
    }
    // A periodic entry is no graph matrix: the engine's message, under the label.
    smatrix periodic(1, 1);
    // The star is the sum of all powers of its argument, so the entry repeats for ever, where a
    // graph matrix holds finitely many terms.
    periodic(0, 0) = star(series(gd(1, 2)));
    host.reset();
    host.arg_block(1, bytes_of(periodic));
    host.call_entry(intcycletime, "cycletime");
    EXPECT_EQ(host.printed().rfind("cycletime : ", 0), 0u) << host.printed();
    EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
}

// A series with a transient and a period: the flow shop's H = δ^6 (γ δ^6)*, and the
// series of dates 0, 0, 3 (no event after them).
class Evaluate : public TegEntries {
protected:
    // Event k of h is dated 6(k + 1), that is 6, 12, 18 and so on; the expected values below
    // follow from this.
    series h = transfer(parse_json(test::file_text(models + "flow_shop.json")))(0, 0);
    // Events 0 and 1 are dated 0 and event 2 is dated 3; from event 3 on the date is infinite.
    series u = dates_to_series(std::vector<std::int64_t>{0, 0, 3});

    // Puts one matrix and one table of points through the given entry and returns the values in
    // column-major order. The shape of the result is written only where the caller passes a
    // pointer for it.
    std::vector<double> evaluated(quorvane_entry entry, const smatrix& s, std::vector<double> points,
                                  std::int32_t rows, std::int32_t cols, std::int32_t* out_rows = nullptr,
                                  std::int32_t* out_cols = nullptr) {
        host.reset();
        host.arg_block(1, bytes_of(s));
        host.arg_double(2, std::move(points), rows, cols);
        host.call_entry(entry, "dater");
        EXPECT_TRUE(host.errors().empty()) << host.printed();
        return host.result_doubles(1, out_rows, out_cols);
    }
};

TEST_F(Evaluate, OneSeriesAtManyPointsAndManySeriesAtOnePoint) {
    smatrix one(1, 1);
    one(0, 0) = h;
    std::int32_t r = 0, c = 0;
    // k's shape, infinities both ways.
    EXPECT_EQ(evaluated(intdater, one, {-1, 0, 2, oo, -oo, 5}, 2, 3, &r, &c),
              (std::vector<double>{-oo, 6, 18, oo, -oo, 36}));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    // The counter gives the number of events dated strictly before t. The event dated 6 is not
    // counted at 6 but is at 7, and at 12 the second one is not counted yet.
    EXPECT_EQ(evaluated(intcounter, one, {0, 6, 7, 12, oo}, 1, 5), (std::vector<double>{0, 0, 1, 1, oo}));

    smatrix two(2, 1);
    two(0, 0) = h;
    two(1, 0) = u;
    EXPECT_EQ(evaluated(intdater, two, {2}, 1, 1, &r, &c), (std::vector<double>{18, 3}));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 1);
    // Same shapes: element by element.
    EXPECT_EQ(evaluated(intdater, two, {0, 3}, 2, 1), (std::vector<double>{6, oo}));
    // Before 13 h has the events dated 6 and 12, and before 1 u has its two events dated 0.
    EXPECT_EQ(evaluated(intcounter, two, {13, 1}, 2, 1), (std::vector<double>{2, 2}));
}

TEST_F(Evaluate, AMatrixAtAVectorOfPointsGivesARowPerElementAndAColumnPerPoint) {
    // Rows in column-major order: (0,0) h, (1,0) u, (0,1) u, (1,1) h; columns the points.
    smatrix four(2, 2);
    four(0, 0) = four(1, 1) = h;
    four(1, 0) = four(0, 1) = u;
    std::int32_t r = 0, c = 0;
    // One group of four per point: 6, 0, 0, 6 at point 0, then 18, 3, 3, 18 at point 2, then the
    // infinities.
    const std::vector<double> at_0_2_inf{6, 0, 0, 6, 18, 3, 3, 18, oo, oo, oo, oo};
    // A row and a column of points must give the same 4 x 3 result.
    for (const auto& [rows, cols] : {std::pair{1, 3}, std::pair{3, 1}}) {
        EXPECT_EQ(evaluated(intdater, four, {0, 2, oo}, rows, cols, &r, &c), at_0_2_inf);
        EXPECT_EQ(r, 4);
        EXPECT_EQ(c, 3);
    }
    // A column of series at a row of as many points: every one at every point too.
    smatrix two(2, 1);
    two(0, 0) = h;
    two(1, 0) = u;
    // At 7 the counts are 1 for h and 3 for u, at 13 they are 2 and 3. Only the orientation of the
    // points differs from the element-by-element case, where they stood in a column like the
    // series.
    EXPECT_EQ(evaluated(intcounter, two, {7, 13}, 1, 2, &r, &c), (std::vector<double>{1, 3, 2, 3}));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 2);
    // A row of series and a row of points of its size stay element by element.
    EXPECT_EQ(evaluated(intdater, transpose(two), {0, 2}, 1, 2, &r, &c),
              (std::vector<double>{6, 3}));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
}

TEST_F(Evaluate, PointsAndShapesThatDoNotFitAreRefused) {
    smatrix two(2, 1);
    host.arg_block(1, bytes_of(two));
    // A 2 x 2 table of points is neither a vector nor 1 x 1, nor does it have the 2 x 1 size of
    // the series.
    host.arg_double(2, {1, 2, 3, 4}, 2, 2);
    host.call_entry(intdater, "dater");
    EXPECT_TRUE(host.failed_with(
        "dater : the series and the points must be of one size, or one of them 1 x 1, or the points a vector"));
    // 1e19 is a whole number but lies above the largest 64-bit integer, about 9.22e18, so it has
    // to be refused before any conversion.
    for (const double bad : {0.5, std::nan(""), 1e19}) {
        host.reset();
        host.arg_block(1, bytes_of(smatrix(1, 1)));
        host.arg_double(2, {bad});
        host.call_entry(intcounter, "counter");
        EXPECT_TRUE(host.failed_with("counter : the times must be integers or +-%inf")) << bad;
    }
}

TEST_F(Evaluate, SlopeOfEachElement) {
    smatrix s(1, 3);
    s(0, 0) = h;
    s(0, 1) = u;
    s(0, 2) = series(gd(0, 1));
    host.arg_block(1, bytes_of(s));
    host.call_entry(intslope, "slope");
    std::int32_t r = 0, c = 0;
    // The period of h adds 6 in time for each event, hence 6. A single term has slope 0, and for u
    // the engine's own value is taken.
    EXPECT_EQ(host.result_doubles(1, &r, &c), (std::vector<double>{6, slope(u).value(), 0}));
    EXPECT_EQ(c, 3);
}

TEST_F(Evaluate, Dates2SeriesIsTheEnginesSeriesOfDates) {
    const struct {
        std::vector<double> dates;
        std::int32_t rows, cols;
        std::vector<std::int64_t> want;
    } cases[] = {{{0, 0, 3}, 1, 3, {0, 0, 3}}, {{-2, 5}, 2, 1, {-2, 5}}, {{}, 0, 0, {}}};
    for (const auto& c : cases) {
        host.reset();
        host.arg_double(1, c.dates, c.rows, c.cols);
        host.call_entry(intdates2series, "dates2series");
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        smatrix want(1, 1);
        want(0, 0) = dates_to_series(c.want);
        EXPECT_TRUE(same(matrix_of(host.result_bytes()), want));
    }
    const struct {
        std::vector<double> dates;
        std::int32_t rows, cols;
        const char* message;
    } bad[] = {
        {{0, 1, 2, 3}, 2, 2, "dates2series : the dates must be a vector"},
        {{0, 1.5}, 1, 2, "dates2series : the dates must be integers"},
    };
    for (const auto& c : bad) {
        host.reset();
        host.arg_double(1, c.dates, c.rows, c.cols);
        host.call_entry(intdates2series, "dates2series");
        EXPECT_TRUE(host.failed_with(c.message));
    }
    // Decreasing dates: the engine's refusal.
    host.reset();
    host.arg_double(1, {3, 1});
    host.call_entry(intdates2series, "dates2series");
    // Only the label and the error number are fixed, so the engine may word its refusal as it
    // likes.
    EXPECT_EQ(host.printed().rfind("dates2series : ", 0), 0u);
    EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
}

TEST_F(Evaluate, SimulateAgreesWithTheEngine) {
    const teg g = parse_json(test::file_text(models + "assembly.json"));
    const smatrix H = transfer(g);
    // Input 1 has three parts, input 2 two: its row ends at its first %inf.
    host.arg_block(1, bytes_of(H));
    // Column-major, so row 1 is 0, 1, 2 and row 2 is 0, 4, %inf.
    host.arg_double(2, {0, 0, 1, 4, 2, oo}, 2, 3);
    // The events are asked for out of order: the results must come in the order of the request,
    // not sorted.
    host.arg_double(3, {3, 0, 1, 2});
    host.call_entry(intsimulate, "simulate");
    ASSERT_TRUE(host.errors().empty()) << host.printed();
    // The engine takes the dates without the closing infinity and answers for the whole range of
    // events 0 to 3; want is indexed by output and then by event.
    const auto want = simulate(H, {{0, 1, 2}, {0, 4}}, 0, 3);
    EXPECT_EQ(host.result_doubles(1), (std::vector<double>{from_engine(want[0][3]), from_engine(want[0][0]),
                                                           from_engine(want[0][1]), from_engine(want[0][2])}));

    // One input: the dates may be a column.
    smatrix h1(1, 1);
    h1(0, 0) = h;
    host.reset();
    host.arg_block(1, bytes_of(h1));
    host.arg_double(2, {0, 0, 3}, 3, 1);
    host.arg_double(3, {0, 1, 2, 3});
    host.call_entry(intsimulate, "simulate");
    // Each date is the latest of h's date at k - i plus input date i. Event 2 gives max(18 + 0, 12
    // + 0, 6 + 3) = 18, and event 3 waits for an input event that never comes.
    EXPECT_EQ(host.result_doubles(1), (std::vector<double>{6, 12, 18, oo}));

    const struct {
        std::vector<double> dates;
        std::int32_t rows, cols;
        std::vector<double> events;
        const char* message;
    } bad[] = {
        {{0, 1, 2}, 3, 1, {0}, "simulate : the input dates must have one row per input of H (2), not 3"},
        {{oo, 0, 0, 1}, 2, 2, {0}, "simulate : input 1 has a date after %inf (no event follows one dated %inf)"},
        {{0, 0}, 2, 1, {0.5}, "simulate : the events must be a vector of integers"},
        {{0, 0}, 2, 1, {oo}, "simulate : the events must be a vector of integers"},
    };
    // H has two inputs here, so the column of three dates is not taken as a single input's. In the
    // second case row 1 reads %inf, 0, which puts a date behind the end of the input. Infinite
    // events are refused, although dater accepts an infinite point.
    for (const auto& c : bad) {
        host.reset();
        host.arg_block(1, bytes_of(H));
        host.arg_double(2, c.dates, c.rows, c.cols);
        host.arg_double(3, c.events);
        host.call_entry(intsimulate, "simulate");
        EXPECT_TRUE(host.failed_with(c.message)) << c.message;
    }
}

// Dated tokens in the columns after the fourth, NaN padding the shorter rows: x0 and y0 as
// the fifth and sixth results, and simulate's initial part. A machine with two parts in
// its loop ready at 3 and 5, each taking 4, an output whose one token is ready at 1.
TEST_F(TegEntries, TablesWithDatesGiveTheInitialPartAndSimulateAddsIt) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    teg g;
    g.add_transition("x1", transition_kind::internal);
    g.add_transition("y1", transition_kind::output);
    const std::vector<std::int64_t> ready{3, 5}, out_ready{1};
    g.add_place("", "x1", "x1", 2, 4, ready);
    // One undated token and time 1 keep successive firings at least 1 apart. In the table this is
    // the row whose two date columns are both NaN.
    g.add_place("", "x1", "x1", 1, 1);
    g.add_place("", "x1", "y1", 1, 0, out_ready);
    host.reset();
    // All six results are requested; the third and fourth are not looked at, only x0 and y0 in the
    // fifth and sixth places.
    host.set_lhs(6);
    host.arg_double(1, {1});
    // Column-major with 6 columns: row 1 is 1, 1, 2, 4 with dates 3 and 5, and row 2 is 1, 1, 1, 1
    // without dates. They must match the places added to g above, in the same order.
    host.arg_double(2, {1, 1, 1, 1, 2, 1, 4, 1, 3, nan, 5, nan}, 2, 6);
    host.arg_double(3, {}, 0, 0);
    host.arg_double(4, {1, 1, 1, 0, 1}, 1, 5);
    host.call_entry(intteg, "teg");
    ASSERT_TRUE(host.errors().empty()) << host.printed();
    const teg_matrices m = matrices(g);
    const teg_free_response free = free_response(m);
    const smatrix want[] = {to_smatrix(m.x0), to_smatrix(m.y0)};
    for (std::int32_t k = 0; k < 2; ++k) {
        const std::int32_t pos = host.result_pos(5 + k);
        const auto* p = static_cast<const unsigned char*>(host.data(pos));
        EXPECT_TRUE(same(matrix_of(bytes_t(p, p + host.data_size(pos))), want[k])) << "result " << 5 + k;
    }

    // Without inputs H is empty: the initial part alone, the parts going round at 3, 5, 7, …
    // and leaving one event later, the first at the output's own token's date 1.
    host.reset();
    host.arg_block(1, bytes_of(smatrix(0, 0)));
    host.arg_double(2, {}, 0, 0);
    host.arg_double(3, {0, 1, 2, 3});
    // The fourth argument is the outputs' free response, which the engine computed from the same
    // matrices.
    host.arg_block(4, bytes_of(free.y));
    host.call_entry(intsimulate, "simulate");
    ASSERT_TRUE(host.errors().empty()) << host.printed();
    EXPECT_EQ(host.result_doubles(1), (std::vector<double>{1, 3, 5, 7}));
    // The engine's simulation run on the graph itself must give the same dates, so both routes are
    // tied to one literal result.
    EXPECT_EQ(simulate(g, {}, 0, 3), (std::vector<std::vector<std::int64_t>>{{1, 3, 5, 7}}));

    // An initial part of another shape than H's outputs.
    smatrix h(1, 1), two(2, 1);
    h(0, 0) = two(0, 0) = two(1, 0) = series::zero();
    host.reset();
    host.arg_block(1, bytes_of(h));
    host.arg_double(2, {0});
    host.arg_double(3, {0});
    host.arg_block(4, bytes_of(two));
    host.call_entry(intsimulate, "simulate");
    EXPECT_TRUE(host.failed_with("simulate : the initial part must be 1 x 1 (one series per output of H), not 2 x 1"));

    // Each row is one place from x1 to itself: from, to, tokens, time and two date columns. There
    // must be as many dates as tokens, so {3, NaN} is one short for 2 tokens, and they must not
    // decrease, so 4 followed by 3 is refused.
    const struct {
        std::vector<double> places;
        const char* message;
    } bad[] = {
        {{1, 1, 2, 0, nan, 3}, "teg : places row 1: a date after %nan (%nan only pads a row's end)"},
        {{1, 1, 2, 0, 3, nan}, "teg : places row 1: 1 dates for 2 tokens"},
        {{1, 1, 1, 0, 0.5, nan}, "teg : places row 1: date 1 (0.5) is not an integer (or -%inf, from the start)"},
        {{1, 1, 2, 0, 0, oo}, "teg : places row 1: date 2 (inf) is not an integer (or -%inf, from the start)"},
        {{1, 1, 2, 0, 4, 3}, "teg : place places(1): date 2 (3) comes before the one before it"},
    };
    for (const auto& c : bad) {
        host.reset();
        host.arg_double(1, {1});
        host.arg_double(2, c.places, 1, 6);
        host.arg_double(3, {}, 0, 0);
        host.arg_double(4, {}, 0, 0);
        host.call_entry(intteg, "teg");
        EXPECT_TRUE(host.failed_with(c.message)) << c.message << "\n" << host.printed();
    }
}

}  // namespace
