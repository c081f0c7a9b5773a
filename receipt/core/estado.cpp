// The numbered state files: flag files, the memory image (state file 8) with its loading and write-back, and
// reads and verified writes of the emulated fiscal memory (state file 6).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "nucleo.h"
#include "pvfiles.h"

namespace ktrcb {

// The one shared core state, defined here; the entry code and these functions read the directory,
// the loaded flag and the image flags through it.
Nucleo nucleo;

namespace {

// Chunk size for rereading what mf_grava wrote: a 300-byte write is checked as 128, 128 and 44
// bytes.
constexpr int kPedacoVerificacao = 128;

// Owns one stdio handle and closes it when the scope ends, so every early return below releases
// the file; copying is deleted so only one owner closes it. get() is null when fopen failed, and
// each caller checks it.
class Arquivo {
 public:
  Arquivo(const char *caminho, const char *modo) : f_(std::fopen(caminho, modo)) {}
  ~Arquivo() {
    if (f_ != nullptr) std::fclose(f_);
  }
  Arquivo(const Arquivo &) = delete;
  Arquivo &operator=(const Arquivo &) = delete;
  std::FILE *get() const { return f_; }

 private:
  std::FILE *f_;
};

}  // namespace

// Adds a slash only when the directory is not empty and does not already end in one. The number is
// taken modulo 10000 as four zero-padded digits, so directory "/r" and number 8 give
// "/r/Q91Q0008.XXX". snprintf cuts the path at tamanho; callers pass kTamDiretorio + 32 bytes.
void caminho_estado(char *destino, size_t tamanho, int numero) {
  const char *dir = nucleo.diretorio;
  const size_t n = std::strlen(dir);
  const char *barra = (n == 0 || dir[n - 1] == '/') ? "" : "/";
  std::snprintf(destino, tamanho, "%s%sQ91Q%04d.XXX", dir, barra, numero % 10000);
}

bool existe_estado(int numero) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, numero);
  return access(caminho, F_OK) == 0;
}

// The file's presence is the signal. An existing file is left as it is, a new one holds a single
// newline, and a failed open is ignored.
void cria_sinalizador(int numero) {
  if (existe_estado(numero)) return;
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, numero);
  Arquivo f(caminho, "w");
  if (f.get() != nullptr) std::fputc('\n', f.get());
}

void remove_estado(int numero) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, numero);
  std::remove(caminho);
}

bool renomeia_estado(int de, int para) {
  char origem[kTamDiretorio + 32];
  char destino[kTamDiretorio + 32];
  caminho_estado(origem, sizeof origem, de);
  caminho_estado(destino, sizeof destino, para);
  return std::rename(origem, destino) == 0;
}

// texto picks mode "a" or "ab". The flush runs even after a short write; the result is true only
// when all n bytes went out and the flush succeeded.
bool acrescenta_estado(int numero, const void *dados, size_t n, bool texto) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, numero);
  Arquivo f(caminho, texto ? "a" : "ab");
  if (f.get() == nullptr) return false;
  const bool escrito = std::fwrite(dados, 1, n, f.get()) == n;
  return std::fflush(f.get()) == 0 && escrito;
}

// Truncates and rewrites the whole file through a raw descriptor. Partial writes continue from
// where they stopped, EINTR is retried, and a write of 0 bytes counts as failure. MvtFlushEmHandle
// runs only after a full write, and close always runs, so its failure also makes the result false.
bool grava_estado(int numero, const void *dados, size_t n) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, numero);
  const int fd = open(caminho, O_WRONLY | O_CREAT | O_TRUNC, 0777);
  if (fd < 0) return false;
  const auto *p = static_cast<const uint8_t *>(dados);
  bool ok = true;
  while (ok && n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else if (!(w < 0 && errno == EINTR)) {
      ok = false;
    }
  }
  if (ok && MvtFlushEmHandle(fd) != 0) ok = false;
  return close(fd) == 0 && ok;
}

