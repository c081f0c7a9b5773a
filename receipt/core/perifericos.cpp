// Commands that drive the device directly: the drawer ('T'), feed and cut ('U'), barcodes ('w'), the
// authentication line ('n'), cheques ('k') and the CMC-7 reader ('v').
#include <cstring>

#include "dispimp.h"
#include "documento.h"
#include "informacao.h"

namespace ktrcb {

namespace {

constexpr int kMaxCodigoBarras = 50;
constexpr int kMaxAutenticacao = 127;
constexpr int kTamCmc7 = 256;
// Only the first three bytes the reader fills in become the answer.
constexpr int kRespostaCmc7 = 3;

// The cheque's fields, gathered piece by piece: the first character separates them.
constexpr int kTamCheque = 135;
constexpr int kCamposCheque = 6;
// Each piece of the cheque is cut to its width here. The widest, 40, still leaves a terminating
// zero in the zero-initialised 41-byte field.
constexpr int kTamCampoCheque[kCamposCheque] = {4, 13, 10, 40, 30, 30};  // bank, value, date, payee, city, text
// 9999 is both the prefix every cheque command must carry and the position that means "print".
constexpr int kPosicaoImprime = 9999;
// The buffer keeps its pieces between commands until a piece at position 0 clears it.
char cheque[kTamCheque + 1];

bool fim_de_argumento(char c) { return c == '\0' || c == '\n' || c == '\r'; }

int imprime_cheque() {
  char campos[kCamposCheque][41] = {};
  const char separador = cheque[0];
  // The buffer's first character is the separator, as in "|001|150,00|...". An empty buffer yields
  // no fields and so an invalid-argument answer.
  const char *p = separador != '\0' ? cheque + 1 : cheque;
  int n = 0;
  // The loop stops after six fields, so any text after the sixth separator is ignored.
  while (separador != '\0' && n < kCamposCheque) {
    const char *fim = std::strchr(p, separador);
    const size_t tam = fim != nullptr ? static_cast<size_t>(fim - p) : std::strlen(p);
    const size_t cabe = static_cast<size_t>(kTamCampoCheque[n]);
    std::memcpy(campos[n], p, tam < cabe ? tam : cabe);
    ++n;
    if (fim == nullptr) break;
    p = fim + 1;
  }
  // Every field must be there, empty or not.
  if (n < kCamposCheque) return KTRCB_ARGUMENTO_INVALIDO;
  // Device code 0 means printed and -1 means no cheque. Codes -5 and -6 map to a bad argument and
  // -4 to -2 to a refusal; any other code is a device failure.
  const int r = jornal::imprime_cheque(campos[0], campos[1], campos[2], campos[3], campos[4], campos[5]);
  if (r == 0) return KTRCB_OK;
  if (r == -1) return KTRCB_CHEQUE_AUSENTE;
  if (r == -5 || r == -6) return KTRCB_ARGUMENTO_INVALIDO;
  if (r >= -4 && r <= -2) return KTRCB_DISPOSITIVO_RECUSOU;
  return KTRCB_FALHA_DISPOSITIVO;
}

// The authentication line: AUT, the date, the terminal, the COO and the remembered amount.
int linha_autenticacao(char *linha) {
  const uint8_t *r = im(img::kRelogio);
  char *p = linha;
  std::memcpy(p, "AUT ", 4);
  p += 4;
  bcd_para_texto(p, r + rel::kDia, 1);
  p[2] = '/';
  bcd_para_texto(p + 3, r + rel::kMes, 1);
  // Unlike the template dates, the century here is always 20.
  std::memcpy(p + 5, "/20", 3);
  bcd_para_texto(p + 8, r + rel::kAno, 1);
  p[10] = ' ';
  p += 11;
  bcd_para_texto(p, im(img::kNumeroEcf), 2);
  p[4] = ' ';
  p += 5;
  bcd_para_texto(p, im(img::kCoo), 3);
  p[6] = ' ';
  p += 7;
  const uint8_t *valor = im(img::kValorAutenticacao);
  // The remembered amount's leading bytes print without leading zeros and its last byte as two
  // decimal digits. The line is not terminated; its length is returned.
  p += bcd_sem_zeros(p, valor, kTamValor - 1);
  *p++ = ',';
  bcd_para_texto(p, valor + kTamValor - 1, 1);
  p[2] = ' ';
  p += 3;
  return static_cast<int>(p - linha);
}

}  // namespace

int cmd_gaveta(Cursor &) {
  jornal::abre_gaveta();
  return KTRCB_OK;
}

int cmd_avanca(Cursor &argumento) {
  int n = 0;
  // The two digits go straight to the device as the cut count.
  if (!argumento.dois_digitos(n)) return KTRCB_ARGUMENTO_INVALIDO;
  jornal::corta(n);
  return KTRCB_OK;
}

int cmd_codigo_barras(Cursor &argumento) {
  int tipo = 0;
  if (!argumento.dois_digitos(tipo)) return KTRCB_ARGUMENTO_INVALIDO;
  char dados[kMaxCodigoBarras + 1];
  const char *t = argumento.resto();
  int n = 0;
  // At most 50 characters of data are taken, stopping at the end of the argument. The device
  // reports success with 1.
  while (n < kMaxCodigoBarras && !fim_de_argumento(t[n])) {
    dados[n] = t[n];
    ++n;
  }
  dados[n] = '\0';
  return jornal::imprime_codbar(tipo, dados) == 1 ? KTRCB_OK : KTRCB_ARGUMENTO_INVALIDO;
}

int cmd_autentica(Cursor &argumento) {
  // A device without authentication (resource bit 0x02 clear) answers OK and prints nothing.
  if ((DISPIMP_recursos() & 0x02) == 0) return KTRCB_OK;
  if (jornal::prepara_autenticacao(0, 0, 0, 0) != 0) return KTRCB_DISPOSITIVO_RECUSOU;
  atualiza_relogio();
  char linha[kMaxAutenticacao + 1];
  int n = linha_autenticacao(linha);
  // Free text after ']' is appended up to the configured authentication columns and the
  // 127-character buffer.
  if (argumento.atual() == ']') {
    argumento.avanca();
    const char *t = argumento.resto();
    for (; n < nucleo.autent_colunas && n < kMaxAutenticacao; ++t) {
      linha[n++] = *t;
      if (fim_de_argumento(*t)) break;
    }
  }
  linha[n] = '\0';
  if (jornal::autentica(linha) != 0) return KTRCB_FALHA_DISPOSITIVO;
  // The authentication count grows only after the device accepted the line.
  ++*im(img::kAutenticacoes);
  return KTRCB_OK;
}

int cmd_cheque(Cursor &argumento) {
  if (DISPIMP_tem_cheque() == 0) return KTRCB_NAO_SUPORTADO;
  int prefixo = 0;
  int posicao = 0;
  if (!argumento.quatro_digitos(prefixo) || prefixo != kPosicaoImprime || !argumento.quatro_digitos(posicao)) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  // Any other position stores the rest of the argument there.
  if (posicao == kPosicaoImprime) return imprime_cheque();
  // A piece that would start past the buffer writes nothing.
  if (posicao >= kTamCheque) return KTRCB_ARGUMENTO_INVALIDO;
  // A piece at position 0 clears the buffer, which starts a new cheque.
  if (posicao == 0) std::memset(cheque, 0, sizeof cheque);
  const char *texto = argumento.resto();
  const size_t n = strnlen(texto, static_cast<size_t>(kTamCheque - posicao));
  std::memcpy(cheque + posicao, texto, n);
  // The buffer is terminated right after each piece, so a piece at a lower position cuts off
  // whatever followed it. Pieces must come in ascending order.
  cheque[posicao + static_cast<int>(n)] = '\0';
  return KTRCB_OK;
}

int cmd_le_cmc7(Cursor &) {
  if (jornal::leitor() == 0) return KTRCB_NAO_SUPORTADO;
  char lido[kTamCmc7] = {};
  const int r = jornal::le_leitor(lido);
  // The reader's non-zero code is passed back as the answer unchanged.
  if (r != 0) return r;
  define_resposta(lido, kRespostaCmc7);
  return KTRCB_OK;
}

}  // namespace ktrcb
