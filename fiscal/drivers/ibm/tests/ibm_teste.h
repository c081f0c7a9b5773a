// The IBM driver's tests: the shared driver fixture over the simulated IBM libraries (linked, as the driver links
// them), with the application's notice and waiting hooks, the clock moving a second at every turn of a wait.
#ifndef IBM_TESTS_IBM_TESTE_H
#define IBM_TESTS_IBM_TESTE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ibmsim.h"
#include "pvfpbase.h"
#include "pvfpibm.h"
#include "pvtest_driver.h"

namespace ibmtest {

constexpr const char *kKj4 = "4610-KJ4";
constexpr const char *kSj6 = "4610-SJ6";

using pvtest::em_ordem;
using pvtest::ocorrencias;

inline std::string texto_do_log() { return pvtest::texto_do_log_fiscal(); }

// The simulated serial library's journal as the shared fixture reaches it (the memory library made fresh too).
struct IbmSimulada {
  static void reinicia() {
    IBMSIM_reinicia();
    IBM1SIM_reinicia();
  }
  static std::string diario() { return IBMSIM_diario(); }
  static void limpa_diario() { IBMSIM_limpa_diario(); }
  static int chamadas(const char *funcao) { return IBMSIM_chamadas(funcao); }
};

class Ibm : public pvtest::TesteDeBiblioteca<IbmSimulada> {
 protected:
  // A day's counters, totals and tables on the printer, for the information and record tests.
  static void movimento_do_dia() {
    IBMSIM_ESTADO &e = impressora();
    e.coo = 4321;
    e.cro = 2;
    e.crz = 41;
    e.ccf = 70000;
    e.gnf = 65;
    e.grg = 7;
    e.cdc = 3;
    e.cupons_livres = 12;
    e.comprovantes.reimpressoes = 4;
    e.leituras.leituras_x = 6;
    e.leituras.coo_inicial = 4000;
    e.grande_total = 5000000000LL;
    e.cancelamentos = 1500;
    e.descontos = 210;
    e.acrescimos = 320;
    const int64_t fixos[SIMECF_FIXOS] = {100, 300, 500, 200, 400, 600};   // F, I, N, FS, IS, NS
    std::memcpy(e.leituras.fixos, fixos, sizeof fixos);
    e.formas[0].total = 1000;
    e.formas[1].total = 2500;
    e.trocos[0] = 50;
    e.trocos[1] = 7;
    e.aliquotas[0].total = 1234;
    e.aliquotas[2].total = 999;
    e.nao_fiscais[1].total = 300;
  }

  // The printer of the model with its version read by the driver, the journal, the waits and notices cleared.
  void pronto(const char *modelo = kKj4) {
    IBMSIM_modelo(modelo);
    ECFIF_versao_firmware = 0;
    identificada();
  }

  // A receipt open with one item of 10,00 under tax 01.
  void cupom_com_item() {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFIBM2_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 0);
  }

  // The receipt paid with the method (2 keeps its payments for a linked document) and closed.
  void cupom_pago(unsigned forma = 2) {
    cupom_com_item();
    ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(forma, "1000", "", ""), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
  }

  static IBMSIM_ESTADO &impressora() { return *IBMSIM_estado(); }
  static int trocas() { return IBMSIM_chamadas("iWriteReadFiscalPrinter"); }
  // The journal line of an exchange: command, modifier, argument bytes in hexadecimal, frame length, result.
  static std::string troca(int comando, int modificador, const std::string &hexa, int tamanho, int resultado = 0) {
    return "iWriteReadFiscalPrinter(" + std::to_string(comando) + "," + std::to_string(modificador) + ",\"" + hexa +
           "\"," + std::to_string(tamanho) + ")=" + std::to_string(resultado);
  }
  static std::string hexa(const std::string &texto) {
    static const char kDigitos[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : texto) {
      s += kDigitos[c >> 4];
      s += kDigitos[c & 0x0F];
    }
    return s;
  }

  static uint8_t *bloco() { return reinterpret_cast<uint8_t *>(&IBMLOCAL_d); }
  static std::string texto_do_bloco(int offset) { return reinterpret_cast<const char *>(bloco() + offset); }
  static uint32_t sequencia(int i) {
    const uint8_t *s = IBMLOCAL_d.pagamentos[i].sequencia;
    return s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24;
  }
};

}  // namespace ibmtest

#endif
