// What the newer build's tests add to those both builds share: the HTTP client's log.
#ifndef TESTE_RETAGUARDA_H
#define TESTE_RETAGUARDA_H

#include <string>

#include "httpc_test_util.h"
#include "pvbackoffice.h"
#include "pvtest_cliente_retaguarda.h"

namespace teste_retaguarda {

using namespace pvtest::cliente;

inline std::string log_inteiro() { return httpc_teste::log_inteiro(); }
inline bool log_tem(const std::string &texto) { return log_inteiro().find(texto) != std::string::npos; }

}  // namespace teste_retaguarda

#endif  // TESTE_RETAGUARDA_H
