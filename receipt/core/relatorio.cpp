// The state description report (KTRCB_descreve and the mode codes). It learns everything through native
// commands sent to the command entry, as a driver would, and chooses memory addresses by firmware version so
// that it reads any printer of the family. The texts are ISO-8859-1.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "construcao.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

// Compared with versao_, the first two bytes of the '0' "Z" answer taken high byte first, so
// 0x0400 is the firmware printed as 04.00; at or above it the four option bytes at 1172 are read
// too.
constexpr int kVersaoNova = 0x0400;  // the state byte at 1176, the ISS discount block

// Image addresses of the seven-byte state block and of the 20-byte brand and model texts; in every
// table the model sits 20 bytes after the brand.
struct Enderecos {
  int estado;
  int marca;
  int modelo;
};

// Picks the table by the first threshold the version is below: 0x0320, for instance, is not below
// 0x0300 but is below 0x0350, so it gets {1172, 2236, 2256}.
Enderecos enderecos(int versao) {
  if (versao < 0x0300) return {952, 2049, 2069};
  if (versao < 0x0350) return {1172, 2236, 2256};
  if (versao < kVersaoNova) return {1172, 2336, 2356};
  return {1176, 2388, 2408};
}

// A query through the command entry; the answer's bytes after what it gave are zeros.
struct Consulta {
  uint8_t b[KTRCB_TAM_RESPOSTA];
  int tam;
};

// Clears the buffer and count first, so fields past a short answer read as zero rather than as a
// previous answer's bytes; the answer code is returned as the command entry gives it.
int pergunta(Consulta &c, int codigo, const char *argumento) {
  std::memset(c.b, 0, sizeof c.b);
  c.tam = 0;
  return executa_comando(codigo, argumento, reinterpret_cast<char *>(c.b), &c.tam);
}

// Builds the 'P' argument as a four-digit address and a two-digit size, such as "006617" for 17
// bytes at 66; the modulos hold it to six digits, so 12345 is sent as 2345 and a size of 100 as
// 00.
int le_memoria(Consulta &c, int endereco, int tamanho) {
  char argumento[16];
  std::snprintf(argumento, sizeof argumento, "%04d%02d", endereco % 10000, tamanho % 100);
  return pergunta(c, 'P', argumento);
}

// The second text is "não" in ISO-8859-1, as are the other escaped bytes of the report.
const char *sim_nao(bool v) { return v ? "sim" : "n\xE3o"; }

// A text of the image without the blanks after its end.
void texto(char *destino, const uint8_t *origem, size_t n) {
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
  while (n > 0 && destino[n - 1] == ' ') destino[--n] = '\0';
}

// A name of the tables counts when its first character is above the blank, at most 'z', and no sign.
bool nome_listado(uint8_t c) { return c > ' ' && c <= 'z' && std::strchr("'()+,-.:;=?", c) == nullptr; }

// Keeps the answers fetched by identificacao for the later sections, which read capability flags,
// counters, table sizes and the state block from them; identificacao must therefore run first, as
// escreve does.
class Relatorio {
 public:
  explicit Relatorio(std::FILE *f) : f_(f) {}

  // The sections run in a fixed order, and the first non-zero answer code stops the report and is
  // returned, leaving what was already written in the file; the long form adds capabilities,
  // counters, rates, vouchers and payments before the movement lines.
  int escreve(bool completo) {
    int r = identificacao();
    if (r != 0) return r;
    if (completo) {
      capacidades();
      contadores();
      r = aliquotas();
      if (r == 0) r = comprovantes();
      if (r == 0) r = pagamentos();
      if (r != 0) return r;
    }
    r = movimento();
    if (r == 0) r = relogio();
    if (r == 0) r = sensores();
    if (r != 0) return r;
    estado();
    Consulta c;
    // Only the answer code of '5' is looked at: the line is added just when it is
    // KTRCB_REDUCAO_PENDENTE, and any other code, an error included, adds nothing.
    if (pergunta(c, '5', "") == KTRCB_REDUCAO_PENDENTE) escreve_texto("\nECF precisa fazer Redu\xE7\xE3o Z !\n\n");
    escreve_texto("%s\n\n", construcao.linha_relatorio);
    return KTRCB_OK;
  }

 private:
  // The format index is 2 because the implicit this is argument 1 for the printf check.
  void escreve_texto(const char *formato, ...) __attribute__((format(printf, 2, 3))) {
    va_list a;
    va_start(a, formato);
    std::vfprintf(f_, formato, a);
    va_end(a);
  }

