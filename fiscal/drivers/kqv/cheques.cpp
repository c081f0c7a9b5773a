// The KQV driver's cheques: printed by bank layout (the layout file or the model's default), stamped, and the
// CMC-7 line of a document in the slot read; every wait for the document told to the operator through the notices.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "kqv_internal.h"
#include "textos.h"

namespace kqv {

namespace {

// Code logged when cheque printing is off; ECFCHQ_imprime_cheque still returns 0 for it, while
// ECFCHQ_cancela_cheque returns it.
constexpr int kSemCheque = 61;
// Only logged: ECFIF_le_cmc7 returns 0 when the CMC-7 reading is off.
constexpr int kSemCmc7 = 69;
// The smallest caller buffer accepted for the CMC-7 line, and the size of the local line that
// forma_cmc7 fills.
constexpr int kTamanhoCmc7 = 35;

// The model's default layout: the bank number and 19 printing positions.
const char *layout_padrao() {
  // Model 11 has its own default and every other model shares the second. argumentos_do_cheque
  // reads 19 fields of 4 characters after the first 3, which is 3 + 19 × 4 = 79 characters;
  // layout[80] holds that plus the terminator.
  return ECFKQV_modelo_ecf == 11 ? "0010154004901030025000500100123008001250118012500120036002800210006000600210046"
                                 : "0011600065010800250021002101258021002100210140003500150022002800600065007000080";
}

// A configuration that cannot be read counts as cheques off, as does bit 0 of ECFIF_cfg[10] being
// clear.
bool imprime_cheques() { return ECFIF_pega_configuracao() == 0 && (ECFIF_cfg[10] & 1) != 0; }

// The bank number in 3 digits: a shorter one zero-filled on the left, a longer one its last 3; false when it is
// missing or holds other than digits.
bool numero_do_banco(const char *banco, char *saida) {
  // A null bank fails at once. Otherwise the last three characters are right-aligned and
  // zero-filled to width 3: "1" gives "001" and "12345" gives "345".
  if (banco == nullptr) return false;
  const size_t n = std::strlen(banco);
  const char *ultimos = n > 3 ? banco + n - 3 : banco;
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, ultimos, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, 3,
                         0);
  // The digit check runs after formatting, so a blank or a letter anywhere in the three places
  // rejects the bank. The caller's zeroed 4-byte buffer keeps the result terminated.
  for (int i = 0; i < 3; ++i) {
    if (saida[i] < '0' || saida[i] > '9') return false;
  }
  return true;
}

// The bank's line of the layout file, or the model's default.
void layout_do_banco(const char *banco, char *layout) {
  // Model 11 reads its own file. Binary mode passes the bytes unchanged to busca_layout.
  std::ifstream f(ECFKQV_modelo_ecf == 11 ? "PERBANCO.CFG" : "KQVBANCO.CFG", std::ios::binary);
  // A stream that did not open yields an empty string here, so the is_open test on the next line
  // decides between the file and the default.
  const std::string conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A missing file and a bank with no line both fall back to the model's default layout.
  if (!f.is_open() || !busca_layout(conteudo.data(), conteudo.size(), banco, layout)) {
    std::strcpy(layout, layout_padrao());
  }
}

// Up to n characters starting at de. A null text, or a de at or past the end, gives an empty
// string, so short arguments never index out of range.
std::string parte(const char *texto, size_t de, size_t n) {
  const std::string t = texto != nullptr ? texto : "";
  return de < t.size() ? t.substr(de, n) : "";
}

// The "ImprimeCheque" arguments; each message given sets its flag.
std::string argumentos_do_cheque(const char *layout, const char *favorecido, const char *cidade, const char *data,
                                 const char *valor, const char *const mensagens[3], uint8_t flags[3], int espera) {
  // The horizontal fields take the 11 four-character slots right after the bank number, positions
  // 3 to 46. posicao then carries on at 47 for the 8 vertical fields, positions 47 to 78, so the
  // two loops must keep this order.
  static const char *const kHorizontais[] = {"HPosAno", "HPosCidade", "HPosDia", "HPosExtensoLinha1",
                                             "HPosExtensoLinha2", "HPosFavorecido", "HPosMes", "HPosMsgLinha1",
                                             "HPosMsgLinha2", "HPosMsgLinha3", "HPosValor"};
  static const char *const kVerticais[] = {"VPosCidade", "VPosExtensoLinha1", "VPosExtensoLinha2", "VPosFavorecido",
                                           "VPosMsgLinha1", "VPosMsgLinha2", "VPosMsgLinha3", "VPosValor"};
  std::string a = "Cidade=\"" + parte(cidade, 0, 27) + "\"";
  // The date is expected as DDMMAA and becomes "#DD/MM/20AA#", with the century always 20.
  a += " Data=#" + parte(data, 0, 2) + "/" + parte(data, 2, 2) + "/20" + parte(data, 4, 2) + "#";
  a += " Favorecido=\"" + parte(favorecido, 0, 45) + "\"";
  int posicao = 3;
  for (const char *item : kHorizontais) {
    a += std::string(" ") + item + "=" + std::string(layout + posicao, 4);
    posicao += 4;
  }
  for (int i = 0; i < 3; ++i) {
    // Each flag is 1 when its message was given; a missing message is still sent, as a single
    // blank.
    flags[i] = mensagens[i] != nullptr ? 1 : 0;
    a += " MensagemDocLinha" + std::to_string(i + 1) + "=\"" +
         (mensagens[i] != nullptr ? parte(mensagens[i], 0, 70) : std::string(" ")) + "\"";
  }
  char tempo[8];
  // Waits above 60 are capped at 60, so 90 gives "60" and 30 stays "30".
  std::snprintf(tempo, sizeof tempo, "%02d", espera > 60 ? 60 : espera % 100);
  a += std::string(" TempoEspera=") + tempo;
  char campo[16];
  campo_valor(campo, valor);
  a += std::string(" Valor=") + campo;
  for (const char *item : kVerticais) {
    a += std::string(" ") + item + "=" + std::string(layout + posicao, 4);
    posicao += 4;
  }
  return a;
}

}  // namespace

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)...", ou_null(favorecido), ou_null(cidade), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  // Starts as the cheques-off code, so a disabled printer still has a nonzero result to log.
  int r = kSemCheque;
  // All three flags stay zero when cheques are off or the layout is rejected.
  uint8_t flags[3] = {};
  if (imprime_cheques()) {
    char numero[4] = {};
    char layout[80] = {};
    // An unusable bank number leaves layout all zeros, for layout_valido to judge.
    if (numero_do_banco(banco, numero)) layout_do_banco(numero, layout);
    if (layout_valido(layout)) {
      espera_documento(true);
      const char *const mensagens[3] = {mensagem1, mensagem2, mensagem3};
      const std::string argumentos =
          argumentos_do_cheque(layout, favorecido, cidade, data, valor, mensagens, flags, 30);
      r = executa("ImprimeCheque", argumentos.c_str());
    } else {
      r = FALHA_ARGUMENTO;
    }
    // A failure shows the printer-failure notice for 5 seconds.
    if (r != 0) {
      avisa_falha_da_impressora();
    } else {
      log(LOG_RESULTADO, "imprime_cheque()=%d.", r);
    }
    // Reached on success and on failure alike: model 11 ejects the cheque and the others wait 10
    // seconds, then the operator is told to remove it.
    libera_documento(10);
    espera_retirada();
  }
  // Every failure is only logged; the caller always gets 0 and the three flags.
  if (r != 0) log(LOG_RESULTADO, "imprime_cheque()=%d, tratado como OK.", r);
  // One byte per message, in order, and ECFIF_tam_retorno tells the caller that there are 3.
  std::memcpy(ECFIF_retornado, flags, sizeof flags);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()...");
  // Unlike printing, the command's own result goes back to the caller.
  const int r = imprime_cheques() ? executa("ChancelaCheque") : kSemCheque;
  log(LOG_RESULTADO, "cancela_cheque()=%d.", r);
  return r;
}

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  log(LOG_ENTRADA, "le_cmc7()...");
  // Reading requires both a readable configuration and ECFIF_cfg[24] equal to 1; otherwise 0 is
  // returned and the buffer is left untouched.
  if (ECFIF_pega_configuracao() != 0 || ECFIF_cfg[24] != 1) {
    log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", kSemCmc7);
    return 0;
  }
  // A null buffer is also answered with 0, before any document is awaited.
  if (buffer == nullptr) {
    log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", FALHA_ARGUMENTO);
    return 0;
  }
  // false leaves the notice on screen; espera_retirada clears it at the end.
  espera_documento(false);
  int r = le_texto("CMC7Documento");
  // The line comes from the response of this second read, so the two reads must stay in this
  // order.
  if (r == 0) r = le_texto("CMC7Memoria");
  // A buffer shorter than 35 is rejected only after the reads, so the document is still released
  // below.
  if (r == 0 && tamanho < kTamanhoCmc7) r = FALHA_ARGUMENTO;
  if (r == 0) {
    const bool perto = ECFKQV_modelo_ecf == 11;
    const std::string a = resposta();
    // The line starts at 19 on model 11 and at 21 otherwise. Both the start and the length are
    // clamped, so an answer of 15 characters passes an empty tail of length 0.
    const size_t inicio = perto ? 19 : 21;
    char cmc7[kTamanhoCmc7];
    forma_cmc7(cmc7, a.c_str() + (inicio < a.size() ? inicio : a.size()), a.size() > inicio ? a.size() - inicio : 0,
               perto);
    // Copies through the terminator that forma_cmc7 writes within the 35 bytes.
    std::memcpy(buffer, cmc7, std::strlen(cmc7) + 1);
    log(LOG_RESULTADO, "le_cmc7(%s,%d)=%d.", buffer, tamanho, 0);
  } else {
    avisa_falha_da_impressora();
  }
  libera_documento(3);
  espera_retirada();
  if (r != 0) log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", r);
  // As with cheques, every outcome after the checks returns 0.
  return 0;
}

}  // extern "C"
