// The two text forms of a timed event graph (docs/teg-formats.md): JSON through
// nlohmann-json, PNML through pugixml. Both read a whole document into the parser's tree,
// check its shape, then build the graph through teg's own checks, so that a document
// meets the same refusals as a graph built by calls. And the reading of model files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unordered_set>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <quorvane/teg.h>

namespace quorvane {

namespace {

// Marked noreturn so that a function such as json_count may end in a call to it without returning
// a value.
[[noreturn]] void refuse(graph_code c, std::string why) { throw graphe_incorrect(c, std::move(why)); }

// ---- Encodings

// The encoding of a text: by its byte-order mark, or without one by where the zero bytes
// of its first character fall (the rule XML gives for its own documents).
struct text_encoding {
    int width = 1;        // bytes per code unit: 1 (UTF-8), 2 (UTF-16) or 4 (UTF-32)
    bool big = false;     // big-endian units
    std::size_t bom = 0;  // bytes of the byte-order mark
};

text_encoding encoding_of(std::string_view t) {
    auto starts = [&](std::string_view p) { return t.substr(0, p.size()) == p; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return {1, false, 3};
    if (starts("\x00\x00\xFE\xFF"sv)) return {4, true, 4};
    if (starts("\xFF\xFE\x00\x00"sv)) return {4, false, 4};
    if (starts("\xFE\xFF"sv)) return {2, true, 2};
    if (starts("\xFF\xFE"sv)) return {2, false, 2};
    if (t.size() >= 4) {
        const bool z[4] = {t[0] == 0, t[1] == 0, t[2] == 0, t[3] == 0};
        if (z[0] && z[1] && z[2] && !z[3]) return {4, true, 0};
        if (!z[0] && z[1] && z[2] && z[3]) return {4, false, 0};
        if (z[0] && !z[1] && z[2] && !z[3]) return {2, true, 0};
        if (!z[0] && z[1] && !z[2] && z[3]) return {2, false, 0};
    }
    return {};
}

const char* encoding_name(const text_encoding& e) { return e.width == 2 ? "UTF-16" : "UTF-32"; }

// ---- JSON

// Objects and arrays nest four deep in a valid document ({"places": [{"dates": [...]}]});
// anything deeper is refused before the tree is built.
constexpr int max_json_depth = 4;

using json = nlohmann::json;

// The first pass over the document's events. It stops at the first object or array nested
// deeper than max_json_depth, and at the first key given twice in one object (the tree
// would keep only its last value); syntax errors are left to the tree parser, whose
// messages say where.
struct first_pass : nlohmann::json_sax<json> {
    struct level {
        bool object = false;
        std::unordered_set<std::string> keys;
        std::string key;  // the last key read
    };
    std::vector<level> open_levels;
    bool too_deep = false;
    std::string repeated;       // the key given twice, if any
    std::size_t place = 0;      // the place it is in (1-based), 0 outside the places
    std::string place_name;     // that place's name, when read before the key
    std::size_t places = 0;     // places begun so far

    bool open(bool object) {
        too_deep = static_cast<int>(open_levels.size()) >= max_json_depth;
        if (too_deep) return false;
        // A place is an object right inside the document's "places" array.
        if (object && open_levels.size() == 2 && open_levels[0].key == "places" && !open_levels[1].object) {
            place = ++places;
            place_name.clear();
        }
        open_levels.push_back({object, {}, {}});
        return true;
    }
    bool close() {
        open_levels.pop_back();
        if (open_levels.size() == 2) place = 0;
        return true;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& v) override {
        if (place && open_levels.size() == 3 && open_levels.back().key == "name") place_name = v;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        level& l = open_levels.back();
        if (!l.keys.insert(k).second) {
            repeated = k;
            return false;
        }
        l.key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

template <class Where>
std::int64_t json_count(const json& v, const Where& where, const char* key) {
    // The library stores an integer without a minus sign as unsigned. One above 2147483646 falls
    // through to the refusal, as 1.5 or a string does, while -1 takes the second branch and is
    // returned. The label comes from a callable so that it is built only for a refusal.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(plus_inf - 1)) return static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        return v.get<std::int64_t>();  // negative: add_place refuses it with the place named
    }
    refuse(graph_code::bad_number,
           where() + ": " + key + " " + v.dump() + " is not an integer from 0 to 2147483646");
}

// A place's "dates": integers, or null for a token there from the start (−∞). The range is
// add_place's to check, with the place named.
template <class Where>
std::vector<std::int64_t> json_dates(const json& v, const Where& where) {
    if (!v.is_array()) refuse(graph_code::syntax, where() + ": \"dates\" must be an array of dates");
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    for (const json& d : v) {
        if (d.is_null()) out.push_back(minus_inf);
        else if (d.is_number_integer() && !d.is_number_unsigned()) out.push_back(d.get<std::int64_t>());
        // Beyond every exponent: add_place refuses it as out of range.
        else if (d.is_number_unsigned()) out.push_back(static_cast<std::int64_t>(std::min<std::uint64_t>(d.get<std::uint64_t>(), INT64_MAX)));
        else
            refuse(graph_code::bad_dates, where() + ": date " + std::to_string(out.size() + 1) + " " + d.dump() +
                                              " is not an integer (or null, from the start)");
    }
    return out;
}

std::vector<std::string> json_names(const json& doc, const char* key) {
    std::vector<std::string> names;
    const auto it = doc.find(key);
    // An absent key counts as an empty list. The array's order is kept, because it becomes the
    // numbering of the transitions.
    if (it == doc.end()) return names;
    if (!it->is_array()) refuse(graph_code::syntax, std::string("\"") + key + "\" must be an array of names");
    for (const json& v : *it) {
        if (!v.is_string())
            refuse(graph_code::syntax, std::string("\"") + key + "\": " + v.dump() + " is not a name");
        names.push_back(v.get<std::string>());
    }
    return names;
}

}  // namespace

teg parse_json(std::string_view text) {
    if (const text_encoding e = encoding_of(text); e.width != 1)
        refuse(graph_code::syntax, std::string("JSON: the text is ") + encoding_name(e) +
                                       "; a JSON document is read as UTF-8");
    // JSON has no raw NUL, not even in strings (where it is written \u0000); the parser
    // would take one for the end of the text.
    if (const auto at = text.find('\0'); at != std::string_view::npos)
        refuse(graph_code::syntax, "JSON: a NUL byte at offset " + std::to_string(at));
    // A first pass of the library's event parser bounds the nesting, which nothing below
    // would otherwise limit (the tree's text form in messages is written recursively),
    // and finds a key given twice.
    first_pass first;
    if (!json::sax_parse(text.begin(), text.end(), &first)) {
        if (first.too_deep) refuse(graph_code::syntax, "JSON: nested deeper than an event graph needs");
        if (!first.repeated.empty()) {
            std::string where = "the document";
            if (first.place) where = "place " + (first.place_name.empty() ? std::to_string(first.place) : first.place_name);
            else if (first.open_levels.size() > 1) where = "an object of the document";
            refuse(graph_code::syntax, "JSON: " + where + " gives the key \"" + first.repeated + "\" twice");
        }
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        refuse(graph_code::syntax, std::string("JSON: ") + e.what());
    }
    if (!doc.is_object()) refuse(graph_code::syntax, "JSON: the document must be an object");
    for (const auto& [key, value] : doc.items()) {
        if (key == "transitions" || key == "inputs" || key == "outputs" || key == "places") continue;
        if ((key == "name" || key == "comment") && value.is_string()) continue;
        refuse(graph_code::syntax, "JSON: unknown key \"" + key + "\"");
    }
    teg g;
    for (auto& name : json_names(doc, "transitions")) g.add_transition(std::move(name), transition_kind::internal);
    for (auto& name : json_names(doc, "inputs")) g.add_transition(std::move(name), transition_kind::input);
    for (auto& name : json_names(doc, "outputs")) g.add_transition(std::move(name), transition_kind::output);
    const auto places = doc.find("places");
    if (places == doc.end()) return g;
    if (!places->is_array()) refuse(graph_code::syntax, "\"places\" must be an array of places");
    std::size_t k = 0;
    for (const json& p : *places) {
        ++k;
        const json* name = nullptr;
        const json* ends[2] = {nullptr, nullptr};
        const json* counts[2] = {nullptr, nullptr};
        const json* dates = nullptr;
        // The place's name for messages, made only when one is needed.
        auto where = [&] {
            if (name && name->is_string() && !name->get_ref<const std::string&>().empty())
                return "place " + name->get<std::string>();
            return "place " + std::to_string(k);
        };
        if (!p.is_object()) refuse(graph_code::syntax, where() + " must be an object");
        for (auto it = p.begin(); it != p.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name") name = &*it;
            else if (key == "from") ends[0] = &*it;
            else if (key == "to") ends[1] = &*it;
            else if (key == "tokens") counts[0] = &*it;
            else if (key == "time") counts[1] = &*it;
            else if (key == "dates") dates = &*it;
            else refuse(graph_code::syntax, where() + ": unknown key \"" + key + "\"");
        }
        if (name && !name->is_string()) refuse(graph_code::syntax, where() + ": \"name\" must be a string");
        if (!ends[0] || !ends[1]) refuse(graph_code::syntax, where() + ": \"from\" and \"to\" are required");
        for (const json* e : ends)
            if (!e->is_string())
                refuse(graph_code::syntax, where() + ": \"" + (e == ends[0] ? "from" : "to") +
                                               "\" must be a transition name");
        std::int64_t values[2] = {0, 0};
        for (int c = 0; c < 2; ++c)
            if (counts[c]) values[c] = json_count(*counts[c], where, c ? "time" : "tokens");
        const std::vector<std::int64_t> token_dates = dates ? json_dates(*dates, where) : std::vector<std::int64_t>();
        g.add_place(name ? name->get<std::string>() : std::string(), ends[0]->get_ref<const std::string&>(),
                    ends[1]->get_ref<const std::string&>(), values[0], values[1], token_dates);
    }
    return g;
}

namespace {

// ---- PNML

// The tool-specific element of this library: tool="quorvane" on a place holds <time> and
// <dates>, on a transition <kind>.
constexpr const char* tool = "quorvane";

std::string_view trimmed(const char* s) {
    // The result is a view into s, so s must outlive it. In "\n 12 " the first character kept is
    // at 2 and the last at 3, which gives length 2. Blank text returns early, as it has no such
    // positions.
    std::string_view v(s);
    const auto b = v.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return v.substr(b, v.find_last_not_of(" \t\r\n") - b + 1);
}

// A count written as decimal digits only, 0 .. 2147483646.
std::int64_t pnml_count(const char* text, const std::string& where, const char* what) {
    const std::string_view v = trimmed(text);
    std::int64_t x = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // from_chars accepts a leading minus and stops at the first character that does not fit, so
    // the sign and the end need tests of their own: "-0" and "12a" would otherwise read as 0 and
    // 12. ec catches an overflow of 64 bits, and the last test applies the smaller limit.
    if (v.empty() || v[0] == '-' || ec != std::errc() || end != v.data() + v.size() ||
        x > plus_inf - 1)
        refuse(graph_code::bad_number, where + ": " + what + " \"" + std::string(v) +
                                           "\" is not an integer from 0 to 2147483646");
    return x;
}

// A place's <dates>: integers and -inf (a token there from the start), separated by
// blanks. The range is add_place's to check, with the place named.
std::vector<std::int64_t> pnml_dates(const char* text, const std::string& where) {
    std::vector<std::int64_t> out;
    std::string_view v(text);
    for (;;) {
        const auto b = v.find_first_not_of(" \t\r\n");
        if (b == std::string_view::npos) break;
        v.remove_prefix(b);
        const std::string_view word = v.substr(0, v.find_first_of(" \t\r\n"));
        v.remove_prefix(word.size());
        std::int64_t x = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), x);
        if (word == "-inf") x = minus_inf;
        else if (ec != std::errc() || end != word.data() + word.size())
            refuse(graph_code::bad_dates, where + ": date " + std::to_string(out.size() + 1) + " \"" + std::string(word) +
                                              "\" is not an integer (or -inf, from the start)");
        out.push_back(x);
    }
    return out;
}

pugi::xml_node own_tool(const pugi::xml_node& n) {
    // Elements of other tools are passed over. Without a match the null node returned tests as
    // false, which the callers take as nothing given.
    for (const pugi::xml_node t : n.children("toolspecific"))
        if (std::string_view(t.attribute("tool").value()) == tool) return t;
    return {};
}

std::string id_of(const pugi::xml_node& n, const char* what) {
    const std::string id = n.attribute("id").value();
    if (id.empty()) refuse(graph_code::syntax, std::string("PNML: a ") + what + " has no id");
    return id;
}

struct net_place {
    std::string id;
    std::int64_t tokens = 0;
    std::int64_t time = 0;
    std::vector<std::int64_t> dates;
    std::vector<std::string> in, out;  // transitions before and after
};

}  // namespace

teg parse_pnml(std::string_view text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r)
        refuse(graph_code::syntax, std::string("PNML: ") + r.description() + " at offset " +
                                       std::to_string(r.offset));
    const pugi::xml_node root = doc.child("pnml");
    if (!root) refuse(graph_code::syntax, "PNML: the document has no <pnml> element");
    auto nets = root.children("net");
    if (nets.begin() == nets.end()) refuse(graph_code::syntax, "PNML: the document has no <net>");
    if (std::next(nets.begin()) != nets.end())
        refuse(graph_code::syntax, "PNML: the document holds more than one <net>");
    const pugi::xml_node net = *nets.begin();
    const std::string_view type = net.attribute("type").value();
    if (!type.empty() && !type.ends_with("ptnet"))
        refuse(graph_code::syntax, "PNML: net type " + std::string(type) + " is not a place/transition net");

