// The Sweda driver's executors: every command inside the application's envelope, the X reading the printer can
// demand first, the status waits after slow commands, execution checked by the printer's command sequence, the
// wait while the printer reports its slip busy, the pauses, and the replay of the last failed operation.
#include <cstring>

#include "fpserial.h"
#include "pvclock.h"
#include "swedaser_internal.h"

extern "C" {
// Default wait mode passed by ECFSW_exec_espera and ECFSW_exec_retardo_espera to
// ECFSW_trata_espera; 2 selects a single status query 28 with a 30-second timeout in espera_modo.
uint8_t ECFSW_deve_esperar = 2;
// Chooses what ECFIF_repete runs again: a code from 1 to 10 names an operation, and any other
// value replays the last frame. ECFIF_le_fabricacao clears it and sets 7 when it fails.
int32_t ECFSWAUX_o_que_repetir = 0;
}

namespace swedaser {

namespace {

// The result that means the printer wants an X reading before it accepts the command.
constexpr int kRespostaLX = 47;

// Logs the command, builds its frame (the buffer keeps the last good frame for ECFIF_repete), exchanges it and
// logs the answer.
int prepara_e_executa(int comando, const char *argumentos) {
  loga_comando(comando, argumentos);
  // Recorded before the frame is built, so even a frame refused by monta_comando leaves its number
  // here.
  ECFIF_ultimo_comando = comando;
  Comando novo;
  int r = monta_comando(comando, argumentos, &novo);
  // A build failure, such as 32 for too many arguments, returns without any exchange and without
  // loga_resposta, and comando_atual keeps the previous frame.
  if (r != 0) {
    LOGA(LOG_RESULTADO, "prep=%d", r);
    return r;
  }
  comando_atual() = novo;
  r = executa_troca();
  loga_resposta(comando, argumentos, r);
  return r;
}

// Sends the command. Each time the printer answers 47 it runs an X reading (command 13) and sends
// the command again, for as long as 47 comes back. It returns the first other result, or the X
// reading's own failure.
int exec_com_lx_auto(int comando, const char *argumentos) {
  for (;;) {
    int r = prepara_e_executa(comando, argumentos);
    // Command 1 never triggers the automatic X reading: its 47 is reported as 11 and returned at
    // once.
    if (r == kRespostaLX && comando == 1) {
      LOGA(LOG_RESULTADO, "Cmd=%d:%d==>%d", comando, kRespostaLX, 11);
      r = 11;
    }
    if (r != kRespostaLX) return r;
    LOGA(LOG_RESULTADO, "LX auto(cmd=%d)", comando);
    // Newer families take "N", the same argument ECFSW_leitura_x sends for a reading without a
    // report; the old families take none.
    const int x = prepara_e_executa(13, eh_antiga() ? nullptr : "N");
    if (x != 0) return x;
    // Ten seconds after the X reading before the command is sent again.
    ECFSW_dorme(10);
  }
}

// False when the answer is shorter than posicao + 1, so a short status answer never counts as
// marked.
bool marca_em(int posicao) {
  if (ECFIF_tam_retorno <= posicao) return false;
  const char c = ECFIF_retornado[posicao];
  return c == 'C' || c == 'E';
}

void espera_modo(int modo) {
  // Where the status answers carry the state mark: 5 on the old families, 8 on the others, the
  // same offset ECFSW_le_estado_do_ecf reads.
  const int p = eh_antiga() ? 5 : 8;
  // Modes 1, 2, 6 and 7 raise the timeout to 30 s. Modes 3, 4, 5 and 8 keep the 3 s that
  // ECFSW_trata_espera sets before calling, and it restores the caller's timeout afterwards.
  switch (modo) {
    case 1:
      ECFSW_timeout = 30;
      ECFSW_exec(23);
      break;
    case 2:
      ECFSW_timeout = 30;
      ECFSW_exec(28);
      break;
    case 3:
      for (int i = 1; i <= 10; ++i) {
        LOGA(LOG_AMBOS, "exec_espera3():%d/%d", i, 10);
        if (ECFSW_exec(23) == 0) break;
      }
      break;
    case 4:
      for (int i = 1; i <= 50; ++i) {
        LOGA(LOG_AMBOS, "exec_espera4():%d/%d", i, 50);
        if (ECFSW_exec(28) == 0) break;
      }
      break;
    case 5:
      for (int i = 1; i <= 50; ++i) {
        LOGA(LOG_AMBOS, "exec_espera5():%d/%d", i, 50);
        // Up to 50 status queries 2 s apart; a query succeeds only when the exchange works and the
        // mark at p is 'C' or 'E'.
        if (ECFSW_exec(28) == 0 && marca_em(p)) break;
        ECFSW_dorme(2);
      }
      break;
    case 6:
      ECFSW_timeout = 30;
      for (int i = 1; i <= 10; ++i) {
        LOGA(LOG_AMBOS, "exec_espera6():%d/%d", i, 10);
        if (ECFSW_exec(28) == 0 && marca_em(p)) {
          ECFSW_dorme_ms(200);
          break;
        }
      }
      break;
    case 7:
      ECFSW_timeout = 30;
      for (int i = 1; i <= 10; ++i) {
        LOGA(LOG_AMBOS, "exec_espera7():%d/%d", i, 10);
        // Mode 7 always runs all ten rounds of both queries, whatever they answer.
        ECFSW_exec(23);
        ECFSW_exec(28);
      }
      break;
    case 8:
      for (int i = 1; i <= 50; ++i) {
        LOGA(LOG_AMBOS, "exec_espera8():%d/%d", i, 50);
        // A failed exchange is tried again at once, without the one-second pause.
        if (ECFSW_exec(23) != 0) continue;
        if (ECFIF_retornado[0] == '+') break;
        ECFSW_dorme(1);
      }
      break;
    default:
      break;
  }
}

// Milliseconds from the clock's seconds and milliseconds, used by ECFSW_dorme_ms only as a
// difference between two readings.
long agora_ms() {
  BIOSRTC_FTIME t;
  BIOSRTC_ftime(&t);
  return static_cast<long>(t.segundos) * 1000 + t.milisegundos;
}

}  // namespace

// Sends comando_atual exactly as it stands, which lets ECFIF_repete replay the last good frame
// without building it again.
int executa_troca() {
  const int r = protoc_executa(&comando_atual());
  if (r != 0) LOGA(LOG_AMBOS, "tent.%d#%d[%d]", 1, r, ECFSW_ultima_falha);
  return r;
}

}  // namespace swedaser

