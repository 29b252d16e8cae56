// The clock tree as data, without any window: built from the example project on both chip
// variants and at the crystals boards use, warnings and modules that are not included, clocks
// that are off; its layout, its text and its SVG drawing.
#include "core/ClockGraph.h"
#include "core/ModuleBase.h"
#include "forms/Module.h"
#include "modules/system/ClockGraphBuilder.h"
#include "ExampleProject.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// These tests build a clock graph from the example project, find nodes by title and caption, and
// compare their value, parent, edge label, inclusion and warning with worked numbers. A test that
// needs another state writes registers straight into the document, validates all modules and only
// then calls Graph(), because the graph is taken from the document at that moment. Later tests
// pass a graph on to the text, SVG and layout functions, and one of them uses a graph made by hand
// to reach cases the example does not have.
struct Example : ExampleProject {
    using ExampleProject::ExampleProject;
    ClockGraph Graph() { return BuildClockGraph(doc); }
};

// An empty caption does not restrict the search: "USB" is found although its box has the caption
// "48 MHz clock". The pointer goes into g.nodes, so it is good only while that graph lives and its
// vector is not resized. No match gives null.
const ClockNode* Node(const ClockGraph& g, const std::string& title, const std::string& caption = {})
{
    const int i = g.Find(title, caption);
    return i < 0 ? nullptr : &g.nodes[static_cast<size_t>(i)];
}

// A source has a negative parent and gives an empty string, which is what the rows with an empty
// parent expect. Otherwise the result is title and caption joined by a space, as in "Ext. Clock
// EXT_XTAL_IN", or the title alone where there is no caption.
std::string ParentOf(const ClockGraph& g, const ClockNode& n)
{
    return n.parent < 0 ? std::string() : clockgraph::Name(g.nodes[static_cast<size_t>(n.parent)]);
}

} // namespace

