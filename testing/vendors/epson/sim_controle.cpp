// The Epson layer over the simulator core: its state record, the error code of the last command, the core's
// refusals as this library reports them, and the control interface.
#include <cstdio>
#include <cstring>

#include "epsonsim.h"

namespace {

// The one state record of the Epson layer. Both simnucleo::estado and epsonsim::estado return it,
// so the core and this layer read and write the same fields.
EPSONSIM_ESTADO g_estado;

// One row per core refusal: the refusal, the four-character error code this library reports for
// it, and the text stored beside that code.
struct Codigo {
  simnucleo::Recusa recusa;
  const char *erro;
  const char *texto;
};

// Read in both directions: responde looks a row up by refusal, and recusa looks one up by error
// code.
constexpr Codigo kCodigos[] = {
    {simnucleo::Recusa::estado, "0101", "Comando invalido para o estado atual"},
    {simnucleo::Recusa::argumento, "0201", "Parametro invalido"},
    {simnucleo::Recusa::dia_encerrado, "0E0C", "Jornada fiscal encerrada"},
    {simnucleo::Recusa::reducao_feita, "0E01", "Reducao Z ja emitida"},
    {simnucleo::Recusa::documento_aberto, "0A0C", "Documento em aberto"},
    {simnucleo::Recusa::sem_documento, "0A01", "Nenhum documento aberto"},
    {simnucleo::Recusa::pago, "0A1F", "Documento ja pago"},
    {simnucleo::Recusa::dia_aberto, "0A02", "Jornada fiscal ja aberta"},
};

// The "%s" format with the buffer size cuts a long code or text to fit, and it always leaves both
// fields NUL-terminated.
void define_erro(const char *erro, const char *texto) {
  std::snprintf(g_estado.erro, sizeof g_estado.erro, "%s", erro);
  std::snprintf(g_estado.texto_erro, sizeof g_estado.texto_erro, "%s", texto);
}

// Sets the success code "0000" with an empty text, then tells the core that the status has been
// set.
void status_ok() {
  define_erro("0000", "");
  simnucleo::status_definido();
}

// The status bytes need not end in NUL. Eight bytes are copied and the last is forced to NUL, so
// at most seven characters become the error code.
void aplica_status(const unsigned char *status) {
  char erro[8];
  std::memcpy(erro, status, sizeof erro);
  erro[sizeof erro - 1] = '\0';
  define_erro(erro, "Falha simulada");
}

// The one function name that this layer treats as a status query.
bool consulta_de_status(const char *funcao) { return std::strcmp(funcao, "EPSON_Obter_Estado_ImpressoraEX") == 0; }

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  // The hooks handed to the core, built once on first use and returned by reference after that.
  static const Camada c = {&EPSONSIM_reinicia, &status_ok, &aplica_status, &consulta_de_status};
  return c;
}

}  // namespace simnucleo

