// The Dataregis cheques (front from a per-bank layout, back), the CMC-7 reading and the fiscal-memory readings:
// printed, or line by line to the application's callbacks.
#include <cstdio>
#include <cstring>
#include <string>

#include "dataregis_internal.h"
#include "layout_banco.h"
#include "fpminimas.h"
#include "pvfpbase.h"
#include "pvinwords.h"

using namespace dataregis;
using namespace fpminimas;

namespace {

constexpr char kArquivoLayouts[] = "DRGBANCO.CFG";
// Used when the bank has no layout in the file. Every layout is padded to 24 characters with '0',
// and only characters 4 to 23 are sent.
constexpr char kLayoutPadrao[] = "000103620712090512061532";

// The dump callbacks and line count are shared with DREGLOCAL_exec_funcoes. They are meant for the
// span of ECFIF_mf_em_disco.
ECFIF_PFUNC_CARACTER g_caracter = nullptr;
ECFIF_PFUNC_PROGRESSO g_progresso = nullptr;
long g_linhas = 0;



// The end hook passes an empty line, which DREGLOCAL_exec_funcoes treats as the end and answers
// with the closing message.
int fim_do_dump(const char *) { return DREGLOCAL_exec_funcoes(""); }

}  // namespace

extern "C" {

// This needs bit 0x01 of configuration byte 10. The currency names go first, singular then plural
// at 30 characters each. The front follows: layout, value (14 digits, zero-filled), payee (50),
// city (20) and date. A failure of either command stops the cheque. On success three zero bytes
// are left as the return.
int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *, const char *, const char *) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if ((ECFIF_cfg[10] & 0x01) == 0) return FALHA_SEM_CHEQUE;
  // The first character of each currency text is skipped.
  const char *singular = EXTENSO_txt_moeda_sing[0] != '\0' ? EXTENSO_txt_moeda_sing + 1 : "";
  const char *plural = EXTENSO_txt_moeda_plur[0] != '\0' ? EXTENSO_txt_moeda_plur + 1 : "";
  const std::string moeda = "B" + campo_cheque(singular, 30, false, ' ') + campo_cheque(plural, 30, false, ' ');
  r = ECFDREG_exec_argum('U', moeda.c_str());
  if (r != 0) return r;
  std::string layout;
  if (!procura_layout(le_arquivo(kArquivoLayouts), codigo_do_banco(banco), 24, false, &layout)) {
    layout = kLayoutPadrao;
  }
  layout.resize(24, '0');
  const std::string arg = "A" + layout.substr(4, 20) + campo_cheque(valor, 14, true, '0') +
                          campo_cheque(favorecido, 50, false, ' ') + campo_cheque(cidade, 20, false, ' ') +
                          data_cheque(data);
  r = ECFDREG_exec_argum('U', arg.c_str());
  if (r != 0) return r;
  std::memset(ECFIF_retornado, 0, 3);
  ECFIF_tam_retorno = 3;
  return 0;
}

// The first argument (an int in this printer's calling) has no effect; the text is the second.
int ECFCHQ_imprime_verso_cheque(const char *, const char *texto, const char *) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if ((ECFIF_cfg[10] & 0x08) == 0) return FALHA_SEM_CHEQUE;
  if (ECFDREG_poslinha_adicional == 0) ECFDREG_poslinha_adicional = 20;
  // The line is forced into 0..99 even when negative: -5 gives (-5 + 100) % 100 = 95.
  const int linha = (ECFDREG_poslinha_adicional % 100 + 100) % 100;
  const char cabeca[4] = {'C', static_cast<char>('0' + linha / 10), static_cast<char>('0' + linha % 10), '\0'};
  const std::string t = texto != nullptr ? texto : "";
  std::string corpo;
  // The text is repeated at most twice, up to 120 characters, then padded with blanks. For
  // example, a 50-character text gives 100 characters plus 20 blanks.
  for (int vez = 0; vez < 2; ++vez) {
    for (char c : t) {
      if (corpo.size() >= 120) break;
      corpo += c;
    }
  }
  corpo.resize(120, ' ');
  return ECFDREG_exec_argum('U', (cabeca + corpo).c_str());
}

