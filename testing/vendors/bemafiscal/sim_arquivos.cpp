// Simulated fiscal-memory readings (printed, or to "Retorno.txt"), the signed
// tape-memory files ("GER_LEIT.TXT", with an "EAD" line made with the key pair received) and the binary dumps
// ("ARQBIN.MF", "ARQBIN.MFD"), all made from the simulated printer's state.
#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bemafiscal.h"
#include "cryptokit.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

// Every parameter failure in this file answers this value: null ranges, malformed key text, a
// failed signature and a failed file write. A test therefore cannot tell these cases apart by the
// result alone.
constexpr int kResultadoParametro = -2;  // the library's own "bad parameter"

// Each vendor function checks this only after the fault check, so an injected fault still fires
// with the port closed, and a closed port with no fault answers 0.
bool sem_porta() { return estado().porta_aberta == 0; }

// Formats cents as units,cents with two cent digits: 123456 gives 1234,56 and 7 gives 0,07.
std::string valor(int64_t centavos) {
  char t[32];
  std::snprintf(t, sizeof t, "%" PRId64 ",%02d", centavos / 100, static_cast<int>(centavos % 100));
  return t;
}

// The fiscal-memory reading of a range as the printer lays it out.
std::string leitura(const char *tipo, const char *inicio, const char *fim, const char *forma, bool por_reducao) {
  const BEMASIM_ESTADO &e = estado();
  std::string s = "LEITURA DA MEMORIA FISCAL\n";
  // Only the first character of forma decides the layout; null or any other text yields COMPLETA.
  s += forma != nullptr && (forma[0] == 's' || forma[0] == 'S') ? "SIMPLIFICADA\n" : "COMPLETA\n";
  s += std::string(tipo) + " " + inicio + " A " + fim + "\n";
  s += std::string("MODELO ") + e.modelo + " N.SERIE " + e.numero_serie + "\n";
  char t[128];
  std::snprintf(t, sizeof t, "CRO %04d CRZ %04d COO %06d GT %s\n", static_cast<int>(e.cro), static_cast<int>(e.crz),
                static_cast<int>(e.coo), valor(e.grande_total).c_str());
  s += t;
  // The loop stops at whichever is smaller, the stored rate count or the array capacity, so an
  // oversized n_aliquotas cannot read past the table.
  for (int i = 0; i < e.n_aliquotas && i < BEMASIM_MAX_ALIQUOTAS; ++i) {
    // percentual is in hundredths: an ISS rate in slot 0 with 1800 and a total of 5000 cents
    // prints S01 18,00% 50,00, while a non-ISS rate prints with T.
    std::snprintf(t, sizeof t, "%s%02d %02d,%02d%% %s\n", e.aliquotas[i].issqn != 0 ? "S" : "T", i + 1,
                  static_cast<int>(e.aliquotas[i].percentual / 100), static_cast<int>(e.aliquotas[i].percentual % 100),
                  valor(e.aliquotas[i].total).c_str());
    s += t;
  }
  if (por_reducao) {
    // Non-numeric text reads as 0. With inicio 0, fim 5 and crz 2, the lines are REDUCAO 0001 and
    // REDUCAO 0002.
    const int a = std::atoi(inicio), b = std::atoi(fim);
    for (int k = a < 1 ? 1 : a; k <= b && k <= e.crz; ++k) {
      std::snprintf(t, sizeof t, "REDUCAO %04d\n", k);
      s += t;
    }
  }
  return s;
}

