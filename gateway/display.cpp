// Display of a value: one line per element, read straight from the block, values printed
// as stored (infinities for the sentinels). Nothing is printed for a block that another
// entry would refuse: "Bad Type: <reason>" is the error.
#include <string>
#include <string_view>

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

// The display of argument 1, in the full form unless argument 2 is the string "compact"
// (the toolbox's %qvne_p passes qvneformat()).
extern "C" int intdisp(const char* fname) {
    return entry::run(msg::display_label, [&] {
        if (!entry::check_rhs(fname, 1, 2)) return 0;
        text_form form = text_form::full;
        const std::int32_t second = 2;
        if (com_.rhs == 2 && isstring_(&second)) {
            const char* text = nullptr;
            std::int64_t length = 0;
            if (!getrhsstring_(&second, &text, &length)) return 0;
            if (std::string_view(text, static_cast<std::size_t>(length)) == "compact") form = text_form::compact;
        }
        sciprint("%s", ops::display(entry::value_arg(1), notation::infinity::degrees, form).c_str());
        return 0;
    });
}
