// The Daruma device layer over libDarumaFramework.so: options, the opening that writes the library's settings,
// the model, the classification of results, the sensors, the drawer and the description operations.
#include "daruma.h"

#include <cstdio>
#include <cstring>

#include "pvfpbase.h"
#include "pvktrcb.h"
#include "descricao.h"

namespace daruma {

// The library entry names alias DNF1 and 15 slots. Its handle starts null and is created on the
// first bound call.
Estado estado = {{}, {"DNF1", "libDarumaFramework.so", 15, nullptr}, false, false, {}, 0, {}};

namespace {

constexpr int kVariante = 93;
// Returned by abre when one of the library's setting steps refuses.
constexpr int kConfiguracaoFalhou = 33;

// Key, name, normal and condensed columns, cutter, lines before cut (condensed), CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {
    {0, "DR700", 48, 57, 0, 6, 0, 0},
    {1, "DR800", 48, 64, 0, 6, 0, 0},
};

// Maps the library's results to layer codes. 1 is success, 0 gives 41, and some rows are ranges,
// such as -3 to -2 giving 2.
constexpr dispimp::Faixa kResultados[] = {
    {1, 1, KTRCB_OK}, {0, 0, 41},    {-99, -99, 2}, {-3, -2, 2},  {-52, -52, 39}, {-50, -50, 39},
    {-51, -51, 11},   {-27, -27, 34}, {-9, -8, 40}, {-4, -4, 40}, {-1, -1, 43},
};

void avisa(const char *texto) {
  // The old notice is cleared first, so only the new text shows.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
}

// One setting step: skipped when the function is missing; false when the library refused it.
template <typename Fn, typename... Args>
bool passo(const dispimp::Funcao &f, Args... args) {
  int r = 0;
  return chama<Fn>(f, r, args...) != 0 || r == 1;
}

// The library's port (or speed) copied to the SAT printer's settings.
bool copia_para_sat(const char *chave, const char *chave_sat) {
  char valor[100] = {};
  int r = 0;
  using FnRetorna = int(const char *, const char *, char *);
  // The value is read from the DUAL section. If the reading function cannot be called, the step
  // counts as done.
  if (chama<FnRetorna>(kRetornaValor, r, "DUAL", chave, static_cast<char *>(valor)) != 0) {
    return true;
  }
  // The value is copied only when the read returned 1. A refused read fails the opening.
  return r == 1 && passo<FnValor>(kAlteraValor, chave_sat, static_cast<const char *>(valor));
}

int identifica() {
  // Works on a copy, so estado.modelo changes only when identification succeeds.
  dispimp::RegistroModelo reg = estado.modelo;
  // The model takes its condensed columns, capped at 58, and at most 32 name characters.
  if (dispimp::identifica_modelo(kModelos, 2, estado.opcoes.modelo, true, 58, 32, reg) != 0) return 39;
  if (abre() == 0) {
    char c[2] = {};
    int r = 0;
    using FnConsulta = int(const char *, const char *, char *);
    // Only a '1' reply to this status query changes the cutter value to 2 and the lines before a
    // cut to 5. If the printer cannot be opened or the query fails, the table's values stay.
    if (chama<FnConsulta>(kConsultaStatus, r, "5", "0", static_cast<char *>(c)) == 0 && r == 1 && c[0] == '1') {
      reg.guilhotina = 2;
      reg.linhas_corte = 5;
    }
  }
  estado.modelo = reg;
  // Records the key the model was identified under.
  estado.chave = estado.opcoes.modelo;
  return 0;
}

// The drawer sensor; an unreachable printer counts as an open drawer.
bool gaveta_aberta() {
  // Starts as open, so a reading that never arrives counts as an open drawer.
  int aberta = 1;
  int r = 0;
  if (abre() != 0 || chama<int(int *)>(kStatusGaveta, r, &aberta) != 0) {
    avisa("Impress. OffLine");
    return true;
  }
  // When the result is not a success, any nonzero raw reading counts as open.
  if (classifica(r) != 0) return aberta != 0;
  // inverte_gaveta flips what the sensor's 1 means.
  return estado.opcoes.inverte_gaveta ? aberta != 1 : aberta == 1;
}

}  // namespace

