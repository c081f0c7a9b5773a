// The document station of the FS2100T (model 1): the authentication of a document, the cheque and its ejection.
// None of them reports a failure to the application: each shows a notice, logs the real result and answers 0.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kSemEstacao = 61;
constexpr int kSemLeitor = 69;
constexpr int kTextoAutenticacao = 48;
constexpr int kMensagem = 80;
constexpr int kPosicaoDocumento = 15;

bool tem_estacao() { return modelo() == 1; }

void aviso(int codigo, const char *texto, int segundos) { fpcomum::aviso_por(driver, codigo, texto, segundos); }

// Until the station's sensor (status position 15) reads presente, showing the notice each second; a failing status
// read shows "ImpressoraFalhou" and ends the wait.
void espera_estacao(char presente, int notice) {
  for (;;) {
    char status[24];
    if (le_status(status) != 0) {
      aviso(ECFIF_AVISO_TEXTO, "ImpressoraFalhou", 5);
      return;
    }
    if (std::strlen(status) > kPosicaoDocumento && status[kPosicaoDocumento] == presente) break;
    ECFIF_avisa_txt_motivo(notice, nullptr);
    espera_segundos(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

void espera_documento() { espera_estacao('1', ECFIF_AVISO_INSIRA_DOC); }
void espera_retirada_documento() { espera_estacao('0', ECFIF_AVISO_RETIRE_DOC); }

// What follows a station operation; after a connection the wait until the station is empty.
int conclui(const char *nome, int r, bool conectado, const char *aviso_ok, std::initializer_list<int> silenciosos) {
  return fpcomum::conclui_estacao(driver, nome, r, aviso_ok, 5, silenciosos,
                                  conectado ? &espera_retirada_documento : nullptr);
}

// The message of the cheque: the first text cut at 80 characters, the second and third appended, blank-padded to
// what is left of the 80, each only when it is shorter than that; trailing blanks cut, one blank when empty.
// Answer byte k tells whether text k was used.
void mensagem(char *saida, size_t tamanho, const char *const textos[3]) {
  std::string m;
  int usado = 0;
  for (int i = 0; i < 3; ++i) {
    ECFIF_retornado[i] = 0;
    const char *t = textos[i];
    if (t == nullptr) continue;
    const int n = static_cast<int>(std::strlen(t));
    const int resta = kMensagem - usado;
    if (i == 0) {
      m.assign(t, static_cast<size_t>(n < kMensagem ? n : kMensagem));
      usado = static_cast<int>(m.size());
    } else if (n < resta) {
      m += t;
      m.append(static_cast<size_t>(resta - n), ' ');
      usado += n;
    } else {
      continue;
    }
    ECFIF_retornado[i] = 1;
  }
  ECFIF_tam_retorno = 3;
  std::snprintf(saida, tamanho, "%s", m.c_str());
  fpcomum::tira_brancos_finais(saida);
  if (saida[0] == '\0') std::snprintf(saida, tamanho, " ");
}

int imprime(const char *texto1, const char *texto2, const char *data, const char *banco, const char *valor,
            const char *const mensagens[3]) {
  if (valor == nullptr || std::strlen(valor) >= 13) return FALHA_ARGUMENTO;
  char digitos[24], quantia[16];
  std::snprintf(digitos, sizeof digitos, "%llu", static_cast<unsigned long long>(numero(valor)));
  int r = formata_quantia(quantia, digitos, 12, 2);
  if (r != 0) return r;
  char b[16], t2[32], d[9], t1[72], m[4 * kMensagem];
  std::snprintf(b, sizeof b, "%03d", static_cast<int>(numero(banco)));
  fpcomum::copia_texto_ajustado(t2, texto2, 25);
  fpcomum::data_do_cheque(d, data);
  fpcomum::copia_texto_ajustado(t1, texto1, 65);
  mensagem(m, sizeof m, mensagens);
  log(LOG_RESULTADO, "iImprimir_CHEQUE_Daruma(%s;%s;%s;%s;%s;%s)...", b, t2, d, t1, m, quantia);
  return chama(fn::ImprimirCheque, static_cast<const char *>(b), static_cast<const char *>(t2),
               static_cast<const char *>(d), static_cast<const char *>(t1), static_cast<const char *>(m),
               static_cast<const char *>(quantia));
}

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFCHQ_imprime_cheque(const char *texto1, const char *texto2, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(texto1), ou_null(texto2), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  int r = conecta();
  const bool conectado = r == 0;
  char disponivel = '\0';
  if (r == 0 && !tem_estacao()) {
    r = kSemEstacao;
  } else if (r == 0 && (le_caractere(147, &disponivel) != 0 || disponivel != '1')) {
    aviso(ECFIF_AVISO_TEXTO, "ArquivoNaoExiste", 5);
    r = FALHA_ARGUMENTO;
  } else if (r == 0 && numero(valor) == 0) {
    r = FALHA_ARGUMENTO;
  } else if (r == 0) {
    espera_documento();
    const char *const mensagens[3] = {mensagem1, mensagem2, mensagem3};
    r = imprime(texto1, texto2, data, banco, valor, mensagens);
  }
  return conclui("imprime_cheque", r, conectado, "ImprimindoCheque", {1, FALHA_ARGUMENTO, 41, 43, kSemEstacao});
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()...");
  int r = conecta();
  if (r == 0) r = tem_estacao() ? chama(fn::EjetarCheque) : kSemEstacao;
  if (r == 0) {
    log(LOG_RESULTADO, "cancela_cheque()=%d.", r);
  } else {
    log(LOG_RESULTADO, "cancela_cheque()=%d, tratado como OK.", r);
  }
  return 0;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%s)...", ou_null(texto));
  int r = conecta();
  const bool conectado = r == 0;
  if (r == 0 && !tem_estacao()) {
    r = kSemEstacao;
  } else if (r == 0) {
    espera_documento();
    char filtrado[kTextoAutenticacao + 1];
    filtrado[fpcomum::filtra_texto_autenticacao(filtrado, texto, kTextoAutenticacao, true)] = '\0';
    log(LOG_ENTRADA, "iAutenticar_CHEQUE_Daruma(%s,%s)...", "F", filtrado);
    r = chama(fn::AutenticarCheque, "F", static_cast<const char *>(filtrado));
  }
  return conclui("autenticacao", r, conectado, "Autenticando doc", {FALHA_ARGUMENTO, kSemEstacao});
}

// The framework reads no CMC-7 line: the entry answers as the other station entries do, with nothing read.
int ECFIF_le_cmc7(char *texto, int tamanho) {
  log(LOG_ENTRADA, "le_cmc7()...");
  if (texto != nullptr && tamanho > 0) texto[0] = '\0';
  log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", kSemLeitor);
  return 0;
}

}  // extern "C"
