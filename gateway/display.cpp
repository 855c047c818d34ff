// Display of a value: one line per element, read straight from the block, values printed
// as stored (infinities for the sentinels). Nothing is printed for a block that another
// entry would refuse: "Bad Type: <reason>" is the error.
#include "blocks/block.h"
#include <quorvane/errors.h>
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "operations/messages.h"
#include "gateway/text.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" void aff_eps(double g, double d) {
    sciprint("%s", gateway::text::monomial(g, d).c_str());
}

extern "C" int intdisp(const char* fname) {
    return entry::guard(msg::display_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        block::check why;
        const auto a = entry::block_arg(1, &why);
        if (!a) return entry::bad_type(why);
        if (!gateway::text::periods_valid(*a))
            return entry::bad_type({taille_incorrecte(size_code::negative_period).what()});
        const std::int64_t cols = a->cols();
        const auto records = a->records();
        for (auto it = records.begin(); it != records.end(); ++it) {
            // i < rows and j < cols, both int32, so i + 1 and j + 1 fit.
            const auto i = static_cast<std::int32_t>(it.element() / cols);
            const auto j = static_cast<std::int32_t>(it.element() % cols);
            sciprint("[%d,%d] %s\r\n", i + 1, j + 1, gateway::text::element(*it).c_str());
        }
        return 0;
    });
}