int ECFCHQ_cancela_cheque(void) { return FALHA_SEM_CHEQUE; }
int ECFCHQ_usa_verso_cheque(const char *, const char *) { return FALHA_SEM_CHEQUE; }

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho < 1) return FALHA_ARGUMENTO;
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if (ECFIF_cfg[24] != 1) return FALHA_SEM_CMC7;
  r = ECFDREG_exec('D');
  if (r != 0) return r;
  // After 'D', 'E' is repeated while byte 3 of its answer is 'S'. Any failure in this loop returns
  // at once.
  do {
    r = ECFDREG_exec('E');
    if (r != 0) return r;
  } while (ECFIF_tam_resposta_ecf > 3 && ECFIF_buffer_protocolo[3] == 'S');
  r = ECFDREG_exec('F');
  if (r != 0) return r;
  // The line and its zero must fit.
  if (ECFIF_tam_resposta_ecf >= tamanho) return FALHA_ARGUMENTO;
  std::memcpy(buffer, ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf));
  buffer[ECFIF_tam_resposta_ecf] = '\0';
  return 0;
}

int ECFIF_mf_le_por_data(const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) < 12) return FALHA_ARGUMENTO;
  return ECFDREG_exec_argum('I', ("N" + std::string(faixa, 12)).c_str());
}

int ECFIF_mf_le_por_reducoes(const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) < 8) return FALHA_ARGUMENTO;
  return ECFDREG_exec_argum('i', ("N" + std::string(faixa, 8)).c_str());
}

// This line handler is given to define_dump. Each byte goes to the character callback, the
// terminator as '\n', and a few high bytes are mapped to plain letters. A nonzero return from
// either callback aborts with FALHA_GERAL. Progress reports the count before the increment, so the
// first line shows 0.
int DREGLOCAL_exec_funcoes(const char *linha) {
  if (linha == nullptr) return FALHA_GERAL;
  if (*linha == '\0') {
    if (g_caracter != nullptr) {
      for (const char *c = "\nFim da leitura da Memoria Fiscal.\n"; *c != '\0'; ++c) {
        g_caracter(static_cast<uint8_t>(*c));
      }
    }
    return 0;
  }
  if (g_caracter != nullptr) {
    for (const char *c = linha;; ++c) {
      int ch = static_cast<uint8_t>(*c);
      if (ch == '\0') ch = '\n';
      else if (ch == 0xAB) ch = 'A';
      else if (ch == 0xB1 || ch == 0xB2) ch = 'O';
      else if (ch == 0xB5) ch = 'C';
      if (g_caracter(ch) != 0) return FALHA_GERAL;
      if (*c == '\0') break;
    }
  }
  if (g_progresso != nullptr) {
    char t[32];
    std::snprintf(t, sizeof t, "Linhas:%9ld", g_linhas);
    if (g_progresso(t) != 0) return FALHA_GERAL;
  }
  ++g_linhas;
  return 0;
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  // This needs the configuration read and either version gate, plus at least one callback. The
  // dump hooks and DREGLOCAL_chamou_em_disco are set only around the 'i' command and cleared
  // afterwards, whatever its result.
  if (ECFIF_pega_configuracao() != 0 || (!versao_03() && !versao_05())) return FALHA_NAO_SUPORTADO;
  if (caracter == nullptr && progresso == nullptr) return FALHA_ARGUMENTO;
  g_caracter = caracter;
  g_progresso = progresso;
  g_linhas = 0;
  define_dump(&DREGLOCAL_exec_funcoes, &fim_do_dump);
  DREGLOCAL_chamou_em_disco = 1;
  const int r = ECFDREG_exec_argum('i', "S00009999");
  DREGLOCAL_chamou_em_disco = 0;
  define_dump(nullptr, nullptr);
  return r;
}

int ECFIF_mf_estat(void) { return 0; }
int ECFIF_mf_dia_livre(void) { return 0; }
int ECFIF_mf_le_simpl_por_data(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_le_simpl_por_reducoes(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_aborta_leitura(void) { return FALHA_NAO_SUPORTADO; }
FPMINIMAS_DEFINE_MF_NAO_SUPORTADAS()

}  // extern "C"
