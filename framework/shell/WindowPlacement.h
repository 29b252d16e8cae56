#pragma once
// The main window's placement as the settings store keeps it: a 44-byte record of 32-bit
// little-endian words (length, flags, show state, minimized and maximized positions, and
// the normal rectangle). A length of 0 means no placement is known.
#include <QByteArray>
#include <QRect>

#include <cstdint>

struct WindowPlacement {
    enum : uint32_t { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };
    enum : uint32_t { RestoreToMaximized = 2 };
    static constexpr uint32_t kSize = 44;

    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = ShowNormal;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool Known() const { return length == kSize; }
    QRect Normal() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void SetNormal(const QRect& r);

    QByteArray ToBytes() const;
    // Anything but a well-formed record gives an unknown placement.
    static WindowPlacement FromBytes(const QByteArray& bytes);
};

extern const char* const kWindowPosKeyPath;
extern const char* const kPlacementValue;  // "LastWndPlacement"
extern const char* const kBarStateValue;   // "ToolBars"
extern const char* const kProgramKeyPath;  // the program's own settings key

WindowPlacement LoadWindowPlacement();
// Silently does nothing when the store cannot be written.
void StoreWindowPlacement(const WindowPlacement& placement);
