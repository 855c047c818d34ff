// The reader of the cross-host table (tests/cross_host/cases.json), shared by the test
// host's driver and the operations' test: its numbers, its rows of numbers and its named
// matrices of series, built by the operations as every host builds them.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include <quorvane/smatrix.h>
#include "operations/construct.h"

namespace quorvane::test {

// A number of the table: "inf" and "-inf" stand for the infinities.
inline double case_number(const nlohmann::json& x) {
    if (x.is_string()) return x == "inf" ? HUGE_VAL : -HUGE_VAL;
    return x.get<double>();
}

// Rows of numbers as a column-major double matrix.
inline ops::numbers case_numbers(const nlohmann::json& rows) {
    ops::numbers n;
    n.rows = static_cast<std::int32_t>(rows.size());
    n.cols = n.rows == 0 ? 0 : static_cast<std::int32_t>(rows[0].size());
    for (std::int32_t j = 0; j < n.cols; ++j)
        for (std::int32_t i = 0; i < n.rows; ++i) n.at.push_back(case_number(rows[i][j]));
    return n;
}

// The table's matrices by name: each entry one of its series, given as series(p, q, r).
inline std::map<std::string, smatrix> case_matrices(const nlohmann::json& table) {
    std::map<std::string, smatrix> series;
    for (const auto& [name, spec] : table["series"].items()) {
        const ops::numbers p = case_numbers(spec[0]);
        std::optional<ops::numbers> q, r;
        if (!spec[1].is_null()) q = case_numbers(spec[1]);
        if (!spec[2].is_null()) r = case_numbers(nlohmann::json::array({spec[2]}));
        series.emplace(name, ops::make_series(p, q ? &*q : nullptr, r ? &*r : nullptr));
    }
    std::map<std::string, smatrix> matrices;
    for (const auto& [name, rows] : table["matrices"].items()) {
        smatrix m(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows[0].size()));
        for (std::int32_t i = 0; i < m.rows(); ++i)
            for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = series.at(rows[i][j].get<std::string>())(0, 0);
        matrices.emplace(name, std::move(m));
    }
    return matrices;
}

}  // namespace quorvane::test
