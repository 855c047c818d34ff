// Event-graph models held as their graph: tegmodel's tables through the test host, read
// back as a typed list by the functions that take a model, against the engine on the same
// graph; and the operations' checks of tables a user may have damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>
#include "gateway/entries.h"
#include "operations/failure.h"
#include "operations/model.h"
#include "support/fixtures.h"
#include "support/testhost.h"

namespace {

using namespace quorvane;
using quorvane::test::same;
// An infinite date: +oo serves below as an input date, and -oo is how the tables hold a token
// whose date is null.
constexpr double oo = std::numeric_limits<double>::infinity();

// Ends with a slash, so a bare file name can be appended to it.
const std::string models = std::string(QUORVANE_SOURCE_DIR) + "/examples/models/";

// Decodes the k-th result of the last call, k counting from 1. The opened view is dereferenced
// unchecked, so the tests first assert that the call reported no error.
smatrix result_matrix(const test::host& h, std::int32_t k) {
    auto& host = const_cast<test::host&>(h);
    const auto* p = static_cast<const unsigned char*>(host.data(host.result_pos(k)));
    return codec::read(*block::view::open(p, host.data_size(host.result_pos(k))));
}

// The host is one shared object, so it is reset before each test and again before each call. A
// model is carried between calls as a plain vector of fields, which a reset leaves intact:
// model_of_file builds it once and call_on can load it many times.
class ModelEntries : public ::testing::Test {
protected:
    test::host& host = test::host::get();
    void SetUp() override { host.reset(); }

    // The typed list that the toolbox's tegmodel makes of quorvane_tegmodel's results.
    std::vector<test::host::field> model_of_file(const std::string& path) {
        host.reset();
        // Seven results are requested because both loops below read them all: four numeric tables,
        // then three lists of names.
        host.set_lhs(7);
        host.arg_string(1, path);
        host.call_entry(inttegmodel, "quorvane_tegmodel");
        EXPECT_TRUE(host.errors().empty()) << host.printed();
        std::vector<test::host::field> fields;
        // The order must be that of the results, and the tests rely on it through field indices:
        // m[0] is sizes, m[3] is outputs and m[4] is names.
        const char* numeric[] = {"sizes", "places", "inputs", "outputs"};
        for (std::int32_t k = 0; k < 4; ++k) {
            test::host::field f;
            f.name = numeric[k];
            f.numbers = host.result_doubles(k + 1, &f.rows, &f.cols);
            fields.push_back(f);
        }
        const char* texts[] = {"names", "inputnames", "outputnames"};
        for (std::int32_t k = 0; k < 3; ++k) {
            test::host::field f;
            f.name = texts[k];
            // The texts follow the four tables: k = 0 reads result 5 and k = 2 reads result 7.
            f.texts = host.result_strings_at(k + 5);
            // A model without inputs or outputs has an empty list of names, which goes back as a 0
            // x 0 field not marked as strings; three names give a 3 x 1 field of strings.
            f.strings = !f.texts.empty();
            f.rows = static_cast<std::int32_t>(f.texts.size());
            f.cols = f.rows > 0 ? 1 : 0;
            fields.push_back(f);
        }
        return fields;
    }

