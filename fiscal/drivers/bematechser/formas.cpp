// The Bematech serial driver's payment forms (read from the printer, programmed from "BMTCFPAG.CFG"), the key search
// of its configuration files and the application identification that the MFD printers print.
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "fpserial_configuracao.h"
#include "pvalloc.h"

extern "C" {
char *ECFBMTC_formas_pagto = nullptr;
uint8_t ECFBMTC_carregou_fpag = 0;
char ECFBMTCAUX_idaplica[85] = "";
int32_t ECFBMTCAUX_configurada_idaplica = 0;
}

namespace bmtc {

namespace {

constexpr int kTamNome = 17;   // 16 characters and a zero
constexpr int kFormas = ECFBMTC_TAM_FORMAS / kTamNome;
constexpr const char *kArquivoFormas = "BMTCFPAG.CFG";
constexpr const char *kSecao = "[FORMAS DE PAGAMENTO]";

int formas_da_familia() { return mfd() ? 20 : 50; }

// A name as the printer takes it: a leading blank written as '.', then up to 16 characters padded with blanks.
void formata_nome_fpag(char *destino, const char *nome) {
  int n = 0;
  if (nome != nullptr && nome[0] == ' ') {
    destino[n++] = '.';
    ++nome;
  }
  for (; nome != nullptr && *nome != '\0' && n < 16; ++nome) destino[n++] = *nome;
  while (n < 16) destino[n++] = ' ';
  destino[16] = '\0';
}

// The value after the key at the line's start: blanks before it skipped, each character through the character
// filter up to a zero or a line feed, at most largura, blank-padded to largura: 0, 1 missing arguments, 2 empty
// value, 3 a line shorter than the key.
int extrai_valor(const char *chave, const char *linha, char *destino, int largura) {
  if (chave == nullptr || linha == nullptr || destino == nullptr) return 1;
  destino[0] = '\0';
  for (; *chave != '\0'; ++chave, ++linha) {
    if (*linha == '\0') return 3;
  }
  while (*linha == ' ') ++linha;
  int n = 0;
  for (; *linha != '\0' && *linha != '\n'; ++linha) {
    if (n >= largura) {
      destino[n] = '\0';
      return 0;
    }
    destino[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*linha)));
  }
  if (n == 0) return 2;
  while (n < largura) destino[n++] = ' ';
  destino[n] = '\0';
  return 0;
}

// The forms of the payment-form file into the work table: 0 when one was read, 2 no file, 3 no section, 4 no key.
int le_arquivo_fpag(const char *arquivo, char *tabela) {
  if (arquivo[0] == '\0') return 2;
  std::FILE *f = std::fopen(arquivo, "r");
  if (f == nullptr) return 2;
  char linha[256];
  long depois_da_secao = 0;
  if (fpserial::le_chave_cfg(f, 0, kSecao, linha, sizeof linha, &depois_da_secao) != 0) {
    std::fclose(f);
    return 3;
  }
  int r = 4;
  for (int i = 1; i <= formas_da_familia(); ++i) {
    char *entrada = tabela + (i - 1) * kTamNome;
    entrada[0] = '\0';
    char chave[16];
    std::snprintf(chave, sizeof chave, "%02d=", i);
    long proximo = 0;
    if (fpserial::le_chave_cfg(f, depois_da_secao, chave, linha, sizeof linha, &proximo) != 0) continue;
    if (extrai_valor(chave, linha, entrada, 16) == 0) r = 0;
  }
  std::fclose(f);
  return r;
}

}  // namespace

void libera_formas() {
  ZALLOC_libera(&ECFBMTC_formas_pagto);
  ECFBMTC_carregou_fpag = 0;
}

// The name of payment form n (from 1) as the printer's table holds it, or "" when there is none.
const char *nome_da_forma(int n) {
  if (ECFBMTC_formas_pagto == nullptr || ECFBMTC_carregou_fpag == 0 || n < 1 || n > kFormas) return "";
  return ECFBMTC_formas_pagto + (n - 1) * kTamNome;
}

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFBMTC_carrega_formas_pagto(void) {
  if (ECFBMTC_formas_pagto == nullptr) {
    ECFBMTC_carregou_fpag = 0;
    if (ZALLOC_alocou(&ECFBMTC_formas_pagto, ECFBMTC_TAM_FORMAS) == 0) return FALHA_BUFFER;
  }
  if (ECFBMTC_carregou_fpag != 0) return 0;
  const int r = le_variavel(mfd() ? 49 : 32);
  if (r != 0) return r;
  std::memset(ECFBMTC_formas_pagto, 0, ECFBMTC_TAM_FORMAS);
  for (int i = 0; i < formas_da_familia(); ++i) {
    const int posicao = 16 * i + (mfd() ? 0 : 1);
    char *entrada = ECFBMTC_formas_pagto + i * kTamNome;
    const char *nome = reinterpret_cast<const char *>(dados()) + posicao;
    if (posicao + 16 > tam_dados() || nome[0] == '\0') continue;
    int n = 0;
    while (n < 16 && nome[n] != '\0') {
      entrada[n] = nome[n];
      ++n;
    }
    while (n < 16) entrada[n++] = ' ';
    entrada[16] = '\0';
  }
  ECFBMTC_carregou_fpag = 1;
  return 0;
}

