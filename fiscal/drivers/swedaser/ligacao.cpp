// The Sweda driver's serial link: the port set up (8N2) once, the "ESC . nn arguments }" frame built and sent under
// DSR, whole or in paced chunks, the answer ". indicator text }" received and classified, both on the log.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "fpserial.h"
#include "pvcharset.h"
#include "pvclock.h"
#include "pvlog.h"
#include "pvserial.h"
#include "resposta.h"
#include "swedaser_internal.h"

extern "C" {
// The last accepted answer text, NUL-terminated. ECFIF_tam_retorno holds its length, and each
// exchange sets it to 0 before sending.
char ECFIF_retornado[ECFSW_TAM_RETORNADO] = {};
int32_t ECFIF_tam_retorno = 0;
int32_t ECFIF_ultimo_comando = 0;
// Answer timeout in seconds, adjusted at each receive: 0 becomes 10 and anything below 2 becomes
// 2.
int32_t ECFSW_timeout = 0;
// Milliseconds of pause after every byte sent. 0 means no pause.
uint8_t ECFSW_delay_entre_bytes = 0;
// Non-zero uppercases every argument character after the ISO-8859-1 filter.
uint8_t ECFSW_sem_minusculo = 0;
// Set to 177 on an error answer. When the error has no code, classifica_resposta returns this
// value plus 1000.
int32_t ECFSW_ultima_falha = 0;

int ECFIF_ajusta_carac(int caracter) {
  int c = Z8859_filtra_carac(caracter);
  if (ECFSW_sem_minusculo != 0) c = std::toupper(static_cast<unsigned char>(c));
  return c;
}
}

