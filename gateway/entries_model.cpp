// Event-graph models from the host: the tables of m = tegmodel(file) or tegmodel(n,
// places, inputs, outputs), which the toolbox's tegmodel macro makes into the model's
// typed list; the display of a model; and transfer(m). The other functions that take a
// model (teg, cycletime, howard, critical, simulate, deadlock) read it with model_at.
#include "gateway/entries_model.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "operations/model.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

const char* const table_fields[] = {"sizes", "places", "inputs", "outputs"};
const char* const name_fields[] = {"names", "inputnames", "outputnames"};

std::optional<ops::numbers> field_numbers(std::int32_t pos, const char* field) {
    std::int32_t rows = 0, cols = 0, index = 0;
    if (!getfieldvar_(&pos, field, &rows, &cols, &index)) return std::nullopt;
    ops::numbers n{rows, cols, std::vector<double>(static_cast<std::size_t>(rows) * cols)};
    for (std::size_t k = 0; k < n.at.size(); ++k) n.at[k] = host::stack_double(index + static_cast<std::int32_t>(k));
    return n;
}

std::optional<std::vector<std::string>> field_strings(std::int32_t pos, const char* field) {
    std::int32_t rows = 0, cols = 0;
    const char* const* texts = nullptr;
    if (!getfieldstrings_(&pos, field, &rows, &cols, &texts)) return std::nullopt;
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    return std::vector<std::string>(texts, texts + n);
}

// A string column, [] when empty.
bool put_names(std::int32_t pos, const std::vector<std::string>& names) {
    const auto n = static_cast<std::int32_t>(names.size());
    return entry::put_utf8(pos, n, n > 0 ? 1 : 0, names);
}

}  // namespace

namespace quorvane::entry {

bool is_model(std::int32_t pos) { return istyped_(&pos, model_type) != 0; }

std::optional<teg> model_at(std::int32_t pos, const char* function) {
    ops::model_tables t;
    ops::numbers* tables[] = {&t.sizes, &t.places, &t.inputs, &t.outputs};
    for (int k = 0; k < 4; ++k) {
        auto n = field_numbers(pos, table_fields[k]);
        if (!n) return std::nullopt;
        *tables[k] = std::move(*n);
    }
    std::vector<std::string>* names[] = {&t.names, &t.input_names, &t.output_names};
    for (int k = 0; k < 3; ++k) {
        auto s = field_strings(pos, name_fields[k]);
        if (!s) return std::nullopt;
        *names[k] = std::move(*s);
    }
    return ops::graph_of(t, function, pos);
}

bool put_utf8(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<std::string>& texts) {
    std::vector<const char*> ptrs;
    ptrs.reserve(texts.size());
    for (const std::string& t : texts) ptrs.push_back(t.c_str());
    return createtexts_(&pos, &rows, &cols, ptrs.data()) != 0;
}

}  // namespace quorvane::entry

// quorvane_tegmodel(file) or quorvane_tegmodel(n, places, inputs, outputs): the model's
// sizes, places, inputs and outputs tables at 5 to 8 and its names of each kind at 9 to
// 11 (columns, [] without any), the fields of the typed list that tegmodel makes.
extern "C" int inttegmodel(const char* fname) {
    return entry::run(msg::tegmodel_label, [&] {
        if (!entry::check_rhs(fname, 1, 4)) return 0;
        std::optional<teg> g;
        if (com_.rhs == 1) {
            const std::int32_t pos = 1;
            const char* path = nullptr;
            std::int64_t length = 0;
            if (!getrhsstring_(&pos, &path, &length)) return 0;
            g = ops::tegmodel_from_file(std::string_view(path, static_cast<std::size_t>(length)));
        } else if (com_.rhs == 4) {
            std::optional<ops::numbers> in[4];
            for (std::int32_t k = 0; k < 4; ++k)
                if (!(in[k] = entry::numbers_at(k + 1))) return 0;
            g = ops::tegmodel_from_tables(*in[0], *in[1], *in[2], *in[3]);
        } else {
            return entry::fail(msg::tegmodel_usage);
        }
        const ops::model_tables t = ops::tables_of(*g);
        const ops::numbers* tables[] = {&t.sizes, &t.places, &t.inputs, &t.outputs};
        for (std::int32_t k = 0; k < 4; ++k)
            if (!entry::put_numbers(5 + k, *tables[k])) return 0;
        if (!put_names(9, t.names) || !put_names(10, t.input_names) || !put_names(11, t.output_names)) return 0;
        if (const auto d = find_deadlock(*g)) sciwarning(msg::tegmodel_deadlock, d->message.c_str());
        const std::int32_t outputs = com_.lhs < 7 ? com_.lhs : 7;
        for (std::int32_t k = 1; k <= outputs; ++k) entry::set_result(k, 4 + k);
        return 0;
    });
}

// The display of the model at 1: one line of its counts, read from its sizes and the rows
// of its tables without checking the rest.
extern "C" int intmodeldisp(const char* fname) {
    return entry::run(msg::display_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        std::int64_t counts[4] = {0, 0, 0, 0};  // transitions, places, inputs, outputs
        const auto sizes = field_numbers(1, "sizes");
        if (!sizes) return 0;
        bool counted = sizes->at.size() == 3;
        for (std::size_t k = 0; counted && k < 3; ++k) {
            const double x = sizes->at[k];
            counted = x == std::trunc(x) && x >= 0 && x <= 2147483647.0;
            if (counted) counts[k == 0 ? 0 : k + 1] = static_cast<std::int64_t>(x);
        }
        if (!counted) {
            sciprint(msg::model_summary_invalid, msg::model_bad_sizes_field);
            return 0;
        }
        for (int k = 1; k < 4; ++k) {
            const auto table = field_numbers(1, table_fields[k]);
            if (!table) return 0;
            counts[1] += table->rows * (table->cols > 0 ? 1 : 0);
        }
        sciprint("%s\n", ops::summary(counts[0], counts[1], counts[2], counts[3]).c_str());
        return 0;
    });
}

// transfer(m): H = C A* B of the model at 1, a p x m value at 2.
extern "C" int inttransfer(const char* fname) {
    return entry::run(msg::transfer_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::is_model(1)) return entry::fail(msg::transfer_usage);
        const std::optional<teg> g = entry::model_at(1, "transfer");
        if (!g) return 0;
        return entry::write_result(2, ops::transfer(*g));
    });
}
