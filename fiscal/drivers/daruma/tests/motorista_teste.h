// The Daruma driver as the tables over every vendor-library driver reach it.
#ifndef DARUMA_TESTS_MOTORISTA_TESTE_H
#define DARUMA_TESTS_MOTORISTA_TESTE_H

#include "daruma_teste.h"

namespace fpteste {

using Motorista = darumatest::Daruma;
constexpr const char *kDriver = "daruma";
constexpr const char *kPrefixo = "ECFDARUMA_";
constexpr const char *kModelo = darumatest::kMach2;                     // the model the tables run on
constexpr const char *kFuncaoCodBarras = "iImprimirCodigoBarras_ECF_Daruma";

}  // namespace fpteste

#endif
