// The document slot: cheque printing and release, CMC-7 reading and authentication, with the operator
// notices and fixed waits that go with each attempt.
#include <cstdio>
#include <cstring>

#include "bematech_internal.h"

namespace bema {

namespace {

// The slot numbers handed to pega_funcao together with the vendor function name; each constant is
// used with one name in the code below.
constexpr int kAutenticacao = 22;
constexpr int kAutenticacaoMfd = 23;
constexpr int kCancelaImpressaoCheque = 24;
constexpr int kImprimeCheque = 72;
constexpr int kImprimeChequeMfd = 73;
constexpr int kImprimeChequeMfdEx = 74;
constexpr int kLeituraChequeMfd = 79;

// cheque and ECFBEMAT2_autenticacao skip the failure notice and the release on this code, because
// it is returned before the insertion notice.
constexpr int kIndisponivel = 61;   // the operation does not exist on this model
constexpr int kSemLeitor = 69;      // no CMC-7 reader on this model

// Notice codes of the slot choreography.
enum : int { AVISO_LIMPA = 0, AVISO_RETIRE = 1, AVISO_INSIRA = 2, AVISO_TEXTO = 3 };

// A notice, the fixed wait that lets the operator act, and the notice cleared.
void avisa(int codigo, const char *texto, int segundos) {
  ECFIF_avisa_txt_motivo(codigo, texto);
  espera_segundos(segundos);
  ECFIF_avisa_txt_motivo(AVISO_LIMPA, nullptr);
}

// After every attempt the document is released and the operator asked to take it out.
void libera_documento() {
  // ECFCHQ_cancela_cheque always returns 0, so a failed release still goes on to the removal
  // notice.
  ECFCHQ_cancela_cheque();
  avisa(AVISO_RETIRE, nullptr, 5);
}

// Used after a failed attempt: a five-second failure notice, then the release with its own
// five-second removal notice.
void avisa_falha_e_libera() {
  avisa(AVISO_TEXTO, "ImpressoraFalhou", 5);
  libera_documento();
}

// Both ends are included: entre(f, 12, 15) is true for 12, 13, 14 and 15.
bool entre(int32_t f, int de, int ate) { return f >= de && f <= ate; }

// Cut or blank-padded to the width, then trailing blanks removed.
void texto_ajustado(char *saida, const char *texto, int largura) {
  // saida must hold largura + 1 bytes, as with campo_favorecido[81] for 80 and campo_cidade[28]
  // for 27. A 90-character payee is cut to 80, and a null text becomes empty.
  std::snprintf(saida, static_cast<size_t>(largura) + 1, "%s", texto != nullptr ? texto : "");
  fpcomum::completa_com_brancos(saida, largura);
  fpcomum::tira_brancos_finais(saida);
}

// The amount digits in cents as the printer wants them: 1234 gives 12,34 and 5 gives ,05.
void valor_do_cheque(char *saida, const char *digitos) {
  while (*digitos == '0') ++digitos;
  char campo[16];
  char *c = campo;
  fpcomum::formata_valor(&c, digitos, 14, 3);
  // Zeros left in front of the formatted field are skipped too, so the amount starts at its first
  // significant digit or at the comma.
  const char *p = campo;
  while (*p == '0') ++p;
  std::strcpy(saida, p);
}

// DDMMYY or DDMMYYYY as DD/MM/YYYY, a two-digit year taken in the 2000s.
void data_do_cheque(char *saida, const char *data) {
  char ano[5];
  // Traces: "311224" has length 6, so the year is "2024" and the output is "31/12/2024".
  // "31122024" takes its four year digits directly. "3112" leaves only "20" as the year.
  if (std::strlen(data) <= 6) {
    std::snprintf(ano, sizeof ano, "20%.2s", std::strlen(data) > 4 ? data + 4 : "");
  } else {
    std::snprintf(ano, sizeof ano, "%.4s", data + 4);
  }
  // saida needs 11 bytes for DD/MM/YYYY and the NUL. The length guards keep short inputs from
  // being read past their end.
  std::snprintf(saida, 11, "%.2s/%.2s/%s", data, std::strlen(data) > 2 ? data + 2 : "", ano);
}

constexpr int kAreaMensagens = 240;

// The three messages placed one after the other in 240 characters; colocadas[i] tells which went in.
void area_de_mensagens(char *area, const char *m1, const char *m2, const char *m3, uint8_t colocadas[3]) {
  // Each length is taken before any copy, so the room checks below use the full message sizes.
  const long t1 = m1 != nullptr ? static_cast<long>(std::strlen(m1)) : 0;
  const long t2 = m2 != nullptr ? static_cast<long>(std::strlen(m2)) : 0;
  const long t3 = m3 != nullptr ? static_cast<long>(std::strlen(m3)) : 0;
  area[0] = '\0';
  colocadas[0] = colocadas[1] = colocadas[2] = 0;
  if (m1 != nullptr) {
    // m1 is marked as placed even when strncat cuts it to 240 characters.
    std::strncat(area, m1, kAreaMensagens);
    colocadas[0] = 1;
  }
  // A message that was not placed still counts against the room of the next one.
  if (m2 != nullptr && t2 < kAreaMensagens - t1) {
    std::strcat(area, m2);
    colocadas[1] = 1;
  }
  if (m3 != nullptr && t3 < kAreaMensagens - t1 - t2) {
    std::strcat(area, m3);
    colocadas[2] = 1;
  }
  // Padding and then trimming leaves no trailing blanks, not even those of the last message.
  fpcomum::completa_com_brancos(area, kAreaMensagens);
  fpcomum::tira_brancos_finais(area);
}

using FnCheque = int (*)(const char *, const char *, const char *, const char *, const char *, const char *);
using FnChequeMfd = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                            const char *, const char *);
using FnChequeMfdEx = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *);

