#pragma once
// Integer constant expressions of register values, evaluated with the target's C types:
// int and long have 32 bits, long long 64.
#include <cstdint>
#include <string_view>

struct CConstant {
    uint64_t bits = 0;   // the value in two's complement, cut to its width
    bool isUnsigned = false;
    int width = 32;
    // The value as a signed number (unsigned 64-bit values above INT64_MAX saturate).
    int64_t Signed() const;
};

// Literals (decimal, 0x hexadecimal, leading-zero octal, U and L suffixes, character constants),
// parentheses and C's unary, binary and conditional operators with C's precedence. False for
// anything else (identifiers, casts, division by zero, shifts past the width, ...).
bool EvaluateCConstant(std::string_view text, CConstant& out);

// The value in a register of widthBits bits; false when it does not fit (a negative value fits
// when the register's signed range holds it). The value is cut to the width either way.
bool FitRegister(const CConstant& c, int widthBits, uint32_t& value);
