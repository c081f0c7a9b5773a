// The TGCS SureMark device layer over libtgcssuremark.so: the connection, the model (once for life), lines
// gathered as plain text, the cut, the sensors and the description operations. Every vendor answer is a 16-bit
// code mapped case by case; no printer failure closes the connection.
#include "tgcs.h"

#include <cstdio>
#include <string>

#include "pvfpbase.h"
#include "pvktrcb.h"

namespace tgcs {

// The one state every entry point below shares. It starts disconnected and unidentified, with an
// empty buffer and no flush running. The library entry names libtgcssuremark.so, which the calls
// in tgcs.h are bound through.
Estado estado = {{}, {"TGC1", "libtgcssuremark.so", 20, nullptr}, false, false, {}, 0, {}, false};

namespace {

constexpr int kVariante = 94;
// Columns reported before a model is identified, both by corta and by DISPIMP_colunas.
constexpr int kColunasPadrao = 56;
// Flush threshold for the plain-text buffer, one byte below its 512-byte capacity. See the check
// in DISPIMP_imprime_linha.
constexpr size_t kLimite = 511;

// One row per model code the printer reports. It holds the column counts for normal and condensed
// print, then the cut, CMC7 and feature values, which are copied as they stand into the model
// record.
struct Modelo {
  int codigo, familia;
  uint8_t normal, condensado, guilhotina, linhas_corte, cmc7, recursos;
};
// Example: code 158 with the condensado option gives 56 columns, family 2 and recursos 3, so
// DISPIMP_tem_cheque answers 1. Code 128 gives recursos 0.
constexpr Modelo kModelos[] = {{128, 1, 44, 56, 2, 4, 0, 0}, {158, 2, 44, 56, 2, 3, 1, 3}};

// Answers the open failure as it stands, 39 when the model query fails, 29 when the reported code
// matches no row, and 0 after filling estado.modelo and estado.familia.
int identifica() {
  const int a = abre();
  if (a != 0) return a;
  unsigned char registro[64] = {};
  // The record is zeroed first, so an answer that leaves it untouched reads as code 0, matches no
  // row and gives 29.
  if (!feito<Codigo(unsigned char *)>(kModelo, static_cast<unsigned char *>(registro))) return 39;
  for (const Modelo &m : kModelos) {
    if (m.codigo != registro[0]) continue;
    dispimp::RegistroModelo &reg = estado.modelo;
    // The condensado option is read here only. Because modelo_ok identifies only while
    // estado.identificado is false, later option changes do not alter the column count.
    const int c = estado.opcoes.condensado ? m.condensado : m.normal;
    reg.colunas = static_cast<uint8_t>(c > 56 ? 56 : c);
    reg.guilhotina = m.guilhotina;
    reg.linhas_corte = m.linhas_corte;
    reg.cmc7 = m.cmc7;
    reg.recursos = m.recursos;
    estado.familia = m.familia;
    return 0;
  }
  return 29;
}

int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

// Expanded lines get half the columns because DISPIMP_imprime_linha follows each character with a
// space. With 44 columns, 22 characters are kept and print as 44.
std::string corta(const char *texto, bool expandido) {
  return dispimp::corta_linha(texto, expandido ? colunas() / 2 : colunas(), true);
}

// A sensor that cannot be read counts as a closed drawer, whatever the sensor's sense.
bool gaveta_aberta() {
  unsigned char e = 0;
  // Any open or read failure answers false.
  if (abre() != 0 || !feito<Codigo(unsigned char *)>(kEstadoGaveta, &e)) return false;
  // Comparing against inverte_gaveta flips the sense. With no inversion, e == 1 reads open. With
  // inversion, e == 1 reads closed and any other value reads open.
  return (e == 1) != estado.opcoes.inverte_gaveta;
}

}  // namespace

// The vendor's answer is discarded.
void direto(const char *bytes, int n) {
  Codigo r = 0;
  chama<Codigo(const char *, int, int, int)>(kDireto, r, bytes, n, 0, 0);
}

void prepara() {
  direto("\x1B\x74\x01", 3);
  direto("\x1B\x31", 2);
  if (estado.opcoes.condensado) {
    direto("\x1B\x20\x02", 3);
    direto("\x1B\x21\x02", 3);
  } else {
    direto("\x1B\x21\x00", 3);
  }
}

// Does nothing once connected. A binding failure is returned as it stands. A non-zero vendor
// answer closes the port and gives 40, leaving conectada false, so the next call tries to open
// again. prepara runs after every successful open.
int abre() {
  if (estado.conectada) return 0;
  Codigo r = 0;
  const int c = chama<Codigo()>(kAbre, r);
  if (c != 0) return c;
  if (r != 0) {
    chama<Codigo()>(kFecha, r);
    return 40;
  }
  estado.conectada = true;
  prepara();
  return 0;
}

// Never opens the connection itself; without one it answers false. Identification is retried on
// every call until it succeeds.
bool modelo_ok() {
  if (estado.identificado) return true;
  if (!estado.conectada) return false;
  estado.identificado = identifica() == 0;
  return estado.identificado;
}

// Returns only the result of the open. When the vendor refuses the text, the buffer keeps it for
// the next flush while 0 is still returned. descarregando keeps a nested call from sending the
// same text twice.
int descarrega() {
  if (estado.buffer.tamanho == 0 || estado.descarregando) return 0;
  estado.descarregando = true;
  const std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  const int a = abre();
  if (a == 0) {
    prepara();
    // The buffer is emptied only when imprimirTexto answers 0.
    if (feito<Codigo(const char *, int)>(kTexto, copia.c_str(), static_cast<int>(copia.size()))) {
      estado.buffer.esvazia();
    }
  }
  estado.descarregando = false;
  return a;
}

}  // namespace tgcs

