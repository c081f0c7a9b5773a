// The control file "Lctrl_zfdet.nvl": the operation in progress, kept as one JSON object.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "journal_internal.h"
#include "pvjson.h"

namespace zfdet {

namespace {

// Lives in the journal directory, next to the operation files.
constexpr const char *kControle = "Lctrl_zfdet.nvl";
constexpr int kErroAbreControle = 8;
constexpr int kErroGravaControle = 9;

// Holds the context mutex for a whole load or save and releases it on every return path.
class Trava {
 public:
  explicit Trava(ZFDET_contexto *c) : c_(c) { pthread_mutex_lock(&c_->mutex); }
  ~Trava() { pthread_mutex_unlock(&c_->mutex); }
  Trava(const Trava &) = delete;
  Trava &operator=(const Trava &) = delete;

 private:
  ZFDET_contexto *c_;
};

// The tree of the file read character by character, or null when it does not parse.
ZJSON *le_arvore(std::FILE *f) {
  ZJPARSER *p = ZJPARSER_cria();
  if (p == nullptr) return nullptr;
  bool aceito = true;
  for (int ch; aceito && (ch = std::fgetc(f)) != EOF;) aceito = ZJPARSER_tratou_caracter(p, ch) != 0;
  ZJSON *arvore = nullptr;
  // Input that was rejected or left unfinished gives null, which the caller treats as an
  // unreadable file.
  if (!aceito || ZJPARSER_terminou(p, &arvore) == 0) arvore = nullptr;
  ZJPARSER_destroi(p);
  return arvore;
}

// Fields missing from the file keep their old values. The status is written as the letter's
// numeric value and read back through its low byte, so 'P' is stored as 80 and read back as 'P'.
void toma_campos(ZFDET_contexto *c, const ZJSON *arvore) {
  ZJSON_extraiu_string(arvore, "chave", c->chave, sizeof c->chave);
  ZJSON_extraiu_string(arvore, "nome_com_path", c->arquivo, sizeof c->arquivo);
  char status[24];
  if (ZJSON_extraiu_string(arvore, "status", status, sizeof status) != 0) {
    c->estado = static_cast<char>(std::strtol(status, nullptr, 10) & 0xFF);
  }
  ZJSON_extraiu_data_AAAA_MM_DD(arvore, "data", c->data);
}

}  // namespace

// An already valid control returns at once. A file that parses makes the control valid. A file
// that does not parse clears the fields. A missing or unparsable file leaves the control marked as
// created, so ZFDET_mais_um_bloco starts a new operation.
int carrega_controle(ZFDET_contexto *c) {
  Trava trava(c);
  if (c->estado_controle == kControleValido) return 0;
  char caminho[ZFDET_MAX_PATH + 1];
  if (!junta(caminho, c->diretorio, kControle)) return kErroAbreControle;
  if (std::FILE *f = std::fopen(caminho, "rb")) {
    ZJSON *arvore = le_arvore(f);
    std::fclose(f);
    if (arvore != nullptr) {
      toma_campos(c, arvore);
      ZJSON_destroi(arvore);
      c->estado_controle = kControleValido;
      return 0;
    }
    c->chave[0] = '\0';
    c->arquivo[0] = '\0';
    c->estado = '\0';
    std::memset(c->data, 0, sizeof c->data);
  }
  // "at" creates the file without truncating one that is already there.
  std::FILE *f = std::fopen(caminho, "at");
  if (f == nullptr) return kErroAbreControle;
  std::fclose(f);
  c->estado_controle = kControleCriado;
  return 0;
}

// Rewrites the whole object each time, since "wt" truncates the file.
int grava_controle(ZFDET_contexto *c) {
  Trava trava(c);
  char caminho[ZFDET_MAX_PATH + 1];
  if (!junta(caminho, c->diretorio, kControle)) return kErroAbreControle;
  ZJSON *raiz = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
  if (raiz == nullptr) return kErroGravaControle;
  ZJSON_adiciona_item(raiz, "chave", ZJSON_cria_String(c->chave));
  ZJSON_adiciona_item(raiz, "nome_com_path", ZJSON_cria_String(c->arquivo));
  ZJSON_adiciona_item(raiz, "status", ZJSON_cria_inteiro(static_cast<unsigned char>(c->estado)));
  ZJSON_monta_data_AAAAMMDD(raiz, "data", c->data);
  char *texto = ZJSON_print(raiz, 0);
  ZJSON_destroi(raiz);
  if (texto == nullptr) return kErroGravaControle;
  int r = 0;
  std::FILE *f = std::fopen(caminho, "wt");
  if (f == nullptr) {
    r = kErroAbreControle;
  } else {
    const size_t n = std::strlen(texto);
    if (std::fwrite(texto, 1, n, f) != n) r = kErroGravaControle;
    // A failed close counts as a write failure, because buffered data may not have reached the
    // file.
    if (std::fclose(f) != 0) r = kErroGravaControle;
  }
  ZJSON_free(texto);
  return r;
}

}  // namespace zfdet

// Always answers 0; load errors are not reported.
int ZFDET_recarregar_chave(ZFDET_contexto *contexto) {
  if (contexto == nullptr) return 0;
  zfdet::carrega_controle(contexto);
  return 0;
}
