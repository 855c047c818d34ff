// The cross-host cases (cases.json) through the in-process test host: each case's
// arguments as data blocks and double matrices, the gateway entry called as Scilab calls
// it, and out one JSON line per case, its results in the form every host's driver writes
// (test_cross_host.py compares them): the display lines of a matrix, the doubles, booleans
// or strings of a numeric result, or the printed message of a failure.
//
//   cross_host_testhost <cases.json> <models folder>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "operations/construct.h"
#include "support/cases_table.h"
#include "support/testhost.h"

using json = nlohmann::json;
using namespace quorvane;

namespace {

using bytes_t = std::vector<unsigned char>;

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The display's two 0xB0 bytes of an infinity, spelled as the other hosts compare it.
std::string plain(const std::string& s) { return replace_all(s, "\xb0\xb0", "oo"); }

// How one operation is called and read back: lhs is the number of outputs requested from the host
// and the number of results run() reads, and kind selects the accessor that reads them. All
// outputs of an entry share one kind.
struct entry_spec {
    quorvane_entry entry;
    const char* name;
    std::int32_t lhs;
    enum result { block, bools, doubles, strings } kind;
};

// Keyed by the "op" field of a case. The table is built on the first call and then shared; run()
// looks it up with at(), so an operation that is not listed throws. The two teg operations share
// an entry and differ only in the arguments their cases pass.
const std::map<std::string, entry_spec>& entries() {
    static const std::map<std::string, entry_spec> table = {
        {"add", {intadd, "add", 1, entry_spec::block}},
        {"mul", {intmul, "mul", 1, entry_spec::block}},
        {"inf", {intinf, "inf", 1, entry_spec::block}},
        {"rdiv", {intrfrac, "rfrac", 1, entry_spec::block}},
        {"ldiv", {intlfrac, "lfrac", 1, entry_spec::block}},
        {"star", {intstargd, "stargd", 1, entry_spec::block}},
        {"prcaus", {intprcaus, "prcaus", 1, entry_spec::block}},
        {"power", {intpower, "power", 1, entry_spec::block}},
        {"eq", {intcomp, "comp", 1, entry_spec::bools}},
        {"ne", {intne, "ne", 1, entry_spec::bools}},
        {"lt", {intlt, "lt", 1, entry_spec::bools}},
        {"le", {intle, "le", 1, entry_spec::bools}},
        {"gt", {intgt, "gt", 1, entry_spec::bools}},
        {"ge", {intge, "ge", 1, entry_spec::bools}},
        {"extract", {intext, "ext", 1, entry_spec::block}},
        {"insert", {intinsgdgd, "insgdgd", 1, entry_spec::block}},
        {"concat_cols", {intconcac, "concac", 1, entry_spec::block}},
        {"concat_rows", {intconcal, "concal", 1, entry_spec::block}},
        {"transpose", {inttransp, "transp", 1, entry_spec::block}},
        {"series", {intseries, "series", 1, entry_spec::block}},
        {"smatrix", {intsmatrix, "smatrix", 1, entry_spec::block}},
        {"eyegd", {inteyegd, "eyegd", 1, entry_spec::block}},
        {"string", {intstring, "string", 1, entry_spec::strings}},
        {"teg_file", {intteg, "teg", 3, entry_spec::block}},
        {"teg_tables", {intteg, "teg", 3, entry_spec::block}},
        {"cycletime", {intcycletime, "cycletime", 2, entry_spec::doubles}},
        {"dater", {intdater, "dater", 1, entry_spec::doubles}},
        {"counter", {intcounter, "counter", 1, entry_spec::doubles}},
        {"slope", {intslope, "slope", 1, entry_spec::doubles}},
        {"dates2series", {intdates2series, "dates2series", 1, entry_spec::block}},
        {"simulate", {intsimulate, "simulate", 1, entry_spec::doubles}},
    };
    return table;
}

class runner {
public:
    // Encodes every named matrix of the table once, so that cases can refer to it by name. The
    // bytes are copied out because b owns its buffer only within the iteration.
    runner(const json& table, std::string models) : models_(std::move(models)) {
        for (const auto& [name, m] : test::case_matrices(table)) {
            const block::owned b = codec::write(m);
            blocks_.emplace(name, bytes_t(b.bytes.get(), b.bytes.get() + b.size));
        }
    }

