// Fuzz target: the commands that read the emulated printer's state, and the description report, over damaged
// state files. A fiscalised memory with events and Z records and a memory image with the day open are made
// once; every input patches copies of them (or cuts them short) before they are written for the run, and the
// core loads the image again. The input is a list of patches: a byte picking the file and what to do, a
// 16-bit place (spread over the regions the commands read), a length byte and the bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <vector>

#include "memoria_fiscal.h"
#include "nucleo.h"
#include "pvktrcb.h"

namespace {

char pasta[] = "/tmp/fuzz_rcpt_leituras_XXXXXX";

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }
void remove_pasta() { nftw(pasta, remove_um, 8, FTW_DEPTH | FTW_PHYS); }

std::vector<uint8_t> memoria_base;
std::vector<uint8_t> imagem_base;

uint8_t bcd(int v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10); }

void evento(std::vector<uint8_t> &mf, int k, int tipo, int crz) {
  uint8_t *e = &mf[static_cast<size_t>(ktrcb::mf::kEventos + ktrcb::mf::kTamEvento * k)];
  const uint8_t r[12] = {0x18, 0x12, 0x24, 0x10, 0x30, 0x00, 0x01, 0x00, bcd(crz), static_cast<uint8_t>(tipo), 0, 0};
  std::memcpy(e, r, sizeof r);
}

// A fiscalised memory: an establishment, a restart, and three Z reductions with their records.
void prepara_memoria() {
  memoria_base.assign(static_cast<size_t>(ktrcb::mf::kTamanho), 0xFF);
  std::memcpy(&memoria_base[ktrcb::mf::kCabecalho], ktrcb::mf_modelo_cabecalho(), ktrcb::mf::kTamCabecalho);
  std::memset(&memoria_base[ktrcb::mf::kCabecalho], 0, 3);
  memoria_base[ktrcb::mf::kCabecalho + 3] = 0x01;
  std::memset(&memoria_base[ktrcb::mf::kEstabelecimentos], ' ', ktrcb::mf::kTamEstabelecimento);
  memoria_base[ktrcb::mf::kRegistrosCurtos] = 0x01;
  memoria_base[ktrcb::mf::kBitmapCro] = 0x7F;
  memoria_base[ktrcb::mf::kBitmapCrz] = 0x1F;
  evento(memoria_base, 0, ktrcb::evento::kEstabelecimento, 0);
  evento(memoria_base, 1, ktrcb::evento::kFimIntervencao, 0);
  for (int z = 1; z <= 3; ++z) {
    evento(memoria_base, 1 + z, z == 2 ? ktrcb::evento::kReducaoClara + 2 : ktrcb::evento::kReducao + 2, z);
    uint8_t *r = &memoria_base[static_cast<size_t>(ktrcb::mf::kBaseZ + ktrcb::mf::kTamZ * z)];
    for (int i = 0; i < ktrcb::mf::kTamZ; ++i) r[i] = static_cast<uint8_t>(z == 2 ? i : ~i);
  }
  evento(memoria_base, 5, ktrcb::evento::kComValor, 3);
}

void prepara_imagem() {
  imagem_base.assign(ktrcb::img::kTamanho, 0);
  imagem_base[ktrcb::img::kNumeroEcf + 1] = 0x01;
  imagem_base[ktrcb::img::kDecimais] = 2;
  imagem_base[ktrcb::img::kEstado] = 2;
  const uint8_t data[3] = {0x18, 0x12, 0x24};
  std::memcpy(&imagem_base[ktrcb::img::kData], data, 3);
  std::memcpy(&imagem_base[ktrcb::img::kTiposCnf + 1], "SUPRIMENTO      ", 16);
  std::memcpy(&imagem_base[ktrcb::img::kFormasPagamento], "DINHEIRO        ", 16);
  imagem_base[ktrcb::img::kAliquotas] = 0x18;
}

// Where a patch of the fiscal memory lands: its header and short records, the establishments, the bit maps,
// the first events, the first Z records, or the end of the file.
long lugar_memoria(unsigned sel, unsigned lugar) {
  static const long kInicio[] = {ktrcb::mf::kCabecalho, ktrcb::mf::kEstabelecimentos, ktrcb::mf::kBitmapCro,
                                 ktrcb::mf::kBitmapCrz, ktrcb::mf::kEventos, ktrcb::mf::kBaseZ + ktrcb::mf::kTamZ,
                                 ktrcb::mf::kTamanho - 512};
  static const long kTamanho[] = {256, 2400, 1250, 1250, 12 * 64, 200 * 8, 512};
  const size_t r = sel % (sizeof kInicio / sizeof kInicio[0]);
  return kInicio[r] + static_cast<long>(lugar) % kTamanho[r];
}

