// The two text forms of a timed event graph (docs/teg-formats.md): JSON through
// nlohmann-json, PNML through pugixml. Both read a whole document into the parser's tree,
// check its shape, then build the graph through teg's own checks, so that a document
// meets the same refusals as a graph built by calls.
#include <charconv>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/teg.h"

namespace quorvane {

namespace {

// Marked noreturn so that a function such as json_count may end in a call to it without returning
// a value.
[[noreturn]] void refuse(graph_code c, std::string why) { throw graphe_incorrect(c, std::move(why)); }

// ---- JSON

// Objects and arrays nest three deep in a valid document ({"places": [{...}]}); anything
// deeper is refused before the tree is built.
constexpr int max_json_depth = 4;

using json = nlohmann::json;

// Stops the event parser at the first object or array nested deeper than max_json_depth;
// syntax errors are left to the tree parser, whose messages say where.
struct depth_check : nlohmann::json_sax<json> {
    int depth = 0;
    bool too_deep = false;
    bool open() {
        // Returning false stops the parser, so a true too_deep is not overwritten. A place object
        // sits at depth 3; a fifth nested opening makes depth 5 and ends the parse.
        too_deep = ++depth > max_json_depth;
        return !too_deep;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return --depth, true; }
    // Also stops the parser, but with too_deep still false, which is how parse_json tells a syntax
    // error from excess nesting.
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
    // A first pass of the library's event parser bounds the nesting, which nothing below
    // would otherwise limit (the tree's text form in messages is written recursively).
    depth_check depth;
    // A false result alone is not enough to refuse here: malformed text also gives false and goes
    // on to json::parse, whose exception carries the position.
    if (!json::sax_parse(text.begin(), text.end(), &depth) && depth.too_deep)
        refuse(graph_code::syntax, "JSON: nested deeper than an event graph needs");
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        refuse(graph_code::syntax, std::string("JSON: ") + e.what());
    }
    // Without this test an empty array would pass as a graph with nothing in it.
    if (!doc.is_object()) refuse(graph_code::syntax, "JSON: the document must be an object");
    for (const auto& [key, value] : doc.items()) {
        if (key == "transitions" || key == "inputs" || key == "outputs" || key == "places") continue;
        if ((key == "name" || key == "comment") && value.is_string()) continue;
        refuse(graph_code::syntax, "JSON: unknown key \"" + key + "\"");
    }
    teg g;
    // Transitions go in before any place, since add_place looks its ends up by name. Numbers run
    // through the three lists in turn: transitions a, b and input u get 0, 1 and 2. The lists
    // share one set of names, so a name in two of them is a duplicate.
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
        // The place's name for messages, made only when one is needed.
        auto where = [&] {
            if (name && name->is_string() && !name->get_ref<const std::string&>().empty())
                return "place " + name->get<std::string>();
            return "place " + std::to_string(k);
        };
        // Comes before the loop over the keys, because key() throws on an iterator of anything but
        // an object, and that exception would not be a graphe_incorrect.
        if (!p.is_object()) refuse(graph_code::syntax, where() + " must be an object");
        for (auto it = p.begin(); it != p.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name") name = &*it;
            else if (key == "from") ends[0] = &*it;
            else if (key == "to") ends[1] = &*it;
            else if (key == "tokens") counts[0] = &*it;
            else if (key == "time") counts[1] = &*it;
            else refuse(graph_code::syntax, where() + ": unknown key \"" + key + "\"");
        }
        if (name && !name->is_string()) refuse(graph_code::syntax, where() + ": \"name\" must be a string");
        if (!ends[0] || !ends[1]) refuse(graph_code::syntax, where() + ": \"from\" and \"to\" are required");
        for (const json* e : ends)
            if (!e->is_string())
                refuse(graph_code::syntax, where() + ": \"" + (e == ends[0] ? "from" : "to") +
                                               "\" must be a transition name");
        // A place that leaves out its tokens or its time gets 0 for it.
        std::int64_t values[2] = {0, 0};
        for (int c = 0; c < 2; ++c)
            if (counts[c]) values[c] = json_count(*counts[c], where, c ? "time" : "tokens");
        // Negative counts, unknown transitions, wrong directions and repeated names are left to
        // add_place.
        g.add_place(name ? name->get<std::string>() : std::string(), ends[0]->get_ref<const std::string&>(),
                    ends[1]->get_ref<const std::string&>(), values[0], values[1]);
    }
    return g;
}

