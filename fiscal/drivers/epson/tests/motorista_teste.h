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

// The day through the application.
constexpr const char *kArquivoCoo = "EPSCOOIN.TXT";
using epsontest::kDescritivas;
using epsontest::kDocumento;
using epsontest::kJornada;
using epsontest::kLinhasRelatorio;
using epsontest::kPublicidade;
constexpr int kPagamentosDoVinculado = epsontest::kQtdPagamentosCcd;   // the card payments kept for linked documents
using epsontest::kTipoCnf;
using epsontest::kTotalCnf;
// The withdrawal and change-fund commands, and the opening of a receipt the printer keeps.
constexpr const char *kFuncoesDeMovimento[] = {"EPSON_NaoFiscal_Sangria", "EPSON_NaoFiscal_Fundo_Troco",
                                               "EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX"};
constexpr const char *kAberturasDeComprovante[] = {"EPSON_NaoFiscal_Abrir_Comprovante",
                                                   "EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX"};

inline int inicia_cf() { return ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr); }
inline int registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo) {
  return ECFEPSON2_registra_item(codigo, descricao, quantidade, unidade, preco, tributo);
}
inline int32_t colunas() { return ECFEPSON2_colunas_ecf; }

// What the day asserts of this driver alone.
class Dia : public Motorista {
 protected:
  void confere_versao(const char *) {}
  // Both payments counted, the card one kept for its linked document.
  void confere_pagamentos() { EXPECT_EQ(bloco()[epsontest::kQtdPagamentos], 2); }
  void confere_venda() {}
  // The library takes its port without waiting.
  void confere_fim_do_dia() { EXPECT_EQ(segundos_esperados(), 0); }
};

}  // namespace fpteste

#endif
