// The controller context: configuration, the model table, binding and reloading the adapter, the adapter's
// information, session numbers, the activation code in the configuration, and the process's one context.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvdict.h"
#include "sat_interno.h"

extern "C" {
// Returned by MRVSAT_versao_da_biblioteca and logged at the start of every MRVSAT_p_inicializa.
const char MRVSAT_texto_id_versao[] = "MRVSAT 1.15.0";
}

namespace mrvsat {
namespace {

// Both names are relative, so the files are opened in the process's working directory.
constexpr const char *kConfiguracao = "MRVSAT.CFG";
constexpr const char *kArquivoSessao = "SAT_SESSAO.CFG";
// The one library a binding holds is registered under this alias, and every entry point is looked
// up through it.
constexpr const char *kAlias = "A";
// Used when LAYOUTS is absent or empty. It becomes c->layouts, which a type-1 information request
// returns when the adapter answers empty.
constexpr const char *kLayoutsPadrao = "00.07|00.08";

struct Modelo {
  const char *nome;
  const char *adaptador;
};

// c->modelo is an index into this table. MODELO_SAT is matched case-insensitively against nome,
// and adaptador is the library registered for that row.
constexpr Modelo kModelos[] = {
    {"DIMEP", "libpvsat_dimep.so.rh9"},         {"DIMEP2", "libpvsat_dimep2.so.rh9"},
    {"SWEDA", "libpvsat_sweda.so.rh9"},         {"SWEDA_DUAL", "libpvsat_sweda_dual.so.rh9"},
    {"URANO", "libpvsat_urano.so.rh9"},         {"BEMATECH", "libpvsat_bematech.so.rh9"},
    {"KRYPTUS", "libpvsat_kryptus.so.rh9"},     {"GERTEC", "libpvsat_gertec.so.rh9"},
    {"GERTEC2", "libpvsat_gertec2.so.rh9"},     {"GERTEC_MFE", "libpvsat_gertec_mfe.so.rh9"},
    {"TANCA", "libpvsat_tanca.so.rh9"},         {"TANCA_MFE", "libpvsat_tanca_mfe.so.rh9"},
    {"ELGIN", "libpvsat_elgin.so.rh9"},         {"ELGIN2", "libpvsat_elgin2.so.rh9"},
    {"ELGIN_MFE", "libpvsat_elgin_mfe.so.rh9"}, {"NITERE", "libpvsat_nitere.so.rh9"},
    {"EPSON", "libpvsat_epson.so.rh9"},         {"DARUMA", "libpvsat_daruma.so.rh9"},
    {"SIMULADO", "libpvsat_simulado.so.rh9"},
};
constexpr int kNumModelos = sizeof kModelos / sizeof kModelos[0];
static_assert(kNumModelos == 19, "the model table has 19 rows");

// Indexed by Slot: liga_slot registers kEntradas[slot] as the name for that slot, so each name's
// position must match its Slot value.
constexpr const char *kEntradas[kSlots] = {
    "ZSAT_inicializa",
    "ZSAT_termina",
    "ZSAT_AtivarSAT",
    "ZSAT_ComunicarCertificadoICPBRASIL",
    "ZSAT_EnviarDadosVenda",
    "ZSAT_EnvDadosVendaEstendido",
    "ZSAT_CancelarUltimaVenda",
    "ZSAT_ConsultarSAT",
    "ZSAT_TesteFimAFim",
    "ZSAT_ConsultarStatusOperacional",
    "ZSAT_ConsultarStatusOperacionalMFE",
    "ZSAT_ConsultarNumeroSessao",
    "ZSAT_ConfigurarInterfaceDeRede",
    "ZSAT_ConfigurarInterfaceDeRedeMFE",
    "ZSAT_AssociarAssinatura",
    "ZSAT_AtualizarSoftwareSAT",
    "ZSAT_ExtrairLogs",
    "ZSAT_BloquearSAT",
    "ZSAT_DesbloquearSAT",
    "ZSAT_TrocarCodigoDeAtivacao",
    "ZSAT_ConsultarUltimaSessaoFiscal",
    "ZSAT_le_info",
};

// The context used by the MRVSAT_ functions without _p_. MRVSAT_inicializa creates it and
// MRVSAT_finaliza frees it.
MRVSAT_contexto *g_contexto = nullptr;
// The last session number handed out. It stays 0 until the session file has been read or a number
// has been drawn.
unsigned g_sessao = 0;

void copia(char *destino, size_t tamanho, const char *texto) {
  // Cuts the text to tamanho - 1 characters and writes an empty string for null.
  std::snprintf(destino, tamanho, "%s", texto != nullptr ? texto : "");
}

// Reads leading base-10 digits: "12abc" gives 12, and empty or non-numeric text gives 0.
int numero(const char *texto) { return static_cast<int>(std::strtol(texto, nullptr, 10)); }

// A key's number when it is there and positive; 0 (the default, decided at use) otherwise.
int positivo(ZDIC *d, const char *chave) {
  // A missing key, "0" and "-5" all give 0.
  const char *v = ZDIC_recupera(d, chave);
  const int n = v != nullptr ? numero(v) : 0;
  return n > 0 ? n : 0;
}

int le_configuracao(MRVSAT_contexto *c) {
  // Every field is reset first, so a failed read keeps no values from an earlier configuration.
  c->modelo = -1;
  c->nome_modelo[0] = '\0';
  c->nivel_log = 1;
  c->opcoes = 0;
  c->ms_xx98 = c->ms_recarga = c->ms_vazio = c->ms_sessao_divergente = c->ms_consulta = 0;
  c->ms_ult_s_fiscal = c->tenta_ult_s_fiscal = 0;
  ZDIC *d = ZDIC_constroi();
  if (d == nullptr) return MRVSAT_ERRO_DICIONARIO;
  ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
  int r = 0;
  const char *codigo = nullptr;
  const char *modelo = nullptr;
  // A return of 0 from ZDIC_le_de_arquivo is treated as a failed read.
  if (ZDIC_le_de_arquivo(d, kConfiguracao) == 0) {
    r = MRVSAT_ERRO_SEM_CONFIGURACAO;
  } else if ((codigo = ZDIC_cript_recupera(d, "CODIGO_ATIVACAO")) == nullptr) {
    r = MRVSAT_ERRO_SEM_CODIGO_ATIVACAO;
  } else {
    copia(c->codigo_ativacao, sizeof c->codigo_ativacao, codigo);
    modelo = ZDIC_recupera(d, "MODELO_SAT");
    // The loop stops at the first match. With MODELO_SAT missing no row matches, and the model
    // error follows.
    for (int i = 0; modelo != nullptr && i < kNumModelos && c->modelo < 0; ++i)
      if (strcasecmp(modelo, kModelos[i].nome) == 0) c->modelo = i;
    // An unknown name is still kept, so MRVSAT_p_pega_modelo_sat can report it. A missing name is
    // stored as empty.
    copia(c->nome_modelo, sizeof c->nome_modelo, c->modelo >= 0 ? kModelos[c->modelo].nome : modelo);
    if (c->modelo < 0) r = MRVSAT_ERRO_MODELO;
  }
  // Optional keys are read only when the file, the code and the model were all good.
  if (r == 0) {
    const char *layouts = ZDIC_recupera(d, "LAYOUTS");
    copia(c->layouts, sizeof c->layouts, layouts != nullptr && layouts[0] != '\0' ? layouts : kLayoutsPadrao);
    // A log level of 0 cannot come from the file, since non-positive values keep the default 1.
    // Only MRVSAT_p_muda_nivel_log can set 0.
    if (const int n = positivo(d, "NIVEL_LOG")) c->nivel_log = n;
    c->opcoes = positivo(d, "OPCOES");
    // A 0 left in these timing fields means the defaults in ms_xx98 and the functions after it
    // apply.
    c->ms_xx98 = positivo(d, "MS_XX98");
    c->ms_recarga = positivo(d, "MS_RECARGA");
    c->ms_vazio = positivo(d, "MS_VAZIO");
    c->ms_sessao_divergente = positivo(d, "MS_SESSAO_DIVERGENTE");
    c->ms_consulta = positivo(d, "MS_CONSULTA");
    c->ms_ult_s_fiscal = positivo(d, "MS_ULT_S_FISCAL");
    c->tenta_ult_s_fiscal = positivo(d, "TENTA_ULT_S_FISCAL");
  }
  ZDIC_destroi(d);
  return r;
}

// The adapter's raw answer to an information type (empty when its entry point cannot be bound; may be null).
const char *info_do_adaptador(MRVSAT_contexto *c, int tipo) {
  if (c->nivel_log > 0) loga("%s(%d)...", "ZSAT_le_info", tipo);
  decltype(&ZSAT_le_info) le_info;
  // A failed binding answers empty, which info_ou_padrao and info_numero turn into their defaults.
  if (liga(c, S_le_info, &le_info) != 0) return "";
  const char *r = le_info(tipo);
  loga_recebido(c, "ZSAT_le_info", r);
  return r;
}

// An empty answer reads as the controller's default for the type.
const char *info_ou_padrao(const MRVSAT_contexto *c, int tipo, const char *resposta) {
  // Null passes through for the caller to report, and non-empty text is kept. Empty text gives the
  // configured layouts for type 1, empty for type 3, and "0" for any other type.
  if (resposta == nullptr || resposta[0] != '\0') return resposta;
  if (tipo == 1) return c->layouts;
  return tipo == 3 ? "" : "0";
}

int info_numero(MRVSAT_contexto *c, int tipo) {
  // Null and empty answers both count as 0.
  const char *r = info_do_adaptador(c, tipo);
  return r != nullptr ? numero(r) : 0;
}

int padrao(int *campo, int valor) {
  // The default is stored in the field, so later calls return it directly. A configured 300 stays
  // 300, while a 0 becomes valor.
  if (*campo <= 0) *campo = valor;
  return *campo;
}

}  // namespace

MRVSAT_contexto *contexto_global() { return g_contexto; }

int liga_slot(MRVSAT_contexto *c, Slot slot, void *funcao) {
  // Each call registers the entry name again before fetching the function through the alias.
  if (c == nullptr || c->ligacao == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  if (VARIASLB_registra_funcao(c->ligacao, slot, kEntradas[slot]) != 0) return MRVSAT_ERRO_REGISTRAR_FUNCAO;
  if (VARIASLB_pega_funcao(c->ligacao, slot, kAlias, funcao) != 0) return MRVSAT_ERRO_LIGAR_FUNCAO;
  return 0;
}

int liga_adaptador(MRVSAT_contexto *c) {
  // One library, and one slot for each entry point in kEntradas.
  c->ligacao = VARIASLB_cria(1, kSlots);
  if (c->ligacao == nullptr) {
    loga("%s():VARIASLB=falha ao criar", "inicializa_biblioteca");
    return MRVSAT_ERRO_CRIAR_LIGACAO;
  }
  // c->modelo must index kModelos here. MRVSAT_p_inicializa only gets this far after
  // le_configuracao has found the model.
  const int registro = VARIASLB_registra_biblioteca(c->ligacao, kAlias, kModelos[c->modelo].adaptador);
  int r = MRVSAT_ERRO_REGISTRAR_ADAPTADOR;
  if (registro == 0) {
    decltype(&ZSAT_inicializa) inicializa;
    r = liga(c, S_inicializa, &inicializa);
    if (r != 0) {
      loga("%s():VARIASLB=%d.", "ZSAT_inicializa", r);
    } else {
      r = loga_resultado(c, "ZSAT_inicializa", inicializa());
    }
  }
  // On any failure the binding is destroyed and c->ligacao is cleared, so later calls see no
  // adapter. The log shows the registration code when registration failed, and otherwise the
  // binding or start-up result.
  if (r != 0) {
    VARIASLB_destroi(c->ligacao);
    c->ligacao = nullptr;
    loga("%s():VARIASLB=%d.", "inicializa_biblioteca", registro != 0 ? registro : r);
    return r;
  }
  // Read without info_ou_padrao: an empty version stays empty, and copia stores a null one as
  // empty.
  const char *versao = info_do_adaptador(c, 3);
  copia(c->versao_biblio, sizeof c->versao_biblio, versao);
  loga("BiblioFabric:[%s].", c->versao_biblio);
  // Each setting comes from its own information type and counts as 0 when the adapter has no
  // answer.
  c->trata_xx98 = info_numero(c, 2);
  loga("Lib:tratando_xx98=%d.", c->trata_xx98);
  c->recarga_proibida = info_numero(c, 5);
  loga("Lib:recarga_proibida=%d.", c->recarga_proibida);
  c->espera_recarga = info_numero(c, 6);
  loga("Lib:recarga_ms_de_espera=%ld.", static_cast<long>(c->espera_recarga));
  c->cmd_estendido = info_numero(c, 4);
  loga("Lib:cmd_estendido=%d.", c->cmd_estendido);
  c->cons_ult_s_fiscal = info_numero(c, 7);
  loga("Lib:cons_ult_s_fiscal=%d.", c->cons_ult_s_fiscal);
  return 0;
}

int desliga_adaptador(MRVSAT_contexto *c) {
  decltype(&ZSAT_termina) termina;
  // termina is called only when it can still be bound. When c->ligacao is already null, only the
  // log records the failed binding, and the code below reports no adapter.
  const int r = liga(c, S_termina, &termina);
  if (r != 0) {
    loga("%s():VARIASLB=%d.", "ZSAT_termina", r);
  } else {
    termina();
    loga("%s().", "ZSAT_termina");
  }
  if (c->ligacao == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  VARIASLB_destroi(c->ligacao);
  c->ligacao = nullptr;
  return 0;
}

void recarrega(MRVSAT_contexto *c) {
  // No reload happens when the adapter says reloading is forbidden or the options ask for none.
  if (c->recarga_proibida != 0 || (c->opcoes & MRVSAT_OPC_SEM_RECARGA) != 0) return;
  loga("Preparando recarga da biblioteca");
  desliga_adaptador(c);
  loga("Biblioteca removida da memoria.");
  // The adapter stays unloaded for ms_recarga milliseconds before it is loaded again. If loading
  // fails, c->ligacao stays null.
  espera("recarga", ms_recarga(c));
  if (liga_adaptador(c) == 0) loga("Biblioteca recarregada.");
}

int ms_xx98(MRVSAT_contexto *c) { return padrao(&c->ms_xx98, 950); }
int ms_vazio(MRVSAT_contexto *c) { return padrao(&c->ms_vazio, 507); }
int ms_sessao_divergente(MRVSAT_contexto *c) { return padrao(&c->ms_sessao_divergente, 391); }
int ms_consulta(MRVSAT_contexto *c) { return padrao(&c->ms_consulta, 427); }
int ms_recarga(MRVSAT_contexto *c) {
  // The default is the adapter's own wait when that is positive, otherwise 989. Once stored, the
  // value stays, so a later reload that reports another wait does not change it.
  return padrao(&c->ms_recarga, c->espera_recarga > 0 ? c->espera_recarga : 989);
}
int ms_ult_s_fiscal(MRVSAT_contexto *c) {
  // Positive values below 417 are raised to it: 100 becomes 417, and 0 gets the default 6123.
  if (c->ms_ult_s_fiscal > 0 && c->ms_ult_s_fiscal < 417) c->ms_ult_s_fiscal = 417;
  return padrao(&c->ms_ult_s_fiscal, 6123);
}
int tenta_ult_s_fiscal(MRVSAT_contexto *c) {
  // A configured 1 or 2 becomes 3, and 0 gets 120.
  if (c->tenta_ult_s_fiscal > 0 && c->tenta_ult_s_fiscal < 3) c->tenta_ult_s_fiscal = 3;
  return padrao(&c->tenta_ult_s_fiscal, 120);
}

}  // namespace mrvsat

using namespace mrvsat;

extern "C" {

int MRVSAT_p_cria(MRVSAT_contexto **out) {
  if (out == nullptr) return MRVSAT_ERRO_CRIAR_CONTEXTO;
  *out = static_cast<MRVSAT_contexto *>(std::calloc(1, sizeof(MRVSAT_contexto)));
  return *out != nullptr ? 0 : MRVSAT_ERRO_CRIAR_CONTEXTO;
}

void MRVSAT_p_destroi(MRVSAT_contexto *c) {
  if (c == nullptr) return;
  // A context dropped while bound would leave its adapter loaded and its binding behind.
  if (c->ligacao != nullptr) desliga_adaptador(c);
  std::free(c);
}

// Clears the caller's pointer, so a second call finds null and does nothing.
void MRVSAT_p_ptr_destroi(MRVSAT_contexto **pc) {
  if (pc == nullptr) return;
  MRVSAT_p_destroi(*pc);
  *pc = nullptr;
}

int MRVSAT_p_inicializa(MRVSAT_contexto *c) {
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  loga("%s", MRVSAT_texto_id_versao);
  // Re-initialising first unbinds the current adapter, then reads the configuration again.
  if (c->ligacao != nullptr) desliga_adaptador(c);
  const int r = le_configuracao(c);
  if (r != 0) {
    loga("%s():VARIASLB=falha ler config", "MRVSAT_p_inicializa");
    return r;
  }
  return liga_adaptador(c);
}

int MRVSAT_p_finaliza(MRVSAT_contexto *c) {
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  return desliga_adaptador(c);
}

int MRVSAT_p_muda_nivel_log(MRVSAT_contexto *c, int n) {
  if (c == nullptr) return 0;
  const int antes = c->nivel_log;
  // A negative n only reads: the previous level is returned and nothing changes.
  if (n >= 0) c->nivel_log = n;
  return antes;
}

int MRVSAT_p_muda_opcoes(MRVSAT_contexto *c, int n) {
  if (c == nullptr) return 0;
  const int antes = c->opcoes;
  // As with the log level, a negative n leaves the options unchanged.
  if (n >= 0) c->opcoes = n;
  return antes;
}

int MRVSAT_p_le_info(MRVSAT_contexto *c, STRDINAM **resposta, int tipo) {
  if (resposta != nullptr) *resposta = nullptr;
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // The adapter's answer, or the default for an empty one. Only a null answer gives
  // MRVSAT_ERRO_RESPOSTA_NULA.
  const char *r = info_ou_padrao(c, tipo, info_do_adaptador(c, tipo));
  int resultado = MRVSAT_ERRO_RESPOSTA_NULA;
  if (r != nullptr) resultado = entrega(r, resposta);
  return loga_resultado(c, "le_info", resultado);
}

const char *MRVSAT_p_pega_modelo_sat(MRVSAT_contexto *c) {
  if (c == nullptr) return "";
  // An index outside the table gives the name as configured.
  return c->modelo >= 0 && c->modelo < kNumModelos ? kModelos[c->modelo].nome : c->nome_modelo;
}

const char *MRVSAT_p_pega_versao_biblio_fabric(MRVSAT_contexto *c) { return c != nullptr ? c->versao_biblio : ""; }

int MRVSAT_p_pega_suporte_cmd_estendido(MRVSAT_contexto *c) { return c != nullptr ? c->cmd_estendido : 0; }

int MRVSAT_p_sat_indisponivel(MRVSAT_contexto *c) { return c != nullptr ? c->indisponivel : 0; }

int MRVSAT_p_guarda_signAC(MRVSAT_contexto *c, const char *signAC) {
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // A null signAC keeps the stored one, and longer text is cut to the field's size.
  if (signAC != nullptr) copia(c->signAC, sizeof c->signAC, signAC);
  return 0;
}

const char *MRVSAT_p_pega_signAC(MRVSAT_contexto *c) { return c != nullptr ? c->signAC : ""; }

int MRVSAT_p_valida_codigo_de_ativacao(MRVSAT_contexto *c, const char *codigo) {
  // An exact, case-sensitive comparison with the configured code. A null context or code counts as
  // different.
  return c != nullptr && codigo != nullptr && std::strcmp(codigo, c->codigo_ativacao) == 0
             ? 0
             : MRVSAT_ERRO_CODIGO_DIFERENTE;
}

int MRVSAT_p_monta_xml_config(MRVSAT_contexto *c, ZXML *escritor) {
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  int r = ZXML_escritor_abre_elemento(escritor, "MRVSAT_CONFIG");
  // Each tag is written only while the previous step succeeded, and the first failing code is
  // returned.
  if (r == 0) r = grava_tag(escritor, "MODELO", MRVSAT_p_pega_modelo_sat(c));
  if (r == 0) r = grava_tag(escritor, "BIBLIO", c->versao_biblio);
  if (r == 0) r = ZXML_escritor_grava_inteiro(escritor, "ESTEND", c->cmd_estendido);
  if (r == 0) r = ZXML_escritor_fecha_elemento(escritor);
  return r;
}

int MRVSAT_inicializa(void) {
  // Any earlier global context is unbound and freed before a new one is made.
  MRVSAT_p_ptr_destroi(&g_contexto);
  const int r = MRVSAT_p_cria(&g_contexto);
  return r != 0 ? r : MRVSAT_p_inicializa(g_contexto);
}

int MRVSAT_finaliza(void) {
  if (g_contexto == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // The context is freed even when unbinding failed, and the unbinding result is returned.
  const int r = MRVSAT_p_finaliza(g_contexto);
  MRVSAT_p_ptr_destroi(&g_contexto);
  return r;
}

int MRVSAT_guarda_signAC(const char *signAC) { return MRVSAT_p_guarda_signAC(g_contexto, signAC); }
const char *MRVSAT_pega_signAC(void) { return MRVSAT_p_pega_signAC(g_contexto); }
const char *MRVSAT_pega_modelo_sat(void) { return MRVSAT_p_pega_modelo_sat(g_contexto); }
int MRVSAT_monta_xml_config(ZXML *escritor) { return MRVSAT_p_monta_xml_config(g_contexto, escritor); }

int MRVSAT_altera_codigo_ativacao(const char *codigo) {
  if (codigo == nullptr) return MRVSAT_ERRO_SEM_NOVO_CODIGO;
  ZDIC *d = ZDIC_constroi();
  if (d == nullptr) return MRVSAT_ERRO_DICIONARIO;
  ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
  // The existing file is read so that its other keys are saved back. The read result is not
  // checked.
  ZDIC_le_de_arquivo(d, kConfiguracao);
  // Only the scrambled form stays in the file: a plain key would keep a code in the clear.
  ZDIC_guarda(d, "CODIGO_ATIVACAO", nullptr);
  // Here a non-zero result from both calls counts as success.
  const bool gravado = ZDIC_cript_guarda(d, "CODIGO_ATIVACAO", codigo) != 0 &&
                       ZDIC_salva_em_arquivo(d, kConfiguracao) != 0;
  ZDIC_destroi(d);
  if (!gravado) return MRVSAT_ERRO_DICIONARIO;
  loga("Cod.ativacao alterado em \"%s\".", kConfiguracao);
  return 0;
}

int MRVSAT_pega_nSessao(void) {
  // The stored number is read from the session file only on the first call, or while no number has
  // been obtained.
  if (g_sessao == 0) {
    if (ZDIC *d = ZDIC_constroi()) {
      ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
      ZDIC_le_de_arquivo(d, kArquivoSessao);
      if (const char *v = ZDIC_recupera(d, "nSessao")) g_sessao = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
      ZDIC_destroi(d);
    }
  }
  // With no stored number, a random start in 1..999999 is drawn.
  if (g_sessao == 0) g_sessao = static_cast<unsigned>(std::rand() % 999999) + 1;
  // Numbers run from 1 to 999999 and wrap: 999999 becomes 0 and then 1.
  g_sessao = (g_sessao + 1) % 1000000;
  if (g_sessao == 0) g_sessao = 1;
  // Every call saves the new number from a fresh dictionary, so the session file holds only
  // nSessao.
  if (ZDIC *d = ZDIC_constroi()) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%u", g_sessao);
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    ZDIC_guarda(d, "nSessao", texto);
    ZDIC_salva_em_arquivo(d, kArquivoSessao);
    ZDIC_destroi(d);
  }
  return static_cast<int>(g_sessao);
}

const char *MRVSAT_versao_da_biblioteca(void) { return MRVSAT_texto_id_versao; }

}  // extern "C"
