// The command queue and its executor: steps of up to three numbered commands built field by field, run through one
// library function each, the library's results and the printer's status mapped to driver results, the port set-up,
// ECFIF_repete with the closings it runs again, and the end of the protocol.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pvalloc.h"
#include "pvecfif.h"
#include "recortes.h"
#include "sweda_internal.h"

extern "C" {
// The single queue of every step: quantidade counts the commands closed by a null field, and
// comandos[quantidade] is the one being filled.
SWDCONLOCAL_FILA SWDCONLOCAL_cf;
// Set by SWDCONLOCAL_trata_retorno to the mapped result, or left at FALHA_PADRAO when no table
// maps it.
int32_t ECFSW_ultima_falha = 0;
// Status bytes of the last failed library call, stored before mapping.
int32_t SWLOCAL_st1 = 0, SWLOCAL_st2 = 0, SWLOCAL_st3 = 0;
}

namespace sweda {

namespace {

// True from a complete SWDCONLOCAL_configura_porta until fecha_porta or ECFIF_fim_protocolo; while
// true, configura_porta does nothing.
bool g_porta = false;
// The argument blocks' holders for the tracked allocator, which keeps their addresses: the queue's own fields are
// packed, so the record gets copies of these pointers.
char *g_textos[SWDCONLOCAL_MAX_COMANDOS];

// ---- Result tables --------------------------------------------------------------------------------------------

constexpr int kPorST3 = -1;

// One status bit; the table is scanned in order and the first bit set decides.
struct LinhaDeStatus {
  int registro;   // 1 ST1, 2 ST2
  int mascara;
  int resultado;  // kPorST3: by the printer's error number
};

// Order matters: ST1 from its high bit down, then ST2. With st1 0x12, 0x10 comes before 0x02, and
// as a kPorST3 bit it sends the lookup to kST3 when st3 is nonzero.
constexpr LinhaDeStatus kStatus[] = {
    {1, 0x80, 11}, {1, 0x40, 11}, {1, 0x20, 18}, {1, 0x10, kPorST3}, {1, 0x04, 15}, {1, 0x02, kPorST3},
    {2, 0x40, 5},  {2, 0x20, kPorST3}, {2, 0x10, 4}, {2, 0x08, 19}, {2, 0x04, 1}, {2, 0x02, 4}, {2, 0x01, kPorST3},
};

struct Conversao {
  int de;
  int para;
};

// Library return values; trata_retorno returns before the lookup for 1, so {1, 0} is never reached
// from there.
constexpr Conversao kRetornos[] = {{-36, 1}, {-30, 15}, {-27, 1}, {-7, 21}, {-8, 41},
                                   {-4, 2},  {-2, 2},   {-1, 41}, {0, 36},  {1, 0}};

constexpr Conversao kST3[] = {
    {0, 0},    {1, 2},    {3, 2},    {4, 2},    {5, 19},   {6, 19},   {8, 1},    {10, 12},  {11, 11},  {12, 12},
    {13, 39},  {14, 4},   {15, 2},   {16, 3},   {19, 19},  {20, 4},   {21, 3},   {22, 3},   {24, 2},   {34, 4},
    {36, 3},   {40, 19},  {41, 4},   {42, 1},   {47, 5},   {51, 5},   {52, 2},   {53, 2},   {54, 2},   {55, 2},
    {58, 18},  {63, 1},   {66, 16},  {69, 3},   {71, 3},   {85, 2},   {91, 3},   {97, 2},   {98, 2},   {100, 2},
    {101, 1},  {102, 2},  {103, 2},  {105, 2},  {106, 4},  {107, 4},  {108, 3},  {113, 2},  {116, 2},  {117, 2},
    {118, 3},  {119, 3},  {121, 1},  {122, 1},  {177, 2},  {217, 17},
};
// Holds the table at its 56 pairs, so an entry cannot be lost or added unnoticed.
static_assert(sizeof kST3 / sizeof kST3[0] == 56, "ST3 table");

// Linear search, first match wins; false leaves *resultado unchanged.
template <size_t N>
bool converte(const Conversao (&tabela)[N], int valor, int *resultado) {
  for (const Conversao &c : tabela) {
    if (c.de == valor) {
      *resultado = c.para;
      return true;
    }
  }
  return false;
}

// ---- The executor's commands ----------------------------------------------------------------------------------

// Each command's fields with the capacity of the buffer each is copied into (terminator included), and its call.
struct ComandoDaFila {
  int numero;
  // Fields taken from the argument text, and the count of capacidades entries read.
  int n;
  // Per field, the buffer size with its terminator: a field of that many characters or more
  // refuses the step.
  int capacidades[9];
  int (*chama)(const std::vector<std::string> &f);
};

// Field i as a C string; i must be below the vector size, which campos_de makes n.
const char *c(const std::vector<std::string> &f, int i) { return f[static_cast<size_t>(i)].c_str(); }

// Reads the firmware version and opens the drawer only when that read returns 1; the version bytes
// are logged either way.
int gaveta(const std::vector<std::string> &) {
  char versao[8] = "";
  int r = ECF_VersaoFirmwareMFD(versao);
  log(LOG_RESULTADO, "(Gav)Vers %c%c.%c%c.%c%c.", versao[0], versao[1], versao[2], versao[3], versao[4], versao[5]);
  if (r == 1) r = ECF_AcionaGaveta();
  log(LOG_RESULTADO, "(Gav)res=%d", r);
  return r;
}

// Each entry's capacidades line up with its n fields; CMD_ABRE_VINCULADO passes its two fields in
// reverse order plus a fixed "000000".
const ComandoDaFila kComandos[] = {
    {CMD_ABERTURA_DIA, 2, {353, 21}, [](const auto &f) { return ECF_AberturaDoDia(c(f, 0), c(f, 1)); }},
    {CMD_ABRE_VINCULADO, 2, {353, 21},
     [](const auto &f) { return ECF_AbreComprovanteNaoFiscalVinculado(c(f, 1), c(f, 0), "000000"); }},
    {CMD_ABRE_CUPOM, 3, {21, 81, 353}, [](const auto &f) { return ECF_AbreCupomMFD(c(f, 0), c(f, 1), c(f, 2)); }},
    {CMD_ABRE_RECEBIMENTO, 3, {21, 81, 353},
     [](const auto &f) { return ECF_AbreRecebimentoNaoFiscalMFD(c(f, 0), c(f, 1), c(f, 2)); }},
    {CMD_ABRE_RELATORIO, 1, {3}, [](const auto &f) { return ECF_AbreRelatorioGerencialMFD(c(f, 0)); }},
    {CMD_GAVETA, 0, {}, &gaveta},
    {CMD_AJUSTE_ITEM, 4, {7, 3, 2, 353},
     [](const auto &f) { return ECF_AcrescimoDescontoItemMFD(c(f, 0), c(f, 1), c(f, 2), c(f, 3)); }},
    {CMD_AJUSTE_SUBTOTAL, 3, {3, 2, 353},
     [](const auto &f) { return ECF_AcrescimoDescontoSubtotalMFD(c(f, 0), c(f, 1), c(f, 2)); }},
    {CMD_DESCRICAO, 1, {353}, [](const auto &f) { return ECF_AumentaDescricaoItem(c(f, 0)); }},
    {CMD_CANCELA_CUPOM, 0, {}, [](const auto &) { return ECF_CancelaCupom(); }},
    {CMD_CANCELA_ITEM, 1, {7}, [](const auto &f) { return ECF_CancelaItemGenerico(c(f, 0)); }},
    {CMD_PAGAMENTO, 4, {21, 353, 3, 81},
     [](const auto &f) { return ECF_EfetuaFormaPagamentoMFD(c(f, 0), c(f, 1), c(f, 2), c(f, 3)); }},
    {CMD_RECEBIMENTO, 2, {3, 353}, [](const auto &f) { return ECF_EfetuaRecebimentoNaoFiscalMFD(c(f, 0), c(f, 1)); }},
    {CMD_FECHA_RECEBIMENTO, 1, {353}, [](const auto &f) { return ECF_FechaRecebimentoNaoFiscalMFD(c(f, 0)); }},
    {CMD_LEITURA_X, 0, {}, [](const auto &) { return ECF_LeituraX(); }},
    {CMD_REIMPRIME_VINCULADO, 0, {}, [](const auto &) { return ECF_ReimpressaoNaoFiscalVinculadoMFD(); }},
    {CMD_FECHA_CUPOM, 1, {353}, [](const auto &f) { return ECF_TerminaFechamentoCupom(c(f, 0)); }},
    {CMD_VENDE_ITEM, 9, {353, 81, 7, 2, 8, 3, 21, 2, 9},
     [](const auto &f) {
       // Field 5 passes only its first character as a digit: "2" gives 2.
       return ECF_VendeItem(c(f, 0), c(f, 1), c(f, 2), c(f, 3), c(f, 4), c(f, 5)[0] - '0', c(f, 6), c(f, 7), c(f, 8));
     }},
};

// Numbers outside 1..CMD_VENDE_ITEM are refused before the search; one in range with no entry also
// gives nullptr.
const ComandoDaFila *busca_comando(int numero) {
  if (numero < 1 || numero > CMD_VENDE_ITEM) return nullptr;
  for (const ComandoDaFila &c : kComandos) {
    if (c.numero == numero) return &c;
  }
  return nullptr;
}

// The report number of "SWEREL01.CFG" (or "SWCNF099.CFG" when the first is missing) in place of the queued one.
void numero_de_relatorio_forcado(std::string *campo) {
  std::FILE *f = std::fopen("SWEREL01.CFG", "r");
  if (f == nullptr) f = std::fopen("SWCNF099.CFG", "r");
  if (f == nullptr) return;
  char texto[kTamLinhaRelatorioCfg + 1];
  // Reads at most kTamLinhaRelatorioCfg bytes; relatorio_da_linha gets the count read, not a
  // terminated text.
  const size_t n = std::fread(texto, 1, kTamLinhaRelatorioCfg, f);
  std::fclose(f);
  const int numero = relatorio_da_linha(texto, static_cast<int>(n));
  // 0 keeps the queued number.
  if (numero == 0) return;
  char novo[4];
  // Two digits, zero padded: 7 gives "07".
  std::snprintf(novo, sizeof novo, "%02d", numero);
  *campo = novo;
}

// The library call of one queued command, logged as the commands of documents and reports are.
int chama_comando(const ComandoDaFila &cmd, std::vector<std::string> &campos) {
  // Only the report opening has its first field replaced, and the replaced value is what is sent
  // and logged.
  if (cmd.numero == CMD_ABRE_RELATORIO) numero_de_relatorio_forcado(&campos[0]);
  const int r = cmd.chama(campos);
  // Only these commands are logged here, after the call and with its result.
  switch (cmd.numero) {
    case CMD_ABERTURA_DIA:
      log(LOG_RESULTADO, "ECF_AberturaDoDia(\"%s\",\"%s\")=%d.", c(campos, 0), c(campos, 1), r);
      break;
    case CMD_ABRE_VINCULADO:
      log(LOG_RESULTADO, "ECF_AbreComprovanteNaoFiscalVinculado(\"%s\",\"%s\",\"000000\")=%d.", c(campos, 1),
          c(campos, 0), r);
      break;
    case CMD_ABRE_CUPOM:
      log(LOG_RESULTADO, "ECF_AbreCupomMFD(\"%s\",\"%s\",\"%s\")=%d.", c(campos, 0), c(campos, 1), c(campos, 2), r);
      break;
    case CMD_ABRE_RECEBIMENTO:
      log(LOG_RESULTADO, "ECF_AbreRecebimentoNaoFiscalMFD(\"%s\",\"%s\",\"%s\")=%d.", c(campos, 0), c(campos, 1),
          c(campos, 2), r);
      break;
    case CMD_FECHA_RECEBIMENTO: log(LOG_RESULTADO, "ECF_FechaRecebimentoNaoFiscalMFD()=%d.", r); break;
    case CMD_FECHA_CUPOM: log(LOG_RESULTADO, "ECF_TerminaFechamentoCupom()=%d.", r); break;
    case CMD_ABRE_RELATORIO: log(LOG_RETORNO, "ECF_AbreRelatorioGerencialMFD(\"%s\")=%d.", c(campos, 0), r); break;
    case CMD_RECEBIMENTO:
      log(LOG_RETORNO, "ECF_EfetuaRecebimentoNaoFiscalMFD(\"%s\",\"%s\")=%d.", c(campos, 0), c(campos, 1), r);
      break;
    default: break;
  }
  return r;
}

// The fields of an argument text: each up to its '|', a last one without it taken to the end; missing ones empty.
std::vector<std::string> campos_de(const char *texto, int n) {
  // The vector has n elements (one when n is below 1), all empty to start.
  std::vector<std::string> campos(static_cast<size_t>(n < 1 ? 1 : n));
  const char *p = texto != nullptr ? texto : "";
  // Fields beyond n are ignored; "a|b|" with n 3 gives "a", "b" and "", since the loop stops at
  // the end of the text.
  for (int i = 0; i < n && *p != '\0'; ++i) {
    const char *fim = std::strchr(p, '|');
    if (fim == nullptr) {
      campos[static_cast<size_t>(i)] = p;
      break;
    }
    campos[static_cast<size_t>(i)].assign(p, static_cast<size_t>(fim - p));
    p = fim + 1;
  }
  return campos;
}

// Clears each slot's state and text and the count, keeping the allocated blocks for the next step.
void esvazia_fila() {
  for (SWDCONLOCAL_COMANDO &e : SWDCONLOCAL_cf.comandos) {
    e.estado = 0;
    if (e.argumentos != nullptr) e.argumentos[0] = '\0';
  }
  SWDCONLOCAL_cf.quantidade = 0;
}

// The queued commands not yet run, in order; a failure stops the run and the step stays to be resumed.
int roda_fila() {
  // The return buffers are reset before any command runs.
  ECFIF_tam_retorno = 0;
  ECFIF_retornado[0] = '\0';
  int retorno = 0;
  bool todos = true;
  SWDCONLOCAL_FILA &q = SWDCONLOCAL_cf;
  // quantidade is clamped to the slot count.
  const uint32_t n = q.quantidade <= SWDCONLOCAL_MAX_COMANDOS ? q.quantidade : SWDCONLOCAL_MAX_COMANDOS;
  for (uint32_t i = 0; i < n; ++i) {
    SWDCONLOCAL_COMANDO &e = q.comandos[i];
    // Commands already done are skipped, so a resumed step goes on from the first one not done.
    if (e.estado == 1) continue;
    const char *argumentos = e.argumentos != nullptr ? e.argumentos : "";
    log(LOG_COMANDO, "cmd=%d", static_cast<int>(e.numero));
    fpcomum::dump(LOG_COMANDO, "argumentos", argumentos, static_cast<int>(std::strlen(argumentos)));
    ECFIF_ultimo_comando = e.numero;
    const ComandoDaFila *cmd = busca_comando(e.numero);
    // An unknown number returns at once, without status read, mapping or port close, and leaves
    // the queue as it is.
    if (cmd == nullptr) return FALHA_NAO_SUPORTADO;
    std::vector<std::string> campos = campos_de(argumentos, cmd->n);
    for (int k = 0; k < cmd->n; ++k) {
      // A field that its buffer cannot hold refuses the step: the command is not sent cut.
      if (campos[static_cast<size_t>(k)].size() >= static_cast<size_t>(cmd->capacidades[k])) {
        log(LOG_RETORNO, "cmd=%d campo %d com %d caracteres.", static_cast<int>(e.numero), k + 1,
            static_cast<int>(campos[static_cast<size_t>(k)].size()));
        return FALHA_ARGUMENTO;
      }
    }
    // Library success is 1; anything else leaves this command at estado 0 for the next resume.
    retorno = chama_comando(*cmd, campos);
    if (retorno != 1) {
      todos = false;
      break;
    }
    e.estado = 1;
  }
  // The library result is mapped to a driver result; 1 gives 0 without a status read.
  const int r = SWDCONLOCAL_trata_retorno(retorno);
  // The queue is emptied only when every command ran and the mapped result is 0.
  if (todos && r == 0) esvazia_fila();
  // These results close the port, so the next SWDCONLOCAL_configura_porta, as ECFIF_repete calls
  // it, opens it again; 37 is also ECFSW_espera_avulso2's timeout result.
  if (r == FALHA_SEM_RESPOSTA || r == 37 || r == FALHA_PORTA || r == FALHA_FILA) {
    fecha_porta();
    log(LOG_RETORNO, "repete_interno() res=%d", r);
  }
  return r;
}

// ECFIF_envelope_termina is called after the run whatever it returns.
int roda_no_envelope() {
  ECFIF_envelope_inicia();
  const int r = roda_fila();
  ECFIF_envelope_termina();
  return r;
}

}  // namespace

// A closing that failed before runs first: its failure is the answer and nothing of the new step runs; after its
// success the new step, kept aside meanwhile, runs.
int executa_passo() {
  const int32_t pendente = ECFSWAUX_o_que_repetir;
  // Only codes from REPETE_FIM_CNF to REPETE_REDUCAO_Z_COM_RELAT count as a pending closing.
  if (pendente < REPETE_FIM_CNF || pendente > REPETE_REDUCAO_Z_COM_RELAT) return roda_no_envelope();
  // The count, numbers, states and whole text block of every slot are copied aside here and
  // written back only after the closing and the port set-up both succeed.
  struct Guardado {
    uint32_t quantidade;
    int32_t numeros[SWDCONLOCAL_MAX_COMANDOS];
    uint8_t estados[SWDCONLOCAL_MAX_COMANDOS];
    char textos[SWDCONLOCAL_MAX_COMANDOS][SWDCONLOCAL_TAM_ARGUMENTOS];
  } g{};
  SWDCONLOCAL_FILA &q = SWDCONLOCAL_cf;
  g.quantidade = q.quantidade;
  for (int i = 0; i < SWDCONLOCAL_MAX_COMANDOS; ++i) {
    g.numeros[i] = q.comandos[i].numero;
    g.estados[i] = q.comandos[i].estado;
    if (q.comandos[i].argumentos != nullptr) std::memcpy(g.textos[i], q.comandos[i].argumentos, SWDCONLOCAL_TAM_ARGUMENTOS);
  }
  log(LOG_RETORNO, "repete(%d) antes do passo...", static_cast<int>(pendente));
  const int r = repete_fechamento(pendente);
  if (r != 0) return r;
  // Does nothing while the port is still open.
  const int p = SWDCONLOCAL_configura_porta();
  if (p != 0) return p;
  q.quantidade = g.quantidade;
  for (int i = 0; i < SWDCONLOCAL_MAX_COMANDOS; ++i) {
    q.comandos[i].numero = g.numeros[i];
    q.comandos[i].estado = g.estados[i];
    if (q.comandos[i].argumentos != nullptr) std::memcpy(q.comandos[i].argumentos, g.textos[i], SWDCONLOCAL_TAM_ARGUMENTOS);
  }
  return roda_no_envelope();
}

namespace {

// The slot after the last closed command, or nullptr when all SWDCONLOCAL_MAX_COMANDOS are closed.
SWDCONLOCAL_COMANDO *em_preparo() {
  SWDCONLOCAL_FILA &q = SWDCONLOCAL_cf;
  if (q.quantidade >= SWDCONLOCAL_MAX_COMANDOS) return nullptr;
  return &q.comandos[q.quantidade];
}

}  // namespace

bool porta_aberta() { return g_porta; }

// Clears only the flag: text blocks and queue stay, so the next set-up resumes the step.
void fecha_porta() {
  ECF_FechaPortaSerial();
  g_porta = false;
}

// Queues one command: starts it, appends each field (null as empty) and closes it with a null
// field, running the step when executa. Only the start's result is passed on as anterior, so a
// failed start makes every later call return it.
int comando(int numero, std::initializer_list<const char *> campos, bool executa) {
  const int r = SWDCONLOCAL_inicia_comando(numero);
  for (const char *campo : campos) SWDCONLOCAL_prepara_e_executa_comando(campo != nullptr ? campo : "", r, 0);
  return SWDCONLOCAL_prepara_e_executa_comando(nullptr, r, executa ? 1 : 0);
}

// A fresh one-command step: the count reset drops any step left by a failure.
int passo_unico(int numero, std::initializer_list<const char *> campos) {
  const int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  SWDCONLOCAL_inicia_passo();
  return comando(numero, campos, true);
}

// Any other code, including none pending, gives 0.
int repete_fechamento(int32_t codigo) {
  switch (codigo) {
    case REPETE_FIM_CNF: return ECFIF_fim_cnf();
    case REPETE_FIM_VENDA: return ECFIF_fim_venda();
    case REPETE_FIM_RELAT: return ECFIF_fim_relat();
    case REPETE_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REPETE_REDUCAO_Z: return ECFIF_reducao_z();
    case REPETE_REDUCAO_Z_COM_RELAT: return ECFIF_reducao_z_com_relat();
    default: return 0;
  }
}

}  // namespace sweda

