// The KQV driver's fiscal-memory (MF) and tape-memory (MFD) readings: printed by the printer, sent over the serial
// line line by line ("LeImpressao") into the application's callbacks, or into "GER_LEIT.TXT" and signed into the
// file the application names; the signing step and the binary dumps this driver does not offer.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvfplog.h"
#include "receptor.h"
#include "textos.h"

namespace kqv {

namespace {

constexpr const char *kArquivoLeitura = "GER_LEIT.TXT";
constexpr int kLeituraRecusada = 45;
constexpr int kArquivoNaoCriado = 81;
constexpr int kFalhasSeguidas = 3;     // LeImpressao failures in a row that end a reading
constexpr int kLeiturasDiaAberto = 240;

ECFIF_PFUNC_CARACTER g_caracter = nullptr;
ECFIF_PFUNC_PROGRESSO g_progresso = nullptr;
long g_linhas = 0;
bool g_recusou = false;   // a line of the reading did not reach the callbacks

void guarda_callbacks(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  g_caracter = caracter;
  g_progresso = progresso;
  g_linhas = 0;
}

// Line mode's writer: the printed line of each answer to the callbacks, folded, with a line feed; the progress
// callback told how many lines went before it. 1 when a callback refused it.
int grava_linha_arquivo(const char *texto) {
  if (texto == nullptr) return 1;
  char linha[Receptor::kCapacidade];
  // Answers without a printed line (the command's own, the reading's end) write nothing.
  if (linha_impressa(linha, texto, sizeof linha) <= 0) return 0;
  if (g_caracter != nullptr) {
    if (fpserial::repassa_texto(linha, g_caracter, true) != 0 || g_caracter('\n') != 0) {
      g_recusou = true;
      return 1;
    }
  }
  if (g_progresso != nullptr) {
    char progresso[24];
    std::snprintf(progresso, sizeof progresso, "Linhas:%9ld", g_linhas);
    if (g_progresso(progresso) != 0) {
      g_recusou = true;
      return 1;
    }
  }
  ++g_linhas;
  return 0;
}

void modo_linhas(bool sim) { modo_arquivo(sim ? &grava_linha_arquivo : nullptr); }

// ---- The reading commands ------------------------------------------------------------------------------------

// A field of a range text: n characters from de, right-aligned and zero-filled in largura.
std::string numero(const char *faixa, int de, int n, int largura) {
  const std::string t(faixa + de, static_cast<size_t>(n));
  char campo[16];
  char *cursor = campo;
  fpcomum::formata_campo(&cursor, t.c_str(), fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO,
                         largura, 0);
  return campo;
}

// A date of a range ("ddmmyy" at de) as #dd/mm/yy#.
std::string data(const char *faixa, int de) {
  const std::string t = std::string(faixa + de, 2) + "/" + std::string(faixa + de + 2, 2) + "/" +
                        std::string(faixa + de + 4, 2);
  char campo[16];
  char *cursor = campo;
  fpcomum::formata_campo(&cursor, t.c_str(), fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO,
                         8, 0);
  return std::string("#") + campo + "#";
}

std::string destino(char letra) { return std::string("\"") + letra + "\""; }

int emite_mf_reducoes(char letra, int simplificada, const char *faixa) {
  const std::string a = "Destino=" + destino(letra) + " LeituraSimplificada=" + std::to_string(simplificada % 10) +
                        " ReducaoFinal=" + numero(faixa, 4, 4, 4) + " ReducaoInicial=" + numero(faixa, 0, 4, 4);
  return executa("EmiteLeituraMF", a.c_str());
}

int emite_mf_datas(char letra, int simplificada, const char *faixa) {
  const std::string a = "DataFinal=" + data(faixa, 6) + " DataInicial=" + data(faixa, 0) + " Destino=" +
                        destino(letra) + " LeituraSimplificada=" + std::to_string(simplificada % 10);
  return executa("EmiteLeituraMF", a.c_str());
}

int emite_mfd_coo(char letra, const char *faixa) {
  const std::string a =
      "COOFinal=" + numero(faixa, 6, 6, 6) + " COOInicial=" + numero(faixa, 0, 6, 6) + " Destino=" + destino(letra);
  return executa("EmiteLeituraFitaDetalhe", a.c_str());
}

int emite_mfd_data(char letra, const char *faixa) {
  const std::string a =
      "DataFinal=" + data(faixa, 6) + " DataInicial=" + data(faixa, 0) + " Destino=" + destino(letra);
  return executa("EmiteLeituraFitaDetalhe", a.c_str());
}

bool curta(const char *faixa, size_t n) { return faixa == nullptr || std::strlen(faixa) < n; }

// ---- Printed and streamed readings --------------------------------------------------------------------------

// A printed reading: a printer still printing when the answer's time ran out is waited for until it answers.
int impresso(int r) {
  if (r != FALHA_TEMPO) return r;
  for (int i = 0; i < kLeiturasDiaAberto; ++i) {
    const bool respondeu = le_dia_aberto() == 0;
    espera_segundos(4);
    if (respondeu) return 0;
  }
  return FALHA_TEMPO;
}

// The lines of a reading sent over the serial line, one "LeImpressao" each, until the printer answers an empty
// text (its double quote at 23). Three failures of the link in a row (time-outs above all) end it with the last;
// a line a callback refused makes it 45.
int le_impressao() {
  int r = 0;
  int falhas = 0;
  while (byte_bruto_da_resposta(23) != '"') {
    r = executa("LeImpressao");
    if (r == 0) {
      falhas = 0;
      espera_segundos(1);
    } else if (r == kLeituraRecusada) {
      falhas = 0;
    } else if (++falhas >= kFalhasSeguidas) {
      break;
    }
  }
  if (r == 0 && g_recusou) r = kLeituraRecusada;
  return r;
}

// A streamed fiscal-memory reading (line mode already on): the command, then its lines.
int mf_envia(const char *faixa, int modo, bool por_datas) {
  if (curta(faixa, por_datas ? 12 : 8)) return FALHA_ARGUMENTO;
  g_recusou = false;
  const int simplificada = modo == 1 ? 0 : 1;
  const int r = por_datas ? emite_mf_datas('S', simplificada, faixa) : emite_mf_reducoes('S', simplificada, faixa);
  if (r != 0) return r;
  espera_segundos(10);
  return le_impressao();
}

// A streamed tape-memory reading: the command evaluated as usual, then its lines in line mode and the end text.
int mfd_le(const char *faixa, bool por_datas) {
  if (curta(faixa, 12)) return FALHA_ARGUMENTO;
  g_recusou = false;
  int r = por_datas ? emite_mfd_data('S', faixa) : emite_mfd_coo('S', faixa);
  if (r != 0) return r;
  espera_segundos(10);
  modo_linhas(true);
  r = le_impressao();
  fpserial::repassa_texto("\nFim da leitura da Memoria Fiscal.\n", g_caracter, false);
  modo_linhas(false);
  return r;
}

int mf_le(const char *faixa, int modo, bool por_datas) {
  if (curta(faixa, por_datas ? 12 : 8)) return FALHA_ARGUMENTO;
  const int simplificada = modo == 1 ? 0 : 1;
  return impresso(por_datas ? emite_mf_datas('I', simplificada, faixa) : emite_mf_reducoes('I', simplificada, faixa));
}

// A printed fiscal-memory reading as the interface's entries log it.
int mf_impressa(const char *nome, const char *faixa, int modo, bool por_datas) {
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(faixa));
  const int r = mf_le(faixa, modo, por_datas);
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

// A reading into a file: "GER_LEIT.TXT" written through the reading's character callback, then signed into the
// destination. A reading that did not reach the file whole fails and nothing is signed.
int em_arquivo(const char *destino_, int *saida, const char *faixa, int (*leitura)(const char *faixa, int modo),
               int modo, const char *nome, bool com_modo) {
  log(LOG_ENTRADA, "%s(%s,,%s)...", nome, ou_null(destino_), ou_null(faixa));
  if (destino_ != nullptr) std::remove(destino_);
  int r = kArquivoNaoCriado;
  if (fpserial::abre_arquivo_leitura(kArquivoLeitura) != 0) {
    r = leitura(faixa, modo);
    if (!fpserial::fecha_arquivo_leitura() && r == 0) r = kLeituraRecusada;
  }
  if (com_modo) {
    log(LOG_FALHA, "%s(%s,,%s,%d)=%d.", nome, kArquivoLeitura, ou_null(faixa), modo, r);
  } else {
    log(LOG_FALHA, "%s(%s,,%s)=%d.", nome, kArquivoLeitura, ou_null(faixa), r);
  }
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, destino_);
  if (saida != nullptr) *saida = 0;
  return r;
}

int mfd_coo_em_disco(const char *faixa, int) {
  return ECFIF_mfd_em_disco_por_coo(&fpserial::grava_carac_leitura, nullptr, faixa);
}
int mfd_data_em_disco(const char *faixa, int) {
  return ECFIF_mfd_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, faixa);
}
int mf_data_em_disco(const char *faixa, int modo) {
  return ECFIF_mf_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, faixa, modo);
}
int mf_reducao_em_disco(const char *faixa, int modo) {
  return ECFIF_mf_em_disco_por_reducao(&fpserial::grava_carac_leitura, nullptr, faixa, modo);
}

