// The POS application harness: callbacks that record what they receive, start-up arguments and the block.
#include "pvtest_aplicacao.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pvnvstate.h"

// The driver's record is handed to the non-volatile library as its own control record.
static_assert(sizeof(ECFIF_NVMEM) == sizeof(NVCTRL), "ECFIF_NVMEM size");
// Connects the POS driver's callbacks to one current Aplicacao at a time: each callback is a
// static function that finds the instance through atual, records what it receives and answers with
// that instance's settings. These asserts check that the driver's ECFIF_NVMEM record has the size,
// field offsets and flag bits of NVCTRL, so the non-volatile library can be handed the record
// directly. The record is found by symbol name, and the block helpers save it, read the saved file
// and restore from it. A new instance becomes current with no callbacks installed until
// instala_ganchos is called.
static_assert(offsetof(ECFIF_NVMEM, tamanho) == offsetof(NVCTRL, tamanho), "ECFIF_NVMEM tamanho");
static_assert(offsetof(ECFIF_NVMEM, arquivo) == offsetof(NVCTRL, arquivo), "ECFIF_NVMEM arquivo");
static_assert(offsetof(ECFIF_NVMEM, flags) == offsetof(NVCTRL, flags), "ECFIF_NVMEM flags");
static_assert(ECFIF_NVMEM_ALTERADO == NVCTRL_ALTERADO && ECFIF_NVMEM_CHECKSUM == NVCTRL_CHECKSUM &&
                  ECFIF_NVMEM_ALOCA == NVCTRL_ALOCA,
              "ECFIF_NVMEM flags bits");

namespace pvtest {

namespace {

Aplicacao *atual = nullptr;

}  // namespace

Aplicacao::Aplicacao() {
  atual = this;
  remove_ganchos();
}

Aplicacao::~Aplicacao() {
  remove_ganchos();
  // Clears atual only when no later instance has replaced this one.
  if (atual == this) {
    atual = nullptr;
  }
}

std::vector<int> Aplicacao::passa_argumentos(const std::vector<std::string> &argumentos,
                                             int (*tratou)(const char *)) {
  std::vector<int> resultados;
  for (const auto &argumento : argumentos) {
    // Each argument goes to the parser on its own, and the results keep the arguments' order.
    resultados.push_back(tratou(argumento.c_str()));
  }
  return resultados;
}

void Aplicacao::instala_ganchos() {
  instala_aviso();
  instala_envelope();
  instala_assinatura();
  instala_escalador();
}

void Aplicacao::instala_aviso() { ECFIF_pfunc_aviso = &Aplicacao::aviso; }
void Aplicacao::instala_envelope() { ECFIF_pfunc_envelope = &Aplicacao::envelope; }
void Aplicacao::instala_assinatura() { ECFIF_pfunc_assina_paf = &Aplicacao::assina; }
void Aplicacao::instala_escalador() { ECFCOMUM_pfunc_escalador = &Aplicacao::escalador; }

void Aplicacao::remove_ganchos() {
  ECFIF_pfunc_aviso = nullptr;
  ECFIF_pfunc_envelope = nullptr;
  ECFIF_pfunc_assina_paf = nullptr;
  ECFCOMUM_pfunc_escalador = nullptr;
}

void Aplicacao::esquece() {
  avisos_.clear();
  envelopes_.clear();
  assinaturas_.clear();
  esperas_ = 0;
}

int Aplicacao::aviso(int codigo, const char *texto) {
  if (atual == nullptr) {
    return 0;
  }
  // A null text is stored as empty, with the flag telling it apart from a real empty text.
  atual->avisos_.push_back(Aviso{codigo, texto != nullptr, texto != nullptr ? texto : ""});
  return atual->resposta_aviso_;
}

int Aplicacao::envelope(int operacao, void *contexto) {
  if (atual != nullptr) {
    atual->envelopes_.push_back(Envelope{operacao, contexto});
  }
  return 0;
}

int Aplicacao::assina(const char *origem, const char *destino) {
  if (atual == nullptr) {
    return 0;
  }
  atual->assinaturas_.push_back(Assinatura{origem != nullptr ? origem : "", destino != nullptr ? destino : ""});
  // A set answer, or no line to append, skips the copy; otherwise the destination gets the source
  // followed by that line, and 0 means both streams stayed good.
  if (atual->resposta_assinatura_ != 0 || atual->linha_assinatura_.empty()) {
    return atual->resposta_assinatura_;
  }
  std::ifstream in(origem, std::ios::binary);
  std::ofstream out(destino, std::ios::binary | std::ios::trunc);
  out << in.rdbuf() << atual->linha_assinatura_;
  return in && out ? 0 : 1;
}

int Aplicacao::escalador() {
  if (atual != nullptr) {
    ++atual->esperas_;
    // A negative limit disables the check; past it the process ends at once with status 1,
    // flushing first because _Exit runs no exit handlers.
    if (atual->limite_esperas_ >= 0 && atual->esperas_ > atual->limite_esperas_) {
      std::fprintf(stderr, "The driver waited more than %d times: a loop that does not end.\n", atual->limite_esperas_);
      std::fflush(nullptr);
      std::_Exit(1);
    }
    if (atual->ao_esperar_) {
      atual->ao_esperar_();
    }
  }
  return 0;
}

ECFIF_NVMEM *Aplicacao::nvmem() {
  // RTLD_DEFAULT searches the loaded objects, so this is null when nothing loaded exports
  // ECFIF_nvmem.
  return static_cast<ECFIF_NVMEM *>(dlsym(RTLD_DEFAULT, "ECFIF_nvmem"));
}

bool Aplicacao::bloco_alterado() {
  const ECFIF_NVMEM *r = nvmem();
  return r != nullptr && (r->flags & ECFIF_NVMEM_ALTERADO) != 0;
}

bool Aplicacao::salva_se_alterado() {
  ECFIF_NVMEM *r = nvmem();
  if (r == nullptr || (r->flags & ECFIF_NVMEM_ALTERADO) == 0) {
    return false;
  }
  // Saves only a block marked as changed; the library's result is kept and 0 counts as success.
  resultado_gravacao_ = NVCTRL_salva_se_alterado(reinterpret_cast<NVCTRL *>(r));
  return resultado_gravacao_ == 0;
}

std::vector<uint8_t> Aplicacao::arquivo_salvo() {
  const ECFIF_NVMEM *r = nvmem();
  if (r == nullptr) {
    return {};
  }
  char nome[NVCTRL_TAM_NOME];
  // The file name comes from the library and the same record, so this reads what the last save
  // wrote.
  std::ifstream in(NVCTRL_monta_nome(nome, reinterpret_cast<const NVCTRL *>(r)), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Aplicacao::reinicia_e_restaura() {
  ECFIF_NVMEM *r = nvmem();
  if (r == nullptr) {
    return -1;
  }
  if (r->bloco != nullptr) {
    // Zeroing the block first means what it holds afterwards came from the file NVCTRL_le reads.
    std::memset(r->bloco, 0, r->tamanho);
  }
  return NVCTRL_le(reinterpret_cast<NVCTRL *>(r));
}

}  // namespace pvtest