// Besides answering, a present intervention flag sets bit 0x02 of the image flags; an absent one
// leaves that bit as it is.
bool em_intervencao() {
  if (!existe_estado(arq::kIntervencao)) return false;
  *im(img::kFlags) |= 0x02;
  return true;
}

// Each field has a fixed width: shorter texts are padded with spaces, longer ones are cut, and
// bytes below 32 become spaces.
void copia_textos_dispositivo() {
  auto copia = [](uint8_t *campo, const char *texto) {
    const size_t tam = std::strlen(texto);
    for (size_t i = 0; i < static_cast<size_t>(img::kTamTextoDispositivo); ++i) {
      const auto c = static_cast<uint8_t>(i < tam ? texto[i] : ' ');
      campo[i] = c < 32 ? ' ' : c;
    }
  };
  copia(im(img::kMarca), nucleo.instalacao.marca);
  copia(im(img::kModelo), nucleo.instalacao.modelo);
}

// The directory is recorded as loaded before the read. The file is read first and the installation
// data written over it after, so the ECF number (the sub-command 1 substitute wins), the header
// and establishment lines, the CRO and CRZ counts from the fiscal memory bitmaps and the device
// texts always come from configuration, never from the saved image.
void carga_estado() {
  std::memcpy(nucleo.diretorio_carregado, nucleo.diretorio, sizeof nucleo.diretorio);
  nucleo.estado_carregado = true;
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kImagem);
  {
    Arquivo f(caminho, "rb");
    // A missing or short file leaves the rest of the image as it was.
    if (f.get() != nullptr) (void)std::fread(imagem(), 1, img::kTamanho, f.get());
  }
  const Instalacao &ins = nucleo.instalacao;
  std::memcpy(im(img::kNumeroEcf), nucleo.tem_ecf_substituto ? nucleo.ecf_substituto : ins.numero_ecf, 2);
  for (int i = 0; i < img::kLinhasConfig; ++i) {
    std::memcpy(im(img::kCabecalho + i * img::kTamLinhaConfig), ins.cabecalho[i], img::kTamLinhaConfig);
    std::memcpy(im(img::kEstabelecimento + i * img::kTamLinhaConfig), ins.estabelecimento[i], img::kTamLinhaConfig);
  }
  int_para_bcd2(im(img::kCroMf), conta_bits(mf::kBitmapCro));
  int_para_bcd2(im(img::kCrzMf), conta_bits(mf::kBitmapCrz));
  copia_textos_dispositivo();
  jornal::nova_chave(im(img::kData));
}

// Returns true without writing when no image was loaded. There is no O_TRUNC because the full
// kTamanho bytes are always written from the start, and O_SYNC makes each write reach the device.
// A failure is logged with the path and its errno text, and the caller keeps estado_alterado set
// so the write is tried again before the next command.
bool grava_imagem() {
  if (!nucleo.estado_carregado) return true;
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kImagem);
  const int fd = open(caminho, O_WRONLY | O_CREAT | O_SYNC, 0777);
  bool ok = fd >= 0;
  int erro = ok ? 0 : errno;
  if (ok) {
    const uint8_t *p = imagem();
    size_t falta = img::kTamanho;
    while (ok && falta > 0) {
      const ssize_t n = write(fd, p, falta);
      if (n > 0) {
        p += n;
        falta -= static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // A write that returns 0 without an errno is reported as ENOSPC.
        erro = n < 0 ? errno : ENOSPC;
        ok = false;
      }
    }
    if (ok && MvtFlushEmHandle(fd) != 0) {
      erro = errno;
      ok = false;
    }
    // A close error is reported only when nothing failed earlier, so the first cause is the one
    // logged.
    if (close(fd) != 0 && ok) {
      erro = errno;
      ok = false;
    }
  }
  if (!ok) registra_falha_gravacao(caminho, std::strerror(erro));
  return ok;
}

// Returns 0 only when all n bytes at offset were read; a missing file, a bad seek or a short read
// give KTRCB_MF_FALHA.
int mf_le(long offset, void *destino, int n) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kMemoriaFiscal);
  Arquivo f(caminho, "rb");
  if (f.get() == nullptr || std::fseek(f.get(), offset, SEEK_SET) != 0) return KTRCB_MF_FALHA;
  return std::fread(destino, 1, static_cast<size_t>(n), f.get()) == static_cast<size_t>(n) ? 0 : KTRCB_MF_FALHA;
}