// The model's cheque function with the fields: 0 or a failure code.
int envia_cheque(const char *banco, const char *valor, char *favorecido, const char *cidade, const char *data,
                 char *mensagens) {
  const int32_t f = familia();
  // Only families 3, 4 and 12 to 15 go on. Any other family returns before the insertion notice,
  // so no document is asked for.
  if (f != 3 && f != 4 && !entre(f, 12, 15)) return kIndisponivel;
  // The five-second wait comes before the function lookup, so a lookup failure is reported only
  // after it.
  avisa(AVISO_INSIRA, nullptr, 5);
  // Families 13 to 15 get the full 80-character payee and 240-character area. A single trailing
  // "0" argument is passed.
  if (f == 13 || f == 14 || f == 15) {
    const char *nome = "Bematech_FI_ImprimeChequeMFDEx";
    FnChequeMfdEx imprime;
    const int e = pega_funcao(&imprime, kImprimeChequeMfdEx, nome);
    if (e != 0) return e;
    // The entry log writes every field, the payee included.
    log(LOG_ENTRADA, "%s(%s;%s;%s;%s;%s;%s;%s)...", nome, banco, valor, favorecido, cidade, data, mensagens, "0");
    return mapeia_resultado(imprime(banco, valor, favorecido, cidade, data, mensagens, "0"), nome);
  }
  // The older slots take a shorter payee and message area.
  favorecido[45] = '\0';
  // These writes need writable buffers of at least 46 and 121 bytes; cheque passes its own arrays.
  // colocadas was filled before this cut, so for families 3, 4 and 12 it can report messages that
  // lie beyond character 120.
  mensagens[120] = '\0';
  if (f == 3) {
    const char *nome = "Bematech_FI_ImprimeCheque";
    FnCheque imprime;
    const int e = pega_funcao(&imprime, kImprimeCheque, nome);
    if (e != 0) return e;
    log(LOG_ENTRADA, "%s(%s;%s;%s;%s;%s;%s)...", nome, banco, valor, favorecido, cidade, data, mensagens);
    return mapeia_resultado(imprime(banco, valor, favorecido, cidade, data, mensagens), nome);
  }
  // Families 4 and 12 fall through to here and get the MFD function with two trailing "0"
  // arguments.
  const char *nome = "Bematech_FI_ImprimeChequeMFD";
  FnChequeMfd imprime;
  const int e = pega_funcao(&imprime, kImprimeChequeMfd, nome);
  if (e != 0) return e;
  log(LOG_ENTRADA, "%s(%s;%s;%s;%s;%s;%s;%s;%s)...", nome, banco, valor, favorecido, cidade, data, mensagens, "0",
      "0");
  return mapeia_resultado(imprime(banco, valor, favorecido, cidade, data, mensagens, "0", "0"), nome);
}

