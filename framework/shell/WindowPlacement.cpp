/*
 * Converts the main window's placement to and from its 44-byte record and keeps that record in the
 * settings store. Loading goes through FromBytes and storing through ToBytes, so the two must
 * agree on the order of the words. A record that fails a check comes back with a length of 0,
 * which callers can test with Known().
 */
#include "shell/WindowPlacement.h"

#include "core/SettingsStore.h"

#include <QtEndian>

const char* const kWindowPosKeyPath = "Software\nTarsil\nOrmix Quorix\nWindowPos";
const char* const kPlacementValue = "LastWndPlacement";
const char* const kBarStateValue = "ToolBars";
const char* const kProgramKeyPath = "Software\nTarsil\nOrmix Quorix";

// The record's right and bottom lie one past the last pixel, while QRect::right() is the last
// pixel itself. A left of 100 and a width of 800 give 900 here, and Normal() takes the one off
// again. The length is not touched, so this alone does not make a placement known.
void WindowPlacement::SetNormal(const QRect& r)
{
    left = r.left();
    top = r.top();
    right = r.left() + r.width();
    bottom = r.top() + r.height();
}

QByteArray WindowPlacement::ToBytes() const
{
    const uint32_t words[11] = {length,
                                flags,
                                showCmd,
                                static_cast<uint32_t>(minX),
                                static_cast<uint32_t>(minY),
                                static_cast<uint32_t>(maxX),
                                static_cast<uint32_t>(maxY),
                                static_cast<uint32_t>(left),
                                static_cast<uint32_t>(top),
                                static_cast<uint32_t>(right),
                                static_cast<uint32_t>(bottom)};
    QByteArray out(static_cast<int>(kSize), '\0');
    for (int i = 0; i < 11; ++i)
        qToLittleEndian<uint32_t>(words[i], out.data() + 4 * i);
    return out;
}

WindowPlacement WindowPlacement::FromBytes(const QByteArray& bytes)
{
    WindowPlacement p;
    if (bytes.size() != static_cast<int>(kSize))
        return p;
    uint32_t w[11];
    for (int i = 0; i < 11; ++i)
        w[i] = qFromLittleEndian<uint32_t>(bytes.constData() + 4 * i);
    // The first word has to repeat the record's size. Up to here p still holds its defaults.
    if (w[0] != kSize)
        return p;
    p.length = w[0];
    p.flags = w[1];
    p.showCmd = w[2];
    p.minX = static_cast<int32_t>(w[3]);
    p.minY = static_cast<int32_t>(w[4]);
    p.maxX = static_cast<int32_t>(w[5]);
    p.maxY = static_cast<int32_t>(w[6]);
    p.left = static_cast<int32_t>(w[7]);
    p.top = static_cast<int32_t>(w[8]);
    p.right = static_cast<int32_t>(w[9]);
    p.bottom = static_cast<int32_t>(w[10]);
    // An empty or inverted rectangle makes the placement unknown, though the other fields keep
    // what was read.
    if (p.right <= p.left || p.bottom <= p.top)
        p.length = 0;
    return p;
}

WindowPlacement LoadWindowPlacement()
{
    auto s = OpenSettingsKey(kWindowPosKeyPath);
    return WindowPlacement::FromBytes(s->value(kPlacementValue).toByteArray());
}

void StoreWindowPlacement(const WindowPlacement& placement)
{
    auto s = OpenSettingsKey(kWindowPosKeyPath);
    if (!s->isWritable())
        return;
    s->setValue(kPlacementValue, placement.ToBytes());
    s->sync();
}
