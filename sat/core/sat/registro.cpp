// The controller's log line forms (tag "MRVSAT") and its waits.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pvsat_log.h"
#include "sat_interno.h"
#include "zsatlog_mascara.h"

namespace mrvsat {
namespace {

constexpr const char *kTag = "MRVSAT";
// Levels 6 to 10 dump at most this much of the data sent.
constexpr int kMaxDump = 1024;
// Titles of received answers keep this much of the function's name.
constexpr size_t kMaxNomeTitulo = 94;

}  // namespace

// Passes the caller's arguments through to the log library under the tag "MRVSAT".
void loga(const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  ZSATLOG_p_lista_print(kTag, formato, args);
  va_end(args);
}

void loga_texto(const char *nome, const char *sufixo, const char *texto) {
  char titulo[160];
  // The name is cut to 94 characters so that the name and the suffix fit the 160-byte title.
  std::snprintf(titulo, sizeof titulo, "%.*s%s", static_cast<int>(kMaxNomeTitulo), nome, sufixo);
  ZSATLOG_txt_dump(kTag, titulo, texto, static_cast<int>(std::strlen(texto)));
}

// A null context always logs; level 0 logs only non-zero results. The result comes back unchanged
// so callers can return through this call.
int loga_resultado(const MRVSAT_contexto *c, const char *nome, int resultado) {
  if (c == nullptr || c->nivel_log != 0 || resultado != 0) loga("%s()=%d.", nome, resultado);
  return resultado;
}

// The context must not be null. Levels 1 to 5 log only the size, and higher levels add the masked
// activation code.
void loga_enviado(const MRVSAT_contexto *c, const char *nome, int sessao, const char *dados) {
  if (c->nivel_log == 0) return;
  const int tamanho = dados != nullptr ? static_cast<int>(std::strlen(dados)) : 0;
  if (c->nivel_log <= 5) {
    if (dados == nullptr) {
      loga("%s(nS=%d)...", nome, sessao);
    } else {
      loga("%s(nS=%d,%db)...", nome, sessao, tamanho);
    }
    return;
  }
  const char *codigo = zsatlog_codigo_mascarado(c->codigo_ativacao);
  if (dados == nullptr) {
    loga("%s(nS=%d,a=\"%s\")...", nome, sessao, codigo);
    return;
  }
  loga("%s(nS=%d,a=\"%s\",%db)...", nome, sessao, codigo, tamanho);
  // For example, at level 8 a 3000-byte text dumps only its first 1024 bytes as "tx_trunc"; above
  // level 10 the whole text is dumped.
  if (c->nivel_log <= 10 && tamanho > kMaxDump) {
    ZSATLOG_txt_dump(kTag, "tx_trunc", dados, kMaxDump);
  } else {
    ZSATLOG_txt_dump(kTag, "tx", dados, tamanho);
  }
}

void loga_recebido(const MRVSAT_contexto *c, const char *nome, const char *resposta) {
  // A NULL answer is logged at every level, level 0 included.
  if (resposta == nullptr) {
    loga("%s() retornou NULL.", nome);
    return;
  }
  if (c->nivel_log == 0) return;
  const size_t tamanho = std::strlen(resposta);
  if (c->nivel_log <= 5) {
    loga("%s(),rx:%db.", nome, static_cast<int>(tamanho));
    return;
  }
  loga_texto(nome, "(),rx", resposta);
}

void espera(const char *nome, long ms) {
  loga("%s:dormindo %ldms...", nome, ms);
  // For example, 2500 ms becomes 2 s and 500000000 ns.
  timespec falta{ms / 1000, (ms % 1000) * 1000000L};
  // After a signal, nanosleep leaves the time still to sleep in falta and the loop sleeps again.
  // With ms of 0 or less there is no sleep, but both lines are still logged.
  while (ms > 0 && nanosleep(&falta, &falta) != 0 && errno == EINTR) {
  }
  loga("%s:acordando!", nome);
}

}  // namespace mrvsat
