// What the parts of the RFID reader library share: the EPC decoder, the reader's line assembly, the
// registered-tag file, the log channel and the process-wide state.
#ifndef RFID_INTERNAL_H
#define RFID_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "pvrfid.h"

namespace rfid {

constexpr size_t kTamEpc = 24;

// ---- EPC decoding (epc.cpp) ------------------------------------------------------------------------------------

struct Mercadoria {
    char gtin[14];      // 13 digits and NUL
    char serie[13];     // decimal, no leading zeros
    uint64_t gtin_numero;
    uint64_t serie_numero;
};

// An SGTIN-96 of filter 1 and partition 0 to 6, read from up to 24 hexadecimal digits (missing or invalid ones
// count as 0); false for anything else.
bool decodifica(std::string_view epc, Mercadoria *m);
// A reader line that names a tag: it begins with "303" (header 0x30, filter 1, partition 4 to 7).
bool linha_de_tag(std::string_view linha);

// ---- The reader's lines (linha.cpp) ---------------------------------------------------------------------------

// Bytes from the reader into lines: CR ends one, LF throws away what was begun, and characters after the 24th
// are dropped. What is begun carries over from one poll to the next.
class Montador {
  public:
    // True when the byte completed a line (texto() holds it until the next byte).
    bool poe(int byte);
    std::string_view texto() const { return {linha_, tam_}; }
    void limpa() { tam_ = 0; }

  private:
    char linha_[kTamEpc + 1] = {};
    size_t tam_ = 0;
    bool completa_ = false;
};

// ---- The registered-tag file (registro.cpp) ------------------------------------------------------------------

// One record of table 1 ("TAG00100W.RFI"): 32 bytes, the time in 32-bit seconds on every target.
struct RegistroTag {
    char epc[25];
    char estado;            // kOcupado or kLivre
    uint8_t reservado[2];
    uint32_t instante;      // seconds since 1970
};
static_assert(sizeof(RegistroTag) == 32, "a registered-tag record is 32 bytes");
static_assert(offsetof(RegistroTag, estado) == 25, "the state follows the EPC");
static_assert(offsetof(RegistroTag, instante) == 28, "the time is at offset 28");

constexpr char kOcupado = 'O';
constexpr char kLivre = 'L';
constexpr int kTabelaTags = 1;
constexpr int kLiberadosPorUso = 21;

// The tag has an 'O' record (compared on 24 characters). A file that cannot be read answers false.
bool registrado(std::string_view epc);
// The tag's 'O' record with the time: its own record again, else the first free one, else a new one at the end.
bool registra(std::string_view epc, uint32_t agora);
// Every record of the tag freed; true when there was one.
bool libera(std::string_view epc);
// The next use of the file purges registrations older than the removal age.
void pede_expurgo();
void idade_de_remocao(uint32_t segundos);
// Closes the file (the tests start each case afresh).
void fecha_arquivo();

// ---- The log channel LGRFID (log.cpp) ------------------------------------------------------------------------

constexpr int kLogConfig = 0x43;
constexpr int kLogTraco = 0x40;
void nivel_log(int nivel);
int nivel_log();
// A line when any of the bits is in the level.
void log(int bits, const char *formato, ...) __attribute__((format(printf, 2, 3)));

}  // namespace rfid

#endif
