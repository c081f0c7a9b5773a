// Command texts ("number|field|..."): each command runs its SAT function with a session number of its own and
// the configured activation code; sales and cancellations check the device first and carry the application's
// signature. Also the status document and what the application reads back from it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pvbase64.h"
#include "sat_interno.h"

namespace mrvsat {
namespace {

constexpr int kCampos = 6;

// The command text cut at "|" into up to six fields (missing ones empty); the text past the sixth is ignored.
struct Comando {
  // The command's own copy, cut in place at each '|'. It is null only when the copy could not be
  // made, and the caller checks for that before any use.
  char *copia = nullptr;
  // Each entry points into copia, or at a literal empty string for fields the text does not reach,
  // so no field is ever null.
  const char *campos[kCampos] = {"", "", "", "", "", ""};

  explicit Comando(const char *texto) {
    // A null command is copied as an empty text, so every field reads as empty.
    copia = strdup(texto != nullptr ? texto : "");
    if (copia == nullptr) return;
    char *resto = copia;
    // Each pass takes the text up to the next '|' and ends it there. For "3||x|<CFe>" the fields
    // are "3", "", "x", "<CFe>", "", "". For "1|2|3|4|5|6|7" the sixth field's '|' is cut too, so
    // that field reads "6" and "7" is dropped.
    for (int i = 0; i < kCampos && resto != nullptr; ++i) {
      campos[i] = resto;
      char *barra = std::strchr(resto, '|');
      if (barra != nullptr) *barra = '\0';
      resto = barra != nullptr ? barra + 1 : nullptr;
    }
  }
  ~Comando() { std::free(copia); }
  Comando(const Comando &) = delete;
  Comando &operator=(const Comando &) = delete;