  // Fetches the '0' "Z" information block, the 'Q' fiscal memory block and the two bytes at
  // address 1, then, by firmware version, the state block, brand, model and, from kVersaoNova, the
  // option bytes; numbers are printed byte by byte as hexadecimal pairs.
  int identificacao() {
    int r = pergunta(info_, '0', "Z");
    if (r == 0) r = pergunta(mf_, 'Q', "");
    if (r == 0) r = le_memoria(ecf_, 1, 2);
    if (r != 0) return r;
    versao_ = info_.b[0] << 8 | info_.b[1];
    const Enderecos e = enderecos(versao_);
    Consulta marca;
    Consulta modelo;
    r = le_memoria(estado_, e.estado, 7);
    if (r == 0) r = le_memoria(marca, e.marca, 20);
    if (r == 0) r = le_memoria(modelo, e.modelo, 20);
    if (r == 0 && versao_ >= kVersaoNova) r = le_memoria(opcoes_, 1172, 4);
    if (r != 0) return r;
    // Twenty text bytes plus the terminator that texto writes.
    char t[21];
    escreve_texto("\n");
    texto(t, marca.b, 20);
    if (t[0] != '\0') escreve_texto("Marca               : %s\n", t);
    texto(t, modelo.b, 20);
    if (t[0] != '\0') escreve_texto("Modelo              : %s\n", t);
    escreve_texto("N\xFAmero de fabrica\xE7\xE3o: %02x%02x%02x%02x\nVers\xE3o do firmware  : %02x.%02x\n"
                  "N\xFAmero do ECF       : %02x%02x\n",
                  mf_.b[0], mf_.b[1], mf_.b[2], mf_.b[3], info_.b[0], info_.b[1], ecf_.b[0], ecf_.b[1]);
    return 0;
  }

  // Each answer is one bit or byte of the '0' block; the ISS discount lock comes from option byte
  // 0 and reads "não suportado" below kVersaoNova. The shorter form follows the library build
  // checked by ate, not the printer's firmware version.
  void capacidades() {
    const uint8_t *i = info_.b;
    const bool nova = versao_ >= kVersaoNova;
    const char *bloqueio_iss = nova ? sim_nao(opcoes_.b[0] != 0) : "n\xE3o suportado";
    // The builds up to 2.0.20 have eight lines.
    if (ate(Construcao::k2_0_20)) {
      escreve_texto("\nImpress\xE3o livre              : %s.\nSuporte a acentua\xE7\xE3o         : %s.\n"
                    "Impress\xE3o de c\xF3" "digo de barras: %s.\nImpress\xE3o de QR Code         : %s.\n"
                    "Impress\xE3o direta de cheque   : %s.\nLeitor de CMC-7              : %s.\n"
                    "Bloqueio de descontos em ISS : %s.\nECF simulado                 : %s.\n",
                    sim_nao((i[23] & 0x04) != 0), sim_nao((i[23] & 0x01) != 0), sim_nao((i[17] & 0x08) != 0),
                    sim_nao((i[17] & 0x40) != 0), sim_nao((i[17] & 0x80) != 0), sim_nao(i[22] != 0), bloqueio_iss,
                    sim_nao((i[17] & 0x10) != 0));
      return;
    }
    // Columns and cut lines are bytes 3 and 4 printed as decimals; below kVersaoNova the three
    // option counts print as 0, since opcoes_ is not read then.
    escreve_texto("\nImpress\xE3o livre              : %s.\nSuporte a acentua\xE7\xE3o         : %s.\n"
                  "Impress\xE3o de c\xF3" "digo de barras: %s.\nImpress\xE3o de QR Code         : %s.\n"
                  "Impress\xE3o direta de cheque   : %s.\nTroco expandido              : %s.\n"
                  "Colunas na impress\xE3o         : %d.\nLinhas para picote           : %d.\n"
                  "Guilhotina                   : %s.\nEspacejamento autom\xE1tico     : %s.\n"
                  "Leitor de CMC-7              : %s.\nBloqueio de descontos em ISS : %s.\n"
                  "ECF simulado                 : %s.\nOp\xE7\xF5" "es                       : %d.\n"
                  "Reservado 1                  : %d.\nReservado 2                  : %d.\n",
                  sim_nao((i[23] & 0x04) != 0), sim_nao((i[23] & 0x01) != 0), sim_nao((i[17] & 0x08) != 0),
                  sim_nao((i[17] & 0x40) != 0), sim_nao((i[17] & 0x80) != 0), sim_nao((i[7] & 0x80) != 0), i[3],
                  i[4], sim_nao((i[7] & 0x01) != 0), sim_nao((i[7] & 0x02) != 0), sim_nao(i[22] != 0), bloqueio_iss,
                  sim_nao((i[17] & 0x10) != 0),
                  nova ? opcoes_.b[1] : 0, nova ? opcoes_.b[2] : 0, nova ? opcoes_.b[3] : 0);
  }

