// A SAT adapter: the ZSAT_* entry points over one maker's SAT library, bound by file name at run time. One
// source for every adapter; its build (the table in CMakeLists.txt) says the maker's library file, the log tag,
// the slots, the maker's optional functions, the information answers and the lines logged.
#include "pvsatadapter.h"

#include "pvdynlib.h"
#include "pvsat_log.h"
#include "zsatlog_mascara.h"

#ifndef SATADP_BIBLIOTECA
#error "SATADP_BIBLIOTECA: the maker's library file"
#endif
#ifndef SATADP_SLOTS
#error "SATADP_SLOTS: the binding's function slots"
#endif
// Functions and lines of the build, 0 when the table does not name them.
#ifndef SATADP_MFE
#define SATADP_MFE 0
#endif
#ifndef SATADP_ULTIMA_SESSAO
// Every optional setting defaults to 0 here, so the "!= 0" tests and #if lines below compile when
// the build table leaves it out.
#define SATADP_ULTIMA_SESSAO 0
#endif
#ifndef SATADP_VERSAO_LIB
#define SATADP_VERSAO_LIB 0
#endif
#ifndef SATADP_VERSAO_DLL
#define SATADP_VERSAO_DLL 0
#endif
#ifndef SATADP_CODIGO_ERRO
#define SATADP_CODIGO_ERRO 0
#endif
#ifndef SATADP_TAMANHOS
#define SATADP_TAMANHOS 0
#endif
#ifndef SATADP_INICIO
#define SATADP_INICIO 0
#endif
#ifndef SATADP_VERSAO_TEXTO
#define SATADP_VERSAO_TEXTO 0
#endif

// A build without a tag logs nothing at all (its lines still take their arguments, which are then unused).
#ifdef SATADP_TAG
#define LOGA(...) ZSATLOG_print(SATADP_TAG, __VA_ARGS__)
#else
// sem_log takes the format and any arguments and discards them, so each LOGA call compiles the
// same with or without a tag.
#define LOGA(...) sem_log(__VA_ARGS__)
template <typename... A>
inline void sem_log(const char *, A...) {}
#endif