TEST(ClockGraph, TheExampleOnBothVariants)
{
    // Each value follows from its parent and edge: 33 MHz x 16 = 528 MHz, / 4 = 132 MHz, / 2 = 66
    // MHz, and 66 MHz / 576 = 114583 bps. The escapes are the UTF-8 bytes of the times and
    // division signs; the space after them also ends the hex escape, which would otherwise swallow
    // the digits.
    const struct Row {
        const char* title;
        const char* caption;
        const char* value;
        const char* parent;
        const char* edge;
        bool included;
    } rows[] = {
        {"Ext. Clock", "EXT_XTAL_IN", "33 MHz", "", "", true},
        {"F_VCO", "", "528 MHz", "Ext. Clock EXT_XTAL_IN", "\xC3\x97 16", true},
        {"F_SYSTEM", "", "528 MHz", "F_VCO", "\xC3\xB7 1", true},
        {"XL Bus Clock", "", "132 MHz", "F_SYSTEM", "\xC3\xB7 4", true},
        {"Core Clock", "", "396 MHz", "XL Bus Clock", "\xC3\x97 3", true},
        {"IP Bus Clock", "", "66 MHz", "XL Bus Clock", "\xC3\xB7 2", true},
        {"PCI Bus Clock", "", "33 MHz", "IP Bus Clock", "\xC3\xB7 2", true},
        {"Fractional Divider", "", "48 MHz", "F_SYSTEM", "\xC3\xB7 11", true},
        {"USB", "48 MHz clock", "48 MHz", "Fractional Divider", "\xC3\xB7 1", true},
        {"IrDA / PSC6", "48 MHz clock", "48 MHz", "Fractional Divider", "\xC3\xB7 1", true},
        {"PSC2 MCLK", "", "33 MHz", "F_SYSTEM", "\xC3\xB7 16", true},
        {"PSC1", "UART Baud Rate", "114583 bps", "IP Bus Clock", "\xC3\xB7 576", true},
        {"OSCAN1", "Serial clock", "5.5 MHz", "EXTAL CAN oscillator", "\xC3\xB7 6", true},
        {"I2C1", "SCL Frequency", "85.9375 kHz", "IP Bus Clock", "\xC3\xB7 768", true},
        {"SPI", "SPI Module Clock", "16.5 MHz", "IP Bus Clock", "\xC3\xB7 4", true},
        {"BDLC", "F_bdlc Frequency", "66.000000 MHz", "IP Bus Clock", "\xC3\xB7 1", false},
        {"GPT1", "Frequency", "1 kHz", "IP Bus Clock", "\xC3\xB7 66000", true},
        {"GPT3", "Increment Frequency", "1.00708 kHz", "IP Bus Clock", "\xC3\xB7 65536", false},
        {"SLT1", "Frequency", "10 Hz", "IP Bus Clock", "\xC3\xB7 6600000", true},
        {"FEC", "MII Speed", "2.35714 MHz", "IP Bus Clock", "\xC3\xB7 28", true},
        {"ATA", "Timing clock", "66 MHz", "IP Bus Clock", "\xC3\xB7 1", true},
        {"SDRAM", "Memory bus clock", "132 MHz", "XL Bus Clock", "\xC3\xB7 1", true},
    };
    // Both variants must give the same rows; only the name in the graph's title differs.
    for (bool quorixB : {false, true}) {
        Example e(quorixB);
        const ClockGraph g = e.Graph();
        const std::string variant = quorixB ? "QuorixB" : "Quorix";
        EXPECT_EQ(g.title, "p (" + variant + ")");
        for (const Row& r : rows) {
            const ClockNode* n = Node(g, r.title, r.caption);
            // The assertion leaves the whole test on a missing node, since the checks below
            // dereference it, and prints the graph as text to show what was built.
            ASSERT_NE(n, nullptr) << variant << ": " << r.title << " " << r.caption << "\n" << clockgraph::Text(g);
            EXPECT_EQ(n->value, r.value) << variant << ": " << r.title;
            EXPECT_EQ(ParentOf(g, *n), r.parent) << variant << ": " << r.title;
            EXPECT_EQ(n->edgeLabel, r.edge) << variant << ": " << r.title;
            EXPECT_EQ(n->included, r.included) << variant << ": " << r.title;
            EXPECT_TRUE(n->warning.empty()) << variant << ": " << r.title << ": " << n->warning;
        }
        // Every box and every edge label leads somewhere in the project; parents come first.
        for (size_t i = 0; i < g.nodes.size(); ++i) {
            const ClockNode& n = g.nodes[i];
            // The cast matters: compared as size_t, the -1 of a source would become a huge number
            // and fail. As int it passes for every index.
            EXPECT_LT(n.parent, static_cast<int>(i)) << n.title;
            std::vector<std::string> links;
            if (n.title != "EXTAL")
                links.push_back(n.link);
            // Only a node with a parent has an edge, so only then is there an edge link to check.
            if (n.parent >= 0)
                links.push_back(n.edgeLink);
            for (const std::string& link : links) {
                LinkAddress a;
                // Parsing shows that the address is well formed; the module lookup after it shows
                // that the address names something in this project.
                ASSERT_TRUE(LinkAddress::Parse(link, a)) << clockgraph::Name(n) << ": " << link;
                EXPECT_NE(FindModule(&e.doc, a.name, a.kind), nullptr) << clockgraph::Name(n) << ": " << link;
            }
        }
        // The edge of a baud rate leads to the counter of its derivation, the box to its display.
        const ClockNode* uart = Node(g, "PSC1", "UART Baud Rate");
        // The pointer needs no null check here, because the row for this box has already been
        // asserted in the loop above. The control id in the box's link is the key to the
        // derivation.
        LinkAddress shown;
        ASSERT_TRUE(LinkAddress::Parse(uart->link, shown));
        const Derivation* why = FindModule(&e.doc, "PSC1", "PSC")->GetDerivation(static_cast<int>(shown.controlId));
        ASSERT_NE(why, nullptr);
        // The size is asserted first because the lines below index the third term.
        ASSERT_EQ(why->terms.size(), 3u);
        EXPECT_EQ(why->terms[2].name, "Counter Timer");
        EXPECT_EQ(uart->edgeLink, why->terms[2].link);
    }
}

