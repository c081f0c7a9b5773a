// The application starts the HTTP client once before it calls the back office; so does each test program.
#include "teste_retaguarda.h"

namespace {

const ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new httpc_teste::Biblioteca);

}  // namespace
