// The configuration record (ECFIF_le_configuracao, ECFIF_pega_configuracao) and the BCD digits it shares
// with the manufacture record.
#include <algorithm>
#include <cstring>

#include "bematech_internal.h"
#include "leituras.h"
#include "pvfpbase.h"

namespace bema {

namespace {

// Record offsets.
constexpr int kVersao = 2, kFabricacao = 26, kCaixa = 44, kEstado = 46, kMovimento = 47, kCoo = 50, kMarca = 53,
              kModelo = 74;
// Names take 20 characters and a NUL, so the brand fills bytes 53 to 73 and the model bytes 74 to
// 94.
constexpr int kTamVersao = 24, kTamFabricacao = 18, kTamNome = 20;

// Only the low four bits are kept: '7' gives 7.
uint8_t nibble(char c) { return static_cast<uint8_t>(c & 0x0F); }

// 20 characters padded with blanks and a NUL.
void nome_no_registro(uint8_t *destino, const char *texto, size_t maximo) {
  std::memset(destino, ' ', kTamNome);
  // maximo can narrow the copy further: the brand read from the printer is capped at 15
  // characters.
  const size_t n = std::min({std::strlen(texto), maximo, static_cast<size_t>(kTamNome)});
  std::memcpy(destino, texto, n);
  destino[kTamNome] = 0;
}

struct MarcaModelo {
  int32_t familia;
  const char *marca;
  const char *modelo;
};

// The listed families get fixed names without a query; any other family asks the printer.
constexpr MarcaModelo kFixos[] = {
    {1, "BEMATECH", "MP-20 FI"},          {3, "BEMATECH", "MP-40 FI"},     {5, "IBM", "4679-3B4"},
    {10, "BEMATECH", "MP-4200 TH FI"},    {11, "BEMATECH", "MP-4200 TH FI II"},
};

int marca_e_modelo(uint8_t *cfg) {
  for (const MarcaModelo &m : kFixos) {
    if (m.familia == familia()) {
      nome_no_registro(cfg + kMarca, m.marca, kTamNome);
      nome_no_registro(cfg + kModelo, m.modelo, kTamNome);
      return 0;
    }
  }
  using FnMarca = int (*)(char *, char *, char *);
  FnMarca consulta;
  int r = pega_funcao(&consulta, leituras::S_MARCA_MODELO_TIPO_MFD, "Bematech_FI_MarcaModeloTipoImpressoraMFD");
  if (r != 0) return r;
  char marca[64], modelo[64], tipo[64];
  std::memset(marca, 0, sizeof marca);
  std::memset(modelo, 0, sizeof modelo);
  std::memset(tipo, 0, sizeof tipo);
  r = mapeia_resultado(consulta(marca, modelo, tipo), "Bematech_FI_MarcaModeloTipoImpressoraMFD");
  // The replies were zeroed and their last bytes are forced to NUL, so a reply without a
  // terminator still ends within 64 bytes.
  marca[sizeof marca - 1] = modelo[sizeof modelo - 1] = tipo[sizeof tipo - 1] = '\0';
  log(LOG_STATUS, "Bematech_FI_MarcaModeloTipoImpressoraMFD(%s,%s,%s)=%d.", marca, modelo, tipo, r);
  if (r != 0) return r;
  nome_no_registro(cfg + kMarca, marca, 15);
  nome_no_registro(cfg + kModelo, modelo, kTamNome);
  return 0;
}

// Steps 6 to 8: terminal number, movement date, COO, brand and model.
int dados_da_impressora(uint8_t *cfg) {
  char texto[64];
  int r = leituras::consulta_texto(leituras::S_NUMERO_CAIXA, "Bematech_FI_NumeroCaixa", texto, sizeof texto);
  if (r != 0) return r;
  // On the MP-4200 the first digit goes in byte 44 as is and the next two are packed into byte 45.
  // Other models pack four digits, so "0012" gives 0x00 0x12.
  if (mp4200()) {
    cfg[kCaixa] = nibble(texto[0]);
    digitos_bcd(cfg + kCaixa + 1, texto + 1, 2);
  } else {
    digitos_bcd(cfg + kCaixa, texto, 4);
  }

  char movimento[32];
  r = le_data_movimento(movimento);
  if (r != 0) return r;
  digitos_bcd(cfg + kMovimento, movimento, 6);

  char coo[16];
  std::memset(coo, 0, sizeof coo);
  r = le_coo(coo);
  log(LOG_STATUS, mp4200() ? "Bematech_FI_NumeroCupomCV0909(%s)=%d." : "Bematech_FI_NumeroCupom(%s)=%d.", coo, r);
  if (r != 0) return r;
  // The MP-4200 reply has three leading characters that are skipped. Six digits fill bytes 50 to
  // 52.
  digitos_bcd(cfg + kCoo, coo + (mp4200() ? 3 : 0), 6);
  return marca_e_modelo(cfg);
}

int uma_leitura(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  // Fields not reached stay zero. This also holds when the port does not open: the printer data
  // are then skipped and the read still returns 0.
  std::memset(cfg, 0, ECFIF_TAM_CFG);

  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  // At most 24 bytes are copied to offset 2, and a negative length copies none.
  std::memcpy(cfg + kVersao, ECFIF_retornado, static_cast<size_t>(std::clamp<int32_t>(ECFIF_tam_retorno, 0, kTamVersao)));
  // The first two version bytes form a big-endian word, which memcpy stores at offset 0 in host
  // order. On a little-endian host, 0x01 0x02 is stored as 0x02 0x01.
  const uint16_t palavra = static_cast<uint16_t>(cfg[kVersao] << 8 | cfg[kVersao + 1]);
  std::memcpy(cfg, &palavra, sizeof palavra);

  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + kFabricacao, ECFIF_retornado,
              static_cast<size_t>(std::clamp<int32_t>(ECFIF_tam_retorno, 0, kTamFabricacao)));