int cheque(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
           const char *m1, const char *m2, const char *m3) {
  // The port is opened before the argument check, so a call without an amount still opens it.
  int r = abre_porta();
  if (r != 0) return r;
  // Without an amount or a date there is no cheque to print.
  if (valor == nullptr || data == nullptr) return FALHA_ARGUMENTO;
  // The bank field holds three characters and a NUL.
  char campo_banco[4];
  char *c = campo_banco;
  fpcomum::formata_campo(&c, banco, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, 3, 0);
  char campo_valor[16], campo_favorecido[81], campo_cidade[28], campo_data[11], mensagens[kAreaMensagens + 1];
  valor_do_cheque(campo_valor, valor);
  texto_ajustado(campo_favorecido, favorecido, 80);
  texto_ajustado(campo_cidade, cidade, 27);
  data_do_cheque(campo_data, data);
  uint8_t colocadas[3];
  area_de_mensagens(mensagens, m1, m2, m3, colocadas);

  r = envia_cheque(campo_banco, campo_valor, campo_favorecido, campo_cidade, campo_data, mensagens);
  // On success there is a ten-second printing notice and then the release. On kIndisponivel
  // nothing is shown. Any other failure gets the failure notice and the release.
  if (r == 0) {
    avisa(AVISO_TEXTO, "ImprimindoCheque", 10);
    libera_documento();
    log(LOG_RESULTADO, "imprime_cheque()=%d.", r);
  } else if (r != kIndisponivel) {
    avisa_falha_e_libera();
  }
  // colocadas is returned on every outcome after the argument check, failures included. The two
  // earlier returns leave ECFIF_retornado as it was.
  std::memcpy(ECFIF_retornado, colocadas, sizeof colocadas);
  ECFIF_tam_retorno = sizeof colocadas;
  return r;
}

int cancela_cheque() {
  int r = abre_porta();
  if (r != 0) return r;
  const int32_t f = familia();
  // This is the same family set as envia_cheque. No notices are shown, and a failure is logged by
  // the exported caller.
  if (f != 3 && f != 4 && !entre(f, 12, 15)) return kIndisponivel;
  const char *nome = "Bematech_FI_CancelaImpressaoCheque";
  FnVazia cancela;
  r = pega_funcao(&cancela, kCancelaImpressaoCheque, nome);
  if (r != 0) return r;
  r = mapeia_resultado(cancela(), nome);
  if (r == 0) log(LOG_RESULTADO, "cancela_cheque()=%d.", r);
  return r;
}

// Separators of the CMC-7 line as the reader sends them, and what the application expects.
char traduz_cmc7(char c) {
  // Each separator has two spellings: '/' and 'a' both give ':'. le_cmc7 drops '>' before calling
  // this, so only '^' and 'e' come out as '>'.
  switch (c) {
    case '/': case 'a': return ':';
    case '=': case 'c': return '<';
    case '^': case 'e': return '>';
    default: return c;
  }
}

// This caps the characters copied out. texto therefore needs more than 36 bytes, one of them for
// the NUL.
constexpr int kCaracteresCmc7 = 36;

int le_cmc7(char *texto, int tamanho) {
  int r = abre_porta();
  if (r != 0) return r;
  // Only families 12 to 15 reach the reader. Others get kSemLeitor with no notice.
  if (!entre(familia(), 12, 15)) return kSemLeitor;
  avisa(AVISO_INSIRA, nullptr, 5);
  const char *nome = "Bematech_FI_LeituraChequeMFD";
  FnTexto leitura;
  // The reply is zeroed so the log shows an empty text when the call writes nothing.
  char resposta[256] = "";
  r = pega_funcao(&leitura, kLeituraChequeMfd, nome);
  if (r == 0) {
    r = mapeia_resultado(leitura(resposta), nome);
    log(LOG_RESULTADO, "%s(%s)=%d.", nome, resposta, r);
  }
  if (r == 0) {
    // The size check comes only after a successful read, and it returns without the release
    // notices.
    if (tamanho <= kCaracteresCmc7) return FALHA_ARGUMENTO;
    int k = 0;
    // Blanks and '>' are skipped, and copying stops at 36 kept characters even if the reply is
    // longer.
    for (const char *p = resposta; *p != '\0' && k < kCaracteresCmc7; ++p) {
      if (*p != ' ' && *p != '>') texto[k++] = traduz_cmc7(*p);
    }
    texto[k] = '\0';
    avisa(AVISO_TEXTO, "Lendo cod. CMC-7", 15);
    libera_documento();
    log(LOG_RESULTADO, "le_cmc7(%s,%d)=%d.", texto, tamanho, r);
    return 0;
  }
  // Only these two codes are returned as they are. Any other failure gets the failure notice and
  // the release, returns 0, and leaves texto unwritten.
  if (r == FALHA_ARGUMENTO || r == kSemLeitor) return r;
  avisa_falha_e_libera();
  log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", r);
  return 0;
}