namespace swedaser {

namespace {

// Seconds each byte may wait for DSR before the send fails with 37.
constexpr int kPrazoByte = 60;
// Seconds the transmit buffer may take to drain while the printer keeps DSR up.
constexpr int kJanelaTx = 5;
constexpr int kPrazoResto = 4;  // after the third byte of an answer
// Bytes per chunk when ECFSW_FLAG_EM_PEDACOS is set.
constexpr int kPedaco = 40;
constexpr int kTamLog = 290;
// Masked arguments are mirrored over the printable range.
constexpr int kMascaraDe = 33, kMascaraAte = 126;

Comando g_comando = {};
char g_resposta[Receptor::kCapacidade];
// Cleared by esvazia_tx when draining fails, so the next exchange sets the port up again.
bool g_configurada = false;

int porta() { return ECFIF_porta_serial; }
bool dsr() { return fpserial::linha_ativa(porta(), fpserial::Linha::dsr); }
long agora() { return fpserial::tempo_sistema(); }

void configura_porta() {
  if (g_configurada) return;
  const int p = porta();
  // No parity, two stop bits.
  fpserial::configura_porta(p, ECFIF_veloc_serial, 0, 3);
  g_configurada = true;
  LOGA(LOG_RESULTADO, "P%d cfg;deve_esperar=%d;m=0x%x;f=0x%x;0x%x;f2=0x%x.", p, ECFSW_deve_esperar,
       static_cast<unsigned>(ECFLOG_modo), static_cast<unsigned>(ECFSW_v114_flags),
       static_cast<unsigned>(ECFSW_v115_flags), static_cast<unsigned>(ECFSW_flags));
}

int transmite_byte(uint8_t byte) {
  const long prazo = agora() + kPrazoByte;
  for (;;) {
    SERIPC_escalador();
    if (dsr()) {
      // 0 means the byte went out and 1 means try again. Any other result fails with 36.
      const int r = nSERIALtransm(porta(), byte);
      if (r == 0) {
        if (ECFSW_delay_entre_bytes != 0) espera_ms(ECFSW_delay_entre_bytes);
        return 0;
      }
      if (r != 1) return 36;
    }
    ECFCOMUM_escalador();
    if (agora() > prazo) {
      LOGA(LOG_AMBOS, "Timeout tx byte");
      return 37;
    }
  }
}

int transmite(const char *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    const int r = transmite_byte(static_cast<uint8_t>(bytes[i]));
    if (r != 0) return r;
  }
  return 0;
}

int envia(const Comando &c) {
  if ((ECFSW_flags & ECFSW_FLAG_EM_PEDACOS) == 0) return transmite(c.quadro, c.tamanho);
  int enviados = 0;
  while (enviados < c.tamanho) {
    // Waits 100 ms at a time, for as long as DSR stays down before a chunk.
    if (!dsr()) {
      espera_ms(100);
      continue;
    }
    const int n = c.tamanho - enviados < kPedaco ? c.tamanho - enviados : kPedaco;
    const int r = transmite(c.quadro + enviados, n);
    if (r != 0) return r;
    enviados += n;
    // Pauses (n + 3) / 2 ms between chunks, for example 21 ms after 40 bytes. No pause follows the
    // last chunk.
    if (enviados < c.tamanho) espera_ms((n + 3) / 2);
  }
  return 0;
}

int esvazia_tx() {
  long prazo = agora() + kJanelaTx;
  bool viu_ocupado = false;
  // A 5-second window is renewed whenever DSR was seen down inside it. A window without it clears
  // the buffers, forces the port to be set up again, and fails with 37.
  while (nSERIALstatusTX(porta()) > 0) {
    SERIPC_escalador();
    if (agora() <= prazo) {
      ECFCOMUM_escalador();
      if (!dsr()) viu_ocupado = true;
    } else if (viu_ocupado) {
      prazo = agora() + kJanelaTx;
      viu_ocupado = false;
    } else {
      LOGA(LOG_AMBOS, "Timeout esvaz bufTX");
      fpserial::limpa_buffers(porta());
      g_configurada = false;
      return 37;
    }
  }
  return 0;
}

int normaliza_timeout() {
  if (ECFSW_timeout == 0) ECFSW_timeout = 10;
  if (ECFSW_timeout < 2) ECFSW_timeout = 2;
  return ECFSW_timeout;
}

int recebe(Receptor &rx) {
  rx.inicia();
  long prazo = agora() + normaliza_timeout();
  bool viu_ocupado = false, erro_de_linha = false;
  for (;;) {
    SERIPC_escalador();
    if (agora() > prazo) {
      LOGA(LOG_AMBOS, "Timeout na espera de resposta(%d rec)", rx.tamanho());
      // When DSR was seen down, the timeout starts over. Otherwise the result is 40 if a parity or
      // overrun error occurred, or 37.
      if (!viu_ocupado) return erro_de_linha ? 40 : 37;
      prazo = agora() + normaliza_timeout();
      viu_ocupado = false;
      continue;
    }
    const int erros = nSERIALerro(porta(), 1) & 7;
    if ((erros & 3) != 0) {
      if ((erros & 1) != 0) LOGA(LOG_AMBOS, "[paridade]");
      if ((erros & 2) != 0) LOGA(LOG_AMBOS, "[overrun]");
      erro_de_linha = true;
      if (rx.tamanho() > 0) viu_ocupado = false;
      // Parity and overrun errors throw away the partial answer and go on receiving. A framing
      // error is only logged.
      rx.descarta();
      continue;
    }
    if (erros == 4) LOGA(LOG_AMBOS, "[framing]");
    const int byte = nSERIALleRX(porta());
    if (byte < 0) {
      if (!dsr()) viu_ocupado = true;
      ECFCOMUM_escalador();
      continue;
    }
    switch (rx.recebe(static_cast<uint8_t>(byte))) {
      case Receptor::COMPLETA: return 0;
      // After the third byte of an answer, the rest must arrive within 4 s of each step.
      case Receptor::PRAZO_CURTO: prazo = agora() + kPrazoResto; break;
      case Receptor::EXCESSO: LOGA(LOG_AMBOS, "Muitos bytes rx"); break;
      case Receptor::CONTINUA: break;
    }
  }
}

void loga_estado(const char *formato, const char *t) { LOGA(LOG_RESULTADO, formato, t[2], t[3], t[4]); }

// The classification of the text received; the text is copied to ECFIF_retornado when it is accepted.
int classifica_resposta(const char *t) {
  const Classe c = classifica(t);
  switch (c.linha) {
    case Classe::ESTADO_11: loga_estado("(AUT=%c;SLIP=%c;Stat=%c)=>11.", t); break;
    // A double state is logged twice, through the fallthrough.
    case Classe::ESTADO_DUPLO: loga_estado("AUT=%c;SLIP=%c;Stat=%c.", t); [[fallthrough]];
    case Classe::ESTADO: loga_estado("AUT=%c;SLIP=%c;Stat=%c.", t); break;
    case Classe::DIGITO: LOGA(LOG_RESULTADO, "esperava digito, veio 0x%x.", static_cast<unsigned char>(t[1])); break;
    case Classe::INDICADOR: LOGA(LOG_RESULTADO, "indicador irreconhecivel:0x%x.", static_cast<unsigned char>(t[0])); break;
    case Classe::NENHUMA: break;
  }
  if (c.erro) {
    char texto[17];
    texto_do_erro(texto, t);
    ECFSW_ultima_falha = 177;
    const int r = codigo_do_erro(t);
    // Returns the error's own code. Without one, the result is 1177.
    if (r >= 0) {
      LOGA(LOG_AMBOS, "{%s}=%d", texto, r);
      return r;
    }
    LOGA(LOG_RESULTADO, "{%s}", texto);
    return ECFSW_ultima_falha + 1000;
  }
  if (c.aceita) {
    const size_t n = std::strlen(t);
    // ECFIF_retornado holds 300 characters: a longer answer is refused whole rather than cut.
    if (n > ECFSW_TAM_RETORNADO - 1) {
      LOGA(LOG_RESULTADO, "resposta longa(%u)", static_cast<unsigned>(n));
      return 46;
    }
    std::memcpy(ECFIF_retornado, t, n + 1);
    ECFIF_tam_retorno = static_cast<int32_t>(n);
  }
  // An answer that is not accepted leaves ECFIF_retornado as it was, with length 0 from
  // protoc_executa.
  return c.codigo;
}

// Arguments of command 8 are scrambled in the log unless LOG_CLARO is set.
bool mascarado(int comando) { return comando == 8 && (ECFLOG_modo & LOG_CLARO) == 0; }

void formata_comando_log(char *saida, int espaco, int comando, const char *argumentos) {
  int n = std::snprintf(saida, static_cast<size_t>(espaco), "%02d", comando);
  if (argumentos == nullptr || argumentos[0] == '\0' || n >= espaco) return;
  const bool mascara = mascarado(comando);
  // Writes only while room is left and keeps the text terminated after every character.
  auto poe = [&](char c) {
    if (n < espaco - 1) saida[n++] = c;
    saida[n] = '\0';
  };
  if (mascara) poe('{');
  poe('"');
  for (const char *p = argumentos; *p != '\0'; ++p) {
    // When fewer than 6 places remain, a ']' ends the arguments so the closing quote and brace
    // still fit.
    if (espaco - n < 6) {
      poe(']');
      break;
    }
    poe(mascara ? static_cast<char>(LOGGEN_embaralha_caracter(static_cast<unsigned char>(*p), kMascaraDe, kMascaraAte))
                : *p);
  }
  poe('"');
  if (mascara) poe('}');
}

}  // namespace

