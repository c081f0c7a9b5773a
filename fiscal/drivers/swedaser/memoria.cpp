// The Sweda driver's fiscal memory (MF) and tape memory (MFD) readings: handed to the application character by
// character, written to "GER_LEIT.TXT" and signed, or printed.
#include <cstdio>
#include <cstring>
#include <string>

#include "fpserial.h"
#include "leitura_rz.h"
#include "pvfpbase.h"
#include "swedaser_internal.h"

namespace swedaser {

namespace {

// The file each em_arquivo reading is written to before it is signed; it is also the origin passed
// to ECFIF_assina_paf.
constexpr const char *kArquivoLeitura = "GER_LEIT.TXT";

bool eh_115() { return ECFIF_versao_firmware == ECFSW_FAMILIA_1_15; }

// The block's characters from position 5 on, folded, then a line feed: 0, or -1 when the callback stops.
int envia_bloco(ECFIF_PFUNC_CARACTER caracter, bool mfd) {
  const bool f115 = eh_115();
  for (int i = 5; i < ECFIF_tam_retorno; ++i) {
    const int c = static_cast<unsigned char>(ECFIF_retornado[i]);
    // The tape memory folds each character with fpserial::converte_acento, and the fiscal memory
    // with converte_carac_mf, using the 1.15 flag read once per block.
    const int dobrado = mfd ? fpserial::converte_acento(c) : converte_carac_mf(c, f115);
    if (caracter(dobrado) != 0) return -1;
  }
  return caracter('\n') != 0 ? -1 : 0;
}

// The block loop of a dump already started: 0 at "]", -1 when a callback stops, or a failure to get a block.
int blocos(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, bool mfd) {
  for (long n = 0;; ++n) {
    // "]" ends the dump. It is tested before any block is sent, so an answer of "]" to the
    // starting command itself yields 0 with nothing handed over.
    if (std::strcmp(ECFIF_retornado, "]") == 0) return 0;
    // Answers shorter than 5 characters carry no text and are skipped, with no line feed. When the
    // callback stops, command 41 with "N" goes to the printer before -1 is returned.
    if (caracter != nullptr && ECFIF_tam_retorno >= 5 && envia_bloco(caracter, mfd) != 0) {
      ECFSW_exec_argum(41, "N");
      return -1;
    }
    if (progresso != nullptr) {
      char texto[32];
      // The progress text gives the block count padded to nine places, e.g. n 3 gives "Linhas:
      // 3". A stop from progress returns -1 without command 41.
      std::snprintf(texto, sizeof texto, "Linhas:%9ld", n);
      if (progresso(texto) != 0) return -1;
    }
    int r = 0;
    if (mfd) {
      // The tape memory gets a single "++" try per block.
      r = ECFSW_exec_argum(ECFSW_COMANDO_MAIS, nullptr);
      if (r != 0) {
        // A block that does not come is a reading cut short, time-out or not: the caller must not take (or sign)
        // what came as the whole reading.
        ECFSW_exec_argum(41, "N");
        return r;
      }
      continue;
    }
    // The fiscal memory gets up to 10 "++" tries, each failure logged with its try number. Only
    // the last result is kept.
    for (int tentativa = 1; tentativa <= 10; ++tentativa) {
      r = ECFSW_exec_argum(ECFSW_COMANDO_MAIS, nullptr);
      if (r == 0) break;
      LOGA(LOG_RESULTADO, "Cmd++[%d]:r%d.", tentativa, r);
    }
    // After ten failed tries, command 41 with "N" is sent and the last failure is returned.
    if (r != 0) {
      ECFSW_exec_argum(41, "N");
      return r;
    }
  }
}

int mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa, int modo,
                size_t tamanho) {
  // The argument is the range followed by "#" for mode 1 and "#S" otherwise, e.g. "010104311230"
  // in mode 0 gives "010104311230#S".
  const std::string a = std::string(faixa) + (modo == 1 ? "#" : "#S");
  // An 8-character range (the reduction entry) uses command 15, and a 12-character one (dates)
  // uses command 16. The printed readings in impresso use the same pair.
  const int comando = tamanho == 8 ? 15 : 16;
  // On 1.A and 1.15 the command goes out without a status wait. Other families wait in mode 0, for
  // 100 seconds when ECFSW_FLAG_MF_PAUSA is set and 0 otherwise.
  const bool direto = ECFSW_eh_versao_1_A() != 0 || eh_1_15();
  const int r = direto ? ECFSW_exec_argum(comando, a.c_str())
                       : ECFSW_exec_espera2(comando, a.c_str(), 0, (ECFSW_flags & ECFSW_FLAG_MF_PAUSA) != 0 ? 100 : 0);
  if (r != 0) return r;
  return blocos(caracter, progresso, false);
}

int mfd_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa, int comando) {
  // The range must be exactly 12 characters, or the result is 2. Only family 1.15 with
  // configuration byte 74 from 'I' to 'L' reads the tape memory; any other case returns 15.
  if (faixa == nullptr || std::strlen(faixa) != 12) return 2;
  if (!eh_1_15() || ECFIF_cfg[74] < 'I' || ECFIF_cfg[74] > 'L') return 15;
  const std::string a = std::string(faixa) + "#";
  const int r = ECFSW_exec_argum(comando, a.c_str());
  if (r != 0) return r;
  return blocos(caracter, progresso, true);
}

