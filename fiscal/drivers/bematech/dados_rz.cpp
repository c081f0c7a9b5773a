// ECFIF_le_rz: the last reduction's data into the caller's reduction record, by the model group's layout.
#include <cstdlib>
#include <cstring>

#include "leituras.h"
#include "recortes.h"

using namespace bema;
using namespace bema::leituras;

namespace {

// Slot indices in the reduction record, and the 18 grand-total digits kept.
constexpr int kRzCooInicial = 19;
constexpr int kRzGtInicial = 5;
constexpr int kRzGt = 6;
constexpr int kTamGrandeTotal = 18;

struct Layout {
  int slot;
  const char *nome;
  int tamanho;
  void (*preenche)(const fpcomum::Driver &, const char *, BIN8 *);
};

// Each reply buffer is allocated with one byte more than these sizes.
constexpr Layout kAntiga = {S_DADOS_ULTIMA_REDUCAO, "Bematech_FI_DadosUltimaReducao", 640, &recortes::preenche_rz_antiga};
constexpr Layout kMfd = {S_DADOS_ULTIMA_REDUCAO_MFD, "Bematech_FI_DadosUltimaReducaoMFD", 1280, &recortes::preenche_rz_mfd};
constexpr Layout kCv0909 = {S_DADOS_ULTIMA_REDUCAO_CV0909, "Bematech_FI_DadosUltimaReducaoCV0909", 2048,
                            &recortes::preenche_rz_cv0909};

void registra_slot(int slot, BIN8 *registro) {
  char texto[PVVALUE_TEXTO_BIN8];
  log(LOG_LIGACAO, "le_rz(%d)z:[%s].", slot, _8toa(texto, registro[slot]));
}

// The grand total that the CV0909 layout does not carry, into slots 6 and 5.
int le_grande_total(BIN8 *registro) {
  char gt[kTamGrandeTotal + 14];
  int r = consulta_texto(S_GRANDE_TOTAL, "Bematech_FI_GrandeTotal", gt, sizeof gt);
  if (r != 0) return r;
  // The reply is cut at 18 characters before conversion, and slot 5 gets a copy of slot 6.
  gt[kTamGrandeTotal] = '\0';
  _ato8(registro[kRzGt], gt);
  std::memcpy(registro[kRzGtInicial], registro[kRzGt], sizeof(BIN8));
  registra_slot(kRzGt, registro);
  return 0;
}

int le_dados(const Layout &layout, char *resposta, BIN8 *registro) {
  // The layouts are compared by address, so only the CV0909 constant reads the grand total first.
  int r = &layout == &kCv0909 ? le_grande_total(registro) : 0;
  if (r == 0) r = consulta_texto(layout.slot, layout.nome, resposta, layout.tamanho, false);
  if (r == 0) layout.preenche(driver, resposta, registro);
  return r;
}

}  // namespace

extern "C" int ECFIF_le_rz(BIN8 *registro, int) {
  if (registro == nullptr) return FALHA_ARGUMENTO;
  int r = abre_porta();
  if (r != 0) return r;
  char coo[8] = "";
  // Without the stored COO, slot 19 gets 0.
  if (le_de_arquivo_coo_inicial(coo) != 0) std::strcpy(coo, "0");
  _ato8(registro[kRzCooInicial], coo);
  registra_slot(kRzCooInicial, registro);

  const Layout &layout = primeira_geracao() ? kAntiga : mp4200() ? kCv0909 : kMfd;
  char *resposta = static_cast<char *>(std::calloc(static_cast<std::size_t>(layout.tamanho) + 1, 1));
  if (resposta == nullptr) return FALHA_SEM_MEMORIA;
  r = le_dados(layout, resposta, registro);
  std::free(resposta);
  // The day is marked as reduced only on success. grava_coo_inicial(2) is called after the
  // allocation whatever the result.
  if (r == 0) marca_dia_reduzido();
  grava_coo_inicial(2);
  return r;
}