namespace epsonsim {

EPSONSIM_ESTADO &estado() { return g_estado; }

// A code with no row in kCodigos keeps the text "Comando recusado", and "0E01" gets "Reducao Z ja
// emitida". The error is set and the core is told before this returns 1, which is every refused
// call's result.
int recusa(const char *erro) {
  const char *texto = "Comando recusado";
  for (const Codigo &c : kCodigos) {
    if (std::strcmp(c.erro, erro) == 0) texto = c.texto;
  }
  define_erro(erro, texto);
  simnucleo::status_definido();
  return 1;
}

// No refusal returns 0 and leaves the last error as it was. A refusal with no row in kCodigos is
// reported as "0101".
int responde(Recusa r) {
  if (r == Recusa::nenhuma) return 0;
  for (const Codigo &c : kCodigos) {
    if (c.recusa == r) return recusa(c.erro);
  }
  return recusa("0101");
}

namespace {

// Accepts only unsigned decimal digits. A null or empty text, a sign or a point returns false and
// leaves *valor untouched.
bool digitos(const char *texto, int64_t *valor) {
  if (texto == nullptr || texto[0] == '\0') return false;
  int64_t v = 0;
  for (const char *p = texto; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  *valor = v;
  return true;
}

}  // namespace

// Scales a digit string to three decimal places. For "125" with casas 1, v starts at 125 and the
// loop runs for c = 1 and 2, giving 12500.
bool milesimos(const char *texto, int casas, int64_t *valor) {
  int64_t v = 0;
  if (!digitos(texto, &v) || casas < 0 || casas > 3) return false;
  for (int c = casas; c < 3; ++c) v *= 10;
  *valor = v;
  return true;
}

// Two places are kept as they are. Three places drop the last digit by integer division, so
// "12345" with casas 3 gives 1234. Any other casas value fails.
bool centavos(const char *texto, int casas, int64_t *valor) {
  int64_t v = 0;
  if (!digitos(texto, &v) || casas < 2 || casas > 3) return false;
  *valor = casas == 3 ? v / 10 : v;
  return true;
}

// The day is open only while no Z reduction has been made, and either the open-day flag is set or
// a movement date other than "000000" is recorded.
bool jornada_aberta() {
  const EPSONSIM_ESTADO &e = g_estado;
  return e.z_feita == 0 && (e.dia_aberto != 0 || std::strcmp(e.data_movimento, "000000") != 0);
}

}  // namespace epsonsim

extern "C" {

void EPSONSIM_reinicia(void) {
  // Wipes the whole record before the model and the core reset. The fixed identity fields below
  // are written after simnucleo::reinicia, so whatever that reset leaves in them is replaced.
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  EPSONSIM_modelo("TM-T88 FBII");
  simnucleo::reinicia();
  EPSONSIM_ESTADO &e = g_estado;
  std::strcpy(e.numero_serie, "EP091300000000012345");
  std::strcpy(e.firmware, "01.05.00");
  std::strcpy(e.caracteres_linha, "48");
  std::strcpy(e.usuario, "01");
  std::strcpy(e.dados_usuario, "123456780001951112223334449876543");
  std::strcpy(e.arredonda, "N");
  std::strcpy(e.fabricacao, "S");
  e.mfd_total = 100000000;
  e.mfd_usado = 12500000;
  e.mf_total = 3500;
  e.mf_usado = 10;
}

void EPSONSIM_modelo(const char *modelo) {
  // "%20s" right-aligns the name in twenty columns. "TM-T88 FBII" (11 characters) gets 9 leading
  // blanks, and a null name gives 20 blanks.
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%20s", modelo != nullptr ? modelo : "");
}

EPSONSIM_ESTADO *EPSONSIM_estado(void) { return &g_estado; }

// A null falha passes a zeroed fault to the core. Otherwise the status bytes count as given only
// when the error text is non-empty.
void EPSONSIM_falha(const char *funcao, int vezes, const EPSONSIM_FALHA *falha) {
  SIMECF_FALHA f{};
  if (falha != nullptr) {
    f.resultado = falha->resultado;
    f.executa = falha->executa;
    f.sem_resposta = falha->sem_resposta;
    f.com_status = falha->erro[0] != '\0';
    std::memcpy(f.status, falha->erro, sizeof falha->erro);
  }
  simnucleo::falha(funcao, vezes, f);
}

// A null erro leaves the error field empty, so the fault carries no status.
void EPSONSIM_falha_simples(const char *funcao, int vezes, int resultado, const char *erro) {
  EPSONSIM_FALHA f{};
  f.resultado = resultado;
  if (erro != nullptr) std::snprintf(f.erro, sizeof f.erro, "%s", erro);
  EPSONSIM_falha(funcao, vezes, &f);
}

void EPSONSIM_sem_falhas(void) { simnucleo::sem_falhas(); }

const char *EPSONSIM_diario(void) { return simnucleo::diario(); }

int EPSONSIM_linhas_do_diario(void) { return simnucleo::linhas_do_diario(); }

int EPSONSIM_chamadas(const char *funcao) { return simnucleo::chamadas(funcao); }

void EPSONSIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"