  if (abre_porta() == 0) {
    r = dados_da_impressora(cfg);
    if (r != 0) {
      log(LOG_RESULTADO, "le_configuracao()=%d.", r);
      return r;
    }
  }

  ECFIF_le_estado_do_ecf(cfg + kEstado);
  log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[kVersao],
      reinterpret_cast<const char *>(cfg + kMarca), reinterpret_cast<const char *>(cfg + kModelo), cfg[kCaixa],
      cfg[kCaixa + 1], cfg[kMovimento], cfg[kMovimento + 1], cfg[kMovimento + 2], cfg[kCoo], cfg[kCoo + 1],
      cfg[kCoo + 2], static_cast<unsigned>(cfg[kEstado]));
  return 0;
}

}  // namespace

void digitos_bcd(uint8_t *destino, const char *digitos, int n) {
  // Two digits go into each byte: "311224" with n = 6 gives 0x31 0x12 0x24.
  for (int i = 0; i < n; i += 2) destino[i / 2] = static_cast<uint8_t>(nibble(digitos[i]) << 4 | nibble(digitos[i + 1]));
}

void versao_em_pares(char *saida, const char *versao, int pares) {
  int k = 0;
  // Trace: "010203" with 3 pairs gives "01.02.03", while "01020" stops at its odd end and gives
  // "01.02.0".
  for (int p = 0; p < pares && versao[2 * p] != '\0'; ++p) {
    if (p > 0) saida[k++] = '.';
    saida[k++] = versao[2 * p];
    if (versao[2 * p + 1] == '\0') break;
    saida[k++] = versao[2 * p + 1];
  }
  saida[k] = '\0';
}

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_le_configuracao(uint8_t *cfg) {
  if (cfg == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // Each run of the lambda starts from a zeroed record, because uma_leitura clears it first.
  return executa_retentando([cfg] {
    const int r = uma_leitura(cfg);
    log(LOG_RESULTADO, "le_configuracao()=%d.", r);
    return r;
  });
}

}  // extern "C"