// Replaces any existing file and succeeds only when every byte is written and the close also
// succeeds.
bool grava(const char *arquivo, const std::string &conteudo) {
  FILE *f = std::fopen(arquivo, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(conteudo.data(), 1, conteudo.size(), f) == conteudo.size();
  return std::fclose(f) == 0 && ok;
}

// A printed reading (escreve false) or one written to "Retorno.txt".
int le_memoria(const char *funcao, const char *inicio, const char *fim, const char *forma, bool por_reducao,
               bool em_arquivo) {
  // Arguments are journaled before any check, so refused and failed calls still appear in the
  // journal with what they were given; forma is journaled only when present.
  Chamada c(funcao);
  c.texto(inicio).texto(fim);
  if (forma != nullptr) c.texto(forma);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (inicio == nullptr || fim == nullptr) return c.fim(kResultadoParametro);
  // leitura builds strings from inicio and fim, which is why the null check must come first.
  const std::string texto = leitura(por_reducao ? "REDUCOES" : "DATAS", inicio, fim, forma, por_reducao);
  if (em_arquivo) {
    if (!grava("Retorno.txt", texto)) return c.fim(kResultadoParametro);
  } else {
    bemasim::imprime(texto.c_str());
  }
  return c.fim(1);
}

// Accepts exactly 256 hex digits (1024 bits) and rejects lowercase letters, so a key written as
// lowercase hex answers -2.
bool hex_1024(const char *texto) {
  if (texto == nullptr || std::strlen(texto) != 256) return false;
  for (const char *p = texto; *p != '\0'; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p)) || std::islower(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

struct LiberaBn {
  // BN_clear_free wipes the number before freeing it, since one of these numbers holds the private
  // exponent.
  void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, LiberaBn>;

// On a parse failure the result holds null, and linha_ead then gives up.
Bn bn_hex(const char *texto) {
  BIGNUM *b = nullptr;
  BN_hex2bn(&b, texto);
  return Bn(b);
}

// "EAD", the raw RSA value (private exponent) of a 128-byte block ending in the content's MD5, CR LF.
std::string linha_ead(const std::string &conteudo, const char *modulo, const char *expoente) {
  pvcripto::Digest md5(EVP_md5());
  if (pvcripto::calcula(md5, conteudo.data(), conteudo.size()) != pvcripto::FalhaDigest::nenhuma) return "";
  // The block is 128 zero bytes with the 16-byte MD5 in its last bytes; read big-endian, it is the
  // number that gets raised to the exponent modulo n.
  uint8_t bloco[128] = {};
  std::memcpy(bloco + sizeof bloco - md5.tamanho(), md5.valor(), md5.tamanho());
  Bn n = bn_hex(modulo), d = bn_hex(expoente), m(BN_bin2bn(bloco, sizeof bloco, nullptr)), s(BN_new());
  std::unique_ptr<BN_CTX, void (*)(BN_CTX *)> ctx(BN_CTX_new(), BN_CTX_free);
  // Any failed allocation or exponentiation yields an empty string, which grava_assinado turns
  // into -2.
  if (!n || !d || !m || !s || !ctx || BN_mod_exp(s.get(), m.get(), d.get(), n.get(), ctx.get()) != 1) return "";
  uint8_t assinatura[128];
  // The signature is left-padded to 128 bytes, so the EAD line always has the same length whatever
  // the value's leading zeros.
  if (BN_bn2binpad(s.get(), assinatura, sizeof assinatura) != static_cast<int>(sizeof assinatura)) return "";
  return "EAD" + pvcripto::hex(assinatura, sizeof assinatura, false) + "\r\n";
}

// A signed file: the header lines, the tape memory (everything printed) and the "EAD" line.
int grava_assinado(Chamada &c, const char *arquivo, const std::string &cabecalho, const char *modulo,
                   const char *expoente) {
  // The file name and both keys are checked before anything is signed or written, so a bad key
  // leaves no partial file.
  if (arquivo == nullptr || arquivo[0] == '\0' || !hex_1024(modulo) || !hex_1024(expoente)) {
    return c.fim(kResultadoParametro);
  }
  // The digest covers the header plus everything printed so far; the EAD line itself is appended
  // after signing and is not part of it.
  const std::string conteudo = cabecalho + estado().impresso;
  const std::string ead = linha_ead(conteudo, modulo, expoente);
  if (ead.empty() || !grava(arquivo, conteudo + ead)) return c.fim(kResultadoParametro);
  return c.fim(1);
}

// A binary dump: an 8-byte mark, then the state's counters little-endian, then the extra bytes.
int grava_binario(const char *arquivo, const char *marca, const std::string &extra) {
  const BEMASIM_ESTADO &e = estado();
  // The mark is taken as exactly 8 bytes including its embedded NUL, and the serial number as
  // exactly 20 bytes of the field, NULs and all, so the counters always start at offset 28.
  std::string b(marca, 8);
  b.append(e.numero_serie, 20);
  const int32_t contadores[3] = {e.crz, e.cro, e.coo};
  for (int32_t v : contadores) {
    // Each counter is written least significant byte first, so crz 2 becomes 02 00 00 00.
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  }
  for (int i = 0; i < 8; ++i) b += static_cast<char>((static_cast<uint64_t>(e.grande_total) >> (8 * i)) & 0xFF);
  b += extra;
  return grava(arquivo, b) ? 1 : kResultadoParametro;
}

std::string faixa_mfd(const char *tipo, const char *inicio, const char *fim, const char *usuario) {
  // A null usuario leaves the field empty, but the separators stay, so the field count is fixed.
  return std::string(tipo) + "|" + inicio + "|" + fim + "|" + (usuario != nullptr ? usuario : "") + "|" +
         estado().impresso;
}

}  // namespace

extern "C" {

int Bematech_FI_LeituraMemoriaFiscalData(const char *inicio, const char *fim) {
  // The Data wrappers pass por_reducao false, the Reducao ones true, and the Serial ones
  // em_arquivo true; the two-argument forms pass no forma.
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalData", inicio, fim, nullptr, false, false);
}
int Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalDataMFD", inicio, fim, forma, false, false);
}
int Bematech_FI_LeituraMemoriaFiscalDataCV0909(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalDataCV0909", inicio, fim, forma, false, false);
}
int Bematech_FI_LeituraMemoriaFiscalReducao(const char *inicio, const char *fim) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalReducao", inicio, fim, nullptr, true, false);
}
int Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalReducaoMFD", inicio, fim, forma, true, false);
}
int Bematech_FI_LeituraMemoriaFiscalReducaoCV0909(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalReducaoCV0909", inicio, fim, forma, true, false);
}
int Bematech_FI_LeituraMemoriaFiscalSerialData(const char *inicio, const char *fim) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialData", inicio, fim, nullptr, false, true);
}
int Bematech_FI_LeituraMemoriaFiscalSerialDataMFD(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialDataMFD", inicio, fim, forma, false, true);
}
int Bematech_FI_LeituraMemoriaFiscalSerialDataCV0909(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialDataCV0909", inicio, fim, forma, false, true);
}
int Bematech_FI_LeituraMemoriaFiscalSerialReducao(const char *inicio, const char *fim) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialReducao", inicio, fim, nullptr, true, true);
}
int Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD", inicio, fim, forma, true, true);
}
int Bematech_FI_LeituraMemoriaFiscalSerialReducaoCV0909(const char *inicio, const char *fim, const char *forma) {
  return le_memoria("Bematech_FI_LeituraMemoriaFiscalSerialReducaoCV0909", inicio, fim, forma, true, true);
}

