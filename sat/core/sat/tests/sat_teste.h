// What the controller's tests share: the configuration file, the simulated device of the configured model, and a
// fixture that starts the process's controller on it.
#ifndef SAT_TESTE_H
#define SAT_TESTE_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pvdict.h"
#include "pvsat.h"
#include "pvtest_conteudo.h"
#include "satlog_linhas.h"
#include "satsim_acesso.h"

namespace sattest {

constexpr const char *kCodigo = SATSIM_CODIGO_PADRAO;
constexpr const char *kSignAC = SATSIM_ASSINATURA_PADRAO;

// The maker's library each model's adapter binds (the undelivered "SIMULADO" is the test adapter).
inline std::string biblioteca_do_modelo(const std::string &modelo) {
  static const std::map<std::string, std::string> bibliotecas = {
      {"TANCA_MFE", "libmfe.so.1"},     {"GERTEC_MFE", "libmfe.so.1"},   {"DIMEP2", "libsat.so"},
      {"SWEDA_DUAL", "libSATDLL_Dual.so"}, {"SWEDA", "libSATDLL.so"},    {"GERTEC2", "libGERSAT.so"},
      {"DIMEP", "libsatprotocol.so"},   {"BEMATECH", "libbemasat.so"},   {"ELGIN2", "libdllsat.so"},
      {"ELGIN", "libsatprotocol.so"},   {"TANCA", "libsat.so"},          {"DARUMA", "libsat.so"},
      {"EPSON", "libSatGer.so"},        {"URANO", "libSAT.so"},          {"SIMULADO", "libmfe.so.1"},
  };
  const auto it = bibliotecas.find(modelo);
  return it != bibliotecas.end() ? it->second : "";
}

// "MRVSAT.CFG" with the activation code scrambled, the model and further key=value lines; the waits are short
// unless a line sets them.
inline void escreve_configuracao(const std::string &modelo, const std::map<std::string, std::string> &outras = {},
                                 const char *codigo = kCodigo) {
  ZDIC *d = ZDIC_constroi();
  if (codigo != nullptr) ZDIC_cript_guarda(d, "CODIGO_ATIVACAO", codigo);
  if (!modelo.empty()) ZDIC_guarda(d, "MODELO_SAT", modelo.c_str());
  const std::map<std::string, std::string> curtas = {{"MS_XX98", "1"},  {"MS_RECARGA", "1"},
                                                     {"MS_VAZIO", "1"}, {"MS_SESSAO_DIVERGENTE", "1"},
                                                     {"MS_CONSULTA", "1"}};
  for (const auto &[chave, valor] : curtas) ZDIC_guarda(d, chave.c_str(), valor.c_str());
  for (const auto &[chave, valor] : outras) ZDIC_guarda(d, chave.c_str(), valor.empty() ? nullptr : valor.c_str());
  ZDIC_salva_em_arquivo(d, "MRVSAT.CFG");
  ZDIC_destroi(d);
}

// A CF-e whose ide/signAC holds texto_signac, with an item description (ISO-8859-1 or UTF-8 as declared).
inline std::string cfe(const char *texto_signac = "ASSINATURA DO PDV", const std::string &descricao = "CAF\xc9",
                       const char *codificacao = "ISO-8859-1") {
  return std::string("<?xml version=\"1.0\" encoding=\"") + codificacao + "\"?>\n" +
         "<CFe><infCFe versaoDadosEnt=\"0.07\">" +
         "<ide><CNPJ>11111111000191</CNPJ><signAC>" + texto_signac + "</signAC><numeroCaixa>001</numeroCaixa></ide>" +
         "<det nItem=\"1\"><prod><xProd>" + descricao + "</xProd></prod></det>" +
         "<total><vCFe>12.50</vCFe></total></infCFe></CFe>";
}

// The text of a dynamic string, which is then destroyed ("(null)" for none).
inline std::string texto(STRDINAM *&s) {
  std::string t = s != nullptr ? STRDINAM_str(s) : "(null)";
  STRDINAM_ptr_destroi(&s);
  return t;
}

// Field i of an answer.
inline std::string campo(const std::string &resposta, int i) {
  MRVSATRESP *r = nullptr;
  MRVSATRESP_cria(&r, resposta.c_str());
  const char *c = MRVSATRESP_campo(r, i);
  std::string t = c != nullptr ? c : "(none)";
  MRVSATRESP_destroi(r);
  return t;
}

// The process's controller started on the simulated device of a model (set by modelo() before SetUp, or the
// test parameter), with the application's signature stored and the device associated with it.
class Controlador : public ::testing::Test {
 protected:
  // Session numbers go on from 100, so that a test knows each call's.
  void inicia(const std::string &modelo, const std::map<std::string, std::string> &outras = {}) {
    modelo_ = modelo;
    std::ofstream("SAT_SESSAO.CFG") << "nSessao=100\n";
    escreve_configuracao(modelo, outras);
    ASSERT_TRUE(sim().carregado()) << biblioteca_do_modelo(modelo);
    sim().reinicia();
    ASSERT_EQ(MRVSAT_inicializa(), 0);
    MRVSAT_guarda_signAC(kSignAC);
  }
  void TearDown() override { MRVSAT_finaliza(); }

  Simulador &sim() { return Simulador::de(biblioteca_do_modelo(modelo_)); }

  // Runs a command text; the answer (or "(null)") into *resposta when given.
  int comando(const std::string &texto, std::string *resposta = nullptr, ZXML *info = nullptr) {
    STRDINAM *r = nullptr;
    const int rc = MRVSAT_processa_comando(texto.c_str(), &r, info);
    const std::string t = sattest::texto(r);
    if (resposta != nullptr) *resposta = t;
    return rc;
  }

  // The journal lines of the device since the last look ("Function(session[,numbers])=EEEEE").
  std::vector<std::string> chamadas() {
    std::vector<std::string> linhas;
    const std::string d = sim().diario();
    size_t inicio = 0;
    for (size_t fim; (fim = d.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
      linhas.push_back(d.substr(inicio, fim - inicio));
    sim().limpa_diario();
    return linhas;
  }

  std::string modelo_;
};

}  // namespace sattest

#endif
