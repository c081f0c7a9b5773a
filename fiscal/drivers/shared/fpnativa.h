// The native command layer that libpvfpnative and libpvfpreceipt share: the prepared command (its frame), the whole
// answer of the last exchange, the command trace of the log, and the contract with each driver's transport (the
// serial frame exchange or the emulation library's command entry). Built into each of the two drivers, hidden.
#ifndef FPNATIVA_H
#define FPNATIVA_H

#include <cstdint>

namespace nativa {

// ---- The prepared command ---------------------------------------------------------------------------------

constexpr int kMaxArgumento = 75;        // argument bytes of a command
constexpr int kMaxArgumento8Bits = 203;  // ... in 8-bit mode
constexpr int kTamQuadro = 7 + kMaxArgumento8Bits;
// Offsets in the command frame: ESC, protocol id, sequence, 0x00, command, '0' + N, the N argument bytes, check.
constexpr int kPosComando = 4;
constexpr int kPosTamanho = 5;
constexpr int kPosArgumento = 6;

// The frame of the last command prepared (kept for ECFIF_repete); its first four bytes and its check byte are the
// transport's.
uint8_t *quadro();
int tamanho_argumento();      // N of that frame
bool ha_comando_preparado();  // a command has been prepared since loading
// The argument of the prepared command as a zero-terminated text (the redirector and the emulation take it so).
const char *argumento_preparado();

// ---- The answer -------------------------------------------------------------------------------------------

// The whole answer of the last exchange is kept here; its first 127 bytes and a zero go to ECFIF_retornado, which
// applications hold at 128 bytes, and ECFIF_tam_retorno counts what was copied there.
constexpr int kTamResposta = 512;
constexpr int kMaxRetornado = 127;
void guarda_resposta(const uint8_t *dados, int tamanho);
void limpa_resposta();  // no answer: both counts 0
const uint8_t *resposta();
int tamanho_resposta();

// ---- The transport (each driver defines these) ---------------------------------------------------------------

// A command the driver answers before the trace and the preparation (libpvfpnative: 27; libpvfpreceipt: the port
// handed over, then 27): true with *resultado set when it was answered.
bool transporte_antes(int comando, const char *texto, int *resultado);
// The exchange of the command just prepared in quadro(); its result code.
int transporte_troca();
// ECFIF_repete's step: the kept command once more.
int transporte_repete();

// ---- Log ------------------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_RESULTADO = 0x01,  // result lines, link failures
  LOG_COMANDO = 0x02,    // with LOG_RESULTADO: the command line before the exchange
  LOG_LINHAS = 0x20      // printed lines in the trace unmasked
};
// A line when any of the bits is set in ECFLOG_modo (0: always).
void log(uint8_t bits, const char *formato, ...) __attribute__((format(printf, 2, 3)));
// The command text of the trace ("x3B\"...\""), within its budget of 290 characters.
void texto_do_comando(char *saida, int capacidade, int comando, const char *texto);
// The result line (or lines, for long binary answers) of a command.
void linha_de_resultado(const char *texto_comando, int comando, int resultado);

// ---- The command layer's reads ------------------------------------------------------------------------------

// Two and four decimal digits of a number (its low digits).
void nn(char *saida, int valor);
void nnnn(char *saida, int valor);
// The firmware version in ECFIF_cfg (0 before it was read).
int firmware();
// The version command's answer (ECFIF_versao) as a 16-bit firmware version, after a successful call.
int firmware_da_resposta();
// The sensors until they are clear, bounded by a minute of answers 14 and 39 (ECFIF_sensores_ok).
int espera_sensores();

}  // namespace nativa

#endif
