// Fiscal-memory and tape-memory reads: the printed readings by date or by reductions, the readings written by the
// library into its fixed files and handed to the application's signing, the binary dumps the library writes at the
// application's path, the Ato COTEPE file of the printer's memories and the CF-e search key.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "epson_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace epson {

namespace {

constexpr const char kMfiscal[] = "MFISCAL.TXT";
constexpr const char kGerLeitTxt[] = "GER_LEIT.TXT";
constexpr const char kGerLeitBin[] = "GER_LEIT.BIN";
constexpr const char kPrefixo[] = "EpsonMFD";
constexpr const char kEspelho[] = "EpsonMFD_ESP.txt";
constexpr const char kAtoCotepe[] = "EpsonMFD_CTP.txt";
constexpr int kBufferMf = 1024;
constexpr int kBufferMfScu = 8192;
constexpr int kTamChave = 45;

// The range texts as the library takes them.
enum class Faixa { datas, reducoes, coos };

struct Limites {
  char inicio[16];
  char fim[16];
};

// A date range DDMMYYddmmyy as two DDMM20YY texts, a reduction range as two texts of 4, a COO range as two of 6;
// false for a shorter text (only the length is checked).
bool converte(const char *faixa, Faixa tipo, Limites *l) {
  const int metade = tipo == Faixa::reducoes ? 4 : 6;
  if (faixa == nullptr || static_cast<int>(strnlen(faixa, 2 * metade)) < 2 * metade) return false;
  for (int k = 0; k < 2; ++k) {
    const char *p = faixa + k * metade;
    char *saida = k == 0 ? l->inicio : l->fim;
    if (tipo == Faixa::datas) {
      std::snprintf(saida, sizeof l->inicio, "%.4s20%.2s", p, p + 4);
    } else {
      std::snprintf(saida, sizeof l->inicio, "%.*s", metade, p);
    }
  }
  return true;
}

// EPSON_RelatorioFiscal_Leitura_MF with its work buffer of 1024 bytes (44 when it cannot be had).
int leitura_mf(const Limites &l, int modo, const char *arquivo) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferMf]);
  if (!buffer) return FALHA_SEM_MEMORIA;
  std::memset(buffer.get(), 0, kBufferMf);
  unsigned int tamanho = 0;
  return chama(fn::LeituraMF, static_cast<const char *>(l.inicio), static_cast<const char *>(l.fim), modo,
               buffer.get(), arquivo, &tamanho, kBufferMf);
}

// A printed reading: modes 5 and 7 (complete and simplified by date), 4 and 6 (by reductions) on models 1-8; the
// SCU reading with its kind and range type on models 9-10.
int mf_impressa(const char *nome, const char *faixa, Faixa tipo, bool completa) {
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(faixa));
  Limites l;
  int r = converte(faixa, tipo, &l) ? abre_porta() : FALHA_ARGUMENTO;
  const bool por_data = tipo == Faixa::datas;
  if (r == 0 && !scu()) {
    r = leitura_mf(l, por_data ? (completa ? 5 : 7) : (completa ? 4 : 6), kMfiscal);
  } else if (r == 0) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferMfScu]);
    if (!buffer) {
      r = FALHA_SEM_MEMORIA;
    } else {
      std::memset(buffer.get(), 0, kBufferMfScu);
      r = chama(fn::ScuLeituraMF, "0", completa ? "1" : "2", por_data ? "1" : "2", static_cast<const char *>(l.inicio),
                static_cast<const char *>(l.fim), buffer.get());
    }
  }
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

// The reading into "GER_LEIT.TXT" (modes 17 and 19 by date, 16 and 18 by reductions), signed to the target.
int mf_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *faixa, Faixa tipo, int completa) {
  fpcomum::remove_arquivo(arquivo);
  log(LOG_ENTRADA, "%s(%s,%d)...", nome, ou_null(faixa), completa);
  Limites l;
  int r = converte(faixa, tipo, &l) ? abre_porta() : FALHA_ARGUMENTO;
  if (r == 0) {
    const int modo = tipo == Faixa::datas ? (completa == 1 ? 17 : 19) : (completa == 1 ? 16 : 18);
    r = leitura_mf(l, modo, kGerLeitTxt);
  }
  log(LOG_RESULTADO, "%s(%s,%d)=%d.", nome, ou_null(faixa), completa, r);
  if (r == 0) r = ECFIF_assina_paf(kGerLeitTxt, arquivo);
  fpcomum::zera_saida(saida);
  return r;
}

