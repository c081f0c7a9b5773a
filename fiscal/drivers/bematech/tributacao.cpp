// The tax-rate table read entry by entry (ECFIF_le_tributacao): programmed ICMS and ISS rates from two
// vendor lists, and the fixed totalizers of each model group.
#include <cstdio>
#include <cstring>

#include "bematech_internal.h"

namespace bema {

namespace {

#pragma pack(push, 1)
struct Tributo {
  uint8_t tipo;
  char nome[4];
  char taxa[5];
  uint8_t fim;
};
#pragma pack(pop)
static_assert(sizeof(Tributo) == 11, "tax-rate entry");
static_assert(offsetof(Tributo, nome) == 1 && offsetof(Tributo, taxa) == 5 && offsetof(Tributo, fim) == 10,
              "tax-rate entry offsets");

enum : uint8_t { ICMS = 0, ICMS_F = 4, ICMS_I = 5, ICMS_N = 6, ISS = 20, ISS_F = 24, ISS_I = 25, ISS_N = 26,
                 SEM_TAXA = 99 };

constexpr int kPosicoes = 16;
constexpr int kTamLista = 88;
constexpr int kIndiceRecusado = 19;

struct Fixo {
  uint8_t tipo;
  const char *primeira;  // first-generation models (null: refused)
  const char *cv0909;    // MP-4200 models
  const char *mfd;       // MFD models
};

constexpr Fixo kFixos[] = {
    {ICMS_F, "FF", "F1", "FF"}, {ICMS_I, "II", "I1", "II"}, {ICMS_N, "NN", "N1", "NN"},
    {ISS_F, nullptr, "FS1", "SF"}, {ISS_I, nullptr, "IS1", "SI"}, {ISS_N, nullptr, "NS1", "SN"},
};

// Position p of a vendor list (4 digits every 5 characters); null when the answer ends before it.
const char *posicao(const char *lista, int p) {
  const char *x = lista + 5 * p;
  if (std::memchr(lista, '\0', static_cast<size_t>(5 * p + 4)) != nullptr) return nullptr;
  return x;
}

int le_lista(int slot, const char *nome, char *lista) {
  FnTexto funcao;
  int r = pega_funcao(&funcao, slot, nome);
  if (r != 0) return r;
  std::memset(lista, 0, kTamLista);
  r = mapeia_resultado(funcao(lista), nome);
  lista[kTamLista - 1] = '\0';
  return r;
}

// Indexes 0 to 15: 0 filled, -1 no programmed rate, else the failure (*icms set once the ICMS reading is in t).
int programavel(int indice, Tributo *t, bool *icms) {
  char lista[kTamLista];
  int r = le_lista(S_RETORNO_ALIQUOTAS, "Bematech_FI_RetornoAliquotas", lista);
  if (r != 0) return r;
  const char *taxa = posicao(lista, indice);
  if (taxa == nullptr || std::strncmp(taxa, "0000", 4) == 0) {
    std::memset(t, 0, sizeof *t);
    t->tipo = SEM_TAXA;
    return -1;
  }
  char digitos[5];
  std::memcpy(digitos, taxa, 4);
  digitos[4] = '\0';
  t->tipo = ICMS;
  std::snprintf(t->nome, sizeof t->nome, mp4200() ? "T%02d" : "%02d", indice + 1);
  const char texto[6] = {digitos[0], digitos[1], '.', digitos[2], digitos[3], '\0'};
  std::memcpy(t->taxa, texto, sizeof t->taxa);
  *icms = true;

  r = le_lista(S_VERIFICA_ALIQUOTAS_ISS, "Bematech_FI_VerificaAliquotasIss", lista);
  if (r != 0) return r;
  for (int p = 0; p < kPosicoes; ++p) {
    const char *iss = posicao(lista, p);
    if (iss != nullptr && std::strncmp(iss, digitos, 4) == 0) {
      t->tipo = ISS;
      if (mp4200()) t->nome[0] = 'S';
      break;
    }
  }
  return 0;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  if (entrada == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Tributo t;
  std::memset(&t, 0, sizeof t);
  int r = abre_porta();
  if (r != 0) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
    return r;
  }
  if (indice < 0 || indice >= kPosicoes) {
    const int k = indice - kPosicoes;
    const char *nome = nullptr;
    if (k >= 0 && k < static_cast<int>(sizeof kFixos / sizeof kFixos[0])) {
      nome = primeira_geracao() ? kFixos[k].primeira : mp4200() ? kFixos[k].cv0909 : kFixos[k].mfd;
    }
    if (nome == nullptr) {
      log(LOG_FORNECEDOR, "%s r=%d.", prefixo, kIndiceRecusado);
      return kIndiceRecusado;
    }
    t.tipo = kFixos[k].tipo;
    std::memcpy(t.nome, nome, std::strlen(nome));
    std::memcpy(t.taxa, "00.00", sizeof t.taxa);
  } else {
    bool icms = false;
    r = programavel(indice, &t, &icms);
    if (r > 0) {
      // The ICMS reading stays in the entry when only the ISS list failed.
      if (icms) std::memcpy(entrada, &t, sizeof t);
      log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
      return r;
    }
    if (r < 0) log(LOG_FORNECEDOR, "%s r=%d.", prefixo, 0);
  }
  std::memcpy(entrada, &t, sizeof t);
  char nome[5], taxa[6];
  std::memcpy(nome, t.nome, 4);
  nome[4] = '\0';
  std::memcpy(taxa, t.taxa, 5);
  taxa[5] = '\0';
  log(LOG_RESULTADO, "%s%d %s %s%%.", prefixo, t.tipo, nome, taxa);
  return 0;
}
