#include "SetCtrl.h"

#include <gtest/gtest.h>

TEST(BitField, Placeholder)
{
    EXPECT_EQ(BitField::Make(32, 0, 31).mask, 0xFFFFFFFFu);
}
