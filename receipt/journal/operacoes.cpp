// Journal operations: starting and closing them, appending blocks, and moving operation files between states.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "journal_internal.h"
#include "pvfields.h"

namespace zfdet {

namespace {

// Written without its terminating zero as the first block of every new operation file.
constexpr char kMarcaInicio[] = "#IniciouOP#|v1_0|";
// The header keeps the total length in 16 bits.
constexpr int kMaiorBloco = 0xFFFF - ZFDET_TAM_CABECALHO;

// The header holds the total length in two bytes, low byte first, then the type, the data length
// in two bytes, and two zero bytes for the extra part that the readers skip. The file is opened
// and closed per block, and "a+b" creates it when absent.
int acrescenta(ZFDET_contexto *c, const void *dados, int tamanho, int tipo) {
  // Anything larger would wrap the 16-bit total length.
  if (tamanho < 0 || tamanho > kMaiorBloco || (dados == nullptr && tamanho > 0)) return ZFDET_ERRO_BLOCO;
  std::FILE *f = std::fopen(c->arquivo, "a+b");
  if (f == nullptr) return ZFDET_ERRO_BLOCO;
  const unsigned total = static_cast<unsigned>(tamanho) + ZFDET_TAM_CABECALHO;
  const unsigned char cabecalho[ZFDET_TAM_CABECALHO] = {
      static_cast<unsigned char>(total), static_cast<unsigned char>(total >> 8), static_cast<unsigned char>(tipo),
      static_cast<unsigned char>(tamanho), static_cast<unsigned char>(tamanho >> 8), 0, 0};
  bool ok = std::fwrite(cabecalho, 1, sizeof cabecalho, f) == sizeof cabecalho;
  if (ok && tamanho > 0) ok = std::fwrite(dados, 1, static_cast<size_t>(tamanho), f) == static_cast<size_t>(tamanho);
  if (std::fclose(f) != 0) ok = false;
  return ok ? ZFDET_OK : ZFDET_ERRO_BLOCO;
}

// Appends the content of origem to destino; false when anything of it could not be written.
bool acrescenta_arquivo(const char *origem, const char *destino) {
  // Copies 4096 bytes at a time. A short read ends the loop, and ferror tells end of file apart
  // from a read error. A destination that cannot be opened answers false.
  std::FILE *de = std::fopen(origem, "rb");
  if (de == nullptr) return false;
  std::FILE *para = std::fopen(destino, "ab");
  bool ok = para != nullptr;
  char buffer[4096];
  while (ok) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, de);
    if (n > 0 && std::fwrite(buffer, 1, n, para) != n) ok = false;
    if (n < sizeof buffer) {
      ok = ok && std::ferror(de) == 0;
      break;
    }
  }
  if (para != nullptr && std::fclose(para) != 0) ok = false;
  std::fclose(de);
  return ok;
}

}  // namespace

const char *nome_em(const char *caminho) {
  const char *barra = std::strrchr(caminho, '/');
  return barra != nullptr ? barra + 1 : caminho;
}

// The target name is built from the parsed key and alvo in the journal directory. A file that
// already carries alvo is left alone. An unparsable name, an overlong path or any failed file step
// answers falha.
int renomeia(ZFDET_contexto *c, const char *caminho, char alvo, int falha) {
  ZFDET_chave chave;
  char letra = 0;
  if (ZFDET_extraiu_de_nome(nome_em(caminho), chave, &letra) == 0) return falha;
  if (letra == alvo) return 0;
  char nome[ZFDET_TAM_NOME];
  ZFDET_monta_nome(nome, chave, alvo);
  char novo[ZFDET_MAX_PATH + 1];
  if (!junta(novo, c->diretorio, nome)) return falha;
  if (existe(novo)) {
    // A pending file of the same key holds an earlier part of the operation (a new context starts a new file
    // for the key in progress): the blocks join it rather than replace it.
    if (alvo == 'P') return acrescenta_arquivo(caminho, novo) && std::remove(caminho) == 0 ? 0 : falha;
    // For any state other than 'P', an existing target is replaced.
    if (std::remove(novo) != 0) return falha;
  }
  if (std::rename(caminho, novo) != 0) return falha;
  return 0;
}

}  // namespace zfdet

using zfdet::existe;
using zfdet::renomeia;

// The path is copied because contexto->arquivo is rewritten after the rename. The state is set to
// 'P' and the control saved even when the rename fails, and the rename's result is what is
// returned.
int ZFDET_fecha_op_corrente(ZFDET_contexto *contexto) {
  if (contexto == nullptr) return ZFDET_ERRO_ARQUIVO;
  char anterior[ZFDET_MAX_PATH + 1];
  std::snprintf(anterior, sizeof anterior, "%s", contexto->arquivo);
  const int r = renomeia(contexto, anterior, 'P', ZFDET_ERRO_ARQUIVO);
  if (r == 0 && anterior[0] != '\0') {
    // The control file names the file as it now is.
    char nome[ZFDET_TAM_NOME];
    ZFDET_monta_nome(nome, contexto->chave, 'P');
    zfdet::junta(contexto->arquivo, contexto->diretorio, nome);
  }
  contexto->estado = 'P';
  zfdet::grava_controle(contexto);
  return r;
}