// The library's own signature switched off before it writes a file.
int sem_ead() { return chama(fn::HabilitaEad, 0); }

// The tape memory by date (range type 0) or COO (2) into "EpsonMFD_ESP.txt", signed to the target.
int mfd_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *faixa, Faixa tipo) {
  fpcomum::remove_arquivo(arquivo);
  log(LOG_ENTRADA, "%s(%s,%s)...", nome, ou_null(arquivo), ou_null(faixa));
  Limites l;
  int r = converte(faixa, tipo, &l) ? sem_ead() : FALHA_ARGUMENTO;
  if (r == 0) {
    r = chama(fn::DadosMfMfd, static_cast<const char *>(l.inicio), static_cast<const char *>(l.fim),
              tipo == Faixa::datas ? 0 : 2, 255, 0, 0, kPrefixo);
  }
  log(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, ou_null(arquivo), ou_null(faixa), r);
  if (r == 0) r = ECFIF_assina_paf(kEspelho, arquivo);
  fpcomum::zera_saida(saida);
  return r;
}

// What the binary reads share: the target (and for the ranged ones the library's work file) removed, the port,
// the family's call (15 when the model has none), the library's signature switched off.
enum class Binario { mf, mf_por_data, mf_por_crz, mfd_por_data, mfd_por_coo };

int le_binario(Binario b, const char *arquivo, const char *inicio, const char *fim) {
  int r = abre_porta();
  if (r != 0) return r;
  const uint32_t m = modelo();
  const bool sem_mfd = m == 1 || m == 6;
  if (!scu() && ((b == Binario::mf_por_data || b == Binario::mf_por_crz) ||
                 ((b == Binario::mfd_por_data || b == Binario::mfd_por_coo) && sem_mfd))) {
    return ECFIF_NAO_SUPORTADO;
  }
  r = sem_ead();
  if (r != 0) return r;
  if (!scu()) {
    if (b == Binario::mf) {
      char destino[256];
      fpcomum::copia_limitado(destino, arquivo, sizeof destino - 1);
      return chama(fn::ArquivoBinarioMF, static_cast<const char *>(destino));
    }
    return chama(fn::ArquivosBinarios, inicio, fim, b == Binario::mfd_por_data ? 0 : 2, kGerLeitBin, arquivo);
  }
  switch (b) {
    case Binario::mf: return chama(fn::ScuBinarioMF, "3", "1", "9999", arquivo);
    case Binario::mf_por_data: return chama(fn::ScuBinarioMF, "1", inicio, fim, arquivo);
    case Binario::mf_por_crz: return chama(fn::ScuBinarioMF, "2", inicio, fim, arquivo);
    case Binario::mfd_por_data: return chama(fn::ScuBinarioMFD, "1", inicio, fim, arquivo);
    default: return chama(fn::ScuBinarioMFD, "3", inicio, fim, arquivo);
  }
}

int binario_por_faixa(const char *nome, Binario b, const char *arquivo, int *saida, int numero, const char *inicio,
                      const char *fim) {
  log(LOG_ENTRADA, "%s(%s,%d,%s,%s)...", nome, ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  fpcomum::remove_arquivo(arquivo);
  fpcomum::remove_arquivo(kGerLeitBin);
  const int r = le_binario(b, arquivo, inicio, fim);
  log(LOG_RESULTADO, "%s(%s,%d,%s,%s)=%d.", nome, ou_null(arquivo), numero, ou_null(inicio), ou_null(fim), r);
  fpcomum::zera_saida(saida);
  return r;
}

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_mf_le_por_data(const char *faixa) { return mf_impressa("mf_le_por_data", faixa, Faixa::datas, true); }

int ECFIF_mf_le_simpl_por_data(const char *faixa) {
  return mf_impressa("mf_le_simpl_por_data", faixa, Faixa::datas, false);
}

int ECFIF_mf_le_por_reducoes(const char *faixa) {
  return mf_impressa("mf_le_por_reducoes", faixa, Faixa::reducoes, true);
}

int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  return mf_impressa("mf_le_simpl_por_reducoes", faixa, Faixa::reducoes, false);
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_disco_por_data", arquivo, saida, faixa, Faixa::datas, completa);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_disco_por_reducao", arquivo, saida, faixa, Faixa::reducoes, completa);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arquivo("mfd_em_arq_por_data", arquivo, saida, faixa, Faixa::datas);
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arquivo("mfd_em_arq_por_coo", arquivo, saida, faixa, Faixa::coos);
}