namespace {

// ---- PNML

// The tool-specific element of this library: tool="quorvane" on a place holds <time>, on a
// transition <kind>.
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
    // The comparison covers just the ending, so what stands before ptnet is free; a net without a
    // type is accepted.
    if (!type.empty() && !type.ends_with("ptnet"))
        refuse(graph_code::syntax, "PNML: net type " + std::string(type) + " is not a place/transition net");

    // Nodes in document order, pages opened in place, on an explicit stack so that deeply
    // nested pages cannot exhaust the call stack.
    teg g;
    // Places wait here until their arcs are known, while transitions go straight into g. place_of
    // holds positions, which stay right when the vector grows.
    std::vector<net_place> places;
    std::unordered_map<std::string, std::size_t> place_of;
    std::vector<pugi::xml_node> arcs;
    std::unordered_map<std::string, int> ids;
    // Places, transitions and arcs draw on one set of ids. The arc loop relies on that: an end
    // cannot name both a place and a transition.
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
            // An absent marking means 0 tokens, but one without text is refused, because
            // pnml_count takes no empty text.
            if (const auto m = n.child("initialMarking"))
                p.tokens = pnml_count(m.child("text").child_value(), where, "initial marking");
            if (const auto t = own_tool(n); t && t.child("time"))
                p.time = pnml_count(t.child("time").child_value(), where, "time");
            // The size before push_back is the position p is about to take, and the id must be
            // copied before p is moved.
            place_of.emplace(p.id, places.size());
            places.push_back(std::move(p));
        } else if (tag == "transition") {
            std::string id = id_of(n, "transition");
            claim(id);
            transition_kind kind = transition_kind::internal;
            // A transition without this library's kind element is internal; an element with blank
            // text is refused.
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
            // Arcs are kept for later, since one may stand before the nodes it joins.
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
        // No inscription means weight 1. The text is compared, not its value, so " 1 " passes and
        // "01" does not.
        if (const auto w = a.child("inscription")) {
            if (trimmed(w.child("text").child_value()) != "1")
                refuse(graph_code::not_event_graph, "arc " + id + " has a weight other than 1: the net is not an event graph");
        }
        const auto ps = place_of.find(source), pt = place_of.find(target);
        const bool ts = g.find(source).has_value(), tt = g.find(target).has_value();
        if (ps == place_of.end() && !ts) refuse(graph_code::unknown_name, "arc " + id + ": unknown source " + source);
        if (pt == place_of.end() && !tt) refuse(graph_code::unknown_name, "arc " + id + ": unknown target " + target);
        // Both ends are known by now, and each is either a place or a transition, so equal flags
        // mean two of one sort. Past this test the end that is not a transition has a valid
        // iterator in place_of.
        if (ts == tt)
            refuse(graph_code::syntax, "arc " + id + " joins two " + (ts ? "transitions" : "places"));
        if (ts) places[pt->second].in.push_back(source);
        else places[ps->second].out.push_back(target);
    }
    for (net_place& p : places) {
        // Needs the arcs counted in full. Two arcs from one transition to the same place count as
        // two inputs, so that place is refused as well.
        if (p.in.size() != 1 || p.out.size() != 1)
            refuse(graph_code::not_event_graph,
                   "place " + p.id + " has " + std::to_string(p.in.size()) + " input and " +
                       std::to_string(p.out.size()) +
                       " output transitions: the net is not an event graph");
        // The id becomes the place's name. Both ends are known transitions by now, but add_place
        // still checks the direction, for instance a place into an input.
        g.add_place(p.id, p.in[0], p.out[0], p.tokens, p.time);
    }
    return g;
}

}  // namespace quorvane
