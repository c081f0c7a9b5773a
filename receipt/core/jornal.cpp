// The journal feed: every device operation of the core passes here, which writes its journal block under the
// key of the current document (while journaling is on) and then calls the device layer (while printing is on;
// while it is off the feed answers for the device). A few device constants are recorded once per library.
// The older builds write some blocks otherwise (construcao.h); the builds without a journal never journal.
#include <cstdio>
#include <cstring>

#include "construcao.h"
#include "dispimp.h"
#include "nucleo.h"

namespace ktrcb {
namespace jornal {

namespace {

// Bits of the constants already recorded.
constexpr uint32_t kConstModelo = 1;
constexpr uint32_t kConstAutenticacao = 4;
constexpr uint32_t kConstStatus = 16;
constexpr uint32_t kConstGaveta = 32;
constexpr uint32_t kConstCorte = 64;
constexpr uint32_t kConstColunas = 128;
constexpr uint32_t kConstLinhasCorte = 256;
constexpr uint32_t kConstLeitor = 1024;

// The buffer of a numeric constant holds 48 characters plus the terminator, and longer texts are
// cut by snprintf.
constexpr size_t kTamConstanteInteira = 48;
constexpr size_t kTamCheque = 254;

// The frame blocks of the 2.0.9 build around a barcode, a QR code and a cheque reading.
constexpr int kBlocoMolduraCodbar = 2;
constexpr int kBlocoMolduraCheque = 4;
constexpr int kBlocoMolduraQrcode = 6;
constexpr const char kFimMoldura[] = "----------------------------------------\n";

// The context is made on first use, and only while journaling is on. Where cria gives null, every
// call stays inactive and tries again the next time.
bool ativo() {
  if (!nucleo.jornalizando) return false;
  if (nucleo.jornal == nullptr) nucleo.jornal = arquivo_jornal::cria();
  return nucleo.jornal != nullptr;
}

// Each block is filed under nucleo.chave_jornal, the key that nova_chave last built for the
// current document.
void bloco(int tipo, const void *dados, int n) {
  if (ativo()) arquivo_jornal::bloco(nucleo.jornal, nucleo.chave_jornal, dados, n, tipo);
}

void bloco_texto(int tipo, const char *texto) { bloco(tipo, texto, static_cast<int>(std::strlen(texto))); }

// nucleo.constantes remembers what was recorded, so each constant is written at most once. Its bit
// is set only after a write, so a constant asked for while journaling is off is still recorded by
// a later call made while it is on.
void constante(uint32_t bit, const char *texto) {
  if ((nucleo.constantes & bit) != 0 || !ativo()) return;
  arquivo_jornal::constantes(nucleo.jornal, nucleo.chave_jornal, texto, static_cast<int>(std::strlen(texto)));
  nucleo.constantes |= bit;
}

bool com_molduras() { return construcao.numero == Construcao::k2_0_9; }

// The last two decimal digits of tipo replace "TT": tipo 73 gives "[73]" and tipo 5 gives "[05]".
void moldura_codbar(int tipo) {
  char titulo[] = "---- C\xF3" "digo de barras[TT] --------------";
  char *tt = std::strstr(titulo, "TT");
  tt[0] = static_cast<char>('0' + tipo / 10 % 10);
  tt[1] = static_cast<char>('0' + tipo % 10);
  const int c = colunas_uteis();
  // The title is cut to the usable column count, so 32 columns keep its first 32 characters. A
  // negative count, or one at or past the buffer size, leaves the title whole.
  if (c >= 0 && static_cast<size_t>(c) < sizeof titulo) titulo[c] = '\0';
  bloco_texto(kBlocoMolduraCodbar, titulo);
}

void moldura_qrcode(const char *dados) {
  bloco_texto(kBlocoMolduraQrcode, "------------ QrCode --------------------");
  bloco_texto(ZFDET_BLOCO_QRCODE, dados);
  bloco_texto(kBlocoMolduraQrcode, kFimMoldura);
}

void constante_texto(uint32_t bit, int indice, const char *conteudo) {
  char texto[160];
  std::snprintf(texto, sizeof texto, "Constante[%d] | conteudo=(%s)", indice, conteudo);
  constante(bit, texto);
}

void constante_inteira(uint32_t bit, int indice, int valor) {
  char texto[kTamConstanteInteira + 1];
  std::snprintf(texto, sizeof texto, "Constante[ %d ] | conteudo=[ %d ]", indice, valor);
  constante(bit, texto);
}

// A printed line as the journal keeps it: at most the column count (half of it expanded), cut at a line end.
void bloco_linha(const char *texto, int expandido) {
  if (!ativo()) return;
  // For example, 48 columns allow 48 characters, or 24 when expanded. An empty line, or one that
  // starts with a line end, still gives a block of length zero.
  int largura = colunas_uteis();
  if (expandido != 0) largura /= 2;
  int n = 0;
  while (n < largura && texto[n] != '\0' && texto[n] != '\n' && texto[n] != '\r') ++n;
  bloco(expandido != 0 ? ZFDET_BLOCO_EXPANDIDA : ZFDET_BLOCO_LINHA, texto, n);
}

}  // namespace

// The key is three digits of terminal, nine of COO, then the day, the month, "20" and the year.
// Terminal 1234, COO 345 and the date 05/03/24 give "23400000034505032024".
void nova_chave(const uint8_t *data) {
  // The key has room for three digits of the terminal number.
  const int terminal = bcd2_para_int(im(img::kNumeroEcf)) % 1000;
  const long coo = static_cast<long>(bcd_para_u64(im(img::kCoo), 3));
  char dia[3] = {}, mes[3] = {}, ano[3] = {};
  bcd_para_texto(dia, data, 1);
  bcd_para_texto(mes, data + 1, 1);
  bcd_para_texto(ano, data + 2, 1);
  std::snprintf(nucleo.chave_jornal, sizeof nucleo.chave_jornal, "%03d%09ld%s%s20%s", terminal, coo, dia, mes, ano);
}

// Builds without a journal keep journaling off whatever the caller asks.
void liga_jornal(bool ligado) { nucleo.jornalizando = ligado && !sem_jornal(); }

void liga_impressao(bool ligada) { nucleo.impressao_desligada = !ligada; }

void fecha() {
  arquivo_jornal::destroi(nucleo.jornal);
  nucleo.jornal = nullptr;
}

// The context is made here even while journaling is off, and its address is the text returned.
void identidade(char *destino, size_t tamanho) {
  if (nucleo.jornal == nullptr) nucleo.jornal = arquivo_jornal::cria();
  std::snprintf(destino, tamanho, "%p", static_cast<void *>(nucleo.jornal));
}

// Only normal and expanded free lines skip the device while printing is off, answering with a
// length of zero. Every other code reaches the device, and a free line is journaled after the
// device call whatever its result.
int executa(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  const bool livre = codigo == KTRCB_LINHA_LIVRE || codigo == KTRCB_LINHA_EXPANDIDA;
  int r = KTRCB_OK;
  if (livre && nucleo.impressao_desligada) {
    *tam_resposta = 0;
  } else {
    r = DISPIMP_processa_comando(codigo, texto, resposta, tam_resposta);
  }
  if (livre) bloco_linha(texto != nullptr ? texto : "", codigo == KTRCB_LINHA_EXPANDIDA ? 1 : 0);
  return r;
}

int imprime_linha(const char *texto, int expandido) {
  bloco_linha(texto, expandido);
  if (nucleo.impressao_desligada) return KTRCB_OK;
  int r;
  // The line is sent again for as long as the device answers 1.
  do {
    r = DISPIMP_imprime_linha(texto, expandido);
  } while (r == 1);
  return r;
}

int colunas() {
  const int c = DISPIMP_colunas();
  constante_inteira(kConstColunas, 7, c);
  return c;
}

int autentica(const char *texto) {
  bloco(ZFDET_BLOCO_LINHA, texto, static_cast<int>(std::strlen(texto)));
  // While printing is off, this method and the device calls below it answer 1 for the device, not
  // KTRCB_OK.
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_autenticacao(texto);
}

int prepara_autenticacao(int a, int l, int e, int t) {
  char valores[64];
  std::snprintf(valores, sizeof valores, "A[%d]L[%d]E[%d]T[%d]", a, l, e, t);
  constante_texto(kConstAutenticacao, 2, valores);
  return DISPIMP_prepara_autenticacao(a, l, e, t);
}

int imprime_codbar(int tipo, const char *dados) {
  if (com_molduras()) moldura_codbar(tipo);
  bloco_texto(ZFDET_BLOCO_CODBAR, dados);
  if (com_molduras()) bloco_texto(kBlocoMolduraCodbar, kFimMoldura);
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_codbar(tipo, dados);
}

int imprime_qrcode(const char *dados) {
  if (com_molduras()) {
    moldura_qrcode(dados);
  } else {
    bloco_texto(ZFDET_BLOCO_QRCODE, dados);
  }
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_qrcode(dados);
}

int imprime_qrcode_texto(const char *dados, const char *texto) {
  if (dados != nullptr && dados[0] != '\0') {
    if (com_molduras()) {
      moldura_qrcode(dados);
      bloco_texto(ZFDET_BLOCO_LINHA, texto);
    } else {
      bloco_texto(ZFDET_BLOCO_TEXTO_QRCODE, texto);
      bloco_texto(ZFDET_BLOCO_QRCODE, dados);
    }
  }
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_qrcode_texto(dados, texto);
}

int imprime_logo() {
  static const char kNota[] = "imprimiu logotipo";
  bloco(ZFDET_BLOCO_MARCA, kNota, sizeof kNota - 1);
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_logotipo();
}

int imprime_sat(int codigo, const char *caminho) {
  // Builds up to 2.0.11 journal a text marker. Later builds journal the code as four bytes, low
  // byte first (9940 gives D4 26 00 00), and then the path with its terminator.
  const bool antigo = ate(Construcao::k2_0_11);
  if (caminho != nullptr && caminho[0] != '\0') {
    if (antigo) {
      char texto[kTamTextoY + 32];
      std::snprintf(texto, sizeof texto, "FW_cmd_string(%d,\"%s\")", codigo, caminho);
      bloco_texto(ZFDET_BLOCO_MARCA, texto);
    } else {
      const uint8_t c[4] = {static_cast<uint8_t>(codigo), static_cast<uint8_t>(codigo >> 8),
                            static_cast<uint8_t>(codigo >> 16), static_cast<uint8_t>(codigo >> 24)};
      bloco(ZFDET_BLOCO_SAT_CODIGO, c, sizeof c);
      bloco(ZFDET_BLOCO_SAT_ARQUIVO, caminho, static_cast<int>(std::strlen(caminho)) + 1);
    }
  }
  // Only in the later builds, and only for code 9940, does having printing off skip the device;
  // every other case still prints the extract.
  if (!antigo && nucleo.impressao_desligada && codigo == 9940) return 1;
  return DISPIMP_imprime_extrato_sat(codigo, caminho != nullptr ? caminho : "");
}

int imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                   const char *cidade, const char *texto) {
  char dados[kTamCheque + 1];
  // The cheque's fields are joined into at most 254 characters and journaled before the device is
  // called.
  std::snprintf(dados, sizeof dados, "b=%s;v=%s;d=%s;f=%s;c=%s;t=%s.", banco, valor, data, favorecido, cidade, texto);
  bloco(ZFDET_BLOCO_TEXTO, dados, static_cast<int>(std::strlen(dados)));
  return nucleo.impressao_desligada ? 1 : DISPIMP_imprime_cheque(banco, valor, data, favorecido, cidade, texto);
}

int le_leitor(char *buffer) {
  if (com_molduras()) bloco_texto(kBlocoMolduraCheque, "------------ Cheque --------------------");
  // The journal gets what buffer holds on entry, before the device reads into it.
  bloco_texto(ZFDET_BLOCO_TEXTO, buffer);
  if (com_molduras()) bloco_texto(kBlocoMolduraCheque, kFimMoldura);
  return nucleo.impressao_desligada ? 1 : DISPIMP_le_cmc7(buffer);
}

void corta(int n) {
  // n is narrowed to 16 bits and stored low byte first, so 300 gives 2C 01. The constant keeps the
  // n that was passed in.
  const auto n16 = static_cast<int16_t>(n);
  const uint8_t c[2] = {static_cast<uint8_t>(n16), static_cast<uint8_t>(static_cast<uint16_t>(n16) >> 8)};
  if (!ate(Construcao::k2_0_11)) bloco(ZFDET_BLOCO_CORTE, c, sizeof c);
  constante_inteira(kConstCorte, 6, n);
  if (!nucleo.impressao_desligada) DISPIMP_corta(n16);
}

int status() {
  // While printing is off the status reads 0, and that 0 is what the constant records if it is the
  // first.
  const int v = nucleo.impressao_desligada ? 0 : DISPIMP_byte_estado();
  constante_inteira(kConstStatus, 4, v);
  return v;
}

void abre_gaveta() {
  constante_inteira(kConstGaveta, 5, 1);
  // The drawer is opened even while printing is off.
  DISPIMP_abre_gaveta();
}

void identificacao(char *buffer, int tamanho) {
  DISPIMP_nome_modelo(buffer, tamanho);
  constante_texto(kConstModelo, 0, buffer);
}

int linhas_corte() {
  const int v = DISPIMP_linhas_antes_corte();
  constante_inteira(kConstLinhasCorte, 8, v);
  return v;
}

int leitor() {
  const int v = DISPIMP_tem_cmc7();
  constante_inteira(kConstLeitor, 10, v);
  return v;
}

// Paper status goes to the device and is never journaled.
int status_papel() { return DISPIMP_estado_papel(); }

}  // namespace jornal
}  // namespace ktrcb
