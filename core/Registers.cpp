/*
 * Turns register flags into widths, masks and header text, and cuts stored text to its capacity.
 * Width comes from the low three flag bits, and an unlisted width counts as 16 bits.
 */
#include "core/Registers.h"

#include "core/TextUtil.h"

void REGINFO::SetText(const std::string& t)
{
    text = ormix::Cut(t, REG_TEXT_MAX);
}

void REGINFO::SetComment(const std::string& c)
{
    comment = ormix::Cut(c, REG_COMMENT_MAX);
}

int RegisterBits(uint32_t flags)
{
    switch (flags & REG_WIDTH_MASK) {
    case 1:
        return 8;
    case 4:
        return 32;
    default:
        return 16;
    }
}

// Bits count from the top, so BitMask(16, 0) shifts by 15 and gives 0x8000. A bit outside the
// register, such as 16 of 16, makes the shift negative and yields 0.
uint32_t BitMask(int widthBits, int bit)
{
    int shift = widthBits - bit - 1;
    if (shift < 0 || shift > 31)
        return 0;
    return 1u << shift;
}

std::string FormatValue(const REGINFO& r, bool withSuffix)
{
    if (r.flags & REG_DECIMAL)
        return ormix::StrFormat("%d", static_cast<int>(r.value));
    switch (r.flags & REG_WIDTH_MASK) {
    case 1:
        return ormix::StrFormat(withSuffix ? "0x%02XU" : "0x%02X", r.value);
    case 4:
        return ormix::StrFormat(withSuffix ? "0x%08XU" : "0x%08X", r.value);
    default:
        return ormix::StrFormat(withSuffix ? "0x%04XU" : "0x%04X", r.value);
    }
}

// "-ABC_INIT" becomes "ABC_RESET"; a name without the suffix only loses its leading '-'.
std::string ResetKey(const std::string& regName)
{
    std::string n = regName;
    if (!n.empty() && n[0] == '-')
        n.erase(0, 1);
    const std::string suffix = "_INIT";
    if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        return n.substr(0, n.size() - suffix.size()) + "_RESET";
    return n;
}