// A reading into "GER_LEIT.TXT", then signed to the target.
int em_arquivo(const char *destino, int *saida, const char *nome, const char *faixa, int modo, bool com_modo,
               int (*leitura)(const char *faixa, int modo)) {
  // The target is removed first, so a failed reading never leaves an older file under its name.
  if (destino != nullptr) std::remove(destino);
  // 82 stays the result when the reading file cannot be opened; the reading is then never run.
  int r = 82;
  if (fpserial::abre_arquivo_leitura(kArquivoLeitura) != 0) {
    r = leitura(faixa, modo);
    // A file that could not be written whole is not signed as if it were the reading.
    if (!fpserial::fecha_arquivo_leitura() && r == 0) r = 82;
  }
  if (com_modo) {
    LOGA(LOG_RESULTADO, "%s(%s,%s,%d)=%d.", nome, kArquivoLeitura, fpcomum::ou_null(faixa), modo, r);
  } else {
    LOGA(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, kArquivoLeitura, fpcomum::ou_null(faixa), r);
  }
  // The file is signed only after a reading that returned 0 and a close that succeeded. *saida is
  // set to 0 on every path.
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, destino);
  if (saida != nullptr) *saida = 0;
  return r;
}

int impresso(const char *faixa, size_t n, int modo, int comando) {
  // The range needs at least n characters, and only the first n are sent, followed by a blank. "S"
  // is added on 1.15 unless modo is 1, e.g. "00010005", n 8, modo 0 gives "00010005 S". The
  // command then waits 5 seconds through ECFSW_exec_retardo_espera.
  if (faixa == nullptr || std::strlen(faixa) < n) return 2;
  std::string a = std::string(faixa, n) + " ";
  if (modo != 1 && eh_1_15()) a += "S";
  return ECFSW_exec_retardo_espera(comando, a.c_str(), 5);
}

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  LOGA(LOG_DETALHE, "ECFIF_mf_em_disco()");
  // The full reading uses a fixed 12-character date range chosen by family, in mode 1, and goes
  // through the date command 16.
  const char *faixa = ECFSW_eh_versao_1_A() != 0 ? "010198311230" : eh_1_15() ? "010104311230" : "010195311230";
  return mf_em_disco(caracter, progresso, faixa, 1, 12);
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                               int modo) {
  LOGA(LOG_DETALHE, "ECFIF_mf_em_disco_por_data()");
  if (faixa == nullptr || std::strlen(faixa) != 12) return 2;
  return mf_em_disco(caracter, progresso, faixa, modo, 12);
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                                  int modo) {
  LOGA(LOG_DETALHE, "ECFIF_mf_em_disco_por_reducao()");
  if (faixa == nullptr || std::strlen(faixa) != 8) return 2;
  return mf_em_disco(caracter, progresso, faixa, modo, 8);
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  LOGA(LOG_DETALHE, "ECFIF_mfd_em_disco_por_coo()");
  return mfd_em_disco(caracter, progresso, faixa, 55);
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  LOGA(LOG_DETALHE, "ECFIF_mfd_em_disco_por_data()");
  return mfd_em_disco(caracter, progresso, faixa, 56);
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int modo) {
  // The lambda runs the date reading with each character going to fpserial::grava_carac_leitura
  // and no progress callback.
  return em_arquivo(arquivo, saida, "mf_em_arq_por_data", faixa, modo, true, [](const char *f, int m) {
    return ECFIF_mf_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, f, m);
  });
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int modo) {
  return em_arquivo(arquivo, saida, "mf_em_arq_por_reducao", faixa, modo, true, [](const char *f, int m) {
    return ECFIF_mf_em_disco_por_reducao(&fpserial::grava_carac_leitura, nullptr, f, m);
  });
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  // The tape memory has no mode, so 0 is passed and com_modo false keeps it out of the log line.
  return em_arquivo(arquivo, saida, "mfd_em_arq_por_coo", faixa, 0, false, [](const char *f, int) {
    return ECFIF_mfd_em_disco_por_coo(&fpserial::grava_carac_leitura, nullptr, f);
  });
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return em_arquivo(arquivo, saida, "mfd_em_arq_por_data", faixa, 0, false, [](const char *f, int) {
    return ECFIF_mfd_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, f);
  });
}

// The fourth argument is ignored; the work is done in fpcomum.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) {
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}

int ECFIF_assina_paf(const char *origem, const char *destino) {
  // Signing logs through ECFLOG_print only while LOG_RESULTADO is set in ECFLOG_modo.
  return ECFCOMUM_assina_paf(origem, destino, (ECFLOG_modo & LOG_RESULTADO) != 0 ? &ECFLOG_print : nullptr);
}

// Dates use command 16 and reduction numbers use command 15. The "simpl" entries pass modo 0,
// which adds "S" only on 1.15.
int ECFIF_mf_le_por_data(const char *faixa) { return impresso(faixa, 12, 1, 16); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return impresso(faixa, 12, 0, 16); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return impresso(faixa, 8, 1, 15); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) { return impresso(faixa, 8, 0, 15); }

int ECFIF_mf_estat(void) {
  LOGA(LOG_DETALHE, "mf_estat()");
  return ECFSW_exec_espera(18, nullptr);
}

int ECFIF_mf_dia_livre(void) {
  // Always 0, without asking the printer.
  LOGA(LOG_RESULTADO, "mf_dia_livre()=0, assume que possui dia livre.");
  return 0;
}

}  // extern "C"
