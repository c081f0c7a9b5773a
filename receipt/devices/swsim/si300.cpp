// The SI300_ device layer: the connection, the model the printer names (once for life), the classification of
// results, the sensors and the drawer.
#include "si300.h"

#include <cstdio>
#include <cstring>

#include "descricao.h"
#include "pvfpbase.h"
#include "pvktrcb.h"

namespace si300 {

#ifdef SI300_ANTIGO
// Starts disconnected and unidentified, with familia 0 and an empty buffer; the two builds differ
// only in the library bound.
Estado estado = {{}, {"SI01", "libSI.so", 15, nullptr}, false, false, {}, 0, {}, false};
#else
Estado estado = {{}, {"SI01", "libSWSIM.so", 16, nullptr}, false, false, {}, 0, {}, false};
#endif

namespace {

#ifdef SI300_ANTIGO
constexpr int kVariante = 89;
#else
constexpr int kVariante = 83;
#endif
constexpr int kLarguraAutenticacao = 70;

// One row per model name the printer reports; guilhotina 2 means a cutter, and cmc7 and recursos
// are nonzero only for the document-station model.
struct Modelo {
  const char *nome;
  int familia;
  uint8_t colunas, guilhotina, linhas_corte, cmc7, recursos;
};
#ifdef SI300_ANTIGO
constexpr Modelo kModelos[] = {
    {"SI-150", 1, 64, 0, 4, 0, 0}, {"SI-300", 2, 56, 2, 1, 0, 0}, {"SI-2500", 3, 56, 2, 1, 1, 3},
};
#else
// Every SI-300 variant shares family 3, and only SI-2500 is in kFamiliaDocumento.
constexpr Modelo kModelos[] = {
    {"SI-150", 1, 64, 0, 4, 0, 0},  {"SI-250", 2, 56, 2, 1, 0, 0},    {"SI-300", 3, 56, 2, 1, 0, 0},
    {"SI-300E", 3, 56, 2, 1, 0, 0}, {"SI-300L", 3, 56, 2, 1, 0, 0},   {"SI-300S", 3, 56, 2, 1, 0, 0},
    {"SI-300W", 3, 56, 2, 1, 0, 0}, {"SI-300 V1", 3, 56, 2, 1, 0, 0}, {"SI-2500", 4, 56, 2, 1, 1, 3},
};
#endif

// Vendor result ranges to core codes: 1 is OK, -8 and -9 both give 40, and -99 joins -2 and -3 as
// 2.
constexpr dispimp::Faixa kResultados[] = {
    {1, 1, KTRCB_OK}, {0, 0, 41},     {-1, -1, 43},   {-3, -2, 2},   {-99, -99, 2},  {-4, -4, 40},
    {-9, -8, 40},     {-27, -27, 34}, {-50, -50, 39}, {-52, -52, 39}, {-51, -51, 11},
};

void fecha() {
  int r = 0;
  chama<int()>(kFecha, r);
}

// The cutter the printer reports: true when it answered.
bool guilhotina(bool &tem) {
  char c = 0;
#ifndef SI300_ANTIGO
  // Every family except 1 asks the cutter-status call. Family 1, and every family in the older
  // build, reads status query 4 instead, where '1' means a cutter.
  if (estado.familia != 1) {
    int r = 0;
    if (chama<int()>(kGuilhotina, r) != 0) return false;
    tem = r == 1;
    return true;
  }
#endif
  if (!consulta(4, c)) return false;
  tem = c == '1';
  return true;
}

// Clears the record, then matches the first 10 characters of the reported name against kModelos.
// Returns 39 when the name query fails and 29 for a name not in the table.
int identifica() {
  const int a = abre();
  if (a != 0) return a;
  dispimp::RegistroModelo &reg = estado.modelo;
  reg = dispimp::RegistroModelo();
  char nome[16] = {};
  int r = 0;
  if (chama<int(char *)>(kModelo, r, static_cast<char *>(nome)) != 0 || r != 1) return 39;
  char chave[11];
  dispimp::copia(chave, nome, 10);
  for (const Modelo &m : kModelos) {
    if (std::strcmp(chave, m.nome) != 0) continue;
    dispimp::copia(reg.nome, m.nome, 10);
    // Columns are capped at 56, so SI-150's 64 becomes 56.
    reg.colunas = m.colunas > 56 ? 56 : m.colunas;
    reg.guilhotina = m.guilhotina;
    reg.linhas_corte = m.linhas_corte;
    reg.cmc7 = m.cmc7;
    reg.recursos = m.recursos;
    estado.familia = m.familia;
    bool tem = false;
    // An answered cutter query overrides the table: a cutter gives 2 and one line before the cut,
    // no cutter gives 0 and 4.
    if (guilhotina(tem)) {
      reg.guilhotina = tem ? 2 : 0;
      reg.linhas_corte = tem ? 1 : 4;
    }
    return 0;
  }
  return 29;
}

// The old notice is cleared before the new text is shown.
void avisa(const char *texto) {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
}

// A sensor that cannot be read counts as a closed drawer, whatever the sensor's sense.
bool gaveta_aberta() {
  char c = 0;
  int r = 0;
  if (abre() != 0 || chama<int(char *)>(kStatusGaveta, r, &c) != 0 || r != 1) return false;
  // With inverte_gaveta set, a '1' from the sensor reads as closed.
  return (c == '1') != estado.opcoes.inverte_gaveta;
}

#ifndef SI300_ANTIGO
bool fora_de_linha() {
  char c = 0;
  // Only an answered query 1 other than '1' counts as on line; a failed open or query counts as
  // off line and shows the notice.
  if (abre() == 0 && consulta(1, c) && c != '1') return false;
  avisa("Impress. OffLine");
  return true;
}
#endif

}  // namespace

int classifica(int resultado) {
  return dispimp::classifica(resultado, kResultados, estado.conectada, fecha);
}

// Connects once and keeps estado.conectada set. A failed search call returns its code as is, and a
// search that answers anything but 1 closes the port and gives 40.
int abre() {
  if (estado.conectada) return 0;
  int r = 0;
  const int c = chama<int()>(kBusca, r);
  if (c != 0) return c;
  if (r != 1) {
    fecha();
    return 40;
  }
  // A library without the line-ending setting still connects.
  if (chama<int(const char *)>(kEnterFinal, r, "1") == 0 && r != 1) {
    fecha();
    return 33;
  }
  estado.conectada = true;
  return 0;
}

// Identification is tried only while connected; a failed attempt leaves identificado false, so the
// next call tries again.
bool modelo_ok() {
  if (estado.identificado) return true;
  if (!estado.conectada) return false;
  estado.identificado = identifica() == 0;
  return estado.identificado;
}

bool consulta(int numero, char &c) {
  int r = 0;
  return chama<int(int, int, char *)>(kConsulta, r, numero, 0, &c) == 0 && r == 1;
}

int imprime(const std::string &texto) {
  const int a = abre();
  if (a != 0) return a;
  int r = 0;
  const int c = chama<int(const char *, int)>(kTexto, r, texto.c_str(), static_cast<int>(texto.size()));
  // A failure to make the call is returned unclassified; only the vendor answer goes through
  // kResultados.
  return c != 0 ? c : classifica(r);
}

}  // namespace si300