    // The host holding model m at position 1, for a call asking for lhs results.
    void call_on(const std::vector<test::host::field>& m, std::int32_t lhs = 1) {
        // Reloading the model also clears the previous call, so its results must be read before
        // this. The caller then makes the entry call itself.
        host.reset();
        host.set_lhs(lhs);
        host.arg_typed(1, "qvnemodel", m);
    }
};

TEST_F(ModelEntries, AFilesTablesGiveWhatTheEngineGivesOnTheFilesGraph) {
    for (const char* file : {"flow_shop.json", "assembly.json", "job_shop.pnml"}) {
        SCOPED_TRACE(file);
        const std::string text = test::file_text(models + file);
        // The reference graph comes straight from the parser, chosen by the suffix, while m comes
        // from the same file through the entry.
        const teg g = std::string(file).ends_with(".pnml") ? parse_pnml(text) : parse_json(text);
        const auto m = model_of_file(models + file);
        EXPECT_EQ(m[0].numbers, (std::vector<double>{double(g.internals()), double(g.inputs()), double(g.outputs())}));

        call_on(m);
        host.call_entry(intcycletime, "cycletime");
        // A fatal assertion, since the lines after it read a result that a failed call would not
        // have left.
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        EXPECT_EQ(host.result_doubles(1), std::vector<double>{cycle_time(g).lambda.value()});

        call_on(m);
        host.call_entry(inttransfer, "transfer");
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        EXPECT_TRUE(same(result_matrix(host, 1), transfer(g)));

        // Asks for the three matrices and, as fourth result, the names of the internal
        // transitions.
        call_on(m, 4);
        host.call_entry(intteg, "teg");
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        const teg_matrices want = matrices(g);
        EXPECT_TRUE(same(result_matrix(host, 1), to_smatrix(want.a)));
        EXPECT_TRUE(same(result_matrix(host, 2), to_smatrix(want.b)));
        EXPECT_TRUE(same(result_matrix(host, 3), to_smatrix(want.c)));
        EXPECT_EQ(host.result_strings_at(4), m[4].texts);

        call_on(m);
        host.call_entry(intmodeldisp, "%qvnemodel_p");
        // The plural ending: 1 gives "1 transition", while 0 and 2 give "0 transitions" and "2
        // transitions".
        const auto s = [](std::int64_t n) { return n == 1 ? "" : "s"; };
        const std::int64_t places = static_cast<std::int64_t>(g.places().size());
        std::ostringstream shown;
        shown << "event graph: " << g.internals() << " transition" << s(g.internals()) << ", " << places
              << " place" << s(places) << ", " << g.inputs() << " input" << s(g.inputs()) << ", " << g.outputs()
              << " output" << s(g.outputs()) << "\n";
        EXPECT_EQ(host.printed(), shown.str());
    }
}

TEST_F(ModelEntries, ADamagedModelIsRefusedWithWhatIsAtFault) {
    // The undamaged model has two internal transitions and one input name. Hence {2, 2, 1} is well
    // formed as sizes but disagrees with inputnames, and a place going to transition 3 is out of
    // range.
    const auto m = model_of_file(models + "flow_shop.json");
    const struct {
        std::size_t field;
        std::vector<double> numbers;
        std::int32_t rows, cols;
        const char* message;
    } cases[] = {
        {0, {2, 1}, 1, 2, "cycletime : argument 1 is not a valid event graph model (sizes must be three integers [n m p])"},
        {0, {2, 1.5, 1}, 1, 3, "cycletime : argument 1 is not a valid event graph model (sizes must be three integers [n m p])"},
        {0, {2, 2, 1}, 1, 3, "cycletime : argument 1 is not a valid event graph model (inputnames holds 1 names for 2 transitions)"},
        {1, {1, 3, 1, 0}, 1, 4, "cycletime : places row 1: to 3 is not one of the internal transitions (1 to 2)"},
        {3, {2, 1, 0, -1}, 1, 4, "cycletime : outputs row 1: time -1 is not an integer from 0 to 2147483646"},
        {2, {1, 1, 0}, 1, 3, "cycletime : inputs must have 4 columns [from to tokens time], not 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from a fresh copy, so just one field is wrong and the message can only
        // come from that one.
        auto bad = m;
        bad[c.field].numbers = c.numbers;
        // The shape is replaced together with the numbers, because the column count is itself the
        // fault in the case with three columns.
        bad[c.field].rows = c.rows;
        bad[c.field].cols = c.cols;
        call_on(bad);
        host.call_entry(intcycletime, "cycletime");
        EXPECT_TRUE(host.failed_with(c.message));
    }
    auto twice = m;
    // Still two names for two transitions, so the count agrees and the repetition is what gets
    // refused.
    twice[4].texts = {"x1", "x1"};
    call_on(twice);
    host.call_entry(intcycletime, "cycletime");
    EXPECT_TRUE(host.failed_with("cycletime : transition x1 is declared twice"));
}

TEST(ModelOperations, TablesGiveBackTheGraphsMatricesAndSimulation) {
    // Two inputs, an output and circuits through three machines: the tables rebuild the
    // same matrices.
    const teg g = parse_json(test::file_text(models + "assembly.json"));
    const ops::model_tables t = ops::tables_of(g);
    const teg back = ops::graph_of(t, "cycletime", 1);
    const teg_matrices a = matrices(g), b = matrices(back);
    EXPECT_TRUE(same(to_smatrix(a.a), to_smatrix(b.a)));
    EXPECT_TRUE(same(to_smatrix(a.b), to_smatrix(b.b)));
    EXPECT_TRUE(same(to_smatrix(a.c), to_smatrix(b.c)));
    // The recursion near the events and the transfer far apart give the dates of H.
    const smatrix h = transfer(g);
    // One row per input and one column per event; the final oo is the third date of the second
    // input.
    const ops::numbers u{2, 3, {0, 0, 1, 4, 2, oo}};
    // The first list is out of order and the second starts at a negative event, so both ways of
    // simulating must also agree there.
    for (const ops::numbers& events : {ops::numbers{1, 4, {0, 3, 1, 7}}, ops::numbers{1, 3, {-2, 5, 40000000}}}) {
        EXPECT_EQ(ops::simulate(g, u, events).at, ops::simulate(ops::matrix_arg(h), u, events).at);
    }
    // The call has to throw: reaching ADD_FAILURE means that the wrong shape was accepted.
    try {
        ops::simulate(g, ops::numbers{1, 2, {0, 1}}, ops::numbers{1, 1, {0}});
        ADD_FAILURE() << "one row of dates for two inputs";
    } catch (const ops::failure& f) {
        EXPECT_EQ(f.text(), "simulate : the input dates must have one row per input of H (2), not 1");
    }
}

TEST(ModelOperations, DatedTokensGoThroughTheTablesAndTheSimulation) {
    // A machine whose loop holds tokens from the start, at 3 and at 5, and an output place
    // with a token at 7: the tables carry the dates (padded), the rebuilt graph has the
    // same x0 and y0, and simulate of the graph is that of H with the free response, near
    // the events and far apart.
    const teg g = parse_json(R"({"transitions": ["m", "n"], "inputs": ["u"], "outputs": ["y"], "places": [
        {"from": "u", "to": "m", "time": 1}, {"from": "m", "to": "m", "tokens": 3, "time": 4, "dates": [null, 3, 5]},
        {"from": "m", "to": "n", "time": 2}, {"from": "n", "to": "y", "tokens": 1, "dates": [7]}]})");
    const ops::model_tables t = ops::tables_of(g);
    // Of the four places only m -> m and n's feeding place m -> n join internal transitions; u ->
    // m goes to the inputs table and n -> y to the outputs table.
    ASSERT_EQ(t.places.rows, 2);
    // Four columns for from, to, tokens and time, plus three for the longest list of dates, that
    // of m -> m.
    ASSERT_EQ(t.places.cols, 7);
    // Column-major: row 1 (m -> m) has -inf 3 5 in columns 5 to 7, row 2 (m -> n) NaN.
    EXPECT_EQ(t.places.at[8], -oo);
    // With two rows, the entry in row r and column c, both from 1, is at[2 * (c - 1) + r - 1]: row
    // 1, column 6 is at[10].
    EXPECT_EQ(t.places.at[10], 3);
    EXPECT_EQ(t.places.at[12], 5);
    // NaN is the padding of a row with fewer dates, and it needs isnan because NaN compares
    // unequal even to itself.
    for (std::size_t k : {9, 11, 13}) EXPECT_TRUE(std::isnan(t.places.at[k])) << k;
    // No input place has dated tokens, so this table gets no date column.
    EXPECT_EQ(t.inputs.cols, 4);
    // From transition 2 (n) to output 1, one token, time 0 as none was given, and the token's date
    // 7.
    EXPECT_EQ(t.outputs.at, (std::vector<double>{2, 1, 1, 0, 7}));
    const teg back = ops::graph_of(t, "simulate", 1);
    const teg_matrices a = matrices(g), b = matrices(back);
    EXPECT_TRUE(same(to_smatrix(a.x0), to_smatrix(b.x0)));
    EXPECT_TRUE(same(to_smatrix(a.y0), to_smatrix(b.y0)));
    // The transfer alone does not carry the dated tokens; their effect on the output is in the
    // free response, which is therefore passed along as Y0.
    const smatrix h = transfer(g), y0 = free_response(g).y;
    const ops::operand H = ops::open_operand(ops::matrix_arg(h), "simulate", 1, "simulate");
    const ops::operand Y0 = ops::open_operand(ops::matrix_arg(y0), "simulate", 4, "simulate");
    const ops::numbers u{1, 4, {0, 0, 0, 20}};
    for (const ops::numbers& events : {ops::numbers{1, 5, {0, 1, 2, 3, 4}}, ops::numbers{1, 3, {0, 3, 40000000}}})
        EXPECT_EQ(ops::simulate(back, u, events).at, ops::simulate(H, u, events, &Y0).at);
}

}  // namespace
