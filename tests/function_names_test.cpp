// The toolbox loader links exactly the names of gateway/functions.def: every table row,
// alias and own name, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "gateway/gateway.h"

using namespace quorvane;

namespace {

// Collects each double-quoted string between "addinter(" and the next "]);" in the loader script.
// A file that cannot be opened leaves the text empty, so both marker checks fail.
std::set<std::string> loader_names() {
    std::ifstream in(QUORVANE_SOURCE_DIR "/scilab/loader.sce");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const auto from = text.find("addinter(");
    const auto to = text.find("]);", from);
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    const std::string list = text.substr(from, to - from);
    std::set<std::string> names;
    // Group 1 holds the text without its quotes, and that is what goes into the set.
    const std::regex quoted("\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    names.erase("quorvane_scilab");  // the module's entry point, not a function
    return names;
}

}  // namespace

TEST(FunctionNames, LoaderListsExactlyTheTable) {
    std::set<std::string> table;
    // insert reports false for a name already present, so a name shared between rows, aliases and
    // own names fails here or in the loops below.
    for (std::int32_t r = 0; r < gateway::table_rows; ++r) EXPECT_TRUE(table.insert(gateway::table[r].name).second);
    for (std::int32_t k = 0; k < gateway::alias_count; ++k) {
        EXPECT_TRUE(table.insert(gateway::aliases[k].name).second);
        bool known = false;
        // The std::string makes this a comparison of text, not of pointers.
        for (std::int32_t r = 0; r < gateway::table_rows; ++r)
            known = known || std::string(gateway::table[r].name) == gateway::aliases[k].row;
        EXPECT_TRUE(known) << gateway::aliases[k].name << " names no row";
    }
    for (std::int32_t k = 0; k < gateway::own_count; ++k) EXPECT_TRUE(table.insert(gateway::own_names[k]).second);
    // Set equality catches both a missing name and an extra one.
    EXPECT_EQ(loader_names(), table);
}