  // Prints pairs of the 'Q' block from byte 4 on; the CRZ total is shown only when bytes 16 and 17
  // are not both zero.
  void contadores() {
    const uint8_t *q = mf_.b;
    escreve_texto("\nN\xFAmero de rein\xED" "cios (CRO)   : %02x%02x\n"
                  "Estabelecimentos dispon\xEDveis: %02x%02x   (Total: %02x%02x)\n"
                  "N\xFAmero de dias restantes    : %02x%02x   (Total: %02x%02x)\n",
                  q[4], q[5], q[8], q[9], q[10], q[11], q[12], q[13], q[14], q[15]);
    escreve_texto("Contador de Redu\xE7\xF5" "es Z (CRZ): %02x%02x", q[6], q[7]);
    if (q[16] != 0 || q[17] != 0) escreve_texto("   (Total: %02x%02x)", q[16], q[17]);
    escreve_texto("\n");
  }

  // The ICMS count is info byte 20 and the ISS count byte 21. The 20 bytes at address 4 hold ten
  // two-byte rates, so at most ten ICMS rates are listed; each prints as its two bytes in
  // hexadecimal, 0x18 0x00 giving "18.00%". ISS rates are read from address 24, two bytes each.
  int aliquotas() {
    const int icms = info_.b[20];
    const int iss = info_.b[21];
    Consulta c;
    int r = le_memoria(c, 4, 20);
    if (r != 0) return r;
    escreve_texto("\nAl\xEDquotas de ICMS (%d):\n", icms);
    for (int k = 0; k < icms && k < 10; ++k) escreve_texto("\t%2x.%02x%%\n", c.b[2 * k], c.b[2 * k + 1]);
    if (iss > 0) {
      r = le_memoria(c, 24, 2 * iss);
      if (r != 0) return r;
      escreve_texto("\nAl\xEDquotas de ISS (%d):\n", iss);
      // The bound keeps both bytes of a rate inside the answer buffer.
      for (int k = 0; k < iss && 2 * k + 1 < KTRCB_TAM_RESPOSTA; ++k) {
        escreve_texto("\t%2x.%02x%%\n", c.b[2 * k], c.b[2 * k + 1]);
      }
    }
    return 0;
  }

  // Voucher records are 17 bytes from address 32, a flag byte whose bit 0 marks a negative voucher
  // and then a 16-byte name, so slot 3 is read at 66. KTRCB_NUMERO_INVALIDO ends the walk quietly
  // and any other error aborts; the header precedes the first listed name, and numbers keep their
  // slot, so skipped slots leave gaps.
  int comprovantes() {
    const int maximo = info_.b[15];
    int listados = 0;
    for (int i = 0; i < maximo; ++i) {
      Consulta c;
      const int r = le_memoria(c, 32 + 17 * i, 17);
      if (r == KTRCB_NUMERO_INVALIDO) break;
      if (r != 0) return r;
      if (!nome_listado(c.b[1])) continue;
      if (listados++ == 0) escreve_texto("\nComprovantes N\xE3o Fiscais (m\xE1ximo de %d):\n", maximo);
      char nome[17];
      std::memcpy(nome, c.b + 1, 16);
      nome[16] = '\0';
      escreve_texto("\t%02d: %-16s %s\n", i + 1, nome, (c.b[0] & 0x01) != 0 ? "(negativo)" : "");
    }
    if (listados == 0) escreve_texto("\nNenhum tipo de Comprovante N\xE3o Fiscal cadastrado.\n");
    return 0;
  }

  // Payment names are 16 bytes from address 372 with no flag byte; bit 0x02 of info byte 10 set
  // prints the balance as not controlled. The end of the table and errors are handled as in
  // comprovantes.
  int pagamentos() {
    const int maximo = info_.b[16];
    int listados = 0;
    for (int i = 0; i < maximo; ++i) {
      Consulta c;
      const int r = le_memoria(c, 372 + 16 * i, 16);
      if (r == KTRCB_NUMERO_INVALIDO) break;
      if (r != 0) return r;
      if (!nome_listado(c.b[0])) continue;
      if (listados++ == 0) {
        escreve_texto("\nFormas de pagamento (m\xE1ximo de %d, saldo %s):\n", maximo,
                      (info_.b[10] & 0x02) != 0 ? "n\xE3o controlado" : "controlado");
      }
      char nome[17];
      std::memcpy(nome, c.b, 16);
      nome[16] = '\0';
      escreve_texto("\t%02d: %-16s\n", i + 1, nome);
    }
    if (listados == 0) escreve_texto("\nNenhuma forma de pagamento cadastrada.\n");
    return 0;
  }

  // Byte 0 of the state block is the state that estado reads; bytes 1-3 print as the date and 4-6
  // as the COO. It returns 0 only to fit the chain in escreve.
  int movimento() {
    const uint8_t *e = estado_.b;
    escreve_texto("\nData do movimento: %02x/%02x/%02x\nCOO              : %02x%02x%02x\n", e[1], e[2], e[3], e[4],
                  e[5], e[6]);
    return 0;
  }

