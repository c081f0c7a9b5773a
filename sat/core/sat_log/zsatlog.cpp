// The SAT log channel: one dated log installed on first use, lines and dumps titled by the writer's tag.
#include "pvsat_log.h"

#include <cstdlib>
#include <cstring>

#include "pvlog.h"

namespace {

// Appended to, closed after every line, one dated file a day in "LGZSAT" under the log base directory.
LOGGEN_DEF g_log = {
    "LGZSAT",  // name
    "LGZSAT",  // path
    nullptr,   // tag of the line prefix (the writers' tags go into the text)
    LOGGEN_FMT_SEGUNDOS | LOGGEN_FMT_COMPACTO,
    0,
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,
    102400,  // size
    26,      // filler
    12,      // days kept
    10,      // older days deleted
    nullptr,
    0,
    0,
    0,
};

bool g_instalado = false;
bool g_saida_registrada = false;

void desinstala_na_saida() {
  if (g_instalado) {
    LOGGEN_desinstala(&g_log);
    g_instalado = false;
  }
}

LOGGEN_DEF *log_instalado() {
  if (!g_instalado) {
    if (!g_saida_registrada) g_saida_registrada = std::atexit(desinstala_na_saida) == 0;
    LOGGEN_instala(&g_log, 0);
    g_instalado = true;
  }
  return &g_log;
}

bool tem_tag(const char *tag) { return tag != nullptr && tag[0] != '\0'; }

// "[tag]" followed by texto, in a buffer the caller frees; with em_formato a "%" of the tag is doubled, so that
// the tag always shows as it is. Null when memory runs out.
char *titulo_com_tag(const char *tag, const char *texto, bool em_formato) {
  const size_t n_tag = std::strlen(tag);
  const size_t n_texto = texto != nullptr ? std::strlen(texto) : 0;
  char *t = static_cast<char *>(std::malloc(2 * n_tag + n_texto + 3));
  if (t == nullptr) return nullptr;
  size_t k = 0;
  t[k++] = '[';
  for (size_t i = 0; i < n_tag; ++i) {
    if (em_formato && tag[i] == '%') t[k++] = '%';
    t[k++] = tag[i];
  }
  t[k++] = ']';
  if (n_texto > 0) std::memcpy(t + k, texto, n_texto);
  t[k + n_texto] = '\0';
  return t;
}

int dump(const char *tag, const char *titulo, const void *dados, int tamanho, int estilo) {
  LOGGEN_DEF *d = log_instalado();
  char *com_tag = tem_tag(tag) ? titulo_com_tag(tag, titulo, false) : nullptr;
  const int r = LOGGEN_opc_dump(d, com_tag != nullptr ? com_tag : titulo, nullptr, dados, tamanho, estilo);
  std::free(com_tag);
  return r;
}

}  // namespace

extern "C" {

int ZSATLOG_p_lista_print(const char *tag, const char *formato, va_list args) {
  LOGGEN_DEF *d = log_instalado();
  va_list copia;
  va_copy(copia, args);
  int r;
  char *com_tag = tem_tag(tag) ? titulo_com_tag(tag, formato, true) : nullptr;
  if (com_tag != nullptr) {
    LOGGEN_p_print(d, com_tag, &copia);
    std::free(com_tag);
    r = 0;
  } else {
    r = LOGGEN_p_print(d, formato, &copia);
  }
  va_end(copia);
  return r;
}

int ZSATLOG_print(const char *tag, const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  const int r = ZSATLOG_p_lista_print(tag, formato, args);
  va_end(args);
  return r;
}

int ZSATLOG_dump(const char *tag, const char *titulo, const void *dados, int tamanho) {
  return dump(tag, titulo, dados, tamanho, 0);
}

int ZSATLOG_txt_dump(const char *tag, const char *titulo, const void *dados, int tamanho) {
  return dump(tag, titulo, dados, tamanho, 1);
}

int ZSATLOG_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(log_instalado(), sessao); }

}  // extern "C"