Comando &comando_atual() { return g_comando; }

int monta_comando(int comando, const char *argumentos, Comando *c) {
  // Bytes 0 and 1 stay free; protoc_executa writes the ESC and '.' there.
  char *q = c->quadro;
  if (comando < 0) {
    // A negative command gives the "++" continuation.
    q[2] = q[3] = '+';
  } else {
    // Only two digits of the command are kept. For example, 59 gives "59" and 123 gives "23".
    q[2] = static_cast<char>('0' + comando % 100 / 10);
    q[3] = static_cast<char>('0' + comando % 10);
  }
  int n = 0;
  if (argumentos != nullptr) {
    for (; argumentos[n] != '\0'; ++n) {
      // More than ECFSW_MAX_ARGUMENTOS characters fail with 32, and the caller's frame is left
      // unused.
      if (n == ECFSW_MAX_ARGUMENTOS) return 32;
      q[4 + n] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(argumentos[n])));
    }
  }
  q[4 + n] = '}';
  // Four header bytes, the arguments and the "}": 5 + n bytes.
  c->tamanho = 4 + n + 1;
  return 0;
}

int protoc_executa(Comando *c) {
  // The header is written here at each send, so a frame replayed by ECFIF_repete carries it too.
  c->quadro[0] = 0x1B;
  c->quadro[1] = '.';
  configura_porta();
  // Cleared before sending, so a failed exchange leaves no stale length behind.
  ECFIF_tam_retorno = 0;
  fpserial::limpa_buffers(porta());
  int r = envia(*c);
  if (r != 0) return r;
  if ((r = esvazia_tx()) != 0) return r;
  Receptor rx(g_resposta);
  if ((r = recebe(rx)) != 0) {
    fpserial::limpa_buffers(porta());
    return r;
  }
  return classifica_resposta(rx.texto());
}