// A streamed fiscal-memory reading of a range of dates (12 characters) or reductions (8).
int mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa, int modo,
                bool por_datas) {
  const char *nome = por_datas ? "mf_em_disco_por_data" : "mf_em_disco_por_reducao";
  if (faixa == nullptr || std::strlen(faixa) != (por_datas ? 12u : 8u)) return FALHA_ARGUMENTO;
  guarda_callbacks(caracter, progresso);
  modo_linhas(true);
  log(LOG_ENTRADA, "%s(%s,%d)...", nome, faixa, modo);
  const int r = mf_envia(faixa, modo, por_datas);
  log(LOG_RESULTADO, "%s(%s,%d)=%d.", nome, faixa, modo, r);
  log(LOG_FALHA, "%s(,,%s,%d)=%d.", nome, faixa, modo, r);
  modo_linhas(false);
  return r;
}

// A streamed tape-memory reading of a range of COOs or dates, into the callbacks given.
int mfd_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa, bool por_datas) {
  const char *nome = por_datas ? "mfd_em_disco_por_data" : "mfd_em_disco_por_coo";
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(faixa));
  guarda_callbacks(caracter, progresso);
  const int r = mfd_le(faixa, por_datas);
  log(LOG_FALHA, "%s(,,%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

int binario(const char *nome, int *saida) {
  log(LOG_ENTRADA, "%s()=%d.", nome, ECFIF_NAO_SUPORTADO);
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

}  // namespace

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_mf_le_por_data(const char *faixa) { return mf_impressa("mf_le_por_data", faixa, 1, true); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return mf_impressa("mf_le_simpl_por_data", faixa, 0, true); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return mf_impressa("mf_le_por_reducoes", faixa, 1, false); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  return mf_impressa("mf_le_simpl_por_reducoes", faixa, 0, false);
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  log(LOG_ENTRADA, "mf_em_disco()...");
  if (caracter == nullptr && progresso == nullptr) return FALHA_ARGUMENTO;
  guarda_callbacks(caracter, progresso);
  modo_linhas(true);
  const int r = mf_envia("00009999", 1, false);
  log(LOG_FALHA, "mf_em_disco()=%d.", r);
  if (r == 0) fpserial::repassa_texto("\nFim da leitura da Memoria.\n", caracter, false);
  modo_linhas(false);
  return r;
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                               int modo) {
  return mf_em_disco(caracter, progresso, faixa, modo, true);
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                                  int modo) {
  return mf_em_disco(caracter, progresso, faixa, modo, false);
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  return mfd_em_disco(caracter, progresso, faixa, false);
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  return mfd_em_disco(caracter, progresso, faixa, true);
}

int ECFIF_c85_mfd_le_por_coo(const char *faixa) {
  log(LOG_ENTRADA, "c85_mfd_le_por_coo(%s)...", ou_null(faixa));
  const int r = mfd_le(faixa, false);
  log(LOG_FALHA, "c85_mfd_le_por_coo(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return em_arquivo(arquivo, saida, faixa, &mfd_coo_em_disco, 0, "mfd_em_arq_por_coo", false);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return em_arquivo(arquivo, saida, faixa, &mfd_data_em_disco, 0, "mfd_em_arq_por_data", false);
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return em_arquivo(arquivo, saida, faixa, &mf_data_em_disco, completa, "mf_em_arq_por_data", true);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return em_arquivo(arquivo, saida, faixa, &mf_reducao_em_disco, completa, "mf_em_arq_por_reducao", true);
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  log(LOG_FALHA, "mfd_em_arq_por_coo_com_refer(%s,,%s,%s)...", ou_null(arquivo), ou_null(faixa), ou_null(referencia));
  return ECFIF_mfd_em_arq_por_coo(arquivo, saida, faixa);
}

// The application's signing hook, or a rename without it; a rename that fails leaves no signed file and says so.
int ECFIF_assina_paf(const char *origem, const char *destino) {
  return ECFCOMUM_assina_paf(origem, destino, (ECFLOG_modo & LOG_FALHA) != 0 ? &ECFLOG_print : nullptr);
}

int ECFIF_binMF_em_arq(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int) { return binario("binMF_em_arq", saida); }
int ECFIF_binMFD_por_data(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return binario("binMFD_por_data", saida);
}
int ECFIF_binMFD_por_coo(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return binario("binMFD_por_coo", saida);
}

}  // extern "C"