// The private exponent never reaches the journal.
int Bematech_FI_EspelhoMFD(const char *arquivo, const char *inicio, const char *fim, const char *tipo,
                           const char *usuario, const char *modulo, const char *expoente) {
  Chamada c("Bematech_FI_EspelhoMFD");
  // The modulus is journaled in full, while the exponent's place holds the literal <privada>.
  c.texto(arquivo).texto(inicio).texto(fim).texto(tipo).texto(usuario).texto(modulo).texto("<privada>");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // arquivo and the keys are checked later, in grava_assinado, after the port check.
  if (inicio == nullptr || fim == nullptr || tipo == nullptr) return c.fim(kResultadoParametro);
  const std::string cabecalho = std::string("ESPELHO MFD ") + tipo + " " + inicio + " A " + fim + " USUARIO " +
                                (usuario != nullptr ? usuario : "") + " N.SERIE " + estado().numero_serie + "\r\n";
  return grava_assinado(c, arquivo, cabecalho, modulo, expoente);
}

int Bematech_FI_ArquivoMFDPath(const char *origem, const char *arquivo, const char *inicio, const char *fim,
                               const char *tipo, const char *usuario, int geracao, const char *modulo,
                               const char *expoente, int unico) {
  Chamada c("Bematech_FI_ArquivoMFDPath");
  c.texto(origem).texto(arquivo).texto(inicio).texto(fim).texto(tipo).texto(usuario).numero(geracao);
  c.texto(modulo).texto("<privada>").numero(unico);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (inicio == nullptr || fim == nullptr || tipo == nullptr) return c.fim(kResultadoParametro);
  char linha[160];
  // %-20.20s pads or cuts the serial number to exactly 20 columns, and geracao follows in decimal.
  std::snprintf(linha, sizeof linha, "E01%-20.20s%s%s%s%s%d\r\n", estado().numero_serie, tipo, inicio, fim,
                usuario != nullptr ? usuario : "", geracao);
  return grava_assinado(c, arquivo, linha, modulo, expoente);
}

int Bematech_FI_MFDownload(const char *arquivo) {
  Chamada c("Bematech_FI_MFDownload");
  c.texto(arquivo);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (arquivo == nullptr) return c.fim(kResultadoParametro);
  // The MF dump carries no extra bytes after the counters.
  return c.fim(grava_binario(arquivo, "BEMA-MF\0", ""));
}

int Bematech_FI_MFDownloadCV0909(const char *arquivo, const char *tipo, const char *inicio, const char *fim) {
  Chamada c("Bematech_FI_MFDownloadCV0909");
  c.texto(arquivo).texto(tipo).texto(inicio).texto(fim);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (arquivo == nullptr || tipo == nullptr) return c.fim(kResultadoParametro);
  // The dump's extra bytes are the tipo text itself, without a terminator.
  return c.fim(grava_binario(arquivo, "BEMA-MF\0", tipo));
}

int Bematech_FI_MFDDownload(const char *arquivo, const char *tipo, const char *inicio, const char *fim,
                            const char *usuario) {
  Chamada c("Bematech_FI_MFDDownload");
  c.texto(arquivo).texto(tipo).texto(inicio).texto(fim).texto(usuario);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (arquivo == nullptr || tipo == nullptr || inicio == nullptr || fim == nullptr) return c.fim(kResultadoParametro);
  // Unlike the MF dumps, this one carries the printed tape after the range fields.
  return c.fim(grava_binario(arquivo, "BEMAMFD\0", faixa_mfd(tipo, inicio, fim, usuario)));
}

int Bematech_FI_MFDDownloadCV0909(const char *arquivo, const char *tipo, const char *inicio, const char *fim) {
  Chamada c("Bematech_FI_MFDDownloadCV0909");
  c.texto(arquivo).texto(tipo).texto(inicio).texto(fim);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (arquivo == nullptr || tipo == nullptr || inicio == nullptr || fim == nullptr) return c.fim(kResultadoParametro);
  return c.fim(grava_binario(arquivo, "BEMAMFD\0", faixa_mfd(tipo, inicio, fim, nullptr)));
}

}  // extern "C"
