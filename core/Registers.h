#pragma once
// Register table rows, run-time register records and their helpers.
#include <cstdint>
#include <string>

enum : uint32_t {
    REG_WIDTH_MASK = 0x0007,
    REG_ALWAYS = 0x0010,
    REG_NOCOUNT = 0x0020,
    REG_STRING = 0x0080,
    REG_QUOTED = 0x0100,
    REG_DECIMAL = 0x0200,
    REG_READONLY = 0x2000,
    REG_INTERNAL = 0x4000,
    REG_HIDDEN = 0x8000,
    // A register the detected chip variant does not have.
    REG_ABSENT = REG_INTERNAL | REG_HIDDEN,
};

// Text capacities of a register record (characters, without the terminator).
constexpr size_t REG_TEXT_MAX = 79;
constexpr size_t REG_COMMENT_MAX = 255;

struct REGDEF {
    const char* name;
    uint32_t resetValue;
    uint32_t flags;
};

struct REGINFO {
    std::string name;
    uint32_t resetValue = 0;
    uint32_t value = 0;
    std::string text;
    uint32_t loadedValue = 0;
    std::string loadedText;
    std::string comment;
    uint32_t flags = 0;
    // The header's text was no value: it stays a user definition until the register is edited.
    enum class UserText { None, Kept, Released };
    UserText userText = UserText::None;

    void SetText(const std::string& t);
    void SetComment(const std::string& c);
};

// Width of a register in bits from its flags: 1 byte = 8, 4 bytes = 32, anything else 16.
int RegisterBits(uint32_t flags);
inline int RegisterBits(const REGINFO& r) { return RegisterBits(r.flags); }

// Mask of bit b (bit 0 is the most significant one) in a register of the given width.
uint32_t BitMask(int widthBits, int bit);

// Header text of a numeric value ("0x%04XU", "%d" for decimal registers).
std::string FormatValue(const REGINFO& r, bool withSuffix);

// Key under which the architecture file overrides a register's reset value.
std::string ResetKey(const std::string& regName);