// filtrado holds 47 characters and a NUL.
constexpr int kTextoAutenticacao = 47;

// The model's authentication with the port open: 0 or a failure code.
int autentica(int vezes, const char *texto) {
  int r;
  const int32_t f = familia();
  // First-generation models use the plain function: vezes and texto are ignored and no family
  // check applies.
  if (primeira_geracao()) {
    avisa(AVISO_INSIRA, nullptr, 5);
    const char *nome = "Bematech_FI_Autenticacao";
    FnVazia autentica;
    r = pega_funcao(&autentica, kAutenticacao, nome);
    return r != 0 ? r : mapeia_resultado(autentica(), nome);
  }
  if (f != 2 && f != 4 && !entre(f, 12, 15)) return kIndisponivel;
  char contagem[4];
  // A count outside 1 to 99 becomes 1. For example, the 0 from ECFIF_autenticacao and a count of
  // 150 both become "1". contagem holds at most "99" and a NUL.
  std::snprintf(contagem, sizeof contagem, "%d", vezes >= 1 && vezes <= 99 ? vezes : 1);
  avisa(AVISO_INSIRA, nullptr, 5);
  char filtrado[kTextoAutenticacao + 1] = "";
  fpcomum::filtra_texto_autenticacao(filtrado, texto, kTextoAutenticacao);
  const char *nome = "Bematech_FI_AutenticacaoMFD";
  log(LOG_ENTRADA, "%s(%s,%s)...", nome, contagem, filtrado);
  FnConstTexto2 autentica;
  r = pega_funcao(&autentica, kAutenticacaoMfd, nome);
  return r != 0 ? r : mapeia_resultado(autentica(contagem, filtrado), nome);
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  using fpcomum::ou_null;
  // ou_null lets null arguments be logged.
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)...", ou_null(favorecido), ou_null(cidade), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  // Every failure is only logged, and the entry returns 0 whatever cheque returned.
  const int r = cheque(favorecido, cidade, data, banco, valor, mensagem1, mensagem2, mensagem3);
  if (r != 0) log(LOG_RESULTADO, "imprime_cheque()=%d, tratado como OK.", r);
  return 0;
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()...");
  const int r = cancela_cheque();
  if (r != 0) log(LOG_RESULTADO, "cancela_cheque()=%d, tratado como OK.", r);
  return 0;
}

int ECFIF_le_cmc7(char *buffer, int tamanho) { return fpcomum::le_cmc7(driver, buffer, tamanho, bema::le_cmc7); }

int ECFBEMAT2_autenticacao(int vezes, const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%d,%s)...", vezes, fpcomum::ou_null(texto));
  // The port is opened here because autentica expects it open. On success there is only the
  // five-second removal notice.
  int r = abre_porta();
  if (r == 0) {
    r = autentica(vezes, texto);
    if (r == 0) {
      avisa(AVISO_RETIRE, nullptr, 5);
      log(LOG_RESULTADO, "autenticacao(%d,%s)=%d.", vezes, fpcomum::ou_null(texto), r);
    } else if (r != kIndisponivel) {
      avisa_falha_e_libera();
    }
  }
  if (r != 0) log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
  return 0;
}

// The count of 0 becomes "1" in autentica on the later models.
int ECFIF_autenticacao(const char *texto) { return ECFBEMAT2_autenticacao(0, texto); }

}  // extern "C"
