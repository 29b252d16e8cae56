TEST(VsPlaceholder, X) {}