using namespace swedaser;

extern "C" {

int ECFSW_exec_argum_(int comando, const char *argumentos) {
  ECFIF_envelope_inicia();
  // The automatic X reading and the retries of exec_com_lx_auto all run inside this one envelope.
  const int r = exec_com_lx_auto(comando, argumentos);
  ECFIF_envelope_termina();
  return r;
}

int ECFSW_exec_argum(int comando, const char *argumentos) { return ECFSW_exec_argum_(comando, argumentos); }

// With no arguments the frame carries only the command number and the closing "}".
int ECFSW_exec(int comando) { return ECFSW_exec_argum(comando, nullptr); }

int ECFSW_exec_espera2(int comando, const char *argumentos, int modo, int segundos) {
  // Bit 0x80 asks for a mode-5 wait before the command. The bit is cleared so that only the low
  // bits choose the wait afterwards.
  if ((modo & 0x80) != 0) {
    modo &= ~0x80;
    ECFSW_trata_espera(5);
  }
  const int r = ECFSW_exec_argum(comando, argumentos);
  // A failed command returns before the pause and before the wait.
  if (r != 0) return r;
  if (segundos > 0) ECFSW_dorme(segundos);
  ECFSW_trata_espera(modo);
  return 0;
}

int ECFSW_exec_espera1(int comando, const char *argumentos, int modo) {
  return ECFSW_exec_espera2(comando, argumentos, modo, 0);
}

int ECFSW_exec_espera(int comando, const char *argumentos) {
  return ECFSW_exec_espera1(comando, argumentos, ECFSW_deve_esperar);
}

int ECFSW_exec_retardo_espera(int comando, const char *argumentos, int segundos) {
  return ECFSW_exec_espera2(comando, argumentos, ECFSW_deve_esperar, segundos);
}

void ECFSW_trata_espera(int modo) {
  // Modo 0 skips the wait. So does an answer longer than 299 characters, which keeps the
  // terminator written at tamanho inside the buffer.
  if (modo == 0 || ECFIF_tam_retorno > 299) return;
  char retornado[ECFSW_TAM_RETORNADO];
  // The status queries overwrite the shared answer, so the main command's answer and length are
  // saved here and put back afterwards.
  std::memcpy(retornado, ECFIF_retornado, sizeof retornado);
  const int32_t tamanho = ECFIF_tam_retorno;
  const int32_t timeout = ECFSW_timeout;
  ECFSW_timeout = 3;
  espera_modo(modo);
  ECFSW_timeout = timeout;
  std::memcpy(ECFIF_retornado, retornado, sizeof retornado);
  ECFIF_retornado[tamanho] = '\0';
  ECFIF_tam_retorno = tamanho;
}

// Four ASCII digits into a number, for example "0123" gives 0*1000 + 1*100 + 2*10 + 3 = 123. The
// characters are not checked.
int ECFSW_extrai_seq(const char *texto) {
  return (texto[0] - '0') * 1000 + (texto[1] - '0') * 100 + (texto[2] - '0') * 10 + (texto[3] - '0');
}

int ECFSW_protoc_pega_seq(int *sequencia) {
  // Ten status answers too short to carry the number fail as a malformed answer.
  int r = 38;
  int tentativa = 1;
  for (; tentativa <= 10; ++tentativa) {
    r = ECFSW_exec(23);
    if (r != 0) continue;
    // The four-digit sequence starts at offset 7 of the status 23 answer.
    if (ECFIF_tam_retorno > 10) {
      *sequencia = ECFSW_extrai_seq(ECFIF_retornado + 7);
      LOGA(LOG_AMBOS, "pega_seq()=%d[%d/%d]", *sequencia, tentativa, 10);
      return 0;
    }
    LOGA(LOG_AMBOS, "pega_seq():poucos bytes[%d/%d]", tentativa, 10);
    r = 38;
  }
  LOGA(LOG_AMBOS, "pega_seq():falha %d[%d/%d]", r, tentativa - 1, 10);
  return r;
}

// Reads the sequence before sending. On a 37 it reads the sequence again: s0 + 1 means the command
// ran, so the result is 0. An unchanged s0 with repete set sends the command again, up to 4 sends.
// Anything else gives 37. For example, with s0 = 41, s1 = 42 gives 0, s1 = 41 resends, and s1 = 45
// gives 37.
int ECFSW_exec_validando(int comando, const char *argumentos, int modo, int repete) {
  int s0 = 0;
  int r = ECFSW_protoc_pega_seq(&s0);
  if (r != 0) return r;
  for (int tentativa = 0; tentativa < 4; ++tentativa) {
    r = ECFSW_exec_argum(comando, argumentos);
    if (r != 37) {
      // The wait runs after any result other than 37, failures included.
      ECFSW_trata_espera(modo);
      return r;
    }
    int s1 = 0;
    if (ECFSW_protoc_pega_seq(&s1) != 0) return 37;
    if (s1 == s0 + 1) return 0;
    if (s1 != s0 || repete == 0) return 37;
  }
  return 37;
}

int ECFSW_exec_repetindo(int comando, const char *argumentos, int modo) {
  return ECFSW_exec_validando(comando, argumentos, modo, 1);
}

int ECFSW_espera_avulso(int segundos) {
  // Deadline in whole seconds of the system time, so the wait may run up to a second past
  // segundos.
  const long prazo = fpserial::tempo_sistema() + segundos;
  LOGA(LOG_DETALHE, "entrando em espera_avulso()...");
  int r;
  for (;;) {
    ECFCOMUM_escalador();
    r = ECFSW_exec(23);
    // Polls status 23 for as long as it answers 22. The first other result ends the loop, and 11
    // is then reported as 0.
    if (r != 22) break;
    if (fpserial::tempo_sistema() > prazo) {
      LOGA(LOG_DETALHE, "espera_avulso()=%d[timeout].", r);
      return r;
    }
  }
  if (r == 11) {
    LOGA(LOG_DETALHE, "espera_avulso()=%d, tratado como OK.", r);
    return 0;
  }
  LOGA(LOG_DETALHE, "espera_avulso()=%d.", r);
  return r;
}

// Widened to long before multiplying, so large second counts do not overflow int.
void ECFSW_dorme(int segundos) { ECFSW_dorme_ms(static_cast<long>(segundos) * 1000); }

void ECFSW_dorme_ms(long milissegundos) {
  // Zero or negative durations return at once, with no log line.
  if (milissegundos <= 0) return;
  LOGA(LOG_DETALHE, "retardo(%ldms)...", milissegundos);
  const long inicio = agora_ms();
  while (agora_ms() - inicio <= milissegundos) ECFCOMUM_escalador();
  LOGA(LOG_DETALHE, "retardo().");
}

int ECFIF_envelope_suportado(void) { return 1; }

}  // extern "C"