const dispimp::Camada &dispimp::camada() {
  using namespace si300;
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao,
                        kLarguraAutenticacao};
  return c;
}

using si300::estado;

extern "C" {

void DISPIMP_abre_gaveta(void) {
  int r = 0;
  // The vendor answer is classified, but nothing is returned to the caller.
  if (si300::abre() == 0 && si300::chama<int()>(si300::kGaveta, r) == 0) si300::classifica(r);
}

#ifndef SI300_ANTIGO
// Option papel 2 turns the check off. Otherwise an open cover gives 2, paper at its end gives 1,
// and low paper only shows a notice when papel is 1.
int DISPIMP_estado_papel(void) {
  if (estado.opcoes.papel == 2 || si300::abre() != 0) return 0;
  char c = 0;
  if (si300::consulta(5, c) && c == '1') {
    si300::avisa("Tampa aberta");
    return 2;
  }
  if (estado.opcoes.papel == 1 && si300::consulta(6, c) && c == '0') si300::avisa("Pouco papel");
  if (si300::consulta(3, c) && c == '1') {
    si300::avisa("Papel no fim");
    return 1;
  }
  return 0;
}

int DISPIMP_byte_estado(void) {
  const int papel = DISPIMP_estado_papel();
  // The off-line and the unreadable-paper marks share bit 7.
  int b = 124 | (si300::fora_de_linha() ? 128 : 0) | (papel == 1 ? 2 : (papel == 2 ? 128 : 0));
  return b | (si300::gaveta_aberta() ? 1 : 0);
}
#else
// Each query counts only when its vendor answer classifies to 0, and this form has no cover check.
int DISPIMP_estado_papel(void) {
  if (estado.opcoes.papel == 2 || si300::abre() != 0) return 0;
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  char c = 0;
  int r = 0;
  using FnConsulta = int(int, int, char *);
  if (estado.opcoes.papel == 1 && si300::chama<FnConsulta>(si300::kConsulta, r, 6, 0, &c) == 0 &&
      si300::classifica(r) == 0 && c == '0') {
    si300::avisa("Pouco papel");
  }
  if (si300::chama<FnConsulta>(si300::kConsulta, r, 3, 0, &c) == 0 && si300::classifica(r) == 0 && c == '1') {
    si300::avisa("Papel no fim");
    return 1;
  }
  return 0;
}

int DISPIMP_byte_estado(void) {
  // The same bits as the newer form, without bit 7.
  return 124 + (DISPIMP_estado_papel() == 1 ? 2 : 0) + (si300::gaveta_aberta() ? 1 : 0);
}
#endif

}  // extern "C"