using tgcs::estado;

extern "C" {

// Always answers 1; a null option is ignored.
int DISPIMP_tratou_argumento(const char *opcao) {
  if (opcao != nullptr) dispimp::trata_opcao(estado.opcoes, opcao);
  return 1;
}

// The open's result is not checked; later calls retry it through abre.
void DISPIMP_inicia(void) {
  tgcs::abre();
  KTRCB_prepara_comando(1);
}

void DISPIMP_escalador(void) {}

int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}

// Expanded lines go straight to the printer, while plain lines are only buffered.
int DISPIMP_imprime_linha(const char *texto, int expandido) {
  const std::string linha = tgcs::corta(texto, expandido != 0);
  if (expandido != 0) {
    // Pending plain text goes out first so the lines keep their order. If that flush cannot open
    // the port, the buffered text is dropped.
    if (estado.buffer.tamanho > 0 && tgcs::descarrega() != 0) estado.buffer.esvazia();
    if (!tgcs::modelo_ok()) return 41;
    if (estado.modelo.colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
    const int a = tgcs::abre();
    if (a != 0) return a;
    tgcs::prepara();
    std::string t = "<n>";
    // Example: "AB" becomes "<n>A B </n>\n".
    for (char c : linha) (t += c) += ' ';
    t += "</n>\n";
    tgcs::Codigo r = 0;
    tgcs::chama<tgcs::Codigo(const char *, int)>(tgcs::kTexto, r, t.c_str(), static_cast<int>(t.size()));
    return KTRCB_OK;
  }
  if (!tgcs::modelo_ok()) return 41;
  if (estado.modelo.colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  // Example: with 480 bytes buffered, a 30-byte line gives 480 + 30 + 2 = 512 > 511, so the buffer
  // is flushed before the line is added.
  if (estado.buffer.tamanho + linha.size() + 2 > tgcs::kLimite) {
    const int r = tgcs::descarrega();
    if (r != 0) return r;
  }
  estado.buffer.acrescenta(linha.c_str());
  estado.buffer.acrescenta('\n');
  return KTRCB_OK;
}

// With n > 0 it feeds n blank lines and returns without cutting. Otherwise it feeds the model's
// lines before the cut, flushes and cuts. A failed feed returns before any cut.
void DISPIMP_corta(int16_t n) {
  if (!dispimp::imprime_linhas_vazias(n > 0 ? n : DISPIMP_linhas_antes_corte()) || n > 0) return;
  if (tgcs::descarrega() != 0) estado.buffer.esvazia();
  tgcs::Codigo r = 0;
  if (tgcs::abre() == 0) tgcs::chama<tgcs::Codigo(int)>(tgcs::kCorta, r, 0);
}

void DISPIMP_abre_gaveta(void) {
  tgcs::Codigo r = 0;
  if (tgcs::abre() == 0) tgcs::chama<tgcs::Codigo()>(tgcs::kGaveta, r);
}

// A failed read answers 0 and leaves the warning as it was. Values 1 and 2 raise the low-paper
// text, any other value clears it, and only 3 answers 1.
int DISPIMP_estado_papel(void) {
  unsigned char e = 0;
  if (tgcs::abre() != 0 || !tgcs::feito<tgcs::Codigo(unsigned char *)>(tgcs::kPapel, &e)) return 0;
  if (e == 1 || e == 2) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
  } else {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  return e == 3 ? 1 : 0;
}

int DISPIMP_byte_estado(void) {
  // Example: paper state 1 with the drawer open gives 124 + 2 + 1 = 127. Calling
  // DISPIMP_estado_papel here also updates the paper warning.
  return 124 + (DISPIMP_estado_papel() == 1 ? 2 : 0) + (tgcs::gaveta_aberta() ? 1 : 0);
}

// These accessors try identification on each call and fall back to fixed defaults while no model
// is known.
int DISPIMP_colunas(void) { return tgcs::modelo_ok() ? estado.modelo.colunas : tgcs::kColunasPadrao; }
int DISPIMP_numero_variante(void) { return tgcs::kVariante; }
int DISPIMP_recursos(void) { return tgcs::modelo_ok() ? estado.modelo.recursos : 0; }
int DISPIMP_tem_cheque(void) { return DISPIMP_recursos() & 0x01; }
int DISPIMP_tem_guilhotina(void) { return tgcs::modelo_ok() ? estado.modelo.guilhotina : 0; }
int DISPIMP_linhas_antes_corte(void) { return tgcs::modelo_ok() ? estado.modelo.linhas_corte : 1; }
int DISPIMP_tem_cmc7(void) { return tgcs::modelo_ok() ? estado.modelo.cmc7 : 0; }
int DISPIMP_suporta_codbar(int) { return dispimp::kCodbarNaoSuportado; }

void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer != nullptr && tamanho > 0) buffer[0] = '\0';
}

// Width 86 with the verso_cheque option or a non-zero flag, otherwise 47. The second value is 3
// only for a non-zero flag.
int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  const bool largo = estado.opcoes.verso_cheque || flag != 0;
  KTRCB_guarda_autenticacao(largo ? 86 : 47, flag != 0 ? 3 : 1);
  return 0;
}

// Nothing is printed: 2 for a null or empty path, 1 otherwise.
int DISPIMP_imprime_extrato_sat(int, const char *caminho) { return caminho == nullptr || caminho[0] == '\0' ? 2 : 1; }

int DISPIMP_imprime_logotipo(void) { return 0; }

}  // extern "C"