    // Nodes in document order, pages opened in place, on an explicit stack so that deeply
    // nested pages cannot exhaust the call stack.
    teg g;
    std::vector<net_place> places;
    std::unordered_map<std::string, std::size_t> place_of;
    std::vector<pugi::xml_node> arcs;
    std::unordered_map<std::string, int> ids;
    auto claim = [&](const std::string& id) {
        if (!ids.emplace(id, 0).second) refuse(graph_code::duplicate_name, "PNML: id " + id + " is used twice");
    };
    // Children go on the stack last first, so that nodes come off it in document order.
    std::vector<pugi::xml_node> stack;
    auto open_page = [&](const pugi::xml_node& parent) {
        for (pugi::xml_node c = parent.last_child(); c; c = c.previous_sibling()) stack.push_back(c);
    };
    open_page(net);
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        const std::string_view tag = n.name();
        if (tag == "page") {
            open_page(n);
        } else if (tag == "place") {
            net_place p;
            p.id = id_of(n, "place");
            claim(p.id);
            const std::string where = "place " + p.id;
            if (const auto m = n.child("initialMarking"))
                p.tokens = pnml_count(m.child("text").child_value(), where, "initial marking");
            if (const auto t = own_tool(n)) {
                if (t.child("time")) p.time = pnml_count(t.child("time").child_value(), where, "time");
                if (t.child("dates")) p.dates = pnml_dates(t.child("dates").child_value(), where);
            }
            place_of.emplace(p.id, places.size());
            places.push_back(std::move(p));
        } else if (tag == "transition") {
            std::string id = id_of(n, "transition");
            claim(id);
            transition_kind kind = transition_kind::internal;
            if (const auto t = own_tool(n); t && t.child("kind")) {
                const std::string_view k = trimmed(t.child("kind").child_value());
                if (k == "input") kind = transition_kind::input;
                else if (k == "output") kind = transition_kind::output;
                else if (k != "internal")
                    refuse(graph_code::syntax, "transition " + id + ": kind \"" + std::string(k) +
                                                   "\" is none of internal, input, output");
            }
            g.add_transition(std::move(id), kind);
        } else if (tag == "arc") {
            claim(id_of(n, "arc"));
            arcs.push_back(n);
        } else if (tag == "referencePlace" || tag == "referenceTransition") {
            refuse(graph_code::syntax, "PNML: reference nodes are not read (" + std::string(tag) + " " +
                                           n.attribute("id").value() + ")");
        }
    }

    for (const pugi::xml_node a : arcs) {
        const std::string id = a.attribute("id").value();
        const std::string source = a.attribute("source").value(), target = a.attribute("target").value();
        if (const auto w = a.child("inscription")) {
            if (trimmed(w.child("text").child_value()) != "1")
                refuse(graph_code::not_event_graph, "arc " + id + " has a weight other than 1: the net is not an event graph");
        }
        const auto ps = place_of.find(source), pt = place_of.find(target);
        const bool ts = g.find(source).has_value(), tt = g.find(target).has_value();
        if (ps == place_of.end() && !ts) refuse(graph_code::unknown_name, "arc " + id + ": unknown source " + source);
        if (pt == place_of.end() && !tt) refuse(graph_code::unknown_name, "arc " + id + ": unknown target " + target);
        if (ts == tt)
            refuse(graph_code::syntax, "arc " + id + " joins two " + (ts ? "transitions" : "places"));
        if (ts) places[pt->second].in.push_back(source);
        else places[ps->second].out.push_back(target);
    }
    for (net_place& p : places) {
        if (p.in.size() != 1 || p.out.size() != 1)
            refuse(graph_code::not_event_graph,
                   "place " + p.id + " has " + std::to_string(p.in.size()) + " input and " +
                       std::to_string(p.out.size()) +
                       " output transitions: the net is not an event graph");
        g.add_place(p.id, p.in[0], p.out[0], p.tokens, p.time, p.dates);
    }
    return g;
}