using namespace sweda;

extern "C" {

// Only the count is reset; old texts are overwritten slot by slot as new commands start.
int SWDCONLOCAL_inicia_passo(void) {
  SWDCONLOCAL_cf.quantidade = 0;
  return 0;
}

// FALHA_FILA when every slot is closed; a slot without a text block is still started, and its
// field appends then fail.
int SWDCONLOCAL_inicia_comando(int numero) {
  SWDCONLOCAL_COMANDO *e = em_preparo();
  if (e == nullptr) return FALHA_FILA;
  e->numero = numero;
  e->estado = 0;
  if (e->argumentos != nullptr) e->argumentos[0] = '\0';
  return 0;
}

// A null campo closes the slot (count plus one) and runs the step when executa is nonzero; any
// other campo is appended with a '|' after it, so "12" then "AB" give "12|AB|".
int SWDCONLOCAL_prepara_e_executa_comando(const char *campo, int anterior, int executa) {
  if (anterior != 0) return anterior;
  SWDCONLOCAL_COMANDO *e = em_preparo();
  if (e == nullptr) return FALHA_FILA;
  if (campo == nullptr) {
    ++SWDCONLOCAL_cf.quantidade;
    return executa != 0 ? executa_passo() : 0;
  }
  if (e->argumentos == nullptr) return FALHA_FILA;
  char *texto = e->argumentos;
  const size_t usado = std::strlen(texto);
  // A text already cut takes nothing more.
  if (usado > 0 && texto[usado - 1] != '|') return FALHA_FILA;
  const size_t n = std::strlen(campo);
  constexpr size_t kLimite = SWDCONLOCAL_TAM_ARGUMENTOS - 1;
  // Fits when the text, the field and its '|' take at most SWDCONLOCAL_TAM_ARGUMENTOS - 1 bytes,
  // leaving room for the terminator.
  if (usado + n + 1 <= kLimite) {
    std::memcpy(texto + usado, campo, n);
    texto[usado + n] = '|';
    texto[usado + n + 1] = '\0';
    return 0;
  }
  // A field too long is copied up to the limit with no '|', so the check above refuses every later
  // append to this text.
  const size_t cabe = kLimite > usado ? kLimite - usado : 0;
  std::memcpy(texto + usado, campo, cabe < n ? cabe : n);
  texto[usado + (cabe < n ? cabe : n)] = '\0';
  return FALHA_FILA;
}

int SWDCONLOCAL_trata_retorno(int retorno) {
  if (retorno == 1) return 0;
  ECFSW_ultima_falha = FALHA_PADRAO;
  int ack = 0, st1 = 0, st2 = 0, st3 = 0;
  const int rs = ECF_RetornoImpressoraMFD(&ack, &st1, &st2, &st3);
  SWLOCAL_st1 = st1;
  SWLOCAL_st2 = st2;
  SWLOCAL_st3 = st3;
  log(LOG_RETORNO, "ret=%d status[%02X|%02X|%03d]", rs, st1, st2, st3);
  bool por_st3 = false;
  for (const LinhaDeStatus &l : kStatus) {
    // Table order decides: the first bit set wins.
    if (((l.registro == 1 ? st1 : st2) & l.mascara) == 0) continue;
    if (l.resultado != kPorST3) {
      ECFSW_ultima_falha = l.resultado;
      log(LOG_RETORNO, "ret. funcao=%d", l.resultado);
      return l.resultado;
    }
    // A kPorST3 bit with st3 zero falls back to the library result.
    por_st3 = st3 != 0;
    break;
  }
  const int procurado = por_st3 ? st3 : retorno;
  int r = 0;
  if (por_st3 ? converte(kST3, procurado, &r) : converte(kRetornos, procurado, &r)) {
    ECFSW_ultima_falha = r;
    log(LOG_RETORNO, "ret. funcao=%d [%d]", r, procurado);
    return r;
  }
  // An unmapped value, for example a result absent from kRetornos with no status bit set, leaves
  // ECFSW_ultima_falha at FALHA_PADRAO.
  log(LOG_RETORNO, "ret. funcao=%d (sem conversao)", procurado);
  return FALHA_SEM_CONVERSAO;
}

// Returns at once while the port is open; otherwise deletes SWEDA/ESPIAO.TXT, closes and reopens
// the port, accepts models 1 to 6 and allocates any missing text blocks.
int SWDCONLOCAL_configura_porta(void) {
  if (g_porta) return 0;
  std::remove("SWEDA/ESPIAO.TXT");
  ECF_FechaPortaSerial();
  const int r = ECF_AbrePortaSerial();
  log(LOG_RESULTADO, "porta=%d;velocidade=%d;res=%d", static_cast<int>(ECFIF_porta_serial),
      static_cast<int>(ECFIF_veloc_serial), r);
  if (r != 1) return FALHA_PORTA;
  const int modelo = ECF_VerificaModeloEcf();
  log(LOG_RESULTADO, "tipo imp.(res) =%d", modelo);
  // Outside 1..6, model 0 included, the port is closed and the set-up fails.
  if (modelo < 1 || modelo > 6) {
    ECF_FechaPortaSerial();
    return FALHA_PORTA;
  }
  bool alocou = false;
  for (int i = 0; i < SWDCONLOCAL_MAX_COMANDOS; ++i) {
    SWDCONLOCAL_COMANDO &e = SWDCONLOCAL_cf.comandos[i];
    if (g_textos[i] != nullptr) continue;
    // 0 from ZALLOC_alocou is failure; blocks allocated earlier in this loop stay assigned.
    if (ZALLOC_alocou(&g_textos[i], SWDCONLOCAL_TAM_ARGUMENTOS) == 0) {
      log(LOG_RESULTADO, "nao alocou memoria");
      ECF_FechaPortaSerial();
      return FALHA_PORTA;
    }
    e.argumentos = g_textos[i];
    e.numero = 0;
    e.estado = 0;
    e.argumentos[0] = '\0';
    alocou = true;
  }
  // A step left by a failure stays to be resumed; fresh texts start an empty queue.
  if (alocou) SWDCONLOCAL_cf.quantidade = 0;
  g_porta = true;
  return 0;
}

// A pending closing is repeated alone; otherwise the queued step resumes from its first command
// not done.
int ECFIF_repete(void) {
  const int32_t pendente = ECFSWAUX_o_que_repetir;
  if (pendente >= REPETE_FIM_CNF && pendente <= REPETE_REDUCAO_Z_COM_RELAT) return repete_fechamento(pendente);
  // After a result that closed the port the step resumes on a port set up again.
  const int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  return roda_no_envelope();
}

// Frees each block and nulls each slot's pointer; configura_porta allocates them again only once
// the port flag is cleared, as ECFIF_fim_protocolo does.
void ECFIF_libera_memoria(void) {
  for (int i = 0; i < SWDCONLOCAL_MAX_COMANDOS; ++i) {
    if (g_textos[i] != nullptr) ZALLOC_libera(&g_textos[i]);
    SWDCONLOCAL_cf.comandos[i].argumentos = nullptr;
  }
  SWDCONLOCAL_cf.quantidade = 0;
}

// Frees the texts before closing, and clears the flag whatever the close returns.
void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  ECFIF_libera_memoria();
  const int r = ECF_FechaPortaSerial();
  g_porta = false;
  log(LOG_RESULTADO, "fim_protocolo()=%d.", r);
}

// Refuses whatever it is given.
int ECFSW_exec_argum(int, const char *) { return FALHA_NAO_SUPORTADO; }

int ECFIF_envelope_suportado(void) { return 1; }

}  // extern "C"
