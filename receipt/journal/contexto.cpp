// The journal context: its configuration, its directory and the names of operation files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "journal_internal.h"

// The text ZFDET_versao_da_biblioteca returns.
extern "C" const char ZFDET_texto_id_versao[] = "ZFDET 1.2.0";

namespace zfdet {

// snprintf returns the length it needed, so a result above ZFDET_MAX_PATH means the path was cut
// and is refused.
bool junta(char *destino, const char *diretorio, const char *nome) {
  const int n = std::snprintf(destino, ZFDET_MAX_PATH + 1, "%s/%s", diretorio, nome);
  return n >= 0 && n <= ZFDET_MAX_PATH;
}

bool existe(const char *caminho) { return caminho != nullptr && access(caminho, F_OK) == 0; }

}  // namespace zfdet

namespace {

// The zero byte is excluded first because strchr would match the string's own terminator.
bool letra_de_estado(char c) { return c != '\0' && std::strchr("EFPRSTU", c) != nullptr; }

// The configured "path", or the working directory, followed by "ZFDET" with one "/" between them.
bool monta_diretorio(ZFDET_contexto *c) {
  const char *base = ZDIC_recupera(c->configuracao, "path");
  char atual[ZFDET_MAX_PATH + 1];
  if (base == nullptr || base[0] == '\0') {
    // If the working directory cannot be read, "." is used.
    base = getcwd(atual, sizeof atual) != nullptr ? atual : ".";
  }
  const size_t n = std::strlen(base);
  // Example: "/dados/" and "/dados" both give "/dados/ZFDET".
  const char *barra = (n > 0 && base[n - 1] == '/') ? "" : "/";
  const int escrito = std::snprintf(c->diretorio, sizeof c->diretorio, "%s%sZFDET", base, barra);
  return escrito > 0 && escrito < static_cast<int>(sizeof c->diretorio);
}

// A missing key or a non-numeric value reads as 0.
long numero(ZDIC *d, const char *chave) {
  const char *v = ZDIC_recupera(d, chave);
  return v != nullptr ? std::strtol(v, nullptr, 10) : 0;
}

}  // namespace

// The dictionary and mutex are set up before the configuration is read. mutex_pronto lets
// ZFDET_destroi skip a mutex that was never initialised.
ZFDET_contexto *ZFDET_cria(void) {
  auto *c = new (std::nothrow) ZFDET_contexto{};
  if (c == nullptr) return nullptr;
  c->configuracao = ZDIC_constroi();
  if (c->configuracao == nullptr || pthread_mutex_init(&c->mutex, nullptr) != 0) {
    ZDIC_destroi(c->configuracao);
    delete c;
    return nullptr;
  }
  c->mutex_pronto = true;
  // The read's result is not checked. Keys not found read as 0, and the directory falls back to
  // the working directory.
  ZDIC_le_de_arquivo(c->configuracao, "ZFDET.CFG");
  // A directory that does not fit would put the journal somewhere else: no context then.
  if (!monta_diretorio(c)) {
    ZFDET_destroi(c);
    return nullptr;
  }
  // A directory that cannot be made shows at the first append, which then answers ZFDET_ERRO_BLOCO.
  (void)mkdir(c->diretorio, 0777);
  c->modo_de_trabalho = static_cast<int>(numero(c->configuracao, "modo_de_trabalho"));
  c->opcoes = numero(c->configuracao, "opcoes");
  return c;
}

void ZFDET_destroi(ZFDET_contexto *contexto) {
  if (contexto == nullptr) return;
  ZDIC_destroi(contexto->configuracao);
  if (contexto->mutex_pronto) pthread_mutex_destroy(&contexto->mutex);
  delete contexto;
}

int ZFDET_configura_longo(ZFDET_contexto *contexto, int opcao, long valor) {
  // Only the stage count is stored; it sets how far ZFDET_marca_como_falha moves a file. Every
  // call answers ZFDET_OK.
  if (contexto != nullptr && opcao == ZFDET_OPCAO_ESTAGIOS) contexto->estagio_maximo = static_cast<int>(valor);
  return ZFDET_OK;
}

int ZFDET_pega_modo_de_trabalho(ZFDET_contexto *contexto) {
  return contexto != nullptr ? contexto->modo_de_trabalho : 0;
}

char *ZFDET_pega_tam_path(ZFDET_contexto *contexto, char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return buffer;
  // Two bytes are kept back. Example: tamanho 10 copies at most 8 characters plus the zero, while
  // tamanho 1 or 2 gives an empty string.
  const int maximo = tamanho - 2 > 0 ? tamanho - 2 : 0;
  const char *dir = contexto != nullptr ? contexto->diretorio : "";
  const int n = static_cast<int>(strnlen(dir, static_cast<size_t>(maximo)));
  std::memcpy(buffer, dir, static_cast<size_t>(n));
  buffer[n] = '\0';
  return buffer;
}

// The buffer must hold 256 bytes.
char *ZFDET_pega_path(ZFDET_contexto *contexto, char *buffer) { return ZFDET_pega_tam_path(contexto, buffer, 256); }

char *ZFDET_monta_nome(char *buffer, const char *chave, char letra) {
  if (buffer == nullptr) return buffer;
  if (!letra_de_estado(letra)) letra = '?';
  // The result is the letter, the key and ".ZFDET", held within ZFDET_MAX_CHAVE + 8 bytes. A
  // letter outside the state set becomes '?'.
  std::snprintf(buffer, ZFDET_MAX_CHAVE + 8, "%c%s.ZFDET", letra, chave != nullptr ? chave : "????????????????????");
  return buffer;
}

char *ZFDET_monta_path(ZFDET_contexto *contexto, char *buffer) {
  if (contexto == nullptr || buffer == nullptr) return buffer;
  char nome[ZFDET_TAM_NOME];
  // The name is copied out first because buffer is both the source and the destination of the next
  // snprintf.
  std::snprintf(nome, sizeof nome, "%s", buffer);
  std::snprintf(buffer, ZFDET_TAM_BUFFER_PATH, "%s/%s", contexto->diretorio, nome);
  return buffer;
}

// Accepts a state letter or '?' as the first character. The key is taken as at most
// ZFDET_TAM_CHAVE characters after it.
int ZFDET_extraiu_de_nome(const char *nome, char *chave, char *letra) {
  if (nome == nullptr || (!letra_de_estado(nome[0]) && nome[0] != '?')) return 0;
  if (letra != nullptr) *letra = nome[0];
  if (chave != nullptr) {
    const size_t n = strnlen(nome + 1, ZFDET_TAM_CHAVE);
    std::memcpy(chave, nome + 1, n);
    chave[n] = '\0';
  }
  return 1;
}

const char *ZFDET_versao_da_biblioteca(void) { return ZFDET_texto_id_versao; }