namespace {

// The maker's functions in slot order: the fifteen of every build, then the optional ones the build has.
enum Funcao {
  // The order here must match the rows of kVendidas, and slot_de derives slots from it. Inserting
  // a function shifts the slot of every present function after it.
  AtivarSAT,
  ComunicarCertificadoICPBRASIL,
  EnviarDadosVenda,
  CancelarUltimaVenda,
  ConsultarSAT,
  TesteFimAFim,
  ConsultarStatusOperacional,
  ConsultarNumeroSessao,
  ConfigurarInterfaceDeRede,
  AssociarAssinatura,
  AtualizarSoftwareSAT,
  ExtrairLogs,
  BloquearSAT,
  DesbloquearSAT,
  TrocarCodigoDeAtivacao,
  ConsultarUltimaSessaoFiscal,
  ConsultarStatusOperacionalMFE,
  ConfigurarInterfaceDeRedeMFE,
  VersaoLib,
  VersaoDLL,
  CodigoErro,
  // Number of functions. It sizes kVendidas and is the end bound in the static_assert.
  kFuncoes
};

// nome is both the symbol looked up in the maker's library and the prefix of the adapter's log
// lines. na_biblioteca says whether the build has the function, and only then does it take a slot.
struct Vendida {
  const char *nome;
  bool na_biblioteca;
};

// One row per Funcao, in enum order. The fifteen functions every build has are always true; the
// optional ones follow the build's settings.
constexpr Vendida kVendidas[kFuncoes] = {
    {"AtivarSAT", true},
    {"ComunicarCertificadoICPBRASIL", true},
    {"EnviarDadosVenda", true},
    {"CancelarUltimaVenda", true},
    {"ConsultarSAT", true},
    {"TesteFimAFim", true},
    {"ConsultarStatusOperacional", true},
    {"ConsultarNumeroSessao", true},
    {"ConfigurarInterfaceDeRede", true},
    {"AssociarAssinatura", true},
    {"AtualizarSoftwareSAT", true},
    {"ExtrairLogs", true},
    {"BloquearSAT", true},
    {"DesbloquearSAT", true},
    {"TrocarCodigoDeAtivacao", true},
    {"ConsultarUltimaSessaoFiscal", SATADP_ULTIMA_SESSAO != 0},
    {"ConsultarStatusOperacionalMFE", SATADP_MFE != 0},
    {"ConfigurarInterfaceDeRedeMFE", SATADP_MFE != 0},
    {"VersaoLib", SATADP_VERSAO_LIB != 0},
    {"VersaoDLL", SATADP_VERSAO_DLL != 0},
    {"CodigoErro", SATADP_CODIGO_ERRO != 0},
};

// Counts the functions present before f, so absent optional ones take no slot. In a build whose
// only optional function is VersaoDLL (index 19), the 15 core functions precede it and indices
// 15..18 are absent, so it gets slot 15. slot_de(kFuncoes) is the total number present.
constexpr int slot_de(int f) {
  int slot = 0;
  for (int i = 0; i < f; ++i) slot += kVendidas[i].na_biblioteca ? 1 : 0;
  return slot;
}
// The binding is created with SATADP_SLOTS slots in ZSAT_inicializa, so every present function's
// slot must fit.
static_assert(slot_de(kFuncoes) <= SATADP_SLOTS, "every function of the build needs a slot");

// The library is registered under this alias in ZSAT_inicializa, and liga fetches functions under
// the same alias, so the two must match.
constexpr const char *kAlias = "SAT";

// Created by ZSAT_inicializa and destroyed by ZSAT_termina. It is null before the start, after the
// end and after a failed start.
VARIASLB *g_ligacao = nullptr;

// The maker's function f (registered in its slot on first use), or null with a line saying why.
template <typename F>
F liga(Funcao f) {
  // Each call registers the name in its slot and then fetches the function. r keeps the first
  // nonzero result, which is logged as "Name():VARIASLB=r" and makes the result null.
  const int slot = slot_de(f);
  int r = VARIASLB_registra_funcao(g_ligacao, slot, kVendidas[f].nome);
  F funcao = nullptr;
  if (r == 0) r = VARIASLB_pega_funcao(g_ligacao, slot, kAlias, &funcao);
  if (r != 0) {
    LOGA("%s():VARIASLB=%d", kVendidas[f].nome, r);
    return nullptr;
  }
  return funcao;
}

// Calls the maker's function of the same parameters (the entry point's own type), or answers null.
template <typename R, typename... A>
R *repassa(Funcao f, A... argumentos) {
  // The pointer type comes from R and the deduced argument types, so the entry point's argument
  // types must match the maker's signature exactly. ZSAT_AtivarSAT passes int, int, const char*,
  // const char*, int, which binds char *(*)(int, int, const char *, const char *, int).
  auto funcao = liga<R *(*)(A...)>(f);
  // Null is returned both when binding fails and when the maker answers null; only the log line
  // tells the two apart.
  return funcao != nullptr ? funcao(argumentos...) : nullptr;
}

// Builds that log answer sizes do it for the sale, its cancellation and ConsultarSAT.
char *tamanho(Funcao f, char *resposta) {
  // SATADP_TAMANHOS is a build constant, so a build without it only passes the answer through
  // unchanged.
  if (SATADP_TAMANHOS != 0) {
    if (resposta == nullptr) {
      LOGA("%s():NULL.", kVendidas[f].nome);
    } else {
      // The length is counted as a long to match %ld. An answer "abc" from ConsultarSAT logs
      // "ConsultarSAT():3b.".
      long n = 0;
      while (resposta[n] != '\0') ++n;
      LOGA("%s():%ldb.", kVendidas[f].nome, n);
    }
  }
  return resposta;
}

// Called only from ZSAT_le_info's type 3, which exists only in builds with SATADP_INFO and a
// version function; other builds leave it unused.
[[maybe_unused]] const char *versao_da_biblioteca() {
  // VersaoLib is used when the build has it, otherwise VersaoDLL.
  const Funcao f = SATADP_VERSAO_LIB != 0 ? VersaoLib : VersaoDLL;
  const char *texto = repassa<char>(f);
  // With SATADP_VERSAO_TEXTO the text itself is logged in brackets. Otherwise tamanho logs its
  // size, but only in builds with SATADP_TAMANHOS. The const_cast exists only because tamanho
  // takes char *; tamanho only reads the text.
  if (SATADP_VERSAO_TEXTO != 0) {
    LOGA("%s():[%s]", kVendidas[f].nome, texto != nullptr ? texto : "");
  } else {
    tamanho(f, const_cast<char *>(texto));
  }
  // A null answer becomes "", so ZSAT_le_info never returns null.
  return texto != nullptr ? texto : "";
}

}  // namespace