TEST(ClockGraph, AtTheCrystalsBoardsUse)
{
    // The factors stay those of the example, so 25 MHz gives 25 x 16 / 4 = 100 MHz, then 50 MHz,
    // then 50 MHz / 576 = 86805.6 baud. The expected rates are cut to whole numbers, hence the
    // tolerance of 1 below.
    const struct Case {
        const char* extClk;
        double xlbMHz, ipbMHz, baud;
        const char* xlbWarning;
    } cases[] = {
        {"25000000L", 100, 50, 86805, ""},
        {"27000000L", 108, 54, 93750, ""},
        // 16 x 33.333333 MHz makes an XL bus above its limit, and too fast for the board's memory.
        {"33333333L", 133.333332, 66.666666, 115740, "XL Bus Clock frequency (=Memory clock) should be kept below 133 MHz"},
    };
    for (const Case& c : cases) {
        Example e(false, c.extClk);
        const ClockGraph g = e.Graph();
        const ClockNode* xlb = Node(g, "XL Bus Clock");
        const ClockNode* ipb = Node(g, "IP Bus Clock");
        const ClockNode* uart = Node(g, "PSC1", "UART Baud Rate");
        ASSERT_TRUE(xlb && ipb && uart) << c.extClk;
        // The number is in the unit of the displayed value: MHz for the buses, bits per second for
        // the UART.
        EXPECT_NEAR(xlb->number, c.xlbMHz, 1e-3) << c.extClk;
        EXPECT_NEAR(ipb->number, c.ipbMHz, 1e-3) << c.extClk;
        EXPECT_NEAR(uart->number, c.baud, 1) << c.extClk;
        EXPECT_EQ(xlb->edgeLabel, "\xC3\xB7 4") << "the factors do not depend on the crystal";
        EXPECT_EQ(uart->edgeLabel, "\xC3\xB7 576");
        EXPECT_EQ(xlb->warning, c.xlbWarning) << c.extClk;
        const ClockNode* sdram = Node(g, "SDRAM", "Memory bus clock");
        ASSERT_NE(sdram, nullptr);
        EXPECT_EQ(sdram->value, xlb->value);
        // The right side is true when the expected warning is an empty string, so the memory must
        // warn in the 33.333333 MHz case and in no other.
        EXPECT_EQ(sdram->warning.empty(), !*c.xlbWarning) << "the 133 MHz part is too slow exactly when the bus is";
        EXPECT_NE(xlb->why.find("\xC3\xB7 XL Bus Divider 4"), std::string::npos) << xlb->why;
    }
}