void espera_ms(int n) {
  LOGA(LOG_AMBOS, "ms(%d)...", n);
  BIOSRTC_1MSTIMER t;
  BIOSRTC_1mstimer_inicia(&t, n);
  // Keeps both schedulers running until the millisecond timer expires.
  while (BIOSRTC_1mstimer_estourou(&t) == 0) {
    SERIPC_escalador();
    ECFCOMUM_escalador();
  }
}

void loga_comando(int comando, const char *argumentos) {
  // Commands are logged only when both log bits are set.
  if ((ECFLOG_modo & LOG_AMBOS) != LOG_AMBOS) return;
  char linha[kTamLog + 1];
  formata_comando_log(linha, kTamLog, comando, argumentos);
  ECFLOG_print("%s>", linha);
}

void loga_resposta(int comando, const char *argumentos, int resultado) {
  if ((ECFLOG_modo & LOG_RESULTADO) == 0) return;
  char prefixo[kTamLog + 24];
  int n;
  // With LOG_DETALHE, the prefix is "nn<" without arguments. Otherwise it is the formatted command
  // followed by ':'. A failure then adds "#result".
  if ((ECFLOG_modo & LOG_DETALHE) != 0) {
    n = std::snprintf(prefixo, sizeof prefixo, "%02d<", comando);
  } else {
    formata_comando_log(prefixo, kTamLog, comando, argumentos);
    n = static_cast<int>(std::strlen(prefixo));
    n += std::snprintf(prefixo + n, sizeof prefixo - static_cast<size_t>(n), ":");
  }
  if (resultado != 0) std::snprintf(prefixo + n, sizeof prefixo - static_cast<size_t>(n), "#%d", resultado);
  const int tam = ECFIF_tam_retorno;
  if (tam <= 0) {
    ECFLOG_print("%s", prefixo);
    return;
  }
  bool imprimivel = true;
  for (int i = 0; i < tam; ++i) {
    const unsigned char b = static_cast<unsigned char>(ECFIF_retornado[i]);
    if (b < 32 || b > 126) imprimivel = false;
  }
  // A printable answer is logged quoted in one line.
  if (imprimivel) {
    ECFLOG_print("%s\"%s\"", prefixo, ECFIF_retornado);
    return;
  }
  // Other answers are logged in hex, 64 bytes per line with '-' every 8 bytes. A "[l/n]" counter
  // is added when there is more than one line; for example, 100 bytes give two lines.
  const int linhas = (tam + 63) / 64;
  for (int l = 0; l < linhas; ++l) {
    char hexa[64 * 3 + 1];
    int h = 0;
    for (int i = l * 64; i < tam && i < (l + 1) * 64; ++i) {
      if (i % 8 == 0 && i % 64 != 0) hexa[h++] = '-';
      h += std::snprintf(hexa + h, sizeof hexa - static_cast<size_t>(h), "%02X",
                         static_cast<unsigned char>(ECFIF_retornado[i]));
    }
    hexa[h] = '\0';
    char contador[32] = "";
    if (linhas > 1) std::snprintf(contador, sizeof contador, "[%d/%d]", l + 1, linhas);
    ECFLOG_print("%s%s%s", prefixo, contador, hexa);
  }
}

}  // namespace swedaser
