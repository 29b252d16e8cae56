// The pin-out page's fill: which calls, in which order, with which texts.
#include "modules/pins/CpmPINOUT.h"
#include "PinFixture.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Call = CpmPINOUT::PageCall;

// Gives the position of the first equal call, or calls.size() when there is none. So a result
// below calls.size() means the call was made, and comparing two results checks their order.
size_t IndexOf(const std::vector<Call>& calls, const Call& c)
{
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), c) - calls.begin());
}

// Keeps the SetSelMode arguments in call order, so a test can compare the whole sequence of modes
// and ignore the pin calls between them.
std::vector<std::string> Modes(const std::vector<Call>& calls)
{
    std::vector<std::string> m;
    for (const Call& c : calls)
        if (c.function == "SetSelMode")
            m.push_back(c.args.at(0));
    return m;
}

Call Pin(const std::string& name, const std::string& function, const std::string& link)
{
    return {"SetPinName", {name, function, link}};
}

} // namespace

TEST(Pinout, FillOrderAndTextsOfANewProject)
{
    // The tree holds GPT3 but not GPT4, which gives the two timer pins their different texts
    // below: "GPT3 as timer" for the module that exists, "Timer4" for the other.
    PinProject p({}, Chip::Quorix, "PINOUT PINOUT NONE -\nGPT3 GPT NONE -\n");
    auto* page = p.Find<CpmPINOUT>("PINOUT");
    ASSERT_NE(page, nullptr);
    const std::vector<Call> calls = page->PageCalls();

    // front() and back() need at least one element, so an empty list has to end the test here.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), Pin("WKUP_6", "Int/WakeUp GPIO Disabled", "ormix:GPIO/GPIO"));
    // A pin with its own link keeps it; a timer module that is missing leaves the multiplexer's text.
    EXPECT_LT(IndexOf(calls, Pin("GPT3", "GPT3 as timer", "ormix:GPT3")), calls.size());
    EXPECT_LT(IndexOf(calls, Pin("GPT4", "Timer4", "ormix:GPT4")), calls.size());
    EXPECT_LT(IndexOf(calls, Pin("I2C1_CLK", "I2C1_CLK", "ormix:I2C1")), calls.size());
    // Without any of the multiplexer's switches only the group modes are marked, each before its pins.
    EXPECT_EQ(Modes(calls), (std::vector<std::string>{"PSC1_MODE0", "PSC2_MODE0", "PSC3_MODE0", "USB_MODE0", "PSC6_MODE0",
                                                      "ETH_MODE0"}));
    const Call psc1{"SetSelMode", {"PSC1_MODE0"}};
    // This also fails when the I2C2_IO call is absent, since its index would then be calls.size(),
    // which is not below that of the mode.
    EXPECT_LT(IndexOf(calls, Pin("I2C2_IO", "I2C2_IO", "ormix:I2C2")), IndexOf(calls, psc1));
    EXPECT_EQ(calls[IndexOf(calls, psc1) + 1], Pin("PSC1_0", "Simple GPIO Disabled", "ormix:GPIO/GPIO_PSC1"));
    EXPECT_EQ(calls.back(), Pin("ETH_17", "Int/WakeUp GPIO Disabled", "ormix:GPIO/GPIO_ETH"));
    // Only SetPinName calls are counted, 76 in sum; the six SetSelMode calls checked above come on
    // top.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.function == "SetPinName"; }),
              24 + 5 + 5 + 10 + 10 + 4 + 18);
}