int ZFDET_novaoperacao(ZFDET_contexto *contexto, const char *chave) {
  if (contexto == nullptr) return 0;
  if (chave == nullptr) chave = "";
  zfdet::carrega_controle(contexto);
  // An operation still in progress is closed to pending before the new one starts.
  if (contexto->estado == 'T') ZFDET_fecha_op_corrente(contexto);
  char nome[ZFDET_MAX_CHAVE + 8];
  // The key is cut to ZFDET_MAX_CHAVE characters in the file name.
  std::snprintf(nome, sizeof nome, "T%.*s.ZFDET", ZFDET_MAX_CHAVE, chave);
  zfdet::junta(contexto->arquivo, contexto->diretorio, nome);
  std::snprintf(contexto->chave, sizeof contexto->chave, "%s", chave);
  contexto->estado = 'T';
  ZFDET_decompoe_chave(chave, nullptr, nullptr, contexto->data);
  zfdet::grava_controle(contexto);
  // Marked valid so that further blocks of the same key append without starting again.
  contexto->estado_controle = zfdet::kControleValido;
  // The marker's append result is not checked; the call answers 0 in every case.
  zfdet::acrescenta(contexto, zfdet::kMarcaInicio, sizeof zfdet::kMarcaInicio - 1, ZFDET_BLOCO_MARCA);
  return 0;
}

// A new operation starts when the control is not valid, which is always so for a fresh context, or
// when the key differs. Example: blocks of key K1 and then K2 close K1's file to pending before
// K2's first block.
int ZFDET_mais_um_bloco(ZFDET_contexto *contexto, const char *chave, const void *dados, int tamanho, int tipo) {
  if (contexto == nullptr) return ZFDET_ERRO_BLOCO;
  if (chave == nullptr) chave = "";
  if (contexto->estado_controle != zfdet::kControleValido || std::strcmp(chave, contexto->chave) != 0) {
    ZFDET_novaoperacao(contexto, chave);
  }
  return zfdet::acrescenta(contexto, dados, tamanho, tipo);
}

int ZFDET_grava_constantes(ZFDET_contexto *contexto, const char *chave, const void *dados, int tamanho) {
  return ZFDET_mais_um_bloco(contexto, chave, dados, tamanho, ZFDET_BLOCO_CONSTANTES);
}

namespace {

// The file must exist before its state can move.
int marca(ZFDET_contexto *contexto, const char *arquivo, char alvo, int falha) {
  if (contexto == nullptr || !existe(arquivo)) return falha;
  return renomeia(contexto, arquivo, alvo, falha);
}

}  // namespace

int ZFDET_marca_como_pendente(ZFDET_contexto *contexto, const char *arquivo) {
  return marca(contexto, arquivo, 'P', ZFDET_ERRO_ARQUIVO);
}

int ZFDET_marca_como_enviado(ZFDET_contexto *contexto, const char *arquivo) {
  return marca(contexto, arquivo, 'E', ZFDET_ERRO_ENVIADO);
}

int ZFDET_marca_como_temporario(ZFDET_contexto *contexto, const char *arquivo) {
  return marca(contexto, arquivo, 'T', ZFDET_ERRO_ARQUIVO);
}

// How far a file moves depends on estagio_maximo. Example: with 3, P goes to R, R to S and S to F.
// With 1 or less, P goes straight to F.
int ZFDET_marca_como_falha(ZFDET_contexto *contexto, const char *arquivo) {
  if (contexto == nullptr || !existe(arquivo)) return ZFDET_ERRO_FALHA;
  char letra = 0;
  if (ZFDET_extraiu_de_nome(zfdet::nome_em(arquivo), nullptr, &letra) == 0) return ZFDET_ERRO_FALHA;
  const int estagio = contexto->estagio_maximo;
  char alvo;
  switch (letra) {
    case 'P': alvo = estagio > 1 ? 'R' : 'F'; break;
    case 'R': alvo = estagio > 2 ? 'S' : 'F'; break;
    case 'S': alvo = estagio > 3 ? 'U' : 'F'; break;
    case 'U': alvo = 'F'; break;
    default: return ZFDET_OK;  // sent, failed for good, in progress or without state: nothing to move
  }
  return renomeia(contexto, arquivo, alvo, ZFDET_ERRO_FALHA);
}

// A key whose length is not exactly ZFDET_TAM_CHAVE gives zeros. Otherwise the first 3 characters
// are the terminal, the next 9 the number, and a DDMMAAAA date starts at position 12. Example: a
// key starting "001000000123" gives terminal 1 and number 123.
void ZFDET_decompoe_chave(const char *chave, int *terminal, long *numero, void *data) {
  int t = 0;
  long n = 0;
  uint8_t d[3] = {0, 0, 0};
  if (chave != nullptr && std::strlen(chave) == ZFDET_TAM_CHAVE) {
    char parte[10];
    std::snprintf(parte, sizeof parte, "%.3s", chave);
    t = static_cast<int>(std::strtol(parte, nullptr, 10));
    std::snprintf(parte, sizeof parte, "%.9s", chave + 3);
    n = std::strtol(parte, nullptr, 10);
    DATAC_atod_DDMMAAAA(d, chave + 12);
  }
  if (terminal != nullptr) *terminal = t;
  if (numero != nullptr) *numero = n;
  if (data != nullptr) std::memcpy(data, d, sizeof d);
}

// The number is written through numero and also returned.
long ZFDET_extraiu_de_chave(const char *chave, int *terminal, long *numero, void *data) {
  long n = 0;
  ZFDET_decompoe_chave(chave, terminal, &n, data);
  if (numero != nullptr) *numero = n;
  return n;
}
