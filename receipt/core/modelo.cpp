// Line layout from templates: "@" takes the next field, a carriage return ends a printed line, a line that
// starts with "!" prints expanded; the top line and the foot that open and close every document.
#include <cstdio>
#include <cstring>

#include "construcao.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

// Room for one formatted field: a size has at most six bits, so a text field is at most 63
// characters and a clock date at most 16.
constexpr int kTamCampo = 128;

// A 3-byte BCD date DD MM YY becomes "DD/MM/YYYY" (10 characters, no terminator): a year byte
// above 0x90 gets century 19, any other 20, so 0x95 gives "1995" and 0x05 gives "2005".
int data_curta(char *d, const uint8_t *v) {
  bcd_para_texto(d, v, 1);
  d[2] = '/';
  bcd_para_texto(d + 3, v + 1, 1);
  d[5] = '/';
  std::memcpy(d + 6, v[2] > 0x90 ? "19" : "20", 2);
  bcd_para_texto(d + 8, v + 2, 1);
  return 10;
}

// The clock record as "DD/MM/YYYY" with the century from seculo_do_ano, then " hh:mm" when
// kDataHora is set and a 'V' or blank for daylight saving when kDataVerao is also set: 10, 15 or
// 16 characters. kDataVerao alone adds nothing.
int data_relogio(char *d, const uint8_t *r, int tamanho) {
  bcd_para_texto(d, r + rel::kDia, 1);
  d[2] = '/';
  bcd_para_texto(d + 3, r + rel::kMes, 1);
  d[5] = '/';
  const int seculo = seculo_do_ano(r[rel::kSeculo], r[rel::kAno]);
  d[6] = static_cast<char>('0' + seculo / 10);
  d[7] = static_cast<char>('0' + seculo % 10);
  bcd_para_texto(d + 8, r + rel::kAno, 1);
  int n = 10;
  if ((tamanho & kDataHora) != 0) {
    d[n++] = ' ';
    bcd_para_texto(d + n, r + rel::kHora, 1);
    d[n + 2] = ':';
    bcd_para_texto(d + n + 3, r + rel::kMinuto, 1);
    n += 5;
    if ((tamanho & kDataVerao) != 0) d[n++] = r[rel::kVerao] != 0 ? 'V' : ' ';
  }
  return n;
}

// Amounts use the decimal-place count from the image (its byte shifted right once).
int valor(char *d, const uint8_t *v, int tamanho) {
  const int decimais = *im(img::kDecimais) >> 1;
  int n = 0;
  // Sizes up to 16 print every byte with leading zeros. For example, size 6 with 1 decimal byte
  // gives 10 integer digits, a comma and 2 decimal digits, 13 characters in all.
  if (tamanho <= 16) {
    const int inteiros = tamanho > decimais ? tamanho - decimais : 0;
    bcd_para_texto(d, v, inteiros);
    n = 2 * inteiros;
    d[n++] = ',';
    bcd_para_texto(d + n, v + inteiros, decimais);
    return n + 2 * decimais;
  }
  // Sizes above 16 carry the byte count plus 16 and print the integer part without leading zeros.
  // The count is kept at zero or more when the decimals take all the bytes.
  const int inteiros = tamanho - 16 - decimais > 0 ? tamanho - 16 - decimais : 0;
  // A field of five integer bytes shows the last five of the eight-byte amount.
  const uint8_t *p = inteiros == 5 ? v + 2 : v;
  n = bcd_sem_zeros(d, p, inteiros + 100);
  d[n++] = ',';
  bcd_para_texto(d + n, p + inteiros, decimais);
  return n + 2 * decimais;
}

// The date, ECF number and COO of the top line, spread further apart as the paper widens. The
// breakpoints are 41, 44, 47, 49 and 55 columns.
const char *modelo_topo(int colunas) {
  if (colunas <= 41) return "@  Caixa:@ COO:@\r";
  if (colunas <= 44) return "@  Caixa:@   COO:@\r";
  if (colunas <= 47) return "@    Caixa:@    COO:@\r";
  if (colunas <= 49) return "@      Caixa:@     COO:@\r";
  if (colunas <= 55) return "@      Caixa:@       COO:@\r";
  return "@         Caixa:@          COO:@\r";
}

void linha_topo() {
  // The clock is refreshed first so the line carries the current date and time.
  atualiza_relogio();
  const Campo campos[] = {{kCampoData | kDataHora | kDataVerao, im(img::kRelogio)},
                          {kCampoNumero | 2, im(img::kNumeroEcf)},
                          {kCampoNumero | 3, im(img::kCoo)}};
  imprime_modelo(campos, modelo_topo(colunas_uteis()));
}

// A line into the device buffer: width characters of the line (blanks after its end) and a line feed.
void imprime(const char *linha, bool permite_expandir) {
  // The width is held within 0..kMaxColunas because the buffer below has room for kMaxColunas
  // characters plus the line feed and terminator.
  int largura = colunas_uteis();
  if (largura > kMaxColunas) largura = kMaxColunas;
  if (largura < 0) largura = 0;
  bool expandida = false;
  if (permite_expandir && linha[0] == '!') {
    expandida = true;
    ++linha;
    // Expanded characters are double width, so only half as many fit.
    largura /= 2;
  }
  char buffer[kMaxColunas + 2];
  std::memset(buffer, ' ', kMaxColunas);
  buffer[largura] = '\n';
  buffer[largura + 1] = '\0';
  // A line longer than the width is cut. A shorter one keeps the blanks laid down by memset.
  std::memcpy(buffer, linha, strnlen(linha, static_cast<size_t>(largura)));
  jornal::imprime_linha(buffer, expandida ? 1 : 0);
}

}  // namespace