extern "C" {

int ZSAT_inicializa(void) {
  // A second start without ZSAT_termina begins afresh rather than leaking the first binding.
  VARIASLB_destroi(g_ligacao);
  // One library, with as many slots as the build declares.
  g_ligacao = VARIASLB_cria(1, SATADP_SLOTS);
  if (g_ligacao == nullptr) {
    LOGA("ZSAT_inicializa():VARIASLB=falha ao criar");
    return ZSAT_ERRO_CRIAR_LIGACAO;
  }
  const int r = VARIASLB_registra_biblioteca(g_ligacao, kAlias, SATADP_BIBLIOTECA);
  if (r != 0) {
    // On failure the binding is dropped and set to null, so later entry points answer null instead
    // of using a half-built binding.
    VARIASLB_destroi(g_ligacao);
    g_ligacao = nullptr;
    LOGA("ZSAT_inicializa():VARIASLB=%d", r);
    return ZSAT_ERRO_REGISTRAR_BIBLIOTECA;
  }
  // Only builds with SATADP_INICIO log their successful start.
  if (SATADP_INICIO != 0) LOGA("ZSAT_inicializa()=0.");
  return 0;
}

// Leaves g_ligacao null, so entry points called afterwards fail in liga and answer null.
void ZSAT_termina(void) {
  VARIASLB_destroi(g_ligacao);
  g_ligacao = nullptr;
}

char *ZSAT_AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF) {
  return repassa<char>(AtivarSAT, numeroSessao, subComando, codigoDeAtivacao, CNPJ, cUF);
}

char *ZSAT_ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *certificado) {
  return repassa<char>(ComunicarCertificadoICPBRASIL, numeroSessao, codigoDeAtivacao, certificado);
}

char *ZSAT_EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda) {
  // tamanho runs after the maker's call, so the size line describes the answer actually returned.
  return tamanho(EnviarDadosVenda, repassa<char>(EnviarDadosVenda, numeroSessao, codigoDeAtivacao, dadosVenda));
}

char *ZSAT_CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave,
                               const char *dadosCancelamento) {
  return tamanho(CancelarUltimaVenda,
                 repassa<char>(CancelarUltimaVenda, numeroSessao, codigoDeAtivacao, chave, dadosCancelamento));
}

char *ZSAT_ConsultarSAT(int numeroSessao) {
  return tamanho(ConsultarSAT, repassa<char>(ConsultarSAT, numeroSessao));
}

char *ZSAT_TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda) {
  return repassa<char>(TesteFimAFim, numeroSessao, codigoDeAtivacao, dadosVenda);
}

