// The library is started once for each test program, as the application starts it.
#include "httpc_test_util.h"

namespace {

const ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new httpc_teste::Biblioteca);

}  // namespace