// Numbers up to 16 bytes print two digits per byte with leading zeros; a size above 16 means size
// minus 16 bytes without leading zeros. Text replaces control characters below 32 with blanks.
int formata_campo(char *destino, const Campo &campo) {
  const int tamanho = campo.descritor & 0x3F;
  const auto *v = static_cast<const uint8_t *>(campo.valor);
  switch (campo.descritor & 0xC0) {
    case kCampoNumero:
      if (tamanho <= 16) {
        bcd_para_texto(destino, v, tamanho);
        return 2 * tamanho;
      }
      return bcd_sem_zeros(destino, v, tamanho - 16 + 100);
    case kCampoValor:
      return valor(destino, v, tamanho);
    case kCampoData:
      return (tamanho & kDataCurta) != 0 ? data_curta(destino, v) : data_relogio(destino, v, tamanho);
    default:
      for (int i = 0; i < tamanho; ++i) destino[i] = v[i] < 32 ? ' ' : static_cast<char>(v[i]);
      return tamanho;
  }
}

void imprime_modelo(const Campo *campos, const char *modelo) {
  char linha[kTamLinha + 1];
  std::memset(linha, ' ', kTamLinha);
  linha[kTamLinha] = '\0';
  int cursor = 0;
  // Each '@' consumes the next field in order, so campos must hold at least as many entries as the
  // template has '@'. Characters past kTamLinha are dropped, and anything after the last carriage
  // return is never printed.
  for (const char *p = modelo; *p != '\0'; ++p) {
    if (*p == '\r') {
      imprime_linha(linha);
      std::memset(linha, ' ', kTamLinha);
      cursor = 0;
    } else if (*p == '@' && campos != nullptr) {
      char campo[kTamCampo];
      const int n = formata_campo(campo, *campos++);
      for (int i = 0; i < n && cursor < kTamLinha; ++i) linha[cursor++] = campo[i];
    } else if (cursor < kTamLinha) {
      linha[cursor++] = *p;
    }
  }
}

void imprime_texto(const char *modelo) { imprime_modelo(nullptr, modelo); }

void imprime_linha(const char *linha) {
  *im(img::kLinhasPagina) = 0;
  imprime(linha, true);
}

void imprime_linha_normal(const char *linha) {
  *im(img::kLinhasPagina) = 0;
  imprime(linha, false);
}

void imprime_linha_doc(const char *linha) {
  uint8_t &contador = *im(img::kLinhasPagina);
  if (*im(img::kTipoDocumento) == 99) {
    contador = 0;
  } else {
    // The counter runs 1 to 10 and then starts again at 1. Document type 99 holds it at 0.
    contador = static_cast<uint8_t>(contador >= 10 ? 1 : contador + 1);
  }
  imprime(linha, false);
}

int colunas_uteis() {
  const int c = jornal::colunas();
  // Only the upper bound is applied here; imprime and imprime_centrado treat a negative width as
  // zero.
  return c > kMaxColunas ? kMaxColunas : c;
}

void imprime_centrado(const char *texto, size_t tam) {
  const int colunas = colunas_uteis();
  const int largura = colunas < 0 ? 0 : colunas;
  char linha[kMaxColunas + 1];
  std::memset(linha, ' ', kMaxColunas);
  // The leading '!' makes imprime print this line expanded, at half the columns.
  linha[0] = '!';
  size_t p = 1;
  const size_t metade = static_cast<size_t>(largura / 2);
  // The text is centred within that half width. With 48 columns, metade is 24, so a 10-character
  // text starts at position 1 + 7 = 8.
  if (tam < metade) p += (metade - tam) / 2;
  for (size_t i = 0; i < tam && p < kMaxColunas; ++i) linha[p++] = texto[i];
  // The line ends at the full width or just after the text, whichever is later, and never past
  // kMaxColunas.
  const size_t fim = static_cast<size_t>(largura) > p ? static_cast<size_t>(largura) : p;
  linha[fim < kMaxColunas ? fim : kMaxColunas] = '\0';
  imprime_linha(linha);
}

// The builds up to 2.0.20 print the top line whatever the option bits say.
static bool com_linha_topo() { return (*im(img::kOpcoes) & 0x01) == 0 || ate(Construcao::k2_0_20); }

void imprime_titulo_cmd(const char *argumento, const char *texto) {
  if (com_linha_topo()) linha_topo();
  size_t tam = std::strlen(texto);
  // A non-empty argument replaces the default title, up to its first carriage return or line feed.
  if (argumento != nullptr && argumento[0] != '\0' && argumento[0] != '\n' && argumento[0] != '\r') {
    texto = argumento;
    tam = std::strcspn(argumento, "\r\n");
  }
  imprime_centrado(texto, tam);
}

void imprime_titulo(const char *texto) { imprime_titulo_cmd(nullptr, texto); }

void imprime_cabecalho() {
  if (com_linha_topo()) linha_topo();
}

void imprime_rodape() {
  // The foot prints the top line whatever the option bits say. It then prints the identification
  // text from special sub-command 02 when one was given, or else the brand, model and factory
  // number.
  linha_topo();
  if (nucleo.tem_texto_id) {
    char linha[kTamLinha + 1];
    std::snprintf(linha, sizeof linha, "Morvath  KTRCB  %s", nucleo.texto_id);
    imprime_linha(linha);
  } else {
    const Campo campos[] = {{kCampoTexto | 7, im(img::kMarca)},
                            {kCampoTexto | 5, im(img::kModelo)},
                            {kCampoNumero | 4, nucleo.instalacao.fabricacao}};
    imprime_modelo(campos, "@  @  Fabr:@\r");
  }
  *im(img::kNotasCabecalho) &= static_cast<uint8_t>(~0x01);
}

}  // namespace ktrcb
