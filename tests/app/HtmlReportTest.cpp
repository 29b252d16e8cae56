// The configuration report page on the example: well-formed, self-contained, and holding the
// clock tree, every pin with its function and module, every included module and the warnings.
#include "app/HtmlReport.h"
#include "core/ClockGraph.h"
#include "core/ModuleBase.h"
#include "modules/pins/PinAssignment.h"
#include "modules/system/ClockGraphBuilder.h"
#include "ExampleProject.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(HtmlReport, HoldsTheClockTreeEveryPinAndEveryIncludedModule)
{
    for (bool quorixB : {false, true}) {
        ExampleProject e(quorixB);
        const std::string page = HtmlReport(e.doc);
        const XmlText x = ReadXml(page);
        ASSERT_EQ(x.error, "") << page.substr(0, 3000);
        const std::string variant = quorixB ? "QuorixB" : "Quorix";

        EXPECT_NE(x.text.find(variant), std::string::npos);
        EXPECT_EQ(x.elements.at("svg"), 1) << "the clock tree is drawn in the page";
        for (const ClockNode& n : BuildClockGraph(e.doc).nodes)
            EXPECT_NE(x.text.find(n.value), std::string::npos) << variant << ": " << clockgraph::Name(n);

        int pins = 0;
        for (const PinGroup& g : PinGroups(&e.doc))
            for (const PinAssignment& p : g.pins) {
                ++pins;
                // One table row: pin, function, module.
                const std::string row = p.pin + "\n" + p.function + "\n" + p.module + "\n";
                EXPECT_NE(x.text.find(row), std::string::npos) << variant << ": " << p.pin;
            }
        // The multiplexer's 24 and the groups' 5 + 5 + 10 + 10 + 4 + 18.
        EXPECT_EQ(pins, 76) << "every pin of the multiplexer and its groups";

        for (CModuleBase* m : e.doc.Modules()) {
            const std::string anchor = "m-" + m->Name() + "-" + m->Kind();
            const bool listed = std::find(x.ids.begin(), x.ids.end(), anchor) != x.ids.end();
            EXPECT_EQ(listed, m->IsIncluded()) << variant << ": " << m->Name() << "/" << m->Kind();
        }
        EXPECT_NE(x.text.find("SCL Frequency\n85.9375 kHz\n"), std::string::npos) << "values with their captions";
        EXPECT_NE(x.text.find("IP Bus Clock 66.000 MHz \xC3\xB7 (Clock Prescaler 32 \xC3\x97 Counter Timer 18)"),
                  std::string::npos) << "and their derivations";

        // Nothing from outside: no script, no style sheet, no picture, no address of another site.
        for (const char* outside : {"<script", "<link", "<img", "src=", "http://", "https://"}) {
            const std::string rest = page.substr(std::min(page.find("</svg>"), page.size()));
            EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
        }
        EXPECT_EQ(page.find("<script"), std::string::npos);
    }
}

TEST(HtmlReport, ListsTheOpenWarnings)
{
    // A crystal of 33.333333 MHz drives the XL bus above its limit.
    ExampleProject e(false, "33333333L");
    const XmlText x = ReadXml(HtmlReport(e.doc));
    ASSERT_EQ(x.error, "");
    // The warnings the warnings list shows: those of included modules.
    const auto shown = e.doc.ShownWarnings(false);
    ASSERT_FALSE(shown.empty());
    for (const WarningEntry* w : shown)
        EXPECT_NE(x.text.find(w->text), std::string::npos) << w->text;
    EXPECT_EQ(x.text.find("None."), std::string::npos);
    const XmlText all = ReadXml(HtmlReport(e.doc, true));
    for (const auto& w : e.doc.Warnings())
        EXPECT_NE(all.text.find(w->text), std::string::npos) << w->text;
}

TEST(PinAssignment, TheModuleAFunctionBelongsTo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"UART1_TXD", "PSC1"},   {"CODEC6_CLK / IR_USB_CLK", "PSC6"}, {"AC97_2_SYNC", "PSC2"}, {"CAN2_RX", "OSCAN2"},
        {"SPI_MOSI", "SPI"},     {"ETH18_TXD_0", "FEC"},               {"J1850_TX", "BDLC"},    {"ATA_CS1", "ATA"},
        {"I2C2_IO", "I2C2"},     {"LP_CS6", "LPC"},                    {"USB1_OE", ""},         {"Simple GPIO Output", ""},
    };
    for (const auto& [function, module] : cases)
        EXPECT_EQ(ModuleOfFunction(function), module) << function;
}