int mf_grava(long offset, const void *origem, int n) {
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kMemoriaFiscal);
  {
    // The inner scope closes this handle before the reread, so mf_le opens its own handle and
    // reads what reached the file.
    Arquivo f(caminho, "r+b");
    if (f.get() == nullptr || std::fseek(f.get(), offset, SEEK_SET) != 0) return KTRCB_MF_FALHA;
    // The fiscal memory keeps its size: a write past the end of a short file is refused, not appended.
    struct stat st;
    if (fstat(fileno(f.get()), &st) != 0 || offset + n > st.st_size) return KTRCB_MF_FALHA;
    if (std::fwrite(origem, 1, static_cast<size_t>(n), f.get()) != static_cast<size_t>(n)) return KTRCB_MF_FALHA;
    if (std::fflush(f.get()) != 0) return KTRCB_MF_FALHA;
  }
  const auto *esperado = static_cast<const uint8_t *>(origem);
  uint8_t lido[kPedacoVerificacao];
  // Each chunk is read back and compared with the source; any mismatch or failed read makes the
  // whole write fail, although the bytes stay written.
  for (int feito = 0; feito < n; feito += kPedacoVerificacao) {
    const int pedaco = n - feito < kPedacoVerificacao ? n - feito : kPedacoVerificacao;
    if (mf_le(offset + feito, lido, pedaco) != 0 || std::memcmp(lido, esperado + feito, static_cast<size_t>(pedaco)) != 0) {
      return KTRCB_MF_FALHA;
    }
  }
  return 0;
}

// Counts the zero bits from the most significant bit of the first byte up to the first set bit.
// Bytes 00 00 10 give 8 + 8 + 3 = 19. A missing file gives 0, and an all-zero bitmap gives 8 for
// each byte read.
int conta_bits(long offset) {
  uint8_t mapa[mf::kTamBitmap];
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kMemoriaFiscal);
  Arquivo f(caminho, "rb");
  if (f.get() == nullptr || std::fseek(f.get(), offset, SEEK_SET) != 0) return 0;
  // A read error ends the walk where it happens.
  const size_t lidos = std::fread(mapa, 1, sizeof mapa, f.get());
  int bits = 0;
  for (size_t i = 0; i < lidos; ++i) {
    if (mapa[i] == 0) {
      bits += 8;
      continue;
    }
    for (int b = 7; b >= 0 && (mapa[i] & (1 << b)) == 0; --b) ++bits;
    break;
  }
  return bits;
}

// The sum covers kSomaInicio through kSomaFim, both ends included.
uint16_t soma_imagem() { return soma_bytes(im(img::kSomaInicio), img::kSomaFim - img::kSomaInicio + 1); }

// Stored low byte first: a sum of 0x1234 is written as 0x34 then 0x12. Every change to the summed
// range must be followed by this call, or the sum and the image disagree.
void grava_soma() {
  const uint16_t s = soma_imagem();
  *im(img::kSoma) = static_cast<uint8_t>(s);
  *im(img::kSoma + 1) = static_cast<uint8_t>(s >> 8);
}

// Bit 0x04 of the flags marks an inconsistent image: an ECF number that is not valid BCD or is
// zero, 28 bytes of rates that are not valid BCD, or a decimals byte other than 2. bcd_valido
// returns 0 for valid digits.
void atualiza_consistencia() {
  const bool consistente = bcd_valido(im(img::kNumeroEcf), 2) == 0 && bcd_nao_zero(im(img::kNumeroEcf), 2) != 0 &&
                           bcd_valido(im(img::kAliquotas), 28) == 0 && *im(img::kDecimais) == 2;
  if (consistente) {
    *im(img::kFlags) &= static_cast<uint8_t>(~0x04);
  } else {
    *im(img::kFlags) |= 0x04;
  }
}

}  // namespace ktrcb