int ECFBMTC_programa_forma_pagamento(const char *nome) {
  if (nome == nullptr || nome[0] == '\0') return FALHA_ARGUMENTO;
  ECFBMTC_carregou_fpag = 0;
  char formatado[kTamNome];
  formata_nome_fpag(formatado, nome);
  return ECFBMTC_exec_argum(71, formatado, 16);
}

int ECFBMTC_le_arquivo_CFG(const char *arquivo) {
  char *tabela = nullptr;
  if (ZALLOC_alocou(&tabela, ECFBMTC_TAM_FORMAS) == 0) {
    ECFIF_libera_memoria();
    return 1;
  }
  std::memset(tabela, 0, ECFBMTC_TAM_FORMAS);
  ECFIF_libera_memoria();
  int r = le_arquivo_fpag(arquivo != nullptr ? arquivo : kArquivoFormas, tabela);
  if (r == 0 && ECFBMTC_carrega_formas_pagto() == 0) {
    // Forms the printer has already (by their whole name) are left alone.
    for (int i = 0; i < kFormas; ++i) {
      char *entrada = tabela + i * kTamNome;
      if (entrada[0] == '\0') continue;
      for (int k = 0; k < kFormas; ++k) {
        const char *impressora = ECFBMTC_formas_pagto + k * kTamNome;
        if (impressora[0] != '\0' && impressora[0] != ' ' && std::memcmp(entrada, impressora, kTamNome) == 0) {
          entrada[0] = '\0';
          break;
        }
      }
    }
  }
  for (int i = 0; r == 0 && i < kFormas; ++i) {
    const char *entrada = tabela + i * kTamNome;
    if (entrada[0] != '\0') r = ECFBMTC_programa_forma_pagamento(entrada);
  }
  ZALLOC_libera(&tabela);
  ECFIF_libera_memoria();
  return r;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_fpg(%d):", indice);
  if (indice < 0 || indice >= formas_da_familia()) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, FALHA_INDICE);
    return FALHA_INDICE;
  }
  const int r = ECFBMTC_carrega_formas_pagto();
  if (r != 0) return r;
  const char *entrada = ECFBMTC_formas_pagto + indice * kTamNome;
  char formatado[kTamNome];
  formata_nome_fpag(formatado, entrada);
  if (nome != nullptr) std::memcpy(nome, formatado, kTamNome);
  log(LOG_RESULTADO, "%s [%s]", prefixo, entrada[0] != '\0' ? formatado : "(null)");
  return 0;
}

int BMTCLOCAL_procura_chave(FILE *arquivo, const char *chave, long *deslocamento) {
  return fpserial::procura_chave(arquivo, chave, deslocamento);
}

int BMTCLOCAL_le_chave_cfg(FILE *arquivo, long inicio, const char *chave, char *linha, int tamanho, long *proximo) {
  return fpserial::le_chave_cfg(arquivo, inicio, chave, linha, tamanho, proximo);
}

int ECFIF_id_aplicacao(const char *texto) {
  if (ECFBMTCAUX_configurada_idaplica != 0) {
    log(LOG_ENTRADA, "id_aplicacao(), ja' configurada.");
    return 0;
  }
  if (texto == nullptr) return FALHA_ARGUMENTO;
  std::snprintf(ECFBMTCAUX_idaplica, sizeof ECFBMTCAUX_idaplica, "%.84s", texto);
  const int r = ECFBMTCAUX_id_aplicacao(ECFBMTCAUX_idaplica);
  if (r == FALHA_NAO_SUPORTADO) {
    log(LOG_RESULTADO, "id_aplicacao()=%d, tratado como OK.", r);
    ECFBMTCAUX_configurada_idaplica = 1;
    return 0;
  }
  if (r == 0) ECFBMTCAUX_configurada_idaplica = 1;
  return r;
}

int ECFBMTCAUX_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s).", ou_null(texto));
  if (!modelo_em({7, 10, 12})) return FALHA_NAO_SUPORTADO;
  if (texto == nullptr) return FALHA_ARGUMENTO;
  char argumento[85];
  std::snprintf(argumento, sizeof argumento, "%-84.84s", texto);
  return ECFBMTC_exec_argum(6264, argumento, 84);
}

}  // extern "C"
