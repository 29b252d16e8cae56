#pragma once
// Toolbar and tree images, painted at the size asked for so they stay sharp at any scale
// and take their colours from the current palette.
#include <QIcon>

enum class OrmixIcon {
    SaveExit,
    Save,
    Options,
    Back,
    Forward,
    ExpandTree,
    CollapseTree,
    HexDec,
    Lookup,
    About,
    Application,
};

QIcon MakeOrmixIcon(OrmixIcon kind);

// Module tree state images: 0 not included, 1 included, 2 group with nothing included,
// 3 group with something included, 4 an item without a mark of its own.
QIcon MakeTreeStateIcon(int state);
constexpr int kTreeStateCount = 5;