  // The index must be below kCampos; nothing checks its range.
  const char *operator[](int i) const { return campos[i]; }
  // Reads leading base-10 digits: "3x" gives 3, and empty or non-numeric text gives 0. No command
  // in processa uses 0.
  int numero(int i) const { return static_cast<int>(std::strtol(campos[i], nullptr, 10)); }
};

// Error codes of the three ways a CF-e goes out: not XML, signAC not settable, not serialisable.
struct ErrosCfe {
  // Each member is the code com_signac returns when that step fails, so one routine serves sales,
  // cancellations and tests, each with its own codes.
  int xml;
  int signac;
  int texto;
};
constexpr ErrosCfe kErrosVenda{MRVSAT_ERRO_VENDA_XML, MRVSAT_ERRO_VENDA_SIGNAC, MRVSAT_ERRO_VENDA_TEXTO};
constexpr ErrosCfe kErrosCancelamento{MRVSAT_ERRO_CANCELAMENTO_XML, MRVSAT_ERRO_CANCELAMENTO_SIGNAC,
                                      MRVSAT_ERRO_CANCELAMENTO_TEXTO};
constexpr ErrosCfe kErrosTeste{MRVSAT_ERRO_TESTE_XML, MRVSAT_ERRO_TESTE_SIGNAC, MRVSAT_ERRO_TESTE_TEXTO};

// The CF-e with the stored signAC in infCFe/ide/signAC (unchanged when it has no such element), handed to envia
// as text.
template <typename Envia>
int com_signac(MRVSAT_contexto *c, const char *cfe, const ErrosCfe &erros, Envia envia) {
  // The document is released at the end on every path, including a failed parse.
  ZXML doc = nullptr;
  int r = 0;
  char *texto = nullptr;
  // The steps run in order and stop at the first failure: parse, replace signAC, serialise, then
  // send. A null CF-e is parsed as empty text. When envia runs, its result is the return value.
  if (ZXML_carrega_string(&doc, cfe != nullptr ? cfe : "") != 0) {
    r = erros.xml;
  } else if (ZXML_procura_subnivel(&doc, 0, -1, "infCFe", "ide", "signAC", nullptr) == 0 &&
             ZXML_atualiza_conteudo(&doc, 0, c->signAC) != 0) {
    r = erros.signac;
  } else if (ZXML_grava_xml_em_string(&doc, &texto) != 0 || texto == nullptr) {
    r = erros.texto;
  } else {
    r = envia(texto);
  }
  ZXML_descarta(&doc);
  return r;
}

// A sale or cancellation: ConsultarSAT first (its answer stays with the caller when it fails).
template <typename Envia>
int com_sat_pronto(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, const char *cfe, const ErrosCfe &erros,
                   Envia envia) {
  // Each call to MRVSAT_pega_nSessao takes a new number, so the check and the send that follows
  // use different sessions.
  const int r = MRVSAT_p_ConsultarSAT(c, resposta, info, MRVSAT_pega_nSessao());
  if (r != 0) return r;
  // The successful check's answer is released here so that the send can leave its own answer in
  // *resposta.
  if (resposta != nullptr) STRDINAM_ptr_destroi(resposta);
  return com_signac(c, cfe, erros, envia);
}

int venda(MRVSAT_contexto *c, const char *cfe, STRDINAM **resposta, ZXML *info, int extensao, ZXML *pagamentos) {
  return com_sat_pronto(c, resposta, info, cfe, kErrosVenda, [&](const char *texto) {
    // The extended entry is used only when both an extension and payments are given.
    // MRVSAT_p_processa_cmd_estendido clears both when the adapter lacks extended support.
    if (extensao != 0 && pagamentos != nullptr)
      return MRVSAT_p_EnvDadosVendaEstendido(c, resposta, info, MRVSAT_pega_nSessao(), texto, extensao, pagamentos);
    return MRVSAT_p_EnviarDadosVenda(c, resposta, info, MRVSAT_pega_nSessao(), texto);
  });
}

// Command 30: the CF-e in Base64.
int venda_base64(MRVSAT_contexto *c, const char *base64, STRDINAM **resposta, ZXML *info, int extensao,
                 ZXML *pagamentos) {
  // When called from processa, base64 is never null, because missing fields are empty strings.
  const size_t n = std::strlen(base64);
  if (n == 0) return MRVSAT_ERRO_BASE64_VAZIO;
  // Every 4 Base64 characters give at most 3 bytes, plus some slack. For n = 8 this is (11 / 4) *
  // 3 + 20 = 26 bytes.
  const size_t tamanho = (n + 3) / 4 * 3 + 20;
  char *cfe = static_cast<char *>(std::malloc(tamanho));
  if (cfe == nullptr) return MRVSAT_ERRO_BASE64_MEMORIA;
  int decodificados = 0;
  // One byte is held back from the decoder so that the terminator written below always fits after
  // the decodificados bytes.
  int r = ZBASE64_decodifica(cfe, static_cast<int>(tamanho) - 1, &decodificados, base64);
  if (r == 0) {
    cfe[decodificados] = '\0';
    r = venda(c, cfe, resposta, info, extensao, pagamentos);
  }
  std::free(cfe);
  return r;
}

int processa(MRVSAT_contexto *c, const Comando &k, STRDINAM **resposta, ZXML *info, int extensao,
             ZXML *pagamentos) {
  // Field 0 picks the command. Field 1 is never read, since each SAT function takes a fresh
  // session number. Unknown numbers, including the 0 from non-numeric text, give
  // MRVSAT_ERRO_COMANDO.
  switch (k.numero(0)) {
    case 1:
      // Fields 2 and 5 are passed as numbers and field 4 as text.
      return MRVSAT_p_AtivarSAT(c, resposta, info, MRVSAT_pega_nSessao(), k.numero(2), k[4], k.numero(5));
    case 2:
      return MRVSAT_p_ComunicarCertificadoICPBRASIL(c, resposta, info, MRVSAT_pega_nSessao(), k[3]);
    case 3:
      return venda(c, k[3], resposta, info, extensao, pagamentos);
    case 4:
      // Field 3 is passed as given, and field 4 is the CF-e that gets the signAC. The device is
      // checked first, as for a sale.
      return com_sat_pronto(c, resposta, info, k[4], kErrosCancelamento, [&](const char *texto) {
        return MRVSAT_p_CancelarUltimaVenda(c, resposta, info, MRVSAT_pega_nSessao(), k[3], texto);
      });
    case 5:
      return MRVSAT_p_ConsultarSAT(c, resposta, info, MRVSAT_pega_nSessao());
    case 6:
      // The test CF-e gets the signAC like a sale but skips the ConsultarSAT check.
      return com_signac(c, k[3], kErrosTeste, [&](const char *texto) {
        return MRVSAT_p_TesteFimAFim(c, resposta, info, MRVSAT_pega_nSessao(), texto);
      });
    case 7:
      return MRVSAT_p_ConsultarStatusOperacional(c, resposta, info, MRVSAT_pega_nSessao());
    case 8:
      return MRVSAT_p_ConsultarNumeroSessao(c, resposta, info, MRVSAT_pega_nSessao(), k.numero(3));
    case 9:
      return MRVSAT_p_ConfigurarInterfaceDeRede(c, resposta, info, MRVSAT_pega_nSessao(), k[3]);
    case 10:
      return MRVSAT_p_AssociarAssinatura(c, resposta, info, MRVSAT_pega_nSessao(), k[3], k[4]);
    case 11:
      return MRVSAT_p_AtualizarSoftwareSAT(c, resposta, info, MRVSAT_pega_nSessao());
    case 12:
      return MRVSAT_p_ExtrairLogs(c, resposta, info, MRVSAT_pega_nSessao());
    case 13:
      return MRVSAT_p_BloquearSAT(c, resposta, info, MRVSAT_pega_nSessao());
    case 14:
      return MRVSAT_p_DesbloquearSAT(c, resposta, info, MRVSAT_pega_nSessao());
    case 15:
      // The code the application believes current must be the configured one; the device is not asked otherwise.
      if (k[2][0] != '\0' && MRVSAT_p_valida_codigo_de_ativacao(c, k[2]) != 0) return MRVSAT_ERRO_CODIGO_DIFERENTE;
      // Reached with an empty field 2 or a matching one. Field 3 goes to the device as a number,
      // and fields 4 and 5 as text.
      return MRVSAT_p_TrocarCodigoDeAtivacao(c, resposta, info, MRVSAT_pega_nSessao(), k.numero(3), k[4], k[5]);
    case 16:
      return MRVSAT_p_ConsultarUltimaSessaoFiscal(c, resposta, info, MRVSAT_pega_nSessao());
    case 30:
      // Field 3 holds the Base64 CF-e.
      return venda_base64(c, k[3], resposta, info, extensao, pagamentos);
    default:
      return MRVSAT_ERRO_COMANDO;
  }
}

// The names of the status answer's fields, in answer order.
constexpr const char *kCamposStatus[] = {
    "numeroSessao", "EEEEE",      "mensagem",      "cod",       "mensagemSEFAZ", "NSERIE",       "TIPO_LAN",
    "LAN_IP",       "LAN_MAC",    "LAN_MASK",      "LAN_GW",    "LAN_DNS_1",     "LAN_DNS_2",    "STATUS_LAN",
    "NIVEL_BATERIA", "MT_TOTAL",  "MT_USADA",      "DH_ATUAL",  "VER_SB",        "VER_LAYOUT",   "ULTIMO_CF-E-SAT",
    "LISTA_INICIAL", "LISTA_FINAL", "DH_CFe",      "DH_ULTIMA", "CERT_EMISSAO",  "CERT_VENCIMENTO", "ESTADO_OPERACAO",
};
constexpr int kNumCamposStatus = sizeof kCamposStatus / sizeof kCamposStatus[0];
static_assert(kNumCamposStatus == 28, "the status answer has 28 named fields");

int grava_info_sat(MRVSAT_contexto *c, ZXML *escritor, STRDINAM *resposta) {
  // Only the results of opening and closing info_sat decide the return. The tags written in
  // between do not change it.
  int r = ZXML_escritor_abre_elemento(escritor, "info_sat");
  if (r != 0) return r;
  grava_tag(escritor, "MODELO", MRVSAT_p_pega_modelo_sat(c));
  grava_tag(escritor, "BIBLIO", c->versao_biblio);
  ZXML_escritor_grava_inteiro(escritor, "ESTEND", c->cmd_estendido);
  MRVSATRESP *campos = nullptr;
  // If the answer cannot be split into fields, info_sat holds only MODELO, BIBLIO and ESTEND.
  if (MRVSATRESP_cria(&campos, STRDINAM_str(resposta)) == 0) {
    // Writes at most the 28 named fields. An answer with 30 fields gives 28 tags, and one with 10
    // fields gets the first 10 names.
    const int n = MRVSATRESP_contador(campos) < kNumCamposStatus ? MRVSATRESP_contador(campos) : kNumCamposStatus;
    for (int i = 0; i < n; ++i) grava_tag(escritor, kCamposStatus[i], MRVSATRESP_campo(campos, i));
    MRVSATRESP_destroi(campos);
  }
  return ZXML_escritor_fecha_elemento(escritor);
}

// The text of a child of the root's "info_sat", at most tamanho - 1 characters: 0, or sem_info / sem_campo.
int campo_de_info_sat(ZXML *documento, const char *nome, char *texto, int tamanho, int sem_info, int sem_campo) {
  // The document is positioned on info_sat first. The field is then extracted by name from that
  // position into texto.
  if (ZXML_posiciona_em_tag(documento, 0, -1, "info_sat") != 0) return sem_info;
  return ZXML_extrai_UTF8_texto_de_tag(documento, 0, nome, texto, tamanho, 0) != 0 ? sem_campo : 0;
}

}  // namespace
}  // namespace mrvsat

