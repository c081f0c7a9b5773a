// The Epson driver as the tables over every vendor-library driver reach it.
#ifndef EPSON_TESTS_MOTORISTA_TESTE_H
#define EPSON_TESTS_MOTORISTA_TESTE_H

#include "epson_teste.h"

namespace fpteste {

using Motorista = epsontest::Epson;
constexpr const char *kDriver = "epson";
constexpr const char *kPrefixo = "ECFEPSON_";
constexpr const char *kModelo = epsontest::kPrimeira;                   // the model the tables run on
constexpr const char *kFuncaoCodBarras = "EPSON_NaoFiscal_Imprimir_Codigo_Barras";

}  // namespace fpteste

#endif