int classifica(int resultado) {
  // Maps the result through kResultados, passing the connection state and no close routine.
  return dispimp::classifica(resultado, kResultados, estado.conectada, nullptr);
}

int abre() {
  // Opening does nothing while connected. Each new connection clears identificado, so the model is
  // identified again.
  if (estado.conectada) return 0;
  estado.identificado = false;
  int r = 0;
  // A nonzero c means the port search could not be called, and that code is passed on. A search
  // result other than 1 gives 40.
  const int c = chama<FnVoid>(kBuscaPorta, r);
  if (c != 0) return c;
  if (r != 1) return 40;
  // The steps run in order and stop at the first refusal. The connection stays down, so the next
  // abre runs every step again.
  const bool feito = passo<FnValor>(kAlteraValor, "START\\LocalArquivos", "./") &&
                     passo<FnValor>(kAlteraValor, "DUAL\\FormataTexto", "IMP") &&
                     passo<FnTexto>(kAguardaProcesso, "1") && passo<FnTexto>(kEnterFinal, "1") &&
                     passo<FnTexto>(kTermica, "1") && passo<FnValor>(kAlteraValor, "DUAL\\ControleAutomatico", "1") &&
                     copia_para_sat("PortaComunicacao", "SAT\\IMPRESSORA\\PortaComunicacao") &&
                     copia_para_sat("Velocidade", "SAT\\IMPRESSORA\\Velocidade");
  if (!feito) return kConfiguracaoFalhou;
  estado.conectada = true;
  return 0;
}

bool modelo_ok() {
  if (estado.identificado) return true;
  // Identification needs a connection that is already open. This function does not open one.
  if (!estado.conectada) return false;
  // A failed identification leaves identificado false, so the next call tries again.
  estado.identificado = identifica() == 0;
  return estado.identificado;
}

int imprime_bruto(const char *texto) {
  int r = 0;
  // When the printer cannot be opened, this returns 0. Otherwise it returns the library's raw
  // result, unclassified.
  if (abre() != 0) return 0;
  using FnImprime = int(const char *, int);
  chama<FnImprime>(kImprimeTexto, r, texto, static_cast<int>(std::strlen(texto)));
  return r;
}

int imprime(const char *texto) {
  const int a = abre();
  if (a != 0) return a;
  int r = 0;
  using FnImprime = int(const char *, int);
  const int c = chama<FnImprime>(kImprimeTexto, r, texto, static_cast<int>(std::strlen(texto)));
  // The result is the code of a call that could not be made, or else the classified library
  // result.
  return c != 0 ? c : classifica(r);
}

}  // namespace daruma

const dispimp::Camada &dispimp::camada() {
  using namespace daruma;
  // The Camada is built once, on the first call, over estado's options and model.
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using daruma::estado;

extern "C" {

// Results: 0 means paper is fine, 1 means paper is at its end, and 2 means offline. PAPEL=2 skips
// the sensor and always reports 0.
int DISPIMP_estado_papel(void) {
  if (estado.opcoes.papel == 2) return 0;
  int r = 0;
  if (daruma::abre() != 0 || daruma::chama<daruma::FnVoid>(daruma::kStatusImpressora, r) != 0) {
    daruma::avisa("Impress. OffLine");
    return 2;
  }
  if (r == 1) {
    daruma::avisa("ImpressoraOnLine");
    return 0;
  }
  if (r == -51) {
    daruma::avisa("Papel no fim");
    return 1;
  }
  daruma::avisa("Impress. OffLine");
  // Only an unrecognised status drops the connection, so the next operation opens and configures
  // again.
  estado.conectada = false;
  return 2;
}

int DISPIMP_byte_estado(void) {
  // Any paper state other than 0 sets the bit worth 2 (126 rather than 124). The low bit is the
  // drawer, so fine paper with an open drawer gives 125.
  const int base = DISPIMP_estado_papel() != 0 ? 126 : 124;
  return base | (daruma::gaveta_aberta() ? 1 : 0);
}

void DISPIMP_abre_gaveta(void) {
  int r = 0;
  // The drawer result is classified only for its side effects, and the code is discarded.
  if (daruma::abre() == 0 && daruma::chama<daruma::FnVoid>(daruma::kAcionaGaveta, r) == 0) daruma::classifica(r);
}

}  // extern "C"