using namespace mrvsat;

extern "C" {

int MRVSAT_p_processa_cmd_estendido(MRVSAT_contexto *c, const char *comando, STRDINAM **resposta, ZXML *info,
                                    int extensao, ZXML *pagamentos) {
  // Cleared first so that on every early return the caller finds null rather than an old pointer.
  if (resposta != nullptr) *resposta = nullptr;
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // Fields are cut from a private copy, so comando itself is never changed.
  const Comando k(comando);
  if (k.copia == nullptr) return MRVSAT_ERRO_COPIA_COMANDO;
  // Without extended support the extension and payments are dropped, which makes a sale go through
  // EnviarDadosVenda.
  if (c->cmd_estendido == 0) {
    extensao = 0;
    pagamentos = nullptr;
  }
  return processa(c, k, resposta, info, extensao, pagamentos);
}

int MRVSAT_p_processa_comando(MRVSAT_contexto *c, const char *comando, STRDINAM **resposta, ZXML *info) {
  return MRVSAT_p_processa_cmd_estendido(c, comando, resposta, info, 0, nullptr);
}

int MRVSAT_processa_comando(const char *comando, STRDINAM **resposta, ZXML *info) {
  // Acts on the process-wide context. Before MRVSAT_inicializa that context is null, and the
  // result is MRVSAT_ERRO_SEM_ADAPTADOR.
  return MRVSAT_p_processa_comando(contexto_global(), comando, resposta, info);
}

int MRVSAT_p_pega_status_operacional(MRVSAT_contexto *c, ZXML *escritor, ZXML *info) {
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // The activation-code field of the text is a placeholder: the command takes the configured code.
  char comando[48];
  // The fields are 7, a session number and a placeholder code. processa ignores field 1 and takes
  // another number for the device call, so building this text uses up a session number of its own.
  std::snprintf(comando, sizeof comando, "%d|%d|%s", 7, MRVSAT_pega_nSessao(), "000000000");
  STRDINAM *resposta = nullptr;
  int r = MRVSAT_p_processa_comando(c, comando, &resposta, info);
  if (r == 0) {
    // info_sat is written only when the device answered without error. A writing failure then
    // replaces the success code.
    const int w = grava_info_sat(c, escritor, resposta);
    if (w != 0) r = w;
  }
  // Released whether or not the command succeeded.
  STRDINAM_destroi(resposta);
  return r;
}

int MRVSAT_p_le_e_monta_status_operacional(MRVSAT_contexto *c, ZXML *escritor) {
  return MRVSAT_p_pega_status_operacional(c, escritor, nullptr);
}

int MRVSAT_le_e_monta_status_operacional(ZXML *escritor) {
  return MRVSAT_p_le_e_monta_status_operacional(contexto_global(), escritor);
}

int MRVSAT_extrai_numero_de_serie_de_status_operacional(ZXML *documento, char *texto, int tamanho) {
  return campo_de_info_sat(documento, "NSERIE", texto, tamanho, MRVSAT_ERRO_SEM_INFO_SAT, MRVSAT_ERRO_SEM_NSERIE);
}

int MRVSAT_extrai_DH_ATUAL_de_status_operacional(ZXML *documento, time_t *instante) {
  // Fifteen bytes hold the 14 digits of the stamp plus its terminator.
  char texto[15] = "";
  const int r = campo_de_info_sat(documento, "DH_ATUAL", texto, sizeof texto, MRVSAT_ERRO_SEM_INFO_SAT_DH,
                                  MRVSAT_ERRO_SEM_DH_ATUAL);
  if (r != 0) return r;
  std::tm t{};
  // The widths split the digit run: the year takes four digits and each later field two. Reading
  // fewer than six numbers gives MRVSAT_ERRO_DH_ATUAL_CAMPOS.
  if (std::sscanf(texto, "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return MRVSAT_ERRO_DH_ATUAL_CAMPOS;
  // struct tm counts years from 1900 and months from 0, so the stamp's values are shifted before
  // mktime.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // A value of -1 lets mktime decide whether daylight saving applies, reading the stamp as local
  // time.
  t.tm_isdst = -1;
  const std::time_t segundos = std::mktime(&t);
  // mktime gives -1 for a time it cannot represent, and any negative result is refused.
  if (segundos < 0) return MRVSAT_ERRO_DH_ATUAL_DATA;
  // instante may be null, in which case the stamp is only checked.
  if (instante != nullptr) *instante = segundos;
  return 0;
}

}  // extern "C"
