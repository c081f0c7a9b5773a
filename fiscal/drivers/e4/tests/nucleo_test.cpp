#include <gtest/gtest.h>
#include "pvfpe4.h"
TEST(E4, Nada) { EXPECT_EQ(ECFIF_envelope_suportado(), 0); }