TEST(ClockGraph, ModulesNotIncludedAndClocksThatAreOff)
{
    Example e;
    CModuleBase* psc1 = FindModule(&e.doc, "PSC1", "PSC");
    CModuleBase* cdm = FindModule(&e.doc, "CDM", "CDM");
    ASSERT_TRUE(psc1 && cdm);
    psc1->SetIncluded(false);
    // PSC2's master clock switched off, and the fractional divider.
    cdm->FindRegister("MCLKEN_DIV_PSC2_INIT")->value &= ~0x8000u;
    cdm->FindRegister("FD_ENABLE_INIT")->value = 0;
    // The registers were changed behind the modules' backs, so validation has to run before the
    // graph is built.
    e.doc.ValidateAll(true);
    const ClockGraph g = e.Graph();

    const ClockNode* uart = Node(g, "PSC1", "UART Baud Rate");
    ASSERT_NE(uart, nullptr) << "a module that is not included keeps its box, drawn faint";
    EXPECT_FALSE(uart->included);
    EXPECT_TRUE(Node(g, "PSC3", "UART Baud Rate")->included);
    // A stopped clock keeps its node and its place under the parent; the value reads "OFF" and the
    // edge "off" instead of a divider.
    for (const char* off : {"PSC2 MCLK", "Fractional Divider"}) {
        const ClockNode* n = Node(g, off);
        ASSERT_NE(n, nullptr) << off;
        EXPECT_EQ(n->value, "OFF") << off;
        EXPECT_EQ(n->edgeLabel, "off") << off;
    }
    EXPECT_EQ(Node(g, "USB")->value, "OFF") << "the 48 MHz users stop with the divider";

    const std::string text = clockgraph::Text(g);
    // Leaving the module out does not change its numbers: the rate is still 66 MHz / 576, with a
    // suffix added. The leading spaces are the indentation of a nested clock.
    EXPECT_NE(text.find("      ÷ 576  PSC1 UART Baud Rate: 114583 bps (not included)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("off  PSC2 MCLK: OFF\n"), std::string::npos) << text;
}

TEST(ClockGraph, AWarningStandsOnTheValueItIsAbout)
{
    Example e;
    // MII divider 13 at 66 MHz: 2.54 MHz, above the MII's 2.5 MHz.
    FindModule(&e.doc, "FEC", "ETH")->FindRegister("MII_SPEED_INIT")->value = 13 << 1;
    e.doc.ValidateAll(true);
    const ClockGraph g = e.Graph();
    const ClockNode* mii = Node(g, "FEC", "MII Speed");
    ASSERT_NE(mii, nullptr);
    // The register holds 13 one bit up, and the edge shows twice that, 26. The example itself has
    // 28, which gives 2.357 MHz and no warning.
    EXPECT_EQ(mii->edgeLabel, "\xC3\xB7 26");
    // The example sets the PHY up over the MII, so the clock is also invalid for that: both stand.
    EXPECT_EQ(mii->warning, "Ethernet MII clock should be kept below 2.5 MHz\n"
                            "Ethernet MII interface is to be used but the MII clock is invalid");
    EXPECT_EQ(Node(g, "IP Bus Clock")->warning, "") << "only the value the warning is about";
}

TEST(ClockGraph, ExternalClockPinFeedsThe48MHzUsers)
{
    Example e;
    CModuleBase* cdm = FindModule(&e.doc, "CDM", "CDM");
    cdm->FindRegister("EXT_48MHZ_EN_INIT")->value = 0x03; // USB and IrDA from PSC6_3
    e.doc.ValidateAll(true);
    const ClockGraph g = e.Graph();
    const ClockNode* pin = Node(g, "PSC6_3 pin");
    ASSERT_NE(pin, nullptr);
    // The pin is a source of its own, so both users hang below it and no longer below the
    // fractional divider.
    EXPECT_EQ(pin->parent, -1);
    EXPECT_EQ(ParentOf(g, *Node(g, "USB")), "PSC6_3 pin IR_USB_CLK");
    EXPECT_EQ(ParentOf(g, *Node(g, "IrDA / PSC6")), "PSC6_3 pin IR_USB_CLK");
    // The example routes PSC6_3 as GPIO: the pin's box carries the clock module's warning.
    EXPECT_EQ(pin->warning, "The PSC6_3 pin should serve as a clock input but it is now configured as GPIO");
}

TEST(ClockGraph, SvgIsWellFormedAndHoldsEveryValue)
{
    // This crystal is chosen because it puts the XL bus at 133.33 MHz, so the graph has warnings
    // and the tooltip check below has something to test.
    Example e(false, "33333333L");
    const ClockGraph g = e.Graph();
    // Without a lower bound, a nearly empty graph would pass the loop below with hardly a check.
    ASSERT_GT(g.nodes.size(), 30u);
    const std::string svg = clockgraph::Svg(g);
    const XmlText x = ReadXml(svg);
    ASSERT_EQ(x.error, "") << svg.substr(0, 2000);
    EXPECT_EQ(x.elements.at("rect"), static_cast<int>(g.nodes.size()) + 1) << "a box a clock, and the ground";
    for (const ClockNode& n : g.nodes) {
        EXPECT_NE(x.text.find(n.title), std::string::npos) << n.title;
        EXPECT_NE(x.text.find(n.value), std::string::npos) << clockgraph::Name(n) << ": " << n.value;
        if (n.parent >= 0) {
            EXPECT_NE(x.text.find(n.edgeLabel), std::string::npos) << clockgraph::Name(n);
        }
        if (!n.warning.empty()) {
            EXPECT_NE(x.text.find(n.warning), std::string::npos) << "the tooltip gives the warning";
        }
    }
    EXPECT_EQ(svg.find("href"), std::string::npos) << "a drawing on its own links nowhere";
}

TEST(ClockGraph, LayoutKeepsBoxesApartAndTextsEscaped)
{
    // A hand-made graph with awkward texts and parents that do not come first.
    ClockGraph g;
    // The title has the characters XML must escape, including both kinds of quotes.
    g.title = "<&> \"board\" 'A'";
    g.nodes.resize(5);
    // Designated initializers must follow the order in which the members are declared; members
    // left out take their defaults.
    g.nodes[0] = {.title = "Ext", .value = "25 MHz"};
    g.nodes[1] = {.title = "A & B", .caption = "<x>", .value = "OFF", .parent = 0, .edgeLabel = "\xC3\xB7 2"};
    // This node is its own parent, so a walk up the parents would never end.
    g.nodes[2] = {.title = "Self", .value = "1 Hz", .parent = 2, .edgeLabel = "?"};
    // The parent comes after the child here. The value holds a control character that XML 1.0
    // forbids and a lone byte that is not valid UTF-8.
    g.nodes[3] = {.title = "Later", .value = "\x01\xE9", .parent = 4, .edgeLabel = "?"};
    g.nodes[4] = {.title = "Child", .value = "2 Hz", .included = false, .warning = "too fast", .parent = 1,
                  .edgeLabel = "\xC3\x97 65536"};
    const clockgraph::Layout l = clockgraph::LayOut(g, clockgraph::SvgMetrics(12));
    ASSERT_EQ(l.order.size(), g.nodes.size()) << "every node has its row, roots where parents are broken";
    // The boxes must be apart vertically even where they stand in different columns, since each
    // node has a row of its own. Touching edges are allowed.
    for (size_t i = 0; i < g.nodes.size(); ++i)
        for (size_t k = i + 1; k < g.nodes.size(); ++k) {
            const clockgraph::Box &a = l.nodes[i], &b = l.nodes[k];
            EXPECT_TRUE(a.y + a.h <= b.y || b.y + b.h <= a.y) << i << " and " << k << " overlap";
        }
    const clockgraph::Box& label = l.labels[4];
    EXPECT_LE(label.x + label.w, l.nodes[4].x) << "an edge label stands left of its box";
    EXPECT_EQ(l.NodeAt(l.nodes[4].x + 2, l.nodes[4].y + 2), 4);
    bool onLabel = false;
    // A point on an edge label gives the node the edge leads to, and the flag tells the label from
    // the box.
    EXPECT_EQ(l.NodeAt(label.x + 1, label.y + 1, &onLabel), 4);
    EXPECT_TRUE(onLabel);

    const XmlText x = ReadXml(clockgraph::Svg(g));
    EXPECT_EQ(x.error, "");
    // The reader has decoded the entities, so the original characters are expected here.
    EXPECT_NE(x.text.find("A & B <x>"), std::string::npos) << x.text;
    EXPECT_NE(x.text.find("<&> \"board\" 'A'"), std::string::npos);
    EXPECT_NE(x.text.find("\xC3\xA9"), std::string::npos) << "a byte that is not UTF-8 is read as Latin-1";
    // The newline right before the title shows that the node is not indented, as it would be below
    // a parent.
    EXPECT_NE(clockgraph::Text(g).find("\nSelf: 1 Hz\n"), std::string::npos) << "a broken parent makes a source";
}

TEST(ClockGraph, FactorLabels)
{
    // Factors above 1 are written as a multiplication, 1 and below as a division by the
    // reciprocal: 0.25 gives 4. The 1 / 6600000 case needs all seven digits, without an exponent
    // or a rounding error. Zero means a stopped clock, and a negative factor has no meaning.
    const std::pair<double, const char*> cases[] = {
        {16, "\xC3\x97 16"}, {1, "\xC3\xB7 1"},          {0.25, "\xC3\xB7 4"}, {1.0 / 6600000, "\xC3\xB7 6600000"},
        {2.5, "\xC3\x97 2.5"}, {1 / 2.5, "\xC3\xB7 2.5"}, {0, "off"},           {-1, "?"},
    };
    for (const auto& [factor, label] : cases)
        EXPECT_EQ(clockgraph::FactorLabel(factor), label) << factor;
}
