// The document station of the TM-H6000 printers (models 1 to 3): cheques printed with the layout of the library's
// "poscheque.dat", their ejection, the authentication of a document and the CMC-7 line of a cheque. None of them
// reports a failure to the application: each shows a notice, logs the real result and answers 0.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "epson_internal.h"
#include "pvfpbase.h"
#include "pvinwords.h"

namespace epson {

namespace {

constexpr const char kPoscheque[] = "poscheque.dat";
constexpr int kSemEstacao = 61;
constexpr int kSemLeitor = 69;
constexpr int kTextoAutenticacao = 40;
constexpr int kExtras = 40;
constexpr int kRespostaMicr = 256;

bool tem_estacao() { return modelo() >= 1 && modelo() <= 3; }

void aviso(int codigo, const char *texto, int segundos) { fpcomum::aviso_por(driver, codigo, texto, segundos); }

// The library lays the cheque out from its file: without it nothing is sent to the printer.
bool tem_poscheque() {
  if (::access(kPoscheque, F_OK) == 0) return true;
  if (errno == ENOENT) {
    log(LOG_RESULTADO, "%s nao existe.", kPoscheque);
  } else {
    log(LOG_RESULTADO, "access(%s):errno=%d.", kPoscheque, errno);
  }
  return false;
}

// Until the printer is free (nothing printing, no cheque in course, no document in the station); a failing status
// read shows "ImpressoraFalhou" and ends the wait.
void espera_impressora_livre() {
  for (;;) {
    Status s;
    if (le_status(&s) != 0) {
      aviso(ECFIF_AVISO_TEXTO, "ImpressoraFalhou", 5);
      break;
    }
    const char *t = s.impressora;
    const auto livre = [t](int i) { return static_cast<int>(std::strlen(t)) > i && t[i] == '0'; };
    if (livre(7) && livre(9) && livre(10) && livre(11)) break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    espera_segundos(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// What follows a station operation; then the wait until the printer is free.
int conclui(const char *nome, int r, const char *aviso_ok, int segundos_ok, std::initializer_list<int> silenciosos,
            const char *sucesso = nullptr) {
  return fpcomum::conclui_estacao(driver, nome, r, aviso_ok, segundos_ok, silenciosos, &espera_impressora_livre,
                                  sucesso);
}

// The extra texts joined (each character folded), 40 characters at most, trailing blanks cut; answer byte k tells
// whether text k was given.
void junta_extras(char *saida, const char *const extras[3]) {
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    ECFIF_retornado[i] = extras[i] != nullptr ? 1 : 0;
    for (const char *p = extras[i]; p != nullptr && *p != '\0' && k < kExtras; ++p) {
      saida[k++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
    }
  }
  saida[k] = '\0';
  fpcomum::tira_brancos_finais(saida);
  ECFIF_tam_retorno = 3;
}

int imprime(const char *texto1, const char *texto2, const char *data, const char *numero_texto, const char *valor,
            const char *const extras[3]) {
  int r = chama(fn::ChequeConfigurarMoeda, static_cast<const char *>(EXTENSO_txt_moeda_sing),
                static_cast<const char *>(EXTENSO_txt_moeda_plur));
  log(LOG_RESULTADO, "EPSON_Cheque_Configurar_Moeda(%s,%s)=%d.", EXTENSO_txt_moeda_sing, EXTENSO_txt_moeda_plur, r);
  if (r != 0) return r;
  uint64_t quantia = numero(valor);
  if (quantia == 0) return FALHA_ARGUMENTO;
  if (casas_preco() == 0) le_casas_decimais();
  if (casas_preco() == 3) {
    quantia *= 10;
  } else if (casas_preco() != 2) {
    return FALHA_DECIMAIS;
  }
  aviso(ECFIF_AVISO_INSIRA_DOC, nullptr, 5);
  char digitos[24], montante[16];
  std::snprintf(digitos, sizeof digitos, "%llu", static_cast<unsigned long long>(quantia));
  if (std::strlen(digitos) >= 14) return FALHA_ARGUMENTO;
  char *cursor = montante;
  fpcomum::formata_campo(&cursor, digitos, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO,
                         13, 0);
  char numero_[16], t1[44], t2[32], d[9], extra[kExtras + 1];
  std::snprintf(numero_, sizeof numero_, "%d", static_cast<int>(numero(numero_texto)));
  fpcomum::copia_texto_ajustado(t1, texto1, 40);
  fpcomum::copia_texto_ajustado(t2, texto2, 30);
  fpcomum::data_do_cheque(d, data);
  junta_extras(extra, extras);
  const unsigned casas = static_cast<unsigned>(casas_preco());
  log(LOG_ENTRADA, "EPSON_Cheque_ImprimirEX(%s;%s;%u;%s;%s;%s;%s)...", numero_, montante, casas, t1, t2, d, extra);
  return chama(fn::ChequeImprimir, static_cast<const char *>(numero_), static_cast<const char *>(montante), casas,
               static_cast<const char *>(t1), static_cast<const char *>(t2), static_cast<const char *>(d),
               static_cast<const char *>(extra));
}

// The CMC-7 line into texto (tamanho bytes): the answer from its second character, blanks left out, in the
// characters the application expects; an answer that would not fit gives 2.
int le_micr(char *texto, int tamanho) {
  texto[0] = '\0';
  int r = abre_porta();
  if (r == 0 && !tem_estacao()) r = kSemLeitor;
  if (r == 0 && !tem_poscheque()) {
    aviso(ECFIF_AVISO_TEXTO, "ArquivoNaoExiste", 5);
    r = FALHA_ARGUMENTO;
  } else if (r == 0) {
    aviso(ECFIF_AVISO_INSIRA_DOC, nullptr, 5);
    char resposta[kRespostaMicr];
    std::memset(resposta, 0, sizeof resposta);
    r = chama(fn::ChequeLerMicr, resposta);
    resposta[sizeof resposta - 1] = '\0';
    log(LOG_RESULTADO, "EPSON_Cheque_Ler_MICR(%s)=%d.", resposta, r);
    if (r == 0 && static_cast<int>(std::strlen(resposta)) >= tamanho) r = FALHA_ARGUMENTO;
    if (r == 0 && resposta[0] != '\0') fpcomum::converte_cmc7(texto, resposta + 1, tamanho - 1, " ");
  }
  char sucesso[160];
  std::snprintf(sucesso, sizeof sucesso, "le_cmc7(%s,%d)=%d.", texto, tamanho, r);
  return conclui("le_cmc7", r, "Lendo cod. CMC-7", 3, {FALHA_ARGUMENTO, kSemLeitor}, sucesso);
}

// The endorsement-station print of the authentication text, with the library's own result.
int endossa(const char *texto) {
  aviso(ECFIF_AVISO_INSIRA_DOC, nullptr, 5);
  int (*endosso)(const char *, const char *, unsigned, const char *, int) = nullptr;
  int r = pega_funcao(&endosso, fn::ChequeEndossoEstacao);
  if (r != 0) return r;
  r = endosso("50", "0", 1, texto, 1);
  log(LOG_RESULTADO, "EPSON_Cheque_Endosso_EstacaoCFG(%s;%s;%u;%s;%d)=%d.", "50", "0", 1u, texto, 1, r);
  return r;
}

int autentica_por_cima(const char *texto) {
  aviso(ECFIF_AVISO_INSIRA_DOC, nullptr, 5);
  int (*imprime_)(const char *) = nullptr;
  int r = pega_funcao(&imprime_, fn::AutenticarImprimir);
  if (r != 0) return r;
  r = imprime_(texto);
  log(LOG_RESULTADO, "EPSON_Autenticar_Imprimir(%s)=%d.", texto, r);
  if (r == 0) return 0;
  int (*reimprime)() = nullptr;
  r = pega_funcao(&reimprime, fn::AutenticarReimprimir);
  if (r != 0) return r;
  r = reimprime();
  log(LOG_RESULTADO, "EPSON_Autenticar_Reimprimir()=%d.", r);
  return r;
}

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

int ECFCHQ_imprime_cheque(const char *texto1, const char *texto2, const char *data, const char *numero_,
                          const char *valor, const char *extra1, const char *extra2, const char *extra3) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(texto1), ou_null(texto2), ou_null(data),
      ou_null(numero_), ou_null(valor), ou_null(extra1), ou_null(extra2), ou_null(extra3));
  int r = abre_porta();
  if (r == 0 && !tem_estacao()) r = kSemEstacao;
  if (r == 0 && !tem_poscheque()) {
    aviso(ECFIF_AVISO_TEXTO, "ArquivoNaoExiste", 5);
    r = FALHA_ARGUMENTO;
  } else if (r == 0) {
    const char *const extras[3] = {extra1, extra2, extra3};
    r = imprime(texto1, texto2, data, numero_, valor, extras);
  }
  return conclui("imprime_cheque", r, "ImprimindoCheque", 10, {FALHA_DECIMAIS, FALHA_ARGUMENTO, kSemEstacao});
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()...");
  int r = abre_porta();
  if (r == 0 && !tem_estacao()) r = kSemEstacao;
  if (r == 0) {
    chama(fn::ChequeCancelarImpressao);
    r = chama(fn::ChequeEjetarEndosso);
  }
  if (r == 0) {
    log(LOG_RESULTADO, "cancela_cheque()=%d.", r);
  } else {
    log(LOG_RESULTADO, "cancela_cheque()=%d, tratado como OK.", r);
  }
  return 0;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%s)...", ou_null(texto));
  int r = abre_porta();
  if (r == 0) {
    char filtrado[kTextoAutenticacao + 1];
    filtrado[fpcomum::filtra_texto_autenticacao(filtrado, texto, kTextoAutenticacao, true)] = '\0';
    if (!tem_estacao()) {
      r = kSemEstacao;
    } else if (!tem_poscheque()) {
      aviso(ECFIF_AVISO_TEXTO, "ArquivoNaoExiste", 5);
      r = FALHA_ARGUMENTO;
    } else if (modelo() != 1 && opcoes().autent_por_cima != 0) {
      r = autentica_por_cima(filtrado);
    } else {
      r = endossa(filtrado);
    }
  }
  return conclui("autenticacao", r, "Autenticando doc", 2, {FALHA_ARGUMENTO, kSemEstacao});
}

int ECFIF_le_cmc7(char *texto, int tamanho) { return fpcomum::le_cmc7(driver, texto, tamanho, &le_micr); }

}  // extern "C"
