// The tracked allocator: a table of the callers' pointer variables that hold blocks.
#include "pvalloc.h"

#include <cstdlib>

int ZALLOC_maximo = 16;

namespace {

// Process-wide and unguarded: each slot is the address of a holder variable, or null when free.
void ***g_slots = nullptr;
int g_num_slots = 0;

bool cria_tabela() {
  if (g_slots != nullptr) {
    return true;
  }
  if (ZALLOC_maximo <= 0) {
    return false;
  }
  g_slots = static_cast<void ***>(std::calloc(static_cast<size_t>(ZALLOC_maximo), sizeof(void **)));
  if (g_slots == nullptr) {
    return false;
  }
  g_num_slots = ZALLOC_maximo;
  return true;
}

// The holder's own slot when it is recorded already, else the first free one, else the first whose holder
// its owner has cleared; -1 when none.
int escolhe_slot(void **holder) {
  int livre = -1;
  int abandonado = -1;
  for (int i = 0; i < g_num_slots; ++i) {
    if (g_slots[i] == holder) {
      return i;
    }
    if (g_slots[i] == nullptr) {
      if (livre < 0) {
        livre = i;
      }
    } else if (*g_slots[i] == nullptr && abandonado < 0) {
      abandonado = i;
    }
  }
  return livre >= 0 ? livre : abandonado;
}

// Frees everything still held when the library is unloaded; a destructor runs at unload, not at load.
__attribute__((destructor)) void libera_tudo() {
  for (int i = 0; i < g_num_slots; ++i) {
    void **holder = g_slots[i];
    if (holder != nullptr && *holder != nullptr) {
      std::free(*holder);
      *holder = nullptr;
    }
  }
  std::free(g_slots);
  g_slots = nullptr;
  g_num_slots = 0;
}

}  // namespace

int ZALLOC_alocou(void *holder, size_t size) {
  void **variavel = static_cast<void **>(holder);
  if (variavel == nullptr) {
    return 0;
  }
  if (*variavel != nullptr) {
    return 1;
  }
  if (!cria_tabela()) {
    return 0;
  }
  const int slot = escolhe_slot(variavel);
  if (slot < 0) {
    return 0;
  }
  // At least one byte, so that a block of size 0 is still a block the holder holds.
  void *bloco = std::malloc(size != 0 ? size : 1);
  if (bloco == nullptr) {
    return 0;
  }
  *variavel = bloco;
  g_slots[slot] = variavel;
  return 1;
}

void ZALLOC_libera(void *holder) {
  void **variavel = static_cast<void **>(holder);
  if (variavel == nullptr) {
    return;
  }
  for (int i = 0; i < g_num_slots; ++i) {
    if (g_slots[i] == variavel) {
      g_slots[i] = nullptr;
    }
  }
  std::free(*variavel);
  *variavel = nullptr;
}
