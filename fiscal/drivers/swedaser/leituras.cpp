// The Sweda driver's X and Z readings, the management report an X reading leaves open, the totals of one
// reduction read back, and the fiscal-memory search for the last day's gross sales.
#include <cstring>
#include <string>

#include "fpserial.h"
#include "leitura_rz.h"
#include "pvalloc.h"
#include "pvclock.h"
#include "pvvalue.h"
#include "swedaser_internal.h"

using namespace swedaser;

extern "C" {

int ECFSW_leitura_x(int relatorio) {
  // Newer families send command 13 with "S" for a report and "N" otherwise, with a 5 s pause
  // except on 1.15.
  if (!eh_antiga()) {
    return ECFSW_exec_retardo_espera(13, relatorio == 1 ? "S" : "N", eh_1_15() ? 0 : 5);
  }
  // The old families read first with wait mode 6. A report is then opened by command 19, and when
  // it opens the document is marked open.
  const int r = ECFSW_exec_espera2(13, nullptr, 6, 0);
  if (r != 0 || relatorio != 1) return r;
  const int aberto = ECFSW_exec_espera1(19, nullptr, 3);
  if (aberto == 0) {
    SWLOCAL_d.documento = 1;
    marca_alterado();
  }
  return aberto;
}

int ECFIF_leitura_x(void) {
  LOGA(LOG_DETALHE, "leitura_x()");
  return ECFSW_leitura_x(0);
}

int ECFIF_abre_relatorio(void) {
  int r = ECFSW_leitura_x(1);
  LOGA(LOG_DETALHE, "abre_relatorio()=%d.", r);
  // Results 1 and 16 are reported as success.
  if (r == 1 || r == 16) {
    LOGA(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ECFIF_repete(void) {
  // Codes 1 and 3 to 10 rerun their operation. Any other value, 0 and 2 included, sends the last
  // frame again.
  switch (ECFSWAUX_o_que_repetir) {
    case 1: return ECFIF_abre_com_relat();
    case 3: return ECFIF_fim_cnf();
    case 4: return ECFIF_fim_venda();
    case 5: return ECFSW_fim_cnf_vinc_pub();
    case 6: return ECFIF_inicia_cnf(static_cast<unsigned>(SWLOCAL_d.codigo_cnf));
    case 7: return ECFIF_le_fabricacao();
    case 8: return ECFIF_le_relogio();
    case 9: return ECFIF_fim_relat();
    case 10: return ECFIF_fim_cnf_vinc();
    default: break;
  }
  // The last frame once more, as it stands in the command buffer.
  ECFIF_envelope_inicia();
  const int r = executa_troca();
  ECFIF_envelope_termina();
  return r;
}

}  // extern "C"

// ---- Z reduction, the deferred reduction, the totals of one reduction and the gross sales of the last ----------

namespace {

// The printer's date and time as the argument writes them: each BCD byte as two digits.
void bcd(std::string &a, uint8_t b) {
  // For example, 0x25 gives "25". The nibbles are not checked, so a value above 9 gives a
  // character past '9'.
  a += static_cast<char>('0' + (b >> 4));
  a += static_cast<char>('0' + (b & 15));
}

// The clock answer as day, month, year, hour, minute, second: 0, its failure, or 30 when too short.
int relogio(uint8_t *r) {
  // Keeps answer bytes 0, 1, 3, 4, 5 and 6, leaving byte 2 out. Fewer than 7 bytes gives 30.
  const int f = ECFIF_le_relogio();
  if (f != 0) return f;
  if (ECFIF_tam_retorno < 7) return 30;
  const uint8_t *t = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  const uint8_t v[6] = {t[0], t[1], t[3], t[4], t[5], t[6]};
  std::memcpy(r, v, sizeof v);
  return 0;
}

// The 1.15 argument with the printer's time brought within a minute of the computer's (at most 293 s).
int argumento_acertando_relogio(char letra, std::string *a) {
  uint8_t ecf[BIOSRTC_TAMANHO_DATA] = {};
  int r = relogio(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  // Seconds by which the computer's clock is ahead of the printer's. A negative value means the
  // printer is ahead.
  const long d = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  LOGA(LOG_RESULTADO, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
       ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], d);
  // More than 60 s in either direction changes the copy by at most 293 s. For example, d = 500
  // moves it forward 293. When the printer is ahead, the driver first sleeps that many seconds.
  if (d < -60) {
    const int n = -d > 293 ? 293 : static_cast<int>(-d);
    ECFIF_avisa_txt_motivo(3, "AjustandoRelogio");
    ECFSW_dorme(n);
    ECFIF_avisa_txt_motivo(0, nullptr);
    fpcomum::atrasa_relogio(ecf, n);
  } else if (d > 60) {
    fpcomum::adianta_relogio(ecf, d > 293 ? 293 : static_cast<int>(d));
  }
  *a = std::string(1, letra);
  for (int i = 0; i < 6; ++i) bcd(*a, ecf[i]);
  return 0;
}

bool eh_mf_115() { return ECFIF_versao_firmware == ECFSW_FAMILIA_1_15; }

}  // namespace

extern "C" {

int ECFSW_reducao_z(int relatorio) {
  ECFSW_dorme(1);
  uint8_t ecf[6];
  int r = relogio(ecf);
  if (r != 0) return r;
  const bool f02 = eh_0_2(), f03 = eh_0_3(), f115 = eh_1_15();
  if (!f02 && !f03) {
    // Newer families: "S" or "N" followed by the printer's date.
    std::string a(1, relatorio == 1 ? 'S' : 'N');
    bcd(a, ecf[0]);
    bcd(a, ecf[1]);
    bcd(a, ecf[2]);
    ECFSWAUX_grava_coo_inicial(2);
    if (!f115) {
      ECFSW_dorme(1);
      // Families other than 1.15 wait 11 s after the command and then sleep another 30 s, whatever
      // the result.
      r = ECFSW_exec_espera2(14, a.c_str(), ECFSW_deve_esperar, 11);
      ECFSW_dorme(30);
      return r;
    }
    // The letter is copied out before a is overwritten with the clock-adjusted argument.
    if (SWLOCAL_acerta_relogio != 0 && (r = argumento_acertando_relogio(a[0], &a)) != 0) return r;
    if ((r = ECFSW_exec_espera2(14, a.c_str(), ECFSW_deve_esperar, 20)) != 0) return r;
    int seguidas = 0;
    // Polls 27 "1" every 5 s until three queries in a row succeed, for up to 1560 rounds, about
    // 7800 s, then answers 37.
    for (int rodada = 0; rodada < 1560; ++rodada) {
      seguidas = ECFSW_exec_argum(27, "1") == 0 ? seguidas + 1 : 0;
      if (seguidas > 2) {
        ECFSW_dorme(20);
        return 0;
      }
      ECFSW_dorme(5);
    }
    return 37;
  }
  ECFSW_dorme(1);
  std::string a;
  if (f03) {
    bcd(a, ecf[0]);
    bcd(a, ecf[1]);
    bcd(a, ecf[2]);
  }
  ECFSWAUX_grava_coo_inicial(2);
  // Old families send up to three times, 5 s apart, for as long as the result is 37. Family 0.3
  // sends the date and 0.2 sends nothing.
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    if (tentativa > 0) ECFSW_dorme(5);
    r = ECFSW_exec_espera2(14, f03 ? a.c_str() : nullptr, 6, 0);
    if (r != 37) break;
  }
  if (r == 0 && relatorio == 1 && ECFSW_exec_espera1(19, nullptr, 3) == 0) {
    SWLOCAL_d.documento = 1;
    marca_alterado();
  }
  return r;
}

int ECFIF_reducao_z(void) {
  LOGA(LOG_DETALHE, "ECFIF_reducao_z()");
  return ECFSW_reducao_z(0);
}

int ECFIF_reducao_z_com_relat(void) {
  const int r = ECFSW_reducao_z(1);
  LOGA(LOG_DETALHE, "reducao_z_com_relat()=%d.", r);
  return r;
}

int ECFIF_leitura_x_com_relat(void) {
  const int r = ECFIF_abre_relatorio();
  LOGA(LOG_DETALHE, "leitura_x_com_relat()=%d.", r);
  return r;
}

int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }

int ECFIF_rz_sem_esperar(void) {
  LOGA(LOG_DETALHE, "ECFIF_rz_sem_esperar()");
  // On 1.15 in reduction mode 1 only a flag is set. ECFIF_espera_terminar_reducao later clears it
  // and runs the reduction.
  if (eh_1_15() && ECFIF_modo_reducao == 1) {
    ECFSWAUX_incrementa_crz = 1;
    return 0;
  }
  return ECFIF_reducao_z();
}

int ECFIF_espera_terminar_reducao(void) {
  LOGA(LOG_DETALHE, "espera_terminar_reducao()");
  if (!eh_1_15() || ECFIF_modo_reducao != 1) return 0;
  ECFSWAUX_incrementa_crz = 0;
  return ECFIF_reducao_z();
}

int ECFIF_pode_reduzir(void) {
  LOGA(LOG_RESULTADO, "pode_reduzir()");
  return 1;
}

int ECFIF_pode_ler_rz(void) {
  LOGA(LOG_DETALHE, "pode_ler_rz()");
  return eh_1_15() ? 1 : 0;
}

int ECFIF_pode_ler_dados_antes_da_rz(void) {
  LOGA(LOG_DETALHE, "pode_ler_dados_antes_da_rz()");
  return 1;
}

// Only 1.15 can do this; other families get 15. A failed allocation gives 42.
int ECFIF_le_rz(BIN8 *registro, int crz) {
  if (!eh_1_15()) return 15;
  // The caller's slots are worked on in an aligned copy, those the dump does not name kept as they were.
  uint64_t slot[ECFIF_RZ_SLOTS];
  std::memcpy(slot, registro, sizeof slot);
  char *lista = nullptr;
  if (ZALLOC_alocou(&lista, kTamListaRz + 1) == 0) return 42;
  char coo[8] = "0";
  // Slot 19 gets the initial COO, or "0" when it cannot be read.
  if (ECFSW_le_coo_inicial(coo) != 0) std::strcpy(coo, "0");
  _ato8(&slot[19], coo);
  char a[24];
  // The counter twice, each as 4 digits and 6 blanks. For example, crz 12345 gives "2345      2345
  // ".
  std::snprintf(a, sizeof a, "%04d      %04d      ", crz % 10000, crz % 10000);
  int r = ECFSW_exec_argum(59, a);
  if (r != 0) {
    ZALLOC_libera(&lista);
    return r;
  }
  ListaRz l(lista, kTamListaRz);
  for (int bloco = 1;; ++bloco) {
    // Each answer is one block until a "]". A failed continuation sends 41 "N" and ends with that
    // error, but the slots read so far are still written back.
    if (std::strcmp(ECFIF_retornado, "]") == 0) {
      r = 0;
      ECFSW_dorme(2);
      break;
    }
    l.bloco(bloco, ECFIF_retornado, ECFIF_tam_retorno, slot);
    r = ECFSW_exec_argum(ECFSW_COMANDO_MAIS, nullptr);
    if (r != 0) {
      ECFSW_exec_argum(41, "N");
      break;
    }
    // Always logs 0, because only a successful continuation reaches this line.
    LOGA(LOG_RESULTADO, "Cmd++[%d]:r%d.", bloco, 0);
  }
  l.le_entradas(slot);
  std::memcpy(registro, slot, sizeof slot);
  ZALLOC_libera(&lista);
  ECFSWAUX_grava_coo_inicial(2);
  return r;
}

int ECFSW_le_ultRZ_vb(char *buffer) {
  int r = ECFSW_exec_argum(27, "1");
  if (r != 0) return r;
  // The counter is 4 characters at offset 39. A short answer or "0000" makes buffer "0" and
  // returns success with no search.
  const std::string crz = ECFIF_tam_retorno >= 43 ? std::string(ECFIF_retornado + 39, 4) : "0000";
  if (crz == "0000") {
    std::strcpy(buffer, "0");
    return 0;
  }
  // The search range is the counter twice and a "#", for example "01230123#".
  const std::string faixa = crz + crz + "#";
  const char *rotulo = eh_antiga() ? "SOMA DO PER" : eh_1_15() ? "Venda Bruta Diaria:" : "Total do periodo";
  char linha[ECFSW_TAM_RETORNADO] = "";
  r = SWLOCAL_mf_procura_texto(faixa.c_str(), rotulo, linha);
  if (r == 0) {
    fpserial::limpa_valor(buffer, linha);
    ECFSW_dorme(2);
    LOGA(LOG_AMBOS, "ultVB=%s.", buffer);
  } else {
    LOGA(LOG_AMBOS, "ultVB:r=%d.", r);
  }
  return r;
}

// ---- Fiscal memory read for a label ---------------------------------------------------------------------------

int SWLOCAL_converte_carac_mf(int c) { return converte_carac_mf(c, eh_mf_115()); }

int SWLOCAL_mf_procura_texto(const char *faixa, const char *rotulo, char *linha) {
  const bool direto = ECFSW_eh_versao_1_A() != 0 || eh_1_15();
  // Families 1.A and 1.15 send command 15 directly. Others go through ECFSW_exec_espera2 with wait
  // mode 0, pausing 100 s when the pause flag is set.
  int r = direto ? ECFSW_exec_argum(15, faixa)
                 : ECFSW_exec_espera2(15, faixa, 0, (ECFSW_flags & ECFSW_FLAG_MF_PAUSA) != 0 ? 100 : 0);
  if (r != 0) return r;
  const bool f115 = eh_mf_115();
  bool achou = false;
  for (;;) {
    // The end marker "]" gives 0 once the label was found, and 19 when it never was.
    if (std::strcmp(ECFIF_retornado, "]") == 0) return achou ? 0 : 19;
    bool agora = false;
    if (!achou && ECFIF_tam_retorno >= 5) {
      for (int i = 5; i < ECFIF_tam_retorno; ++i) {
        // Characters from offset 5 are folded in place before the search, so the folded text stays
        // in the shared answer.
        ECFIF_retornado[i] = static_cast<char>(converte_carac_mf(static_cast<unsigned char>(ECFIF_retornado[i]), f115));
      }
      const char *p = std::strstr(ECFIF_retornado + 5, rotulo);
      if (p != nullptr) {
        // linha gets the rest of that block after the label, so it needs room for a whole answer.
        std::strcpy(linha, p + std::strlen(rotulo));
        achou = agora = true;
      }
    }
    if (agora) {
      // The printer is asked to stop; the search reads on to the end it answers.
      if ((r = ECFSW_exec_argum(41, "N")) != 0) return r;
      continue;
    }
    r = ECFSW_exec_argum(ECFSW_COMANDO_MAIS, nullptr);
    if (r != 0) {
      ECFSW_exec_argum(41, "N");
      return r;
    }
  }
}

}  // extern "C"
