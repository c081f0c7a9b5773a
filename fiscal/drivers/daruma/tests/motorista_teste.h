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

// The day through the application.
constexpr const char *kArquivoCoo = "DRMCOOIN.TXT";
using darumatest::kDescritivas;
using darumatest::kDocumento;
using darumatest::kJornada;
using darumatest::kLinhasRelatorio;
using darumatest::kPublicidade;
constexpr int kPagamentosDoVinculado = darumatest::kQtdPagamentos;   // the payments kept for linked receipts
constexpr int kTipoCnf = darumatest::kFormaCnf;
constexpr int kTotalCnf = darumatest::kSomaCnf;
// The withdrawal and supply commands, and the opening of a receipt the printer keeps.
constexpr const char *kFuncoesDeMovimento[] = {"iSangria_ECF_Daruma", "iSuprimento_ECF_Daruma"};
constexpr const char *kAberturasDeComprovante[] = {"iCNFAbrirPadrao_ECF_Daruma"};

inline int inicia_cf() { return ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr); }
inline int registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo) {
  return ECFDARUMA2_registra_item(codigo, descricao, quantidade, unidade, preco, tributo);
}
inline int32_t colunas() { return ECFDARUMA2_colunas_ecf; }

// What the day asserts of this driver alone.
class Dia : public Motorista {
 protected:
  // The framework's settings made with the version.
  void confere_versao(const char *modelo) {
    EXPECT_EQ(configuracao("START\\LocalArquivos"), "./");
    EXPECT_EQ(configuracao("START\\LocalArquivosRelatorios"), "./");
    EXPECT_EQ(configuracao("ECF\\ControleAutomatico"), "1");
    EXPECT_EQ(impressora().produto, std::string("ECF"));
    const bool fs800i = std::string(modelo) == darumatest::kFs800i;
    EXPECT_EQ(configuracao("ECF\\REDUCAOZ\\TimeOutReducaoZ"), fs800i ? "120" : "7200");
    EXPECT_EQ(configuracao("ECF\\AguardarImpressao"), fs800i ? "(ausente)" : "1");
  }
  // The card payment kept with its form's name, its value and the receipt's COO.
  void confere_pagamentos() {
    EXPECT_EQ(i32(darumatest::kPagamentos), 2);
    EXPECT_EQ(texto_do_bloco(darumatest::kPagamentos + 4), "Cartao");
    EXPECT_EQ(texto_do_bloco(darumatest::kPagamentos + 21), "1000");
    EXPECT_EQ(texto_do_bloco(darumatest::kPagamentos + 34), "001234") << "the COO of the receipt";
  }
  void confere_venda() { EXPECT_EQ(configuracao("ECF\\CF\\TamanhoMinimoDescricao"), "00"); }
  void confere_fim_do_dia() {}
};

}  // namespace fpteste

#endif
