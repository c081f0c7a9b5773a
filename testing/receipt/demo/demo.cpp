// libpvdemo.so.rh9: a recording layer in the place of a receipt-printer emulation library, as the receipt driver
// loads one by name. Each KTRCB_* entry is written to "demo.diario" in the working folder and forwarded to
// libpvrcpt_e1 (opened by name); "demo.falha" in the working folder may hold "code result times size": the next
// `times` commands of that code answer `result` with `size` bytes of 'L' instead of reaching the emulation. The
// special codes (from the base on) are answered 0 here. The build without KTRCB_descreve (libpvdemo_parcial.so.rh9)
// stands for a library lacking a function.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kBaseEspecial = 0x7FF0;
bool g_iniciada = false;  // cleared again when the library is unloaded and loaded anew

void anota(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void anota(const char *formato, ...) {
  std::FILE *f = std::fopen("demo.diario", "a");
  if (f == nullptr) return;
  if (!g_iniciada) {
    g_iniciada = true;
    std::fputs("inicio\n", f);
  }
  va_list args;
  va_start(args, formato);
  std::vfprintf(f, formato, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

void *emulacao(const char *nome) {
  static void *h = nullptr;
  if (h == nullptr) h = dlopen("libpvrcpt_e1.so.rh9", RTLD_NOW | RTLD_LOCAL);
  return h != nullptr ? dlsym(h, nome) : nullptr;
}

// The scripted answer for this code, when one is due.
bool falha(int codigo, int *resultado, char *resposta, int *tamanho) {
  std::FILE *f = std::fopen("demo.falha", "r");
  if (f == nullptr) return false;
  int c = 0, r = 0, vezes = 0, n = 0;
  const bool lido = std::fscanf(f, "%d %d %d %d", &c, &r, &vezes, &n) == 4;
  std::fclose(f);
  if (!lido || c != codigo || vezes <= 0) return false;
  if ((f = std::fopen("demo.falha", "w")) != nullptr) {
    std::fprintf(f, "%d %d %d %d\n", c, r, vezes - 1, n);
    std::fclose(f);
  }
  if (n < 0) n = 0;
  if (n > 500) n = 500;
  std::memset(resposta, 'L', static_cast<size_t>(n));
  *tamanho = n;
  *resultado = r;
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char *KTRCB_versao_da_biblioteca(void) {
  anota("versao_da_biblioteca");
  return "DEMO 1.0";
}

__attribute__((visibility("default"))) const char *KTRCB_versao_interna(void) {
  anota("versao_interna");
  return "DEMO interna";
}

__attribute__((visibility("default"))) int KTRCB_acerta_porta_serial(int porta) {
  anota("porta(%d)", porta);
  auto f = reinterpret_cast<int (*)(int)>(emulacao("KTRCB_acerta_porta_serial"));
  return f != nullptr ? f(porta) : 0;
}

__attribute__((visibility("default"))) int KTRCB_executa_comando(int codigo, const char *texto, char *resposta,
                                                                int *tamanho) {
  int r = 0;
  if (codigo >= kBaseEspecial) {
    *tamanho = 0;  // the special codes stop here
  } else if (!falha(codigo, &r, resposta, tamanho)) {
    auto f = reinterpret_cast<int (*)(int, const char *, char *, int *)>(emulacao("KTRCB_executa_comando"));
    r = f != nullptr ? f(codigo, texto, resposta, tamanho) : -1;
  }
  anota("executa(%d,%s)=%d", codigo, texto != nullptr ? texto : "(nulo)", r);
  return r;
}

__attribute__((visibility("default"))) int KTRCB_pega_base_especial(void) {
  anota("base");
  return kBaseEspecial;
}

#ifndef DEMO_SEM_DESCREVE
__attribute__((visibility("default"))) int KTRCB_descreve(const char *caminho, int completo) {
  anota("descreve(%s,%d)", caminho, completo);
  return 0;
}
#endif

}  // extern "C"
