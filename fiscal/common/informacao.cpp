// The routines of the drivers that hand the printer's texts to the application folded to plain letters (the
// folding table of code page 850's upper half, the filtered answer copy), the answers by code and the Ato COTEPE
// work buffer.
#include <cstdlib>
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {

// Codes 0x80 to 0xFF folded to plain characters; a blank for those without one.
const char *tabela_de_acentos() {
  static char t[128];
  static bool pronta = false;
  if (pronta) return t;
  std::memset(t, ' ', sizeof t);
  struct Faixa {
    uint8_t de, ate;
    char c;
  } faixas[] = {
      {0x80, 0x80, 'C'}, {0x81, 0x81, 'u'}, {0x82, 0x82, 'e'}, {0x83, 0x86, 'a'}, {0x87, 0x87, 'c'},
      {0x88, 0x8A, 'e'}, {0x8B, 0x8D, 'i'}, {0x8E, 0x8F, 'A'}, {0x90, 0x90, 'E'}, {0x93, 0x95, 'o'},
      {0x96, 0x97, 'u'}, {0x98, 0x98, 'y'}, {0x99, 0x99, 'O'}, {0x9A, 0x9A, 'U'}, {0xA0, 0xA0, 'a'},
      {0xA1, 0xA1, 'i'}, {0xA2, 0xA2, 'o'}, {0xA3, 0xA3, 'u'}, {0xA4, 0xA4, 'n'}, {0xA5, 0xA5, 'N'},
      {0xB5, 0xB7, 'A'}, {0xC6, 0xC6, 'a'}, {0xC7, 0xC7, 'A'}, {0xD2, 0xD4, 'E'}, {0xD6, 0xD8, 'I'},
      {0xDE, 0xDE, 'I'}, {0xE0, 0xE0, 'O'}, {0xE2, 0xE3, 'O'}, {0xE4, 0xE4, 'o'}, {0xE5, 0xE5, 'O'},
      {0xE9, 0xEB, 'U'}, {0xEC, 0xEC, 'y'}, {0xED, 0xED, 'Y'}, {0xF0, 0xF0, '-'}, {0xF9, 0xF9, '"'},
  };
  for (const Faixa &f : faixas) {
    for (int c = f.de; c <= f.ate; ++c) t[c - 0x80] = f.c;
  }
  pronta = true;
  return t;
}

}  // namespace

int converte_carac(int caracter) {
  const int c = caracter & 0xFF;
  return c < 128 ? c : static_cast<uint8_t>(tabela_de_acentos()[c - 128]);
}

char *converte_texto(char *texto) {
  for (char *p = texto; p != nullptr && *p != '\0'; ++p) {
    *p = static_cast<char>(converte_carac(static_cast<uint8_t>(*p)));
  }
  return texto;
}

void copia_resposta_filtrada(const Driver &d, char *saida, const char *campo, int n, const int32_t *filtra) {
  std::memcpy(saida, campo, static_cast<size_t>(n));
  saida[n] = '\0';
  int32_t f = 0;
  valor_na_faixa(&f, 0, 0, 1, filtra);
  log(d.bit_entrada, "filtra_carac=%d.", f);
  if (f == 1) converte_texto(saida);
  tira_brancos_finais(saida);
}

int atocotepe_inicia(const Driver &d, void *registro, int numero, int tamanho) {
  log(d.bit_resultado, "atocotepe_inicia(%d).", numero);
  auto *r = static_cast<ECFIF_ATOCOTEPE *>(registro);
  if (r == nullptr) return 2;
  std::free(r->buffer);
  r->tamanho = tamanho;
  r->buffer = std::calloc(1, static_cast<size_t>(tamanho));
  return r->buffer != nullptr ? 0 : 42;
}

int le_numero_de_itens(const Driver &d, int *numero, int espera, int (*conecta)(), int (*le)(int *),
                       bool loga_numero) {
  constexpr int kTentativas = 15;
  log(d.bit_entrada, "le_numero_de_itens()...");
  int r = 0;
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    r = conecta();
    if (r == 0) r = le(numero);
    if (r == 0) break;
    log(d.bit_entrada, "executa_retentando[%d/%d]=%d.", tentativa, kTentativas, r);
    if (tentativa < kTentativas) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo num. itens");
      espera_segundos(d, espera);
    }
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  log(d.bit_resultado, "le_numero_de_itens()=%d.", loga_numero ? *numero : r);
  return r;
}

int le_info_respondida(char *texto, int codigo, int renova, int (*conecta)(), void (*libera_cache)(),
                       int (*responde)(int, std::string *)) {
  constexpr size_t kMaiorResposta = 255;
  int r = conecta();
  if (r != 0) return r;
  if (renova != 0) libera_cache();
  if (texto != nullptr) texto[0] = '\0';
  if (codigo == 0) return 0;
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // A failed read may still leave an answer (the first COO of the day from its file).
  std::string s;
  r = responde(codigo, &s);
  const size_t n = s.size() < kMaiorResposta ? s.size() : kMaiorResposta;
  std::memcpy(texto, s.data(), n);
  texto[n] = '\0';
  return r;
}

}  // namespace fpcomum