    // Runs one case and returns an object holding "op" and either "error" or "results", never
    // both. Every case goes through the same host, hence the reset before any argument is set.
    json run(const json& c) {
        const std::string op = c["op"];
        const entry_spec& e = entries().at(op);
        std::vector<json> args = c["args"];
        // Insertion is x(i, j) = v: the positions, then the value, then the target.
        if (op == "insert") args = {args[1], args[2], args[3], args[0]};
        // Extraction puts the positions first too: a case listing x, i, j is passed as i, j, x.
        if (op == "extract") args = {args[1], args[2], args[0]};
        host_.reset();
        host_.set_lhs(e.lhs);
        for (std::size_t k = 0; k < args.size(); ++k) {
            const auto pos = static_cast<std::int32_t>(k + 1);
            const json& a = args[k];
            // A bare string names a matrix of the table, an object with "str" is a literal string
            // argument, and anything else must carry "num".
            if (a.is_string()) {
                host_.arg_block(pos, blocks_.at(a.get<std::string>()));
            } else if (a.contains("str")) {
                // $models stands for the folder given on the command line, which keeps the cases
                // independent of where the models lie.
                host_.arg_string(pos, replace_all(a["str"], "$models", models_));
            } else {
                const ops::numbers n = test::case_numbers(a["num"]);
                host_.arg_double(pos, n.at, n.rows, n.cols);
            }
        }
        host_.call_entry(e.entry, e.name);
        json out = {{"op", op}};
        // Checked before the entry's own errors, and prefixed, so that a complaint of the host is
        // not taken for a message of the entry.
        if (!host_.host_errors().empty()) {
            out["error"] = "host: " + host_.host_errors()[0];
            return out;
        }
        if (!host_.errors().empty()) {
            out["error"] = plain(host_.printed());
            return out;
        }
        json results = json::array();
        // Result blocks are copied here because the display calls below reset the host that holds
        // them.
        std::vector<bytes_t> made;
        for (std::int32_t k = 1; k <= e.lhs; ++k) {
            std::int32_t rows = 0, cols = 0;
            switch (e.kind) {
                case entry_spec::block: {
                    const auto* p = static_cast<const unsigned char*>(host_.data(host_.result_pos(k)));
                    made.emplace_back(p, p + host_.data_size(host_.result_pos(k)));
                    break;
                }
                case entry_spec::bools: {
                    const std::vector<std::int32_t> b = host_.result_bool(&rows, &cols);
                    // Rows, columns, then the values: a 1 x 2 result of 1 and 0 becomes
                    // {"b":[1,2,[1,0]]}. The numeric and string results have the same layout under
                    // "n" and "t".
                    results.push_back({{"b", {rows, cols, b}}});
                    break;
                }
                case entry_spec::doubles: {
                    const std::vector<double> d = host_.result_doubles(k, &rows, &cols);
                    json values = json::array();
                    // JSON has no infinities and the library would dump them as null, so they are
                    // written as strings.
                    for (double x : d) values.push_back(std::isinf(x) ? json(x > 0 ? "inf" : "-inf") : json(x));
                    results.push_back({{"n", {rows, cols, values}}});
                    break;
                }
                case entry_spec::strings: {
                    std::vector<std::string> t = host_.result_strings(&rows, &cols);
                    for (std::string& s : t) s = plain(s);
                    results.push_back({{"t", {rows, cols, t}}});
                    break;
                }
            }
        }
        // A matrix result is compared by its display, the entry's own text.
        for (const bytes_t& b : made) {
            host_.reset();
            host_.arg_block(1, b);
            host_.call_entry(intdisp, "disp");
            json lines = json::array();
            std::string text = plain(host_.printed());
            // Cuts lines off the front: "a\r\nb\r\n" gives "a" and "b". An empty line is kept as
            // an empty string, and text after the last \r\n is not reported.
            for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) {
                lines.push_back(text.substr(0, at));
                text.erase(0, at + 2);
            }
            results.push_back({{"m", lines}});
        }
        out["results"] = results;
        return out;
    }

private:
    test::host& host_ = test::host::get();
    std::string models_;
    // Encoded matrices by their name in the table, filled by the constructor and only read
    // afterwards.
    std::map<std::string, bytes_t> blocks_;
};

}  // namespace

// Returns 2 on wrong usage and 0 once all cases are written, even if some hold an "error", since
// judging the results is left to the comparison.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <cases.json> <models folder>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    const json table = json::parse(in);
    runner r(table, argv[2]);
    // An indent of -1 keeps each case on one line. The replace handler substitutes bytes that are
    // not valid UTF-8, on which dump would otherwise throw.
    for (const json& c : table["cases"]) std::cout << r.run(c).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}
