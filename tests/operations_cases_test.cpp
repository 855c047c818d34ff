// The failures of the cross-host table (tests/cross_host/cases.json) raised by the
// operations themselves: each failing case called on the operation with engine values
// and numbers, and its ops::failure carrying the table's function, kind and text. The
// hosts show the text; this is where the function and kind that Python reports come from.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "operations/algebra.h"
#include "operations/compare.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/power.h"
#include "operations/structure.h"
#include "operations/teg.h"
#include "operations/text.h"
#include "support/cases_table.h"

namespace {

using json = nlohmann::json;
using namespace quorvane;

const std::string root = QUORVANE_SOURCE_DIR;

// The row and column counts are carried over unchanged, so a case can test the shape of its index
// as well as the values. The cast drops any fraction (2.7 becomes 2), so the table has to give
// indices as whole numbers that fit in 32 bits.
ops::index_arg index_of(const ops::numbers& n) {
    ops::index_arg l{n.rows, n.cols, {}};
    for (double x : n.at) l.at.push_back(static_cast<std::int32_t>(x));
    return l;
}

// Used on both the file argument of a case and its expected text, so a message that quotes the
// path still matches. The 7 is the length of the placeholder. Each search restarts at the front,
// so the loop ends only if the replacement path does not itself contain the placeholder.
std::string with_models(std::string s) {
    const std::string models = root + "/examples/models";
    for (auto at = s.find("$models"); at != std::string::npos; at = s.find("$models")) s.replace(at, 7, models);
    return s;
}

class OperationCases : public ::testing::Test {
protected:
    // The table must be parsed before the matrices are built from it. A file that cannot be opened
    // makes the parse throw, so the test fails here rather than running on an empty table.
    void SetUp() override {
        std::ifstream in(root + "/tests/cross_host/cases.json");
        table = json::parse(in);
        matrices = test::case_matrices(table);
    }

    // Calls the case's operation; its result is dropped.
    void call(const json& c) {
        const std::string op = c["op"];
        const json& a = c["args"];
        // The explicit return type hands out the stored matrix instead of a copy. A name the table
        // does not define throws std::out_of_range, which the test does not take for an
        // operation's failure.
        const auto M = [&](std::size_t k) -> const smatrix& { return matrices.at(a[k].get<std::string>()); };
        const auto N = [&](std::size_t k) { return test::case_numbers(a[k]["num"]); };
        static const std::map<std::string, ops::relation> relations = {
            {"eq", ops::relation::eq}, {"ne", ops::relation::ne}, {"lt", ops::relation::lt},
            {"le", ops::relation::le}, {"gt", ops::relation::gt}, {"ge", ops::relation::ge}};
        // Rebuilt on every call because the lambdas capture this call's arguments by reference.
        // Only the selected one runs, so an argument position is read only for an operation that
        // uses it.
        const std::map<std::string, std::function<void()>> ops_of = {
            {"add", [&] { ops::add(M(0), M(1)); }},
            {"mul", [&] { ops::mul(M(0), M(1)); }},
            {"inf", [&] { ops::inf(M(0), M(1)); }},
            {"rdiv", [&] { ops::rdiv(M(0), M(1)); }},
            {"ldiv", [&] { ops::ldiv(M(0), M(1)); }},
            {"star", [&] { ops::star(M(0)); }},
            {"prcaus", [&] { ops::prcaus(M(0)); }},
            {"power", [&] { ops::power(M(0), N(1)); }},
            {"extract", [&] {
                 const ops::index_arg I = index_of(N(1)), J = index_of(N(2));
                 ops::materialize(ops::extract(M(0), I, &J));
             }},
            {"insert", [&] {
                 // The case lists its arguments as target, rows, columns, inserted value, hence
                 // M(3) for the value and M(0) for the target.
                 const ops::index_arg I = index_of(N(1)), J = index_of(N(2));
                 const ops::matrix_arg target(M(0));
                 ops::materialize(ops::insert(I, &J, M(3), 3, &target, 4, false));
             }},
            {"series", [&] {
                 const ops::numbers p = N(0), q = N(1), r = N(2);
                 ops::make_series(p, &q, &r);
             }},
            {"smatrix", [&] { ops::zeros(static_cast<std::int64_t>(N(0).at[0]), static_cast<std::int64_t>(N(1).at[0])); }},
            {"eyegd", [&] { ops::eye(static_cast<std::int64_t>(N(0).at[0]), static_cast<std::int64_t>(N(0).at[0])); }},
            {"teg_file", [&] { ops::teg_from_file(with_models(a[0]["str"])); }},
            {"teg_tables", [&] { ops::teg_from_tables(N(0), N(1), N(2), N(3)); }},
            {"cycletime", [&] { ops::cycletime(M(0)); }},
            {"dater", [&] { ops::dater(M(0), N(1)); }},
            {"counter", [&] { ops::counter(M(0), N(1)); }},
            {"dates2series", [&] { ops::dates2series(N(0)); }},
            {"simulate", [&] { ops::simulate(M(0), N(1), N(2)); }},
        };
        // Comparisons have no entry in the operation map, so they must be handled before the
        // lookup below, which throws on an unknown name.
        if (const auto r = relations.find(op); r != relations.end()) {
            ops::compare(M(0), M(1), r->second);
            return;
        }
        ops_of.at(op)();
    }

    json table;
    std::map<std::string, smatrix> matrices;
};

TEST_F(OperationCases, EveryFailingCaseFailsWithItsFunctionKindAndText) {
    int failing = 0;
    for (const json& c : table["cases"]) {
        // The expectation is either the string "value" or an object holding function, kind and
        // text.
        if (c["expect"] == "value") continue;
        ++failing;
        const json& want = c["expect"];
        SCOPED_TRACE(c.dump());
        try {
            call(c);
            ADD_FAILURE() << "no failure";
        } catch (const ops::failure& f) {
            EXPECT_EQ(f.function(), want["function"].get<std::string>());
            EXPECT_STREQ(ops::kind_name(f.kind()), want["kind"].get<std::string>().c_str());
            EXPECT_EQ(f.text(), with_models(want["text"]));
        }
    }
    // Without this, a table with no failing cases would pass without checking anything.
    EXPECT_GT(failing, 0);
}

}  // namespace
