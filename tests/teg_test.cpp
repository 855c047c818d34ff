// Timed event graphs: the matrices of a model, its refusals naming the place or
// transition, the deadlock report, and the JSON and PNML texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <quorvane/cycle_time.h>
#include <quorvane/errors.h>
#include <quorvane/schedule.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

using namespace quorvane;

namespace {

// "" when f returns, else "<code> <what()>" of the graphe_incorrect it throws.
std::string refusal(const std::function<void()>& f) {
    // Only graphe_incorrect is turned into text. An exception of another type leaves this helper
    // and fails the calling test, so a wrong exception class cannot pass for a wrong message.
    try {
        f();
    } catch (const graphe_incorrect& e) {
        // The numeric code comes first, so one string comparison checks both the code and the
        // wording.
        return std::to_string(e.code) + " " + e.what();
    }
    return "";
}

std::string text_of(const std::string& file) {
    // QUORVANE_SOURCE_DIR makes the path independent of the directory the tests run in. A file
    // that cannot be opened gives an empty string, which then shows up as a parse refusal or a
    // mismatch in the caller.
    std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/examples/models/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two machines in a line with P pallets (the flow shop of examples/models/flow_shop.json
// with P = 1), and a second place x1 → x2 that ⊕ adds to the first.
teg flow_shop() {
    // The order of declaration is part of the fixture. Transitions get the numbers 0 to 3, x1 and
    // x2 become rows 1 and 2 of A, and with six places here the next one added is reported as
    // place 7.
    teg g;
    g.add_transition("x1", transition_kind::internal);
    g.add_transition("x2", transition_kind::internal);
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    g.add_place("arrival", "u", "x1", 0, 0);
    // The last two arguments are tokens, then time; they become the exponents of g and d. This
    // place puts g^1d^2 at [1,1] of A.
    g.add_place("M1_free", "x1", "x1", 1, 2);
    g.add_place("M1_to_M2", "x1", "x2", 0, 2);
    g.add_place("M2_free", "x2", "x2", 1, 4);
    // The row of an entry is the place's target and the column its source, so this place from x2
    // to x1 lands at [1,2] of A.
    g.add_place("pallets", "x2", "x1", 1, 4);
    g.add_place("departure", "x2", "y", 0, 4);
    return g;
}

TEST(TegModel, MatricesHoldOneTermPerPlaceAndAddParallelPlaces) {
    teg g = flow_shop();
    g.add_place("", "x1", "x2", 2, 9);  // dominates nothing: γ^0δ^2 ⊕ γ^2δ^9
    g.add_place("", "x1", "x2", 3, 1);  // dominated by γ^0δ^2
    const teg_matrices m = matrices(g);
    EXPECT_FALSE(m.deadlocked.has_value());
    // In [2,1] the kept terms are g^0d^2, from M1_to_M2, and g^2d^9. The term g^3d^1 is gone,
    // since it has both more tokens and less time than g^0d^2. The last term of a polynomial is
    // printed in the bracketed part, whose star g^0d^0 repeats nothing, and a cell with one term
    // has eps before it.
    EXPECT_EQ(to_string(to_smatrix(m.a), text_form::full),
              "[1,1] eps+(g^1d^2)[g^0d^0]*\n[1,2] eps+(g^1d^4)[g^0d^0]*\n[2,1] g^0d^2+(g^2d^9)[g^0d^0]*\n[2,2] eps+(g^1d^4)[g^0d^0]*");
    EXPECT_EQ(to_string(to_smatrix(m.b), text_form::full), "[1,1] eps+(g^0d^0)[g^0d^0]*\n[2,1] eps+(eps)[g^0d^0]*");
    EXPECT_EQ(to_string(to_smatrix(m.c), text_form::full), "[1,1] eps+(eps)[g^0d^0]*\n[1,2] eps+(g^0d^4)[g^0d^0]*");
    // Part k leaves at 6k + 6 (2 on M1, 4 on M2, one pallet: a new part waits for it).
    EXPECT_EQ(to_string(transfer(flow_shop()), text_form::full), "[1,1] eps+(g^0d^6)[g^1d^6]*");
}

// A model without outputs is valid: nothing is refused, and the transfer prints as an empty
// matrix.
TEST(TegModel, EmptyKindsGiveEmptyTransfers) {
    teg g;
    g.add_transition("u", transition_kind::input);
    g.add_transition("x", transition_kind::internal);
    g.add_place("", "u", "x", 0, 1);
    EXPECT_EQ(to_string(transfer(g)), "[]");  // no output
    const teg_matrices m = matrices(g);
    // The dimensions follow the counts of each kind. C has no row because there is no output,
    // while B still has its one row for x.
    EXPECT_EQ(m.c.rows, 0);
    EXPECT_EQ(m.b.rows, 1);
}

TEST(TegModel, RefusalsNameThePlaceOrTransition) {
    // A row holds a label for failure output, one offending call, and the complete expected text.
    // Unlike the parser tables further down, this one compares whole messages.
    struct row {
        const char* what;
        std::function<void(teg&)> build;
        std::string want;
    };
    // In these rows code 0 is a missing name, 1 an unknown transition, 2 a duplicate, 3 a number
    // out of range and 4 a place that does not fit the kinds of its ends. The largest finite value
    // is 2147483646, so 2147483647 is already refused. An unnamed place is described by its two
    // ends or by its number counted from 1.
    const row rows[] = {
        {"unknown from", [](teg& g) { g.add_place("p", "nowhere", "x1", 0, 0); },
         "1 place p: unknown transition nowhere"},
        {"unknown to, unnamed", [](teg& g) { g.add_place("", "x1", "zz", 0, 0); },
         "1 a place from x1 to zz: unknown transition zz"},
        {"negative tokens", [](teg& g) { g.add_place("p", "x1", "x2", -1, 0); },
         "3 place p: tokens -1 outside 0 .. 2147483646"},
        {"time at +oo", [](teg& g) { g.add_place("", "x1", "x2", 0, 2147483647); },
         "3 place 7 (x1 -> x2): time 2147483647 outside 0 .. 2147483646"},
        {"into an input", [](teg& g) { g.add_place("p", "x1", "u", 0, 0); },
         "4 place p goes into input u"},
        {"out of an output", [](teg& g) { g.add_place("p", "y", "x1", 0, 0); },
         "4 place p comes out of output y"},
        {"input to output", [](teg& g) { g.add_place("p", "u", "y", 0, 0); },
         "4 place p goes from input u straight to output y"},
        {"duplicate place", [](teg& g) { g.add_place("pallets", "x1", "x2", 0, 0); },
         "2 place pallets is declared twice"},
        {"duplicate transition", [](teg& g) { g.add_transition("x2", transition_kind::output); },
         "2 transition x2 is declared twice"},
        {"empty transition name", [](teg& g) { g.add_transition("", transition_kind::internal); },
         "0 a transition has no name"},
        {"transition number", [](teg& g) { g.add_place("p", 0, 9, 0, 0); },
         "1 place p: transition number 9 does not exist"},
    };
    for (const row& r : rows) {
        // Each row starts from a fresh model, so the expected place number 7 does not depend on
        // the rows before it.
        teg g = flow_shop();
        EXPECT_EQ(refusal([&] { r.build(g); }), r.want) << r.what;
        // A refused call must leave the model as it was, which means the checks come before the
        // place is stored.
        EXPECT_EQ(g.places().size(), 6u) << r.what;  // nothing added
    }
}

TEST(TegModel, ATokenFreeCircuitIsReportedAndTheMatricesBuilt) {
    teg g;
    // The numbers a = 0, b = 1, c = 2 and d = 3 are what the report is compared with below.
    for (const char* t : {"a", "b", "c", "d"}) g.add_transition(t, transition_kind::internal);
    g.add_place("ab", "a", "b", 0, 1);
    g.add_place("bc", "b", "c", 0, 1);
    g.add_place("ca", "c", "a", 1, 1);  // a token: this circuit is live
    g.add_place("cd", "c", "d", 0, 0);
    // The only circuit so far is a -> b -> c -> a, and it has one token, so the search must find
    // nothing. This guards against reporting every circuit.
    EXPECT_FALSE(find_deadlock(g).has_value());
    // This closes b -> c -> d -> b with 0 + 0 + 0 tokens. The live circuit through a shares the
    // place bc with it, so the search has to tell the two apart.
    g.add_place("db", "d", "b", 0, 3);
    // A deadlock is not an exception here: it comes back in a field next to the finished matrices.
    const teg_matrices m = matrices(g);
    ASSERT_TRUE(m.deadlocked.has_value());
    EXPECT_EQ(m.deadlocked->message, "circuit without tokens (deadlock): b -> c -> d -> b");
    // Transition and place numbers count from 0, in circuit order. The places are bc = 1, cd = 3
    // and db = 4, each leaving the transition at the same position of the list. The message
    // repeats the first name to close the circuit, but the lists do not.
    EXPECT_EQ(m.deadlocked->transitions, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(m.deadlocked->places, (std::vector<std::int32_t>{1, 3, 4}));
    // Five places on five different cells give five terms, the token-free ones included.
    EXPECT_EQ(m.a.terms.size(), 5u);
}

TEST(TegJson, TheExampleFileIsTheModelBuiltByCalls) {
    const teg f = parse_json(text_of("flow_shop.json"));
    // Comparing the printed matrices makes the two models agree in structure, tokens and times,
    // but not in place names, hence the separate name check at the end.
    const teg_matrices got = matrices(f), want = matrices(flow_shop());
    EXPECT_EQ(to_string(to_smatrix(got.a)), to_string(to_smatrix(want.a)));
    EXPECT_EQ(to_string(to_smatrix(got.b)), to_string(to_smatrix(want.b)));
    EXPECT_EQ(to_string(to_smatrix(got.c)), to_string(to_smatrix(want.c)));
    // Places keep the order of the file, so index 4 is the fifth one declared.
    EXPECT_EQ(f.places()[4].name, "pallets");
}

TEST(TegJson, Refusals) {
    // The text stops inside the places array. A row appends its place and must also close the
    // array and the object, unless the refusal is expected earlier.
    const std::string head = R"({"transitions": ["x"], "inputs": ["u"], "places": [)";
    struct row {
        std::string text;
        std::string want;  // code and the start of the message
    };
    // The token and time rows separate two checks. 1.5, 1e40 and 18446744073709551615 (2^64 - 1)
    // are not accepted as integers, while -3 is an integer and fails on the range. The NUL row has
    // 22 bytes of complete JSON before the NUL, hence offset 22. The UTF-16 rows pass an explicit
    // length because a string built from a bare literal would end at its first zero byte.
    const row rows[] = {
        {"", "0 JSON: "},
        {"[1, 2]", "0 JSON: the document must be an object"},
        {R"({"transitions": ["x"], "place": []})", "0 JSON: unknown key \"place\""},
        {R"({"transitions": "x"})", "0 \"transitions\" must be an array of names"},
        {R"({"transitions": [1]})", "0 \"transitions\": 1 is not a name"},
        {R"({"transitions": ["x", "x"]})", "2 transition x is declared twice"},
        {head + R"({"name": "p", "from": "u", "to": "x", "tokens": 1.5}]})",
         "3 place p: tokens 1.5 is not an integer from 0 to 2147483646"},
        {head + R"({"from": "u", "to": "x", "time": 1e40}]})",
         "3 place 1: time 1e+40 is not an integer from 0 to 2147483646"},
        {head + R"({"from": "u", "to": "x", "time": 18446744073709551615}]})",
         "3 place 1: time 18446744073709551615 is not an integer"},
        {head + R"({"name": "p", "from": "u", "to": "x", "time": -3}]})",
         "3 place p: time -3 outside 0 .. 2147483646"},
        {head + R"({"name": "p", "from": "u", "to": "x", "tokens": "2"}]})", "3 place p: tokens \"2\""},
        {head + R"({"name": "p", "from": "u", "to": "v"}]})", "1 place p: unknown transition v"},
        {head + R"({"name": "p", "from": "x"}]})", "0 place p: \"from\" and \"to\" are required"},
        {head + R"({"name": "p", "from": "x", "to": "x", "tokns": 1}]})", "0 place p: unknown key \"tokns\""},
        {head + R"({"name": "p", "from": "x", "to": "u"}]})", "4 place p goes into input u"},
        {head + R"(3]})", "0 place 1 must be an object"},
        {head + R"({"name": "p", "from": "x", "to": "x", "tokens": [[[1]]]}]})",
         "0 JSON: nested deeper than an event graph needs"},
        {std::string(100000, '[') + std::string(100000, ']'), "0 JSON: nested deeper"},
        // Text after a NUL byte is not ignored, nor is a key given twice kept at its last value.
        {std::string(R"({"transitions": ["x"]})") + '\0' + R"({"garbage)", "0 JSON: a NUL byte at offset 22"},
        {R"({"transitions": ["x"], "transitions": ["y"]})", "0 JSON: the document gives the key \"transitions\" twice"},
        {head + R"({"from": "x", "to": "x"}, {"from": "x", "to": "x", "time": 5, "time": 0}]})",
         "0 JSON: place 2 gives the key \"time\" twice"},
        {head + R"({"name": "p", "from": "x", "to": "x", "from": "u"}]})", "0 JSON: place p gives the key \"from\" twice"},
        {R"({"transitions": [{"a": 1, "a": 2}]})", "0 JSON: an object of the document gives the key \"a\" twice"},
        // UTF-16 text, with and without its byte-order mark.
        {std::string("\xFF\xFE{\0}\0", 6), "0 JSON: the text is UTF-16; a JSON document is read as UTF-8"},
        {std::string("{\0}\0", 4), "0 JSON: the text is UTF-16"},
    };
    for (const row& r : rows) {
        const std::string got = refusal([&] { parse_json(r.text); });
        // Only the start is compared, so a row may stop before details such as the wording of the
        // JSON library. The text is cut at 120 characters in the output because one row is 200000
        // brackets long.
        EXPECT_EQ(got.substr(0, r.want.size()), r.want) << r.text.substr(0, 120) << "\n got " << got;
    }
}

TEST(TegPnml, TheExampleNetReadsWithKindsMarkingsAndTimes) {
    const teg g = parse_pnml(text_of("job_shop.pnml"));
    // Kinds are counted separately: the four internal transitions give the size of A, the input
    // the columns of B, and the two outputs the rows of C.
    EXPECT_EQ(g.internals(), 4);
    EXPECT_EQ(g.inputs(), 1);
    EXPECT_EQ(g.outputs(), 2);
    const teg_matrices m = matrices(g);
    // a1 a2 b1 b2 in document order.
    EXPECT_EQ(to_string(to_smatrix(m.a), text_form::full),
              "[1,1] eps+(eps)[g^0d^0]*\n[1,2] eps+(g^1d^2)[g^0d^0]*\n[1,3] eps+(eps)[g^0d^0]*\n[1,4] eps+(g^1d^1)[g^0d^0]*\n"
              "[2,1] eps+(g^0d^3)[g^0d^0]*\n[2,2] eps+(eps)[g^0d^0]*\n[2,3] eps+(g^0d^4)[g^0d^0]*\n[2,4] eps+(eps)[g^0d^0]*\n"
              "[3,1] eps+(eps)[g^0d^0]*\n[3,2] eps+(g^1d^2)[g^0d^0]*\n[3,3] eps+(eps)[g^0d^0]*\n[3,4] eps+(g^1d^1)[g^0d^0]*\n"
              "[4,1] eps+(g^0d^3)[g^0d^0]*\n[4,2] eps+(eps)[g^0d^0]*\n[4,3] eps+(g^0d^4)[g^0d^0]*\n[4,4] eps+(eps)[g^0d^0]*");
    // The first output follows a2 after 2 time units and the second follows b2 after 1. The other
    // cells are eps, as no place joins those pairs.
    EXPECT_EQ(to_string(to_smatrix(m.c), text_form::full), "[1,1] eps+(eps)[g^0d^0]*\n[1,2] eps+(g^0d^2)[g^0d^0]*\n[1,3] eps+(eps)[g^0d^0]*\n[1,4] eps+(eps)[g^0d^0]*\n"
                                          "[2,1] eps+(eps)[g^0d^0]*\n[2,2] eps+(eps)[g^0d^0]*\n[2,3] eps+(eps)[g^0d^0]*\n[2,4] eps+(g^0d^1)[g^0d^0]*");
}

TEST(TegPnml, TheDocumentedMachineHasCycleTimeFiveHalves) {
    // The example of docs/teg-formats.md.
    const teg g = parse_pnml(R"(<pnml xmlns="http://www.pnml.org/version-2009/grammar/pnml">
  <net id="machine" type="http://www.pnml.org/version-2009/grammar/ptnet">
    <page id="top">
      <transition id="u">
        <toolspecific tool="quorvane" version="0.2"><kind>input</kind></toolspecific>
      </transition>
      <transition id="x"/>
      <place id="feed"/>
      <place id="loop">
        <initialMarking><text>2</text></initialMarking>
        <toolspecific tool="quorvane" version="0.2"><time>5</time></toolspecific>
      </place>
      <arc id="a1" source="u" target="feed"/> <arc id="a2" source="feed" target="x"/>
      <arc id="a3" source="x" target="loop"/> <arc id="a4" source="loop" target="x"/>
    </page>
  </net>
</pnml>)");
    // The place feed has neither marking nor time, and both default to 0, which gives g^0d^0 in B.
    // The transition x states no kind and is read as internal.
    const teg_matrices m = matrices(g);
    EXPECT_EQ(to_string(to_smatrix(m.a), text_form::full), "[1,1] eps+(g^2d^5)[g^0d^0]*");
    EXPECT_EQ(to_string(to_smatrix(m.b), text_form::full), "[1,1] eps+(g^0d^0)[g^0d^0]*");
    // The only circuit is the loop on x, with time 5 and 2 tokens, so the cycle time is 5 / 2. It
    // is held as an exact ratio and printed as one.
    EXPECT_EQ(to_string(cycle_time(g).lambda), "5/2");
}

// A net of the given body inside <pnml><net><page>.
std::string net(const std::string& body) {
    // One net of an accepted type and one page, so that a row fails on its body and not on what
    // surrounds it.
    return R"(<pnml><net id="n" type="http://www.pnml.org/version-2009/grammar/ptnet"><page id="g">)" +
           body + "</page></net></pnml>";
}

TEST(TegPnml, Refusals) {
    const std::string two = R"(<transition id="a"/><transition id="b"/>)";
    // The two arcs give place p exactly one input and one output. A row that adds ab is therefore
    // a valid event graph except for the one thing it tests.
    const std::string ab = R"(<arc id="1" source="a" target="p"/><arc id="2" source="p" target="b"/>)";
    struct row {
        std::string text;
        std::string want;
    };
    // Code 5 marks nets that are valid PNML but not event graphs: a place without exactly one arc
    // in and one out, or an arc of weight 2. With arc 3 in front of ab, place p has two inputs.
    // Places and transitions share one set of ids, so a place named a clashes with the transition
    // a.
    const row rows[] = {
        {"<pnml><net>", "0 PNML: "},
        {"<other/>", "0 PNML: the document has no <pnml> element"},
        {"<pnml/>", "0 PNML: the document has no <net>"},
        {R"(<pnml><net id="a"/><net id="b"/></pnml>)", "0 PNML: the document holds more than one <net>"},
        {R"(<pnml><net id="n" type="x/coloured"/></pnml>)", "0 PNML: net type x/coloured is not a place/transition net"},
        {net(two + R"(<place id="p"/><arc id="1" source="a" target="p"/>)"),
         "5 place p has 1 input and 0 output transitions: the net is not an event graph"},
        {net(two + R"(<place id="p"/><arc id="3" source="b" target="p"/>)" + ab),
         "5 place p has 2 input and 1 output transitions"},
        {net(two + R"(<place id="p"/><arc id="1" source="a" target="p"><inscription><text>2</text></inscription></arc>)"
                   R"(<arc id="2" source="p" target="b"/>)"),
         "5 arc 1 has a weight other than 1"},
        {net(two + R"(<place id="p"><initialMarking><text>-1</text></initialMarking></place>)" + ab),
         "3 place p: initial marking \"-1\" is not an integer"},
        {net(two + R"(<place id="p"><toolspecific tool="quorvane" version="0.2"><time>2.5</time></toolspecific></place>)" + ab),
         "3 place p: time \"2.5\" is not an integer"},
        {net(two + R"(<place id="p"><toolspecific tool="quorvane" version="0.2"><time>99999999999</time></toolspecific></place>)" + ab),
         "3 place p: time \"99999999999\""},
        {net(two + R"(<place id="p"/><arc id="1" source="q" target="p"/>)"), "1 arc 1: unknown source q"},
        {net(two + R"(<place id="p"/><arc id="1" source="a" target="b"/>)"), "0 arc 1 joins two transitions"},
        {net(two + R"(<place id="a"/>)"), "2 PNML: id a is used twice"},
        {net(R"(<transition id="a"><toolspecific tool="quorvane" version="0.2"><kind>source</kind></toolspecific></transition>)"),
         "0 transition a: kind \"source\" is none of internal, input, output"},
        {net(R"(<transition id="a"><toolspecific tool="quorvane" version="0.2"><kind>output</kind></toolspecific></transition>)"
             R"(<transition id="b"/><place id="p"/>)" + ab),
         "4 place p comes out of output a"},
        {net(R"(<referencePlace id="r" ref="p"/>)"), "0 PNML: reference nodes are not read (referencePlace r)"},
        {net(R"(<place/>)"), "0 PNML: a place has no id"},
    };
    for (const row& r : rows) {
        const std::string got = refusal([&] { parse_pnml(r.text); });
        EXPECT_EQ(got.substr(0, r.want.size()), r.want) << r.text << "\n got " << got;
    }
}

TEST(TegPnml, NestedPagesAreReadInDocumentOrder) {
    std::string body = R"(<transition id="t0"/>)";
    std::string close;
    // Each page opens inside the one before and the closing tags are collected apart, which gives
    // 2000 levels below the page that net adds. The reader has to cope with this depth.
    for (int k = 1; k <= 2000; ++k) {
        body += "<page id=\"g" + std::to_string(k) + "\"><transition id=\"t" + std::to_string(k) + "\"/>";
        close += "</page>";
    }
    // The place sits on the innermost page and its second arc goes back to t0 on the outermost, so
    // ids must resolve across pages. The blanks around 3 must be ignored.
    body += R"(<place id="p"><initialMarking><text> 3 </text></initialMarking></place>)"
            R"(<arc id="1" source="t2000" target="p"/><arc id="2" source="p" target="t0"/>)";
    const teg g = parse_pnml(net(body + close));
    ASSERT_EQ(g.transitions().size(), 2001u);
    EXPECT_EQ(g.transitions()[7].name, "t7");
    // In document order t0 comes first and tk has number k, so the source t2000 is number 2000.
    EXPECT_EQ(g.places()[0].from, 2000);
    EXPECT_EQ(g.places()[0].tokens, 3);
}

}  // namespace

TEST(TegModel, ANulInANameIsWrittenOutInMessages) {
    // Hosts print what() as a C string: the message goes on past the name's NUL.
    const std::string text = std::string(R"({"transitions": ["a\u0000b"], "places": [{"from": "a\u0000b", "to": "c"}]})");
    EXPECT_EQ(refusal([&] { parse_json(text); }), "1 a place from a\\0b to c: unknown transition c");
    teg g;
    g.add_transition(std::string("a\0b", 3), transition_kind::internal);
    // A place from transition 0 to itself with no tokens is the shortest possible deadlock, and
    // puts the name in the message twice.
    g.add_place("", 0, 0, 0, 1);
    EXPECT_EQ(matrices(g).deadlocked->message, "circuit without tokens (deadlock): a\\0b -> a\\0b");
}

TEST(TegModel, SizesNoValueCanHoldAreRefusedBeforeTheMatricesAreBuilt) {
    // 20000 internal transitions and no place: A alone would be 4e8 series.
    teg g;
    for (int k = 0; k < 20000; ++k) g.add_transition("x" + std::to_string(k), transition_kind::internal);
    try {
        matrices(g);
        // Reached only if no exception came, since otherwise a missing refusal would let the test
        // pass unnoticed.
        ADD_FAILURE() << "matrices of 20000 transitions were built";
    } catch (const mem_limite& e) {
        EXPECT_EQ(e.code, static_cast<std::int32_t>(memory_code::size_limit));
        EXPECT_STREQ(e.what(), "20000 internal transitions, 0 inputs and 0 outputs make matrices too large for a value");
    }
    // One huge count is refused even though the two others are zero.
    EXPECT_THROW(check_model_size(0, 2147483647, 0), mem_limite);
    // The limit lies between 9459^2 = 89472681 and 9460^2 = 89491600 elements. It applies to each
    // matrix and not to their sum, because three counts of 9459 pass together.
    EXPECT_NO_THROW(check_model_size(9459, 9459, 9459));  // 9459^2 elements fit a block
    EXPECT_THROW(check_model_size(9460, 0, 0), mem_limite);
}

TEST(TegModel, TheGraphAlgorithmsTakeGraphsWhoseMatricesNoValueHolds) {
    // A ring of 20000 transitions, one token on the place back to x0, times 1; one input
    // into x0 and one output from the last: A would be 4e8 series, H is 1 x 1.
    const std::int32_t n = 20000;
    teg g;
    for (std::int32_t k = 0; k < n; ++k) g.add_transition("x" + std::to_string(k), transition_kind::internal);
    // Declared after the ring, u gets number n and y number n + 1. The places below rely on these
    // numbers.
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    // The modulo closes the ring: for k = n - 1 the target is 0, and only that place has a token.
    // Without it the ring would be a deadlock.
    for (std::int32_t k = 0; k < n; ++k) g.add_place("", k, (k + 1) % n, k == n - 1 ? 1 : 0, 1);
    g.add_place("", n, 0, 0, 0);
    g.add_place("", n - 1, n + 1, 0, 0);
    // The same model is refused here and accepted by the calls that follow, so those must work on
    // the graph and not through the matrices.
    EXPECT_THROW(matrices(g), mem_limite);
    const cycle_time_result ct = cycle_time(g);
    // The ring has n places of time 1 and one token in all, so its ratio is 20000 / 1.
    EXPECT_EQ(ct.lambda, ratio::of(n, 1));
    EXPECT_EQ(ct.circuit.size(), static_cast<std::size_t>(n));
    const schedule s = howard(g);
    // There is one value for each internal transition; u and y are not counted. All of them lie on
    // the single ring, so a sample from the middle has the same ratio.
    ASSERT_EQ(s.chi.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(s.chi[n / 2], ratio::of(n, 1));
    // The ring is the only circuit, so the whole of it is critical.
    EXPECT_EQ(critical(g).size(), static_cast<std::size_t>(n));
    // u fires at t, y at t + n - 1 + k·n for its k-th firing after that.
    EXPECT_EQ(to_string(transfer(g), text_form::full), "[1,1] eps+(g^0d^19999)[g^1d^20000]*");
    // The transfer alone must fit a value.
    teg wide;
    // With 10000 inputs and 10000 outputs the transfer would have 1e8 elements, above the limit,
    // although the model has no internal transition and no place.
    for (std::int32_t k = 0; k < 10000; ++k) wide.add_transition("u" + std::to_string(k), transition_kind::input);
    for (std::int32_t k = 0; k < 10000; ++k) wide.add_transition("y" + std::to_string(k), transition_kind::output);
    EXPECT_THROW(transfer(wide), mem_limite);
}

namespace {

// A scratch path that goes away with the test.
struct scratch_path {
    std::string path;
    scratch_path() {
        // This must be a writable array, because mkstemp replaces the X characters in place.
        char name[] = "/tmp/quorvane_model_XXXXXX";
        // mkstemp also creates and opens the file. Only the name is needed, so the descriptor is
        // closed at once and an empty file stays behind.
        close(mkstemp(name));
        path = name;
    }
    ~scratch_path() { std::remove(path.c_str()); }
    // The stream is a temporary, so the bytes are flushed and the file closed before write
    // returns. Earlier contents are replaced.
    void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
};

// "<code> <errno> <what()>" of the fichier_illisible that f throws, "" when it returns.
std::string file_refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const fichier_illisible& e) {
        // The middle number is the system's errno, and 0 when the refusal does not come from a
        // failed system call.
        return std::to_string(e.code) + " " + std::to_string(e.os_error) + " " + e.what();
    }
    return "";
}

// UTF-16 of an ASCII text, little- or big-endian, with its byte-order mark.
std::string utf16(const std::string& ascii, bool big) {
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    // An ASCII character becomes two bytes, one of them zero: '<' is 3C 00 in little-endian and 00
    // 3C in big-endian order. Other characters would come out wrong.
    for (const char c : ascii) {
        out += big ? '\0' : c;
        out += big ? c : '\0';
    }
    return out;
}

}  // namespace

TEST(TegFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    const scratch_path fifo;
    // The constructor has already made a regular file there, and mkfifo fails on an existing path.
    // The destructor later removes the pipe by the same name.
    std::remove(fifo.path.c_str());
    ASSERT_EQ(mkfifo(fifo.path.c_str(), 0600), 0);
    // The number is taken from the platform's own header instead of being written into the
    // expected text.
    const std::string enoent = std::to_string(ENOENT);
    const struct {
        std::string path;
        std::string want;
    } rows[] = {
        {"/nonexistent/m.json", "0 " + enoent + " cannot read the file /nonexistent/m.json (No such file or directory)"},
        {std::string("/tmp/a\0b", 8), "0 " + enoent + " cannot read the file (a name with a NUL byte) (no such file)"},
        {"/tmp", "1 0 cannot read the file /tmp (not a regular file)"},
        // Neither waited on (a pipe with no writer) nor read without end (a device).
        {fifo.path, "1 0 cannot read the file " + fifo.path + " (not a regular file)"},
        {"/dev/zero", "1 0 cannot read the file /dev/zero (not a regular file)"},
    };
    // A reader that opened the pipe and waited would hang here instead of failing.
    for (const auto& r : rows) EXPECT_EQ(file_refusal([&] { read_model_file(r.path); }), r.want);
    // A sparse file one byte over the limit is refused from its size, before any reading.
    const scratch_path big;
    // truncate extends the empty file without writing data, so the test needs almost no disk space
    // for a file over the limit.
    ASSERT_EQ(truncate(big.path.c_str(), max_model_file + 1), 0);
    EXPECT_EQ(file_refusal([&] { read_model_file(big.path); }), "2 0 the file " + big.path + " is larger than 256 MB");
    ASSERT_EQ(truncate(big.path.c_str(), 3), 0);
    // Bytes added by truncate read as zero, and they come back unchanged: the reader does not stop
    // at a NUL.
    EXPECT_EQ(read_model_file(big.path), std::string(3, '\0'));
}

TEST(TegFiles, TheFormatComesFromTheFirstCharacterInUtf8OrUtf16) {
    const std::string pnml = text_of("job_shop.pnml"), json = text_of("flow_shop.json");
    EXPECT_EQ(detect_format(pnml), model_format::pnml);
    // A UTF-8 byte-order mark and white space before the first real character are skipped.
    EXPECT_EQ(detect_format("\xEF\xBB\xBF \n" + pnml), model_format::pnml);
    EXPECT_EQ(detect_format(json), model_format::json);
    // Text with no character to judge by counts as JSON, so its refusal comes from the JSON
    // parser.
    EXPECT_EQ(detect_format(""), model_format::json);
    const teg want = parse_pnml(pnml);
    for (const bool big : {false, true}) {
        const std::string text = utf16(pnml, big);
        EXPECT_EQ(detect_format(text), model_format::pnml);
        // Without the mark, the byte order can still be told from which byte of the first pair is
        // zero.
        EXPECT_EQ(detect_format(text.substr(2)), model_format::pnml);  // no byte-order mark
        const scratch_path f;
        f.write(text);
        EXPECT_EQ(read_model(f.path).places().size(), want.places().size());
        // Equal transfers show that the contents were converted correctly, which the place count
        // alone would not.
        EXPECT_EQ(to_string(transfer(read_model(f.path))), to_string(transfer(want)));
        // Read as JSON, the text is named for what it is.
        EXPECT_EQ(refusal([&] { read_model(f.path, model_format::json); }),
                  "0 " + f.path + ": JSON: the text is UTF-16; a JSON document is read as UTF-8");
    }
    // The last check below forces the PNML reader on this JSON file, so a format given by the
    // caller overrides detection. Its prefix length is the path plus 10: two characters for the
    // code and blank, eight for ": PNML: ".
    const scratch_path f;
    f.write(json);
    EXPECT_EQ(read_model(f.path).places().size(), parse_json(json).places().size());
    // A refusal of the text names the file.
    EXPECT_EQ(refusal([&] { read_model(f.path, model_format::pnml); }).substr(0, f.path.size() + 10),
              "0 " + f.path + ": PNML: ");
}