void grava(const char *nome, const std::vector<uint8_t> &b, long tamanho) {
  std::FILE *f = std::fopen(nome, "wb");
  if (f == nullptr) std::abort();
  std::fwrite(b.data(), 1, static_cast<size_t>(tamanho), f);
  std::fclose(f);
}

void executa(int codigo, const char *argumento) {
  char resposta[KTRCB_TAM_RESPOSTA + 16];
  std::memset(resposta, 0x5A, sizeof resposta);
  int tam = -1;
  KTRCB_executa_comando(codigo, argumento, resposta, &tam);
  if (tam > KTRCB_TAM_RESPOSTA) std::abort();
  for (size_t k = KTRCB_TAM_RESPOSTA; k < sizeof resposta; ++k) {
    if (resposta[k] != 0x5A) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (mkdtemp(pasta) == nullptr || chdir(pasta) != 0) std::abort();
  std::atexit(remove_pasta);
  prepara_memoria();
  prepara_imagem();
  grava("Q91Q0006.XXX", memoria_base, static_cast<long>(memoria_base.size()));
  grava("Q91Q0008.XXX", imagem_base, static_cast<long>(imagem_base.size()));
  KTRCB_executa_comando(KTRCB_MODO_2, "", nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  std::vector<uint8_t> mf = memoria_base;
  std::vector<uint8_t> im = imagem_base;
  long tamanho_mf = static_cast<long>(mf.size());
  long tamanho_im = static_cast<long>(im.size());
  for (size_t i = 0; i + 4 <= tamanho;) {
    const unsigned op = dados[i];
    const unsigned lugar = static_cast<unsigned>(dados[i + 1]) << 8 | dados[i + 2];
    const size_t n = dados[i + 3];
    i += 4;
    const size_t m = n < tamanho - i ? n : tamanho - i;
    switch (op % 4) {
      case 0: {  // bytes of the fiscal memory
        const long p = lugar_memoria(op / 4, lugar);
        for (size_t k = 0; k < m && p + static_cast<long>(k) < static_cast<long>(mf.size()); ++k) {
          mf[static_cast<size_t>(p) + k] = dados[i + k];
        }
        break;
      }
      case 1: {  // bytes of the image, mostly where the state lies
        const long p = static_cast<long>(lugar) % (op & 4 ? ktrcb::img::kTamanho : 4255);
        for (size_t k = 0; k < m && p + static_cast<long>(k) < static_cast<long>(im.size()); ++k) {
          im[static_cast<size_t>(p) + k] = dados[i + k];
        }
        break;
      }
      case 2:  // the fiscal memory cut short
        tamanho_mf = lugar_memoria(op / 4, lugar);
        break;
      default:  // the image cut short
        tamanho_im = static_cast<long>(lugar) % ktrcb::img::kTamanho;
        break;
    }
    i += m;
  }
  grava("Q91Q0006.XXX", mf, tamanho_mf);
  grava("Q91Q0008.XXX", im, tamanho_im);
  std::remove("Q91Q0003.XXX");
  // The next command loads the damaged image over a zeroed one, so that a short file leaves zeros.
  std::memset(ktrcb::imagem(), 0, ktrcb::img::kTamanho);
  ktrcb::nucleo.estado_carregado = false;
  ktrcb::nucleo.estado_alterado = false;
  static const struct {
    int codigo;
    const char *argumento;
  } kLeituras[] = {
      {'0', "Z"},      {'Q', ""},       {'5', ""},       {'R', ""},       {'S', ""},       {'X', "0099"},
      {'X', "0098"},   {'X', "0097"},   {'X', "0002"},   {'X', "0199"},   {'p', "00"},     {'p', "01"},
      {'Y', "000000"}, {'Y', "000200"}, {'Y', "000301"}, {'Y', "000402"}, {'Y', "000405"}, {'Y', "000410"},
      {'Y', "000511"}, {'Y', "000520"}, {'Y', "000600"}, {'P', "117607"}, {'P', "0000A64"}, {'e', "0000"},
      {'B', ""},       {']', ""},
  };
  for (const auto &l : kLeituras) executa(l.codigo, l.argumento);
  KTRCB_descreve("relatorio.txt", 1);
  KTRCB_descreve("relatorio.txt", 0);
  return 0;
}