int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero) {
  log(LOG_ENTRADA, "binMF_em_arq(%s,%d)...", ou_null(arquivo), numero);
  fpcomum::remove_arquivo(arquivo);
  const int r = le_binario(Binario::mf, arquivo, nullptr, nullptr);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%d", numero);
  log(LOG_RESULTADO, "binMF_em_arq(%s,%s)=%d.", ou_null(arquivo), texto, r);
  fpcomum::zera_saida(saida);
  return r;
}

int ECFIF_binMF_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  return binario_por_faixa("binMF_por_data", Binario::mf_por_data, arquivo, saida, numero, inicio, fim);
}

int ECFIF_binMF_por_crz(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                        const char *fim) {
  return binario_por_faixa("binMF_por_crz", Binario::mf_por_crz, arquivo, saida, numero, inicio, fim);
}

int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                          const char *fim) {
  return binario_por_faixa("binMFD_por_data", Binario::mfd_por_data, arquivo, saida, numero, inicio, fim);
}

int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  return binario_por_faixa("binMFD_por_coo", Binario::mfd_por_coo, arquivo, saida, numero, inicio, fim);
}

// The Ato COTEPE file the printer makes from its memories (contents 23 with selector 1, else 22), moved to the
// target unsigned.
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int seletor, const char *inicio,
                          const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_data(%s,%d,%s,%s)...", ou_null(arquivo), seletor, ou_null(inicio), ou_null(fim));
  fpcomum::remove_arquivo(arquivo);
  fpcomum::remove_arquivo(kAtoCotepe);
  int r = abre_porta();
  if (r == 0) r = sem_ead();
  if (r == 0) {
    r = chama(fn::DadosMfMfd, inicio, fim, 0, seletor == 1 ? 255 : 0, seletor == 1 ? 23 : 22, 0, kPrefixo);
  }
  if (r == 0) r = fpcomum::renomeia(driver, kAtoCotepe, arquivo, "ac1704_por_data(): falhou ao renomear arquivo.");
  log(LOG_RESULTADO, "ac1704_por_data(%s,%d,%s,%s)=%d.", ou_null(arquivo), seletor, ou_null(inicio), ou_null(fim), r);
  fpcomum::zera_saida(saida);
  return r;
}

int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int seletor, const char *inicio,
                         const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_coo(%s,%d,%s,%s)...", ou_null(arquivo), seletor, ou_null(inicio), ou_null(fim));
  log(LOG_RESULTADO, "ac1704_por_coo(%s,%d,%s,%s)=%d.", ou_null(arquivo), seletor, ou_null(inicio), ou_null(fim),
      ECFIF_NAO_SUPORTADO);
  fpcomum::zera_saida(saida);
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_le_chave_de_busca_cfe_por_coo(const char *coo, char *chave) {
  log(LOG_ENTRADA, "le_chave_de_busca_cfe_por_coo(%s)...", ou_null(coo));
  int r = abre_porta();
  if (r == 0 && !scu()) r = ECFIF_NAO_SUPORTADO;
  if (r == 0 && chave == nullptr) r = FALHA_ARGUMENTO;
  if (r == 0) {
    chave[0] = '\0';
    char texto[32], resposta[256];
    fpcomum::copia_limitado(texto, coo, sizeof texto - 1);
    std::memset(resposta, 0, sizeof resposta);
    int (*busca)(const char *, char *) = nullptr;
    r = pega_funcao(&busca, fn::ChaveBuscaCfe);
    if (r == 0) {
      // The library's own result: it does not report through the printer's error code.
      r = busca(texto, resposta);
      resposta[sizeof resposta - 1] = '\0';
      log(LOG_FORNECEDOR, "EPSON_ESC_ECF_Obter_Chave_Busca_CFE(%s,%s)=%d(*).", texto, resposta, r);
    }
    if (r == 0) fpcomum::copia_limitado(chave, resposta, kTamChave);
  }
  if (r == 0) {
    log(LOG_RESULTADO, "le_chave_de_busca_cfe_por_coo(%s,%s)=%d.", ou_null(coo), chave, r);
  } else {
    log(LOG_RESULTADO, "le_chave_de_busca_cfe_por_coo(%s)=%d.", ou_null(coo), r);
  }
  return r;
}

}  // extern "C"

// No reading of the memories is delivered to the application line by line.
FPCOMUM_DEFINE_SEM_DISCO