TEST(Pinout, GroupStatesModesAndTheMultiplexerSwitches)
{
    PinProject p({}, Chip::QuorixB, "PINOUT PINOUT NONE -\n");
    auto* page = p.Find<CpmPINOUT>("PINOUT");
    ASSERT_NE(page, nullptr);
    // PSC1_0 (simple GPIO bit 31) as an open-drain output; PSC2 in its UART mode.
    p.Reg(GPIO_SIMPLE_GPIOE) = p.Reg(GPIO_SIMPLE_ODE) = p.Reg(GPIO_SIMPLE_DDR) = 1;
    // LowestField hands back a port field for mode 3 through its second parameter, and Write
    // merges it into the port word. The page must then report PSC2_MODE3.
    uint32_t field = 0;
    const ModeTable* psc2 = p.Group("GPIO_PSC2")->Modes();
    ASSERT_TRUE(psc2->LowestField(3, field));
    p.Port() = psc2->Write(p.Port(), field);
    std::vector<Call> calls = page->PageCalls();
    EXPECT_LT(IndexOf(calls, Pin("PSC1_0", "Simple GPIO OD-Output", "ormix:GPIO/GPIO_PSC1")), calls.size());
    EXPECT_LT(IndexOf(calls, Pin("PSC2_0", "UART2_TXD", "ormix:GPIO/GPIO_PSC2")), calls.size());
    EXPECT_LT(IndexOf(calls, {"SetSelMode", {"PSC2_MODE3"}}), calls.size());
    // The I2C group is not visited: the multiplexer's own entries cover those pins.
    for (const Call& c : calls)
        EXPECT_NE(c.args.at(0).rfind("I2C_", 0), 0u) << c.args.at(0);

    // The bits are the port switches to set, the tail is the modes expected after the six group
    // modes. The two ATA bits interact: alone they give ATACS_CS45 or ATACS_I2C2, together the
    // single entry ATACS_GPT01.
    struct Case {
        std::vector<int> bits;
        std::vector<std::string> tail;
    } cases[] = {
        {{PORT_ALT_CANS}, {"ALT_CAN1", "ALT_CAN2"}},
        {{PORT_ALT_SPI, PORT_MEM_CS1}, {"ALT_SPI", "SDRAM_CS1"}},
        {{PORT_ATA_CS_LAST}, {"ATACS_CS45"}},
        {{PORT_ATA_CS_FIRST}, {"ATACS_I2C2"}},
        {{PORT_ALT_CANS, PORT_ALT_SPI, PORT_ATA_CS_FIRST, PORT_ATA_CS_LAST, PORT_MEM_CS1},
         {"ALT_CAN1", "ALT_CAN2", "ALT_SPI", "ATACS_GPT01", "SDRAM_CS1"}},
    };
    for (const Case& c : cases) {
        // Clears the switches of the previous case and, in the first round, the PSC2 mode set
        // above.
        p.Port() = 0;
        for (int b : c.bits)
            p.Port() |= BitMask(32, b);
        const std::vector<std::string> modes = Modes(page->PageCalls());
        // The iterator below steps back tail.size() places from the end, which needs at least that
        // many modes.
        ASSERT_GE(modes.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(modes.end() - static_cast<long>(c.tail.size()), modes.end()), c.tail);
        // Rules out extra modes ahead of the tail: the last case must give 6 + 5 = 11.
        EXPECT_EQ(modes.size(), 6 + c.tail.size());
    }
}

TEST(Pinout, PageFileAndRelatedRegisters)
{
    // The two page modules differ in PAGE: the relative path is resolved against the project
    // folder, the absolute one is kept as it stands.
    const std::string cfg = ".BEGIN_TREE_LIST\nGPIO GPIO NONE -\nPINOUT PINOUT NONE -\nOTHER PINOUT NONE -\n"
                            ".END_TREE_LIST\n.BEGIN_MODULE_INFO\nPINOUT\n{\n    PAGE = html/pinout.htm\n}\n"
                            "OTHER\n{\n    PAGE = /srv/pages/pins.htm\n}\n.END_MODULE_INFO\n";
    TestProject p(cfg, "");
    auto* page = p.Get<CpmPINOUT>("PINOUT");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageAddress(), p.Dir().str() + "/html/pinout.htm");
    EXPECT_EQ(p.Get<CpmPINOUT>("OTHER")->PageAddress(), "/srv/pages/pins.htm");
    std::vector<std::string> names;
    for (const REGINFO* r : page->BarExtraRegisters())
        names.push_back(r->name);
    EXPECT_EQ(names, CpmPINOUT::RelatedRegisters());
    EXPECT_EQ(names.front(), "PORT_CONFIG_INIT");
    EXPECT_EQ(names.back(), "WKUP_DDR_INIT");
    EXPECT_FALSE(page->IsIncluded()); // no registers: never written
}
