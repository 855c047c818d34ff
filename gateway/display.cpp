// Display of a value: one line per element, read straight from the block, values printed
// as stored (infinities for the sentinels). Nothing is printed for a block that another
// entry would refuse: "Bad Type: <reason>" is the error.
#include <string>

#include "engine/internal/notation.h"
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "operations/messages.h"
#include "operations/text.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" void aff_eps(double g, double d) {
    std::string text;
    notation::append_monomial(text, g, d, notation::infinity::degrees);
    sciprint("%s", text.c_str());
}

extern "C" int intdisp(const char* fname) {
    return entry::run(msg::display_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        sciprint("%s", ops::display(entry::value_arg(1), notation::infinity::degrees).c_str());
        return 0;
    });
}