char *ZSAT_ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao) {
  // Only the masked code reaches the log; the raw code goes only to the maker's function.
  LOGA("ConsultarStatusOperacional-->nSessao=%d ,codigoDeAtivacao:[%s]", numeroSessao,
       zsatlog_codigo_mascarado(codigoDeAtivacao));
  return repassa<char>(ConsultarStatusOperacional, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao) {
  return repassa<char>(ConsultarNumeroSessao, numeroSessao, codigoDeAtivacao, cNumeroDeSessao);
}

char *ZSAT_ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao) {
  return repassa<char>(ConfigurarInterfaceDeRede, numeroSessao, codigoDeAtivacao, dadosConfiguracao);
}

char *ZSAT_AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *CNPJvalue,
                              const char *assinaturaCNPJs) {
  return repassa<char>(AssociarAssinatura, numeroSessao, codigoDeAtivacao, CNPJvalue, assinaturaCNPJs);
}

char *ZSAT_AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return repassa<char>(AtualizarSoftwareSAT, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao) {
  return repassa<char>(ExtrairLogs, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_BloquearSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return repassa<char>(BloquearSAT, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return repassa<char>(DesbloquearSAT, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo,
                                  const char *confNovoCodigo) {
  return repassa<char>(TrocarCodigoDeAtivacao, numeroSessao, codigoDeAtivacao, opcao, novoCodigo, confNovoCodigo);
}

#if SATADP_ULTIMA_SESSAO
// Compiled only in builds whose kVendidas row for this function is true, so the function always
// has a slot.
char *ZSAT_ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao) {
  return repassa<char>(ConsultarUltimaSessaoFiscal, numeroSessao, codigoDeAtivacao);
}
#endif

#if SATADP_MFE
char *ZSAT_ConsultarStatusOperacionalMFE(int numeroSessao, const char *codigoDeAtivacao) {
  LOGA("ConsultarStatusOperacionalMFE-->nSessao=%d ,codigoDeAtivacao:[%s]", numeroSessao,
       zsatlog_codigo_mascarado(codigoDeAtivacao));
  return repassa<char>(ConsultarStatusOperacionalMFE, numeroSessao, codigoDeAtivacao);
}

char *ZSAT_ConfigurarInterfaceDeRedeMFE(int numeroSessao, const char *codigoDeAtivacao,
                                        const char *dadosConfiguracao) {
  return repassa<char>(ConfigurarInterfaceDeRedeMFE, numeroSessao, codigoDeAtivacao, dadosConfiguracao);
}
#endif

#if SATADP_CODIGO_ERRO
// Only the binding is checked: the maker's answer is discarded. The result is 0 once the function
// is bound, and ZSAT_ERRO_CODIGO_ERRO otherwise.
int ZSAT_CodigoErro(int codigo) {
  auto funcao = liga<char *(*)(int)>(CodigoErro);
  if (funcao == nullptr) return ZSAT_ERRO_CODIGO_ERRO;
  funcao(codigo);
  return 0;
}
#endif

#ifdef SATADP_INFO
// Information types the build answers (a list of numbers in the table); the others answer "".
const char *ZSAT_le_info(int tipo) {
  // SATADP_INFO supplies a list that ends with a comma, and the trailing 0 completes it, so the
  // array is never empty. A list "1, 3," gives {1, 3, 0}, and the t != 0 test keeps the closing 0
  // from matching type 0.
  constexpr int kTipos[] = {SATADP_INFO 0};
  bool responde = false;
  for (int t : kTipos) responde = responde || (t != 0 && t == tipo);
  if (!responde) return "";
  // Only listed types get here. A listed 5 or 6, or a 3 in a build without a version function,
  // still answers "" through default.
  switch (tipo) {
    case 1: return "00.07|00.08";
#if SATADP_VERSAO_LIB || SATADP_VERSAO_DLL
    case 3: return versao_da_biblioteca();
#endif
    // Types 2, 4 and 7 answer "1" whenever the build lists them.
    case 2:
    case 4:
    case 7: return "1";
    default: return "";
  }
}
#endif

}  // extern "C"
