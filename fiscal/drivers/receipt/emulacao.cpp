// The receipt-emulation driver's transport: the emulation library named by "ECFRECEB.CFG", bound by name on first
// use, takes each prepared command through KTRCB_executa_comando; command 27 runs the emulation's special codes;
// the closing sequence closes its journal and lets the library go.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpnativa.h"
#include "pvargs.h"
#include "pvdict.h"
#include "pvdynlib.h"
#include "pvfpbase.h"
#include "pvfpreceipt.h"

namespace recibo {

namespace {

using nativa::log;

typedef const char *(*Texto)(void);
typedef int (*AcertaPorta)(int porta);
typedef int (*Executa)(int codigo, const char *texto, char *resposta, int *tamanho);
typedef int (*BaseEspecial)(void);
typedef int (*Descreve)(const char *caminho, int completo);

enum Slot : int { VERSAO_BIBLIOTECA, VERSAO_INTERNA, ACERTA_PORTA, EXECUTA, BASE_ESPECIAL, DESCREVE, N_SLOTS };
const char *const kNomes[N_SLOTS] = {"KTRCB_versao_da_biblioteca", "KTRCB_versao_interna", "KTRCB_acerta_porta_serial",
                                     "KTRCB_executa_comando",      "KTRCB_pega_base_especial", "KTRCB_descreve"};

// Binding codes, logged before the process ends.
enum : int {
  SEM_HANDLE = 26700, SEM_BIBLIOTECA = 26701, HANDLE_AUSENTE = 26702, SEM_SLOT = 26703, SEM_FUNCAO = 26704,
  SEM_NOME = 26705
};
constexpr int kMaxNome = 59;
constexpr int kDesativado = 39;
constexpr int kNaoSuportado = 15;

VARIASLB *g_ligacao = nullptr;
char g_nome[kMaxNome + 1] = "";

[[noreturn]] void encerra() { std::exit(ECFRCB_SAIDA_SEM_BIBLIOTECA); }

// The library's name from the configuration. A name with a directory in it counts as none: the library is found
// only where the loader looks.
bool le_nome() {
  g_nome[0] = '\0';
  if (ZDIC *d = ZDIC_constroi()) {
    ZDIC_muda_opcoes(d, 1);
    if (ZDIC_le_de_arquivo(d, ECFRCB_ARQUIVO_CFG) > 0) {
      if (const char *v = ZDIC_recupera(d, "BIBLIOTECA")) std::snprintf(g_nome, sizeof g_nome, "%s", v);
    }
    ZDIC_destroi(d);
  }
  return g_nome[0] != '\0' && std::strchr(g_nome, '/') == nullptr;
}

int carrega() {
  if (!le_nome()) return SEM_NOME;
  log(0, "KTRCB=[%s].", g_nome);
  VARIASLB *h = VARIASLB_cria_lazy(1, N_SLOTS);
  if (h == nullptr) return SEM_HANDLE;
  char arquivo[kMaxNome + 16];
  std::snprintf(arquivo, sizeof arquivo, "libpv%s.so.rh9", g_nome);
  if (VARIASLB_registra_biblioteca(h, "A", arquivo) != 0) {
    VARIASLB_destroi(h);
    return SEM_BIBLIOTECA;
  }
  g_ligacao = h;
  return 0;
}

// The slot's function, the library bound first when it is not; a failure ends the process.
void *funcao(Slot slot) {
  if (g_ligacao == nullptr) {
    const int r = carrega();
    if (r != 0) {
      log(0, "carrega_biblioteca(%s,%s)=%d.", g_nome, kNomes[slot], r);
      encerra();
    }
  }
  void *f = nullptr;
  int r = 0;
  if (g_ligacao == nullptr) {
    r = HANDLE_AUSENTE;
  } else if (VARIASLB_registra_funcao(g_ligacao, slot, kNomes[slot]) != 0) {
    r = SEM_SLOT;
  } else if (VARIASLB_pega_funcao(g_ligacao, slot, "A", &f) != 0 || f == nullptr) {
    r = SEM_FUNCAO;
  }
  if (r != 0) {
    log(0, "pega_funcao(%s,%s)=%d.", g_nome, kNomes[slot], r);
    encerra();
  }
  return f;
}

template <typename F>
F liga(Slot slot) {
  return reinterpret_cast<F>(funcao(slot));
}

// One command of the library with the answer kept whole.
int executa(int codigo, const char *texto) {
  char resposta[ECFRCB_TAM_RESPOSTA];
  int tamanho = 0;
  const int r = liga<Executa>(EXECUTA)(codigo, texto != nullptr ? texto : "", resposta, &tamanho);
  nativa::guarda_resposta(reinterpret_cast<const uint8_t *>(resposta), tamanho);
  return r;
}

void linha_de_versao() {
  log(0, "%s; %s; %s;", ECFIF_versao_da_biblioteca(), liga<Texto>(VERSAO_BIBLIOTECA)(), liga<Texto>(VERSAO_INTERNA)());
}

int especial(const char *p) {
  if (p == nullptr || p[0] != '%') return kNaoSuportado;
  const int base = liga<BaseEspecial>(BASE_ESPECIAL)();
  switch (p[1]) {
    case '1':
    case '2':
    case '3':
      linha_de_versao();
      return executa(base + (p[1] - '0'), p);
    case '4': return liga<Descreve>(DESCREVE)(p + 2, 1);
    case '5':
      log(0, "Alter[%s]", p + 2);
      return executa(base + 4, p + 2);
    case '6':
      if (p[2] != '0') return kNaoSuportado;
      linha_de_versao();
      return executa(base + 5, p);
    default: return kNaoSuportado;
  }
}

int comando_preparado() {
  if (ECFIF_modo_driver != 0 && ECFIF_modo_driver != 2) return kDesativado;
  return executa(nativa::quadro()[nativa::kPosComando], nativa::argumento_preparado());
}

}  // namespace

}  // namespace recibo

namespace nativa {

bool transporte_antes(int comando, const char *texto, int *resultado) {
  recibo::liga<recibo::AcertaPorta>(recibo::ACERTA_PORTA)(ECFIF_porta_serial);
  if (comando != 27) return false;
  *resultado = recibo::especial(texto);
  return true;
}

int transporte_troca() { return recibo::comando_preparado(); }
int transporte_repete() { return recibo::comando_preparado(); }

}  // namespace nativa

extern "C" {

char ECFIF_texto_id_versao[] = "ECFKT 1.14.2";

void ECFIF_fim_protocolo(void) {
  // The emulation closes its journal: "ZA" into its text buffer, then the switch code.
  recibo::executa('y', "0000ZA");
  recibo::executa('y', "9930");
  VARIASLB_destroi(recibo::g_ligacao);
  recibo::g_ligacao = nullptr;
  nativa::log(nativa::LOG_RESULTADO, "fim_protocolo().");
}

// The emulation folds characters itself.
int ECFIF_ajusta_carac(int caracter) { return caracter; }

int ECFIF_tratou_argumento(const char *argumento) {
  int valor = 0;
  return TRATARG_pegou_int(&valor, argumento, "REDIRECIONADOR_OPCOES=", 1) != 0 ? 1 : 0;
}

int ECFIF_AC1704_por_coo(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_AC1704_por_data(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_modo_multiplicacao(void) { return -1; }
int ECFIF_maximo_de_itens(void) { return 0; }
int ECFIF_max_itens_anteriores(void) { return 0; }

}  // extern "C"