  // Prints the 'R' answer as day, month, a four-digit year from two bytes, then hour, minute and
  // second; a non-zero byte 7 adds "V".
  int relogio() {
    Consulta c;
    const int r = pergunta(c, 'R', "");
    if (r != 0) return r;
    const uint8_t *h = c.b;
    escreve_texto("Rel\xF3gio do ECF   : %02x/%02x/%02x%02x %2x:%02x:%02x %s\n", h[0], h[1], h[2], h[3], h[4], h[5],
                  h[6], h[7] != 0 ? "V" : "");
    return 0;
  }

  // Each line is printed only when the answer reached its byte, so a two-byte answer gives only
  // paper and drawer; the lines go paper, cover, drawer, intervention, not in byte order.
  int sensores() {
    Consulta c;
    const int r = pergunta(c, 'S', "");
    if (r != 0) return r;
    const int k = c.tam;
    if (k > 1) escreve_texto("%-17s: %s.\n", "Papel", c.b[1] != 0 ? "no fim" : "OK");
    if (k > 4) escreve_texto("%-17s: %s.\n", "Tampa", c.b[4] != 0 ? "aberta" : "fechada");
    if (k > 0) escreve_texto("%-17s: %s.\n", "Gaveta", c.b[0] != 0 ? "aberta" : "fechada");
    if (k > 3) escreve_texto("%-17s: %s.\n", "Em interven\xE7\xE3o", sim_nao(c.b[3] != 0));
    return 0;
  }

  // States 9 to 11 share one text that shows the number; any other value outside 1-13 is printed
  // as not recognised.
  void estado() {
    const int e = estado_.b[0];
    escreve_texto("\n");
    switch (e) {
      case 1: escreve_texto("ECF em repouso (antes do in\xED" "cio de dia).\n"); break;
      case 2: escreve_texto("ECF em repouso (com dia j\xE1 iniciado).\n"); break;
      case 3: escreve_texto("ECF com opera\xE7\xE3o de venda iniciada.\n"); break;
      case 4: escreve_texto("ECF com Comprovante N\xE3o Fiscal n\xE3o vinculado iniciado.\n"); break;
      case 5: escreve_texto("ECF com Comprovante N\xE3o Fiscal vinculado iniciado.\n"); break;
      case 6: escreve_texto("ECF com opera\xE7\xE3o iniciada e total j\xE1 impresso.\n"); break;
      case 7: escreve_texto("ECF com opera\xE7\xE3o iniciada e pagamento completo.\n"); break;
      case 8: escreve_texto("ECF com opera\xE7\xE3o iniciada e troco j\xE1 impresso.\n"); break;
      case 9:
      case 10:
      case 11: escreve_texto("ECF emitindo Leitura X (estado %d).\n", e); break;
      case 12: escreve_texto("ECF emitindo Redu\xE7\xE3o Z.\n"); break;
      case 13: escreve_texto("ECF emitindo cancelamento de cupom anterior.\n"); break;
      default: escreve_texto("ECF em estado n\xE3o reconhecido (%d).\n", e); break;
    }
  }

  // Borrowed: descreve opens and closes the file.
  std::FILE *f_;
  // Zero-initialised, so an answer never fetched, such as opcoes_ below kVersaoNova, reads as
  // zeros.
  Consulta info_{};
  Consulta mf_{};
  Consulta ecf_{};
  Consulta estado_{};
  Consulta opcoes_{};
  int versao_ = 0;
};

}  // namespace

int descreve(const char *caminho, int completo) {
  // Binary mode writes the ISO-8859-1 bytes and line ends as they are; an existing file is
  // truncated and rewritten.
  std::FILE *f = std::fopen(caminho != nullptr ? caminho : "KT7V_CONFIG.TXT", "wb");
  if (f == nullptr) return KTRCB_ERRO_ARQUIVO;
  // The queries re-enter the command entry: what the entry holds for its caller is kept across them.
  uint8_t resposta[KTRCB_TAM_RESPOSTA];
  // Saved before the queries, since each of them overwrites the entry's answer and count.
  std::memcpy(resposta, nucleo.resposta, sizeof resposta);
  const int tam_resposta = nucleo.tam_resposta;
  const bool alterado = nucleo.estado_alterado;
  const int r = Relatorio(f).escreve(completo != 0);
  // Closed whatever the report returned, before the saved answer is put back.
  std::fclose(f);
  std::memcpy(nucleo.resposta, resposta, sizeof resposta);
  nucleo.tam_resposta = tam_resposta;
  // A state change flagged before the report or during its queries stays flagged.
  nucleo.estado_alterado = nucleo.estado_alterado || alterado;
  return r;
}

}  // namespace ktrcb