std::string read_model_file(std::string_view path_view) {
    auto refuse_file = [&](file_code c, const std::string& reason, int os_error = 0) {
        throw fichier_illisible(c, "cannot read the file " + std::string(path_view) + " (" + reason + ")", os_error);
    };
    if (path_view.find('\0') != std::string_view::npos)
        throw fichier_illisible(file_code::cannot_read, "cannot read the file (a name with a NUL byte) (no such file)",
                                ENOENT);
    const std::string path(path_view);
    // Without waiting: opening a pipe that no one writes to returns at once (and is then
    // refused as no regular file).
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        refuse_file(file_code::cannot_read, std::strerror(e), e);
    }
    struct closer {
        int fd;
        ~closer() { close(fd); }
    } const closing{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) refuse_file(file_code::not_regular, "not a regular file");
    const auto limit = static_cast<std::size_t>(max_model_file);
    auto too_large = [&] {
        throw fichier_illisible(file_code::too_large, "the file " + path + " is larger than 256 MB");
    };
    if (st.st_size > max_model_file) too_large();
    // The size only guides the reading: a file that grows meanwhile is read to its end,
    // within the limit.
    std::string s(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == s.size()) {
            if (got > limit) too_large();
            s.resize(std::min(got + 65536, limit + 1));
        }
        const ssize_t n = read(fd, s.data() + got, s.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            refuse_file(file_code::cannot_read, std::strerror(e), e);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) too_large();
    s.resize(got);
    return s;
}

model_format detect_format(std::string_view text) {
    const text_encoding e = encoding_of(text);
    for (std::size_t at = e.bom; at + static_cast<std::size_t>(e.width) <= text.size(); at += static_cast<std::size_t>(e.width)) {
        std::uint32_t unit = 0;
        for (int b = 0; b < e.width; ++b) {
            const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(e.big ? b : e.width - 1 - b)]);
            unit = unit << 8 | byte;
        }
        if (unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n') continue;
        return unit == '<' ? model_format::pnml : model_format::json;
    }
    return model_format::json;
}

teg read_model(std::string_view path, model_format format) {
    const std::string text = read_model_file(path);
    if (format == model_format::detect) format = detect_format(text);
    try {
        return format == model_format::pnml ? parse_pnml(text) : parse_json(text);
    } catch (const graphe_incorrect& e) {
        throw graphe_incorrect(static_cast<graph_code>(e.code), std::string(path) + ": " + e.what());
    }
}

}  // namespace quorvane
