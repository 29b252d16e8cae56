#pragma once
// Colours of form texts and fields as 0x00BBGGRR words; -1 stands for the default colour.
// The widget side turns them into palette colours (controls/Colors.h).
constexpr int OrmixRgb(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int kDefaultColor = -1;
constexpr int kWarningTextColor = OrmixRgb(128, 0, 0);
constexpr int kInvalidInputBack = OrmixRgb(255, 192, 192);
constexpr int kChangedRegisterColor = OrmixRgb(192, 0, 0);
