// The Epson serial driver's fiscal-memory and tape-memory readings: printed, downloaded block by block into the
// application's callbacks, written to the regulatory files and signed (the tape memory of the newer printers
// through the maker's program "./EpsonLeMFD_s"), and the Ato COTEPE 17/04 records.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "epsonser_internal.h"
#include "fpserial_leituras.h"
#include "pvserial.h"

// Reads the printer's fiscal memory and tape memory, and writes the Ato COTEPE records. Each
// reading sends one command, first with a starting extension word and then with a "next" one,
// until a flag field in the answer begins with 'N'. Each answer goes to the application's caracter
// callback: fiscal-memory lines as text with a line feed, tape-memory bytes as two hex digits, and
// the maker-format tape memory as raw bytes. Progress text goes to progresso. The file variants
// route the callback into the reading file and then sign it into the target with ECFIF_assina_paf,
// or run the maker's program on the newer printers. The Ato COTEPE calls share one caller-held
// work area: inicia allocates it, gera fills it with records on demand and appends lines, and
// termina frees it.
extern char **environ;

namespace epsonser {

namespace {

// The Ato COTEPE calls allocate this many bytes, and the static_assert ties it to sizeof(Area), so
// the struct and the allocation stay the same size.
constexpr int kTamArea = 1102;   // the Ato COTEPE work area
// The most bytes pega_campo may write for one fiscal-memory line; the line vector gets two more
// for the line feed and the zero byte.
constexpr int kTamLinhaMf = 2048;
// The fixed file where mf_em_arquivo collects a fiscal-memory reading before it is signed into the
// caller's file.
constexpr const char *kArquivoLeitura = "GER_LEIT.TXT";
constexpr const char *kProgramaMfd = "./EpsonLeMFD_s";
// The file the maker's program writes; executa_lemfd signs it into the caller's target.
constexpr const char *kArquivoMfd = "EpsonMFD_ESP.txt";

const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// The printer must be able to send: 0, the status query's failure, 71, 11 or 12.
int testa_estado() {
  // status_impressora returns the bytes of this query, so they are read only after it succeeds.
  const int r = ECFEPSON_le_status();
  if (r != 0) return r;
  const uint8_t b0 = status_impressora(0), b1 = status_impressora(1);
  // The order of the checks sets the priority: with b1 = 0x12 the upper nibble gives FALHA_TAMPA,
  // even though the paper nibble is also set.
  if ((b1 & 0xF0) != 0 || (b0 & 0x21) != 0) return FALHA_TAMPA;
  if ((b1 & 0x0F) != 0) return FALHA_PAPEL;
  if ((b0 & 0x40) != 0) return FALHA_IMPRESSORA;
  return 0;
}

// Day, month and two-digit year as day, month, "20" and the year.
void data_longa(char *saida, const char *ddmmaa) { std::snprintf(saida, 9, "%.4s20%.2s", ddmmaa, ddmmaa + 4); }

// Reads the tape memory by COO or by date range. In each answer, field 6 starting with 'N' marks
// the last block, field 7 gives its byte count and field 8 holds the bytes. The block marked 'N'
// is still delivered before the loop ends.
int le_mfd_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa, bool por_coo) {
  int r = testa_estado();
  if (r != 0) return r;
  std::vector<char> dados;
  long blocos = 0;
  for (bool primeiro = true;; primeiro = false) {
    // Extension 1 starts the reading and 3 asks for the next block.
    r = por_coo ? ECFEPSON_lmfd_por_coo(faixa, primeiro ? 1 : 3) : ECFEPSON_lmfd_por_data(faixa, primeiro ? 1 : 3);
    if (r != 0) break;
    const int campos = conta_campos();
    if (campos < 6) {
      log(LOG_DETALHE, "MFD:poucos campos(%d).", campos);
      r = FALHA_POUCOS_CAMPOS;
      break;
    }
    char campo[16];
    int n = 0;
    if (pega_campo(campo, sizeof campo, &n, 6) != 0) {
      r = FALHA_LIGACAO;
      break;
    }
    // The flag is taken before campo is reused for field 7.
    const bool ultimo = campo[0] == 'N';
    if (pega_campo(campo, sizeof campo, &n, 7) != 0) {
      r = FALHA_LIGACAO;
      break;
    }
    const int bytes = std::atoi(campo);
    if (bytes > 0) {
      // The buffer only grows and is kept across blocks; the extra byte holds the zero pega_campo
      // adds. For example, a 512-byte block needs 513.
      if (dados.size() < static_cast<size_t>(bytes) + 1) dados.resize(static_cast<size_t>(bytes) + 1);
      if (pega_campo(dados.data(), static_cast<int>(dados.size()), &n, 8) != 0) {
        r = FALHA_LIGACAO;
        break;
      }
      // Uses n as pega_campo reported it. With no caracter callback, the blocks are still read and
      // counted but nothing is sent.
      for (int i = 0; i < n && caracter != nullptr && r == 0; ++i) {
        char hexa[3];
        // For example, byte 0x0A is sent as the text "0A".
        std::snprintf(hexa, sizeof hexa, "%02X", static_cast<unsigned char>(dados[static_cast<size_t>(i)]));
        if (fpserial::envia_texto(hexa, caracter) != 0) r = FALHA_LIGACAO;
      }
      if (r != 0) break;
    }
    // A block with a byte count of zero still counts toward the progress text.
    ++blocos;
    if (progresso != nullptr) {
      char texto[32];
      std::snprintf(texto, sizeof texto, "Blocos:%9ld", blocos);
      if (progresso(texto) != 0) {
        r = FALHA_LIGACAO;
        break;
      }
    }
    if (ultimo) break;
  }
  // Runs on every exit from the loop, both the last block and every failure.
  esquece_resposta();
  return r;
}

// True only when the first n characters are digits and the string ends right after them. A shorter
// string reaches its zero byte, fails isdigit there and stops.
bool so_digitos(const char *t, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i])) == 0) return false;
  }
  return t[n] == '\0';
}

// Expects six digits already checked by so_digitos, and passes the two-digit year as it stands.
// For example, "011324" fails on month 13.
bool data_valida(const char *ddmmaa) {
  const int dia = (ddmmaa[0] - '0') * 10 + (ddmmaa[1] - '0');
  const int mes = (ddmmaa[2] - '0') * 10 + (ddmmaa[3] - '0');
  const int ano = (ddmmaa[4] - '0') * 10 + (ddmmaa[5] - '0');
  return mes >= 1 && mes <= 12 && dia >= 1 && dia <= fpcomum::dias_do_mes(mes, ano);
}

// The maker's program writes the tape memory into its file, which is then signed into the target. It is started
// directly, without a shell, and only with the two COOs or the two dates it takes.
int executa_lemfd(const char *arquivo, int modo, const char *primeiro, const char *ultimo) {
  // The port is closed and marked unconfigured while the program runs, so the next exchange of
  // this driver sets it up again.
  nSERIALencerra(porta());
  porta_desconfigurada();
  // Removing the target first means a failed run does not leave an older file behind.
  std::remove(arquivo);
  if (::access(kProgramaMfd, X_OK) != 0) {
    log(LOG_FALHA, "%s: errno=%d.", kProgramaMfd, errno);
    return FALHA_PROGRAMA;
  }
  char texto_modo[8];
  std::snprintf(texto_modo, sizeof texto_modo, "%d", modo);
  // These are writable copies, because posix_spawn takes an array of non-const char pointers.
  char programa[] = "./EpsonLeMFD_s";
  char nome[] = "EpsonMFD";
  std::vector<char> a(primeiro, primeiro + std::strlen(primeiro) + 1), b(ultimo, ultimo + std::strlen(ultimo) + 1);
  char *argv[] = {programa, a.data(), b.data(), texto_modo, nome, nullptr};
  log(LOG_FALHA, "%s %s %s %d %s", kProgramaMfd, primeiro, ultimo, modo, nome);
  pid_t filho = 0;
  if (posix_spawn(&filho, kProgramaMfd, nullptr, nullptr, argv, environ) != 0) return FALHA_PROGRAMA;
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other error gives up.
  while (waitpid(filho, &status, 0) < 0) {
    if (errno != EINTR) return FALHA_PROGRAMA;
  }
  // The program failed if it was killed by a signal or exited with a non-zero code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    log(LOG_FALHA, "%s=x%X.", kProgramaMfd, static_cast<unsigned>(status));
    return FALHA_LE;
  }
  return ECFIF_assina_paf(kArquivoMfd, arquivo);
}

// ---- Ato COTEPE records -----------------------------------------------------------------------------------

// The records a generation shares, read once each into the work area (the information cache's layout).
struct Area {
  // A bit mask of the records already read: 0x01 versao, 0x02 contadores, 0x04 totais and 0x10
  // usuario. calloc makes it zero at the start.
  uint8_t lidos;
  uint8_t versao[129];
  uint8_t contadores[74];
  uint8_t reservado[342];
  uint8_t totais[279];
  uint8_t usuario[277];
};
// 1 + 129 + 74 + 342 + 279 + 277 = 1102.
static_assert(sizeof(Area) == kTamArea, "Ato COTEPE work area");

// Reads each record at most once per work area. The bit is set only after a successful read, so a
// failed read is tried again on the next call. Any flag that is not 0x01, 0x02 or 0x04 reads the
// user record.
int registro(Area *a, uint8_t flag) {
  if ((a->lidos & flag) != 0) return 0;
  int r = 0;
  switch (flag) {
    case 0x01: r = le_registro(a->versao, sizeof a->versao, 0x0402, 0); break;
    case 0x02: r = le_registro(a->contadores, sizeof a->contadores, 0x0907, 0); break;
    case 0x04: r = le_registro(a->totais, sizeof a->totais, 0x0906, 0); break;
    default: r = le_registro(a->usuario, sizeof a->usuario, 0x0507, 0); break;
  }
  if (r == 0) a->lidos |= flag;
  return r;
}

// Builds one record line in a 256-byte buffer through a moving cursor. The constructor writes the
// header every line starts with: the type in 3 characters, the first 20 bytes of the version
// record, a blank, and 20 bytes from offset 60.
class Linha {
 public:
  Linha(const char *tipo, const Area *a) {
    texto(tipo, 3);
    texto(reinterpret_cast<const char *>(a->versao), 20);
    texto(" ", 1);
    texto(reinterpret_cast<const char *>(a->versao + 60), 20);
  }
  // Text fields: left-aligned, blank-filled, cut at the width.
  void texto(const char *t, int largura) { campo(t, largura, fpcomum::CAMPO_COMPLETO); }
  // Copies at most largura bytes and stops early at a zero byte, because record fields are not
  // zero-ended. The 64-byte buffer cuts widths above 63.
  void bytes(const uint8_t *b, int largura) {
    char t[64];
    std::snprintf(t, sizeof t, "%.*s", largura, reinterpret_cast<const char *>(b));
    texto(t, largura);
  }
  // Numbers: right-aligned, '0'-filled, a longer one keeps its last characters.
  void numero(const char *t, int largura) {
    campo(t, largura, fpcomum::CAMPO_COMPLETO | fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA);
  }
  // The line and its line feed appended to the file: false when they could not be written whole.
  bool grava(const char *tipo, const char *arquivo) {
    *cursor_ = '\0';
    log(LOG_COMANDO, "atocotepe(%s)[%s]", tipo, buf_);
    cursor_[0] = '\n';
    cursor_[1] = '\0';
    return fpserial::acrescenta_em_arquivo(arquivo, buf_);
  }

 private:
  // A null text is formatted as an empty one, so the field is filled with blanks or zeros.
  void campo(const char *t, int largura, int flags) { fpcomum::formata_campo(&cursor_, ou_vazio(t), flags, largura, 0); }
  char buf_[256] = {};
  char *cursor_ = buf_;
};

// Collects up to 14 characters from offset 200 of the user record, skipping blanks, '.', '/', '-'
// and zero bytes. For example, "12.345.678/0001-90" gives "12345678000190". saida needs 15 bytes.
void cnpj(char *saida, const Area *a) {
  int n = 0;
  for (int i = 200; i < static_cast<int>(sizeof a->usuario) && n < 14; ++i) {
    const char c = static_cast<char>(a->usuario[i]);
    if (c != ' ' && c != '.' && c != '/' && c != '-' && c != '\0') saida[n++] = c;
  }
  saida[n] = '\0';
}

// Reads counter bytes 6 to 11 as ASCII digits and adds one, wrapping 999999 to 000001. For
// example, "000123" gives "000124".
void proximo_crz(char *saida, const Area *a) {
  long crz = 0;
  for (int i = 6; i < 12; ++i) crz = crz * 10 + (a->contadores[i] - '0');
  crz = (crz + 1) % 1000000;
  if (crz == 0) crz = 1;
  for (int i = 5; i >= 0; --i, crz /= 10) saida[i] = static_cast<char>('0' + crz % 10);
  saida[6] = '\0';
}

// One E17 or E18 line per entry of the list (extension 0 payment forms, 1 non-fiscal operations).
int linhas_de_lista(Area *a, const char *tipo, const char *arquivo, int extensao) {
  // Asks for the list of the given extension; le_numero2(6) then takes its entry count from that
  // answer.
  int r = ECFEPSON_exec_argum(0x0901, extensao);
  if (r != 0) return r;
  const int n = le_numero2(6);
  char crz[8];
  proximo_crz(crz, a);
  for (int i = 1; i <= n; ++i) {
    // Entries are asked for one by one, with the index from 1 as two digits.
    r = comando(0x0902, extensao, [i] { return ECFEPSON_acrescenta_2digitos(i); });
    if (r != 0) return r;
    Linha l(tipo, a);
    l.bytes(a->usuario + 275, 2);
    l.numero(crz, 6);
    l.bytes(resposta() + 6, 15);
    l.bytes(resposta() + 21, 13);
    // A failed write stops the list; the lines already written stay in the file.
    if (!l.grava(tipo, arquivo)) return FALHA_GRAVA;
  }
  return 0;
}

// Accepts only E05 to E08, E10, E11, E17 and E18. It reads just the records the type needs: the
// version record always, the user record for all types but E07 and E11, the counters for E10, E11,
// E17 and E18, and the totals for E11. E18 also reads the totals, after its list.
int gera(Area *a, const char *tipo, const char *arquivo) {
  const bool e05 = std::strcmp(tipo, "E05") == 0, e06 = std::strcmp(tipo, "E06") == 0,
             e07 = std::strcmp(tipo, "E07") == 0, e08 = std::strcmp(tipo, "E08") == 0,
             e10 = std::strcmp(tipo, "E10") == 0, e11 = std::strcmp(tipo, "E11") == 0,
             e17 = std::strcmp(tipo, "E17") == 0, e18 = std::strcmp(tipo, "E18") == 0;
  if (!(e05 || e06 || e07 || e08 || e10 || e11 || e17 || e18)) return FALHA_NAO_SUPORTADO;
  int r = registro(a, 0x01);
  if (r == 0 && (e05 || e06 || e08 || e10 || e17 || e18)) r = registro(a, 0x10);
  if (r == 0 && (e10 || e11 || e17 || e18)) r = registro(a, 0x02);
  if (r == 0 && e11) r = registro(a, 0x04);
  if (r != 0) return r;
  char c[16];
  cnpj(c, a);
  if (e17) return linhas_de_lista(a, tipo, arquivo, 1);
  // E18 writes one line per payment form, then a final "TROCO" line with the 13 bytes at offset
  // 188 of the totals.
  if (e18) {
    if ((r = linhas_de_lista(a, tipo, arquivo, 0)) != 0 || (r = registro(a, 0x04)) != 0) return r;
    char crz[8];
    proximo_crz(crz, a);
    Linha l(tipo, a);
    l.bytes(a->usuario + 275, 2);
    l.numero(crz, 6);
    l.texto("TROCO", 15);
    l.bytes(a->totais + 188, 13);
    return l.grava(tipo, arquivo) ? 0 : FALHA_GRAVA;
  }
  Linha l(tipo, a);
  if (e05 || e06) {
    r = ECFEPSON_exec_argum(e05 ? 0x0561 : 0x0581, 0);
    if (r != 0) return r;
    l.texto(c, 14);
    l.texto("", 8);
    l.texto("", 6);
    l.bytes(resposta() + 6, e05 ? 10 : 4);
  } else if (e07) {
    char data[9];
    // The version record holds the date as day (121), month (123) and a four-digit year (125). For
    // example, "01022023" becomes "20230201".
    std::snprintf(data, sizeof data, "%.4s%.2s%.2s", a->versao + 125, a->versao + 123, a->versao + 121);
    l.bytes(a->versao + 107, 8);
    l.texto("", 2);
    l.texto(data, 8);
  } else if (e08) {
    l.texto(c, 14);
    l.bytes(a->versao + 20, 20);
  } else if (e10) {
    l.bytes(a->contadores + 48, 6);
    l.texto("", 8);
    l.numero("000000", 6);
    l.numero("000000", 6);
    l.texto(c, 14);
  } else {
    r = ECFEPSON_exec_argum(0x0502, 0);
    if (r != 0) return r;
    const uint8_t *d = resposta() + 6;
    char momento[16];
    // d holds day, month, a four-digit year and, from offset 8, hhmmss, which become a
    // 14-character aaaammddhhmmss. For example, "01022023103000" becomes "20230201103000".
    std::snprintf(momento, sizeof momento, "%.4s%.2s%.2s%.6s", d + 4, d + 2, d, d + 8);
    const uint8_t *k = a->contadores;
    // The counter fields at offsets 6, 12, 0, 18 and 38, in this order.
    for (int off : {6, 12, 0, 18, 38}) l.bytes(k + off, 6);
    l.numero("000000", 6);
    l.numero("000000", 6);
    l.bytes(k + 32, 6);
    l.numero("000000", 6);
    l.bytes(k + 48, 6);
    l.texto("0", 1);
    l.bytes(a->totais, 17);
    l.texto(momento, 14);
  }
  // A line that could not be written fails the generation: the file would lack it.
  return l.grava(tipo, arquivo) ? 0 : FALHA_GRAVA;
}

}  // namespace

// Reads the fiscal memory with extension primeira first and seguinte after. Fields 6 up to campos
// − 1 are text lines, and the last field, campos, starting with 'N' ends the reading. Progress is
// reported after every answer.
int le_mf_em_disco(const char *faixa, ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, int primeira,
                   int seguinte) {
  int r = testa_estado();
  if (r != 0) return r;
  long linhas = 0;
  std::vector<char> linha(kTamLinhaMf + 2);
  for (bool primeiro = true;; primeiro = false) {
    r = ECFEPSON_leitura_mf(faixa, primeiro ? primeira : seguinte);
    if (r != 0) break;
    const int campos = conta_campos();
    if (campos < 6) {
      log(LOG_DETALHE, "MF:poucos campos(%d).", campos);
      r = FALHA_POUCOS_CAMPOS;
      break;
    }
    int n = 0;
    // With no caracter callback no lines are read, and the line count stays at zero.
    for (int i = 6; i < campos && caracter != nullptr && r == 0; ++i) {
      if (pega_campo(linha.data(), kTamLinhaMf, &n, i) != 0) {
        r = FALHA_LIGACAO;
        break;
      }
      linha[static_cast<size_t>(n)] = '\n';
      linha[static_cast<size_t>(n) + 1] = '\0';
      fpserial::tira_acentos(linha.data());
      if (fpserial::envia_texto(linha.data(), caracter) != 0) r = FALHA_LIGACAO;
      ++linhas;
    }
    if (r != 0) break;
    if (progresso != nullptr) {
      char texto[32];
      std::snprintf(texto, sizeof texto, "Linhas:%9ld", linhas);
      if (progresso(texto) != 0) {
        r = FALHA_LIGACAO;
        break;
      }
    }
    char ultimo[16];
    if (pega_campo(ultimo, sizeof ultimo, &n, campos) != 0) {
      r = FALHA_LIGACAO;
      break;
    }
    if (ultimo[0] == 'N') break;
  }
  esquece_resposta();
  return r;
}

}  // namespace epsonser

using namespace epsonser;

extern "C" {

// An even extension takes a reduction range of eight digits in the first two fields. An odd one
// takes two ddmmaa dates, expanded to eight digits, in the third and fourth fields. For example,
// "00000010" asks for reductions 0001 to 0010, because a starting 0000 is turned into 0001.
int ECFEPSON_leitura_mf(const char *faixa, int extensao) {
  if (faixa == nullptr) return FALHA_ARGUMENTO;
  const size_t n = std::strlen(faixa);
  if ((extensao & 1) == 0) {
    if (n != 8) return FALHA_ARGUMENTO;
    char primeira[5];
    std::snprintf(primeira, sizeof primeira, "%.4s", faixa);
    if (std::strcmp(primeira, "0000") == 0) std::strcpy(primeira, "0001");
    return comando(0x0910, extensao, [&] {
      return ECFEPSON_acrescenta_campo(primeira, 4) != 0 || ECFEPSON_acrescenta_campo(faixa + 4, 4) != 0 ||
                     ECFEPSON_acrescenta_campo_vazio() != 0 || ECFEPSON_acrescenta_campo_vazio() != 0
                 ? 2
                 : 0;
    });
  }
  if (n != 12) return FALHA_ARGUMENTO;
  char inicio[9], fim[9];
  data_longa(inicio, faixa);
  data_longa(fim, faixa + 6);
  return comando(0x0910, extensao, [&] {
    return ECFEPSON_acrescenta_campo_vazio() != 0 || ECFEPSON_acrescenta_campo_vazio() != 0 ||
                   ECFEPSON_acrescenta_campo(inicio, 8) != 0 || ECFEPSON_acrescenta_campo(fim, 8) != 0
               ? 2
               : 0;
  });
}

static int leitura_impressa(const char *nome, const char *faixa, int extensao) {
  const int r = ECFEPSON_leitura_mf(faixa, extensao);
  log(LOG_ENTRADA, "%s(%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_por_reducoes(const char *faixa) { return leitura_impressa("mf_le_por_reducoes", faixa, 0); }
int ECFIF_mf_le_por_data(const char *faixa) { return leitura_impressa("mf_le_por_data", faixa, 1); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) { return leitura_impressa("mf_le_simpl_por_reducoes", faixa, 2); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return leitura_impressa("mf_le_simpl_por_data", faixa, 3); }

// Takes two six-character COOs, with no digit check here.
int ECFEPSON_lmfd_por_coo(const char *faixa, int extensao) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  return comando(0x0940, extensao, [faixa] {
    return ECFEPSON_acrescenta_campo(faixa, 6) != 0 || ECFEPSON_acrescenta_campo(faixa + 6, 6) != 0 ? 2 : 0;
  });
}

int ECFEPSON_lmfd_por_data(const char *faixa, int extensao) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  char inicio[9], fim[9];
  data_longa(inicio, faixa);
  data_longa(fim, faixa + 6);
  return comando(0x0942, extensao, [&] {
    return ECFEPSON_acrescenta_campo(inicio, 8) != 0 || ECFEPSON_acrescenta_campo(fim, 8) != 0 ? 2 : 0;
  });
}

int ECFIF_c85_mfd_le_por_coo(const char *faixa) {
  const int r = ECFEPSON_lmfd_por_coo(faixa, 0);
  log(LOG_ENTRADA, "c85_mfd_le_por_coo(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_c85_mfd_le_por_data(const char *faixa) {
  const int r = ECFEPSON_lmfd_por_data(faixa, 0);
  log(LOG_FALHA, "c85_mfd_le_por_data(%s)=%d.", ou_null(faixa), r);
  return r;
}

// Reads the whole memory, reductions 0001 to 9999, with extensions 8 and 12. Its own check looks
// only at cover bit 0x20, and then le_mf_em_disco runs the full testa_estado.
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  int r = ECFEPSON_le_status();
  if (r == 0) {
    if ((status_impressora(0) & 0x20) != 0) r = FALHA_TAMPA;
    else if ((status_impressora(1) & 0x0F) != 0) r = FALHA_PAPEL;
    else if ((status_impressora(0) & 0x40) != 0) r = FALHA_IMPRESSORA;
    else r = le_mf_em_disco("00019999", caracter, progresso, 8, 12);
  }
  log(LOG_FALHA, "mf_em_disco()=%d.", r);
  return r;
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                               int completa) {
  // completa == 1 picks extensions 9 and 13; any other value picks 11 and 15.
  const int r = faixa == nullptr || std::strlen(faixa) != 12
                    ? FALHA_ARGUMENTO
                    : le_mf_em_disco(faixa, caracter, progresso, completa == 1 ? 9 : 11, completa == 1 ? 13 : 15);
  log(LOG_FALHA, "mf_em_disco_por_data(,,%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                                  int completa) {
  const int r = faixa == nullptr || std::strlen(faixa) != 8
                    ? FALHA_ARGUMENTO
                    : le_mf_em_disco(faixa, caracter, progresso, completa == 1 ? 8 : 10, completa == 1 ? 12 : 14);
  log(LOG_FALHA, "mf_em_disco_por_reducao(,,%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  const int r = faixa == nullptr || std::strlen(faixa) != 12 ? FALHA_ARGUMENTO
                                                             : le_mfd_em_disco(caracter, progresso, faixa, true);
  log(LOG_FALHA, "mfd_em_disco_por_coo(,,%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  const int r = faixa == nullptr || std::strlen(faixa) != 12 ? FALHA_ARGUMENTO
                                                             : le_mfd_em_disco(caracter, progresso, faixa, false);
  log(LOG_FALHA, "mfd_em_disco_por_data(,,%s)=%d.", ou_null(faixa), r);
  return r;
}

// Reads the whole tape memory, COO 000001 to 999999, with extension 1 and then 2. An answer whose
// byte 6 is 'N' ends the loop before its data is sent. Otherwise, the BCD count at bytes 7 and 9
// gives how many bytes to send from byte 11. A callback that returns non-zero ends the reading
// with -1.
int ECFIF_c85_mfd_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  int r = 0;
  for (long blocos = 0;; ++blocos) {
    r = ECFEPSON_lmfd_por_coo("000001999999", blocos == 0 ? 1 : 2);
    if (r != 0) return r;
    if (resposta()[6] == 'N') break;
    if (caracter != nullptr) {
      int n = fpcomum::bcd4_para_int(static_cast<uint16_t>((le_bcd2(7) << 8) | le_bcd2(9)));
      // Never past what the answer holds.
      if (n > tam_resposta() - 11) n = tam_resposta() - 11 > 0 ? tam_resposta() - 11 : 0;
      for (int i = 0; i < n; ++i) {
        if (caracter(resposta()[11 + i]) != 0) return -1;
      }
    }
    if (progresso != nullptr) {
      char texto[32];
      std::snprintf(texto, sizeof texto, "Blocos:%9ld", blocos);
      if (progresso(texto) != 0) return -1;
    }
  }
  // The closing text goes out only after the last block; its callback results are not checked.
  for (const char *p = "\nFim da leitura da Memoria Fita-Detalhe.\n"; caracter != nullptr && *p != '\0'; ++p) {
    caracter(static_cast<unsigned char>(*p));
  }
  return 0;
}

int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }

// Removes the target, collects the reading into kArquivoLeitura with no progress callback, and
// signs it only when the reading succeeds. *saida is always set to 0.
static int mf_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *faixa, int completa,
                         int (*leitura)(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int)) {
  if (arquivo != nullptr) std::remove(arquivo);
  fpserial::abre_arquivo_leitura(kArquivoLeitura);
  int r = leitura(&fpserial::grava_carac_leitura, nullptr, faixa, completa);
  fpserial::fecha_arquivo_leitura();
  log(LOG_FALHA, "%s(%s,%s,%d)=%d.", nome, kArquivoLeitura, ou_null(faixa), completa, r);
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, arquivo);
  if (saida != nullptr) *saida = 0;
  return r;
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_arq_por_data", arquivo, saida, faixa, completa, &ECFIF_mf_em_disco_por_data);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_arq_por_reducao", arquivo, saida, faixa, completa, &ECFIF_mf_em_disco_por_reducao);
}

// The maker's program is used when the firmware is above 1.2 or the model is 7, 8 or 9.
static bool programa_do_fabricante() { return ECFEPSON_versao_sup_120() == 1 || modelo_um_de({7, 8, 9}); }

static int mfd_no_arquivo(const char *arquivo, const char *faixa,
                          int (*leitura)(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *)) {
  // A result of 0 from abre_arquivo_leitura is taken as the file not being opened.
  if (fpserial::abre_arquivo_leitura(arquivo) == 0) return FALHA_GRAVA;
  const int r = leitura(&fpserial::grava_carac_leitura, nullptr, faixa);
  fpserial::fecha_arquivo_leitura();
  return r;
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  int r = 0;
  if (arquivo == nullptr || faixa == nullptr) {
    r = FALHA_ARGUMENTO;
  } else if (programa_do_fabricante()) {
    if (std::strlen(faixa) != 12 || !so_digitos(faixa, 12)) {
      r = FALHA_ARGUMENTO;
    } else {
      char primeiro[7], ultimo[7];
      std::snprintf(primeiro, sizeof primeiro, "%.6s", faixa);
      std::snprintf(ultimo, sizeof ultimo, "%.6s", faixa + 6);
      // Mode 2 is the COO reading.
      r = executa_lemfd(arquivo, 2, primeiro, ultimo);
    }
  } else {
    r = mfd_no_arquivo(arquivo, faixa, &ECFIF_mfd_em_disco_por_coo);
  }
  if (saida != nullptr) *saida = 0;
  log(LOG_FALHA, "mfd_em_arq_por_coo(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  int r = 0;
  if (arquivo == nullptr || faixa == nullptr) {
    r = FALHA_ARGUMENTO;
  } else if (programa_do_fabricante()) {
    // Here the digits and real dates are checked before the program gets them. The other path
    // checks only the length.
    if (std::strlen(faixa) != 12 || !so_digitos(faixa, 12) || !data_valida(faixa) || !data_valida(faixa + 6)) {
      r = FALHA_ARGUMENTO;
    } else {
      char inicio[9], fim[9];
      data_longa(inicio, faixa);
      data_longa(fim, faixa + 6);
      // Mode 0 is the date reading, with both dates expanded to eight digits.
      r = executa_lemfd(arquivo, 0, inicio, fim);
    }
  } else {
    r = mfd_no_arquivo(arquivo, faixa, &ECFIF_mfd_em_disco_por_data);
  }
  if (saida != nullptr) *saida = 0;
  log(LOG_FALHA, "mfd_em_arq_por_data(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  log(LOG_FALHA, "mfd_em_arq_por_coo_com_refer(%s,,%s,%s)...", ou_null(arquivo), ou_null(faixa), ou_null(referencia));
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}

static int nao_suportado(int *saida) {
  if (saida != nullptr) *saida = 0;
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_binMF_em_arq(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int) { return nao_suportado(saida); }
int ECFIF_binMFD_por_data(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return nao_suportado(saida);
}
int ECFIF_binMFD_por_coo(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return nao_suportado(saida);
}

int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }

// The zeroed area starts with no records read. tamanho is set even when the allocation fails.
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) {
  log(LOG_COMANDO, "atocotepe_inicia(%d).", opcao);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  registro->tamanho = kTamArea;
  registro->buffer = std::calloc(1, kTamArea);
  return registro->buffer != nullptr ? 0 : FALHA_POUCOS_CAMPOS;
}

// Removes the target before any check and reports every failure as FALHA_NAO_SUPORTADO. If inicia
// was not called, it allocates the area itself. Records read into the area are reused by later
// calls on the same registro.
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  if (arquivo != nullptr) std::remove(arquivo);
  log(LOG_COMANDO, "atocotepe_gera(%s,%s,opc=%d).", ou_null(tipo), ou_null(arquivo), opcao);
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) return FALHA_NAO_SUPORTADO;
  if (registro->buffer == nullptr) {
    registro->buffer = std::calloc(1, kTamArea);
    registro->tamanho = kTamArea;
    if (registro->buffer == nullptr) return FALHA_NAO_SUPORTADO;
  }
  return gera(static_cast<Area *>(registro->buffer), tipo, arquivo) == 0 ? 0 : FALHA_NAO_SUPORTADO;
}

// Nulls the pointer, so calling termina again is harmless and a later gera allocates a new area.
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) {
  log(LOG_COMANDO, "atocotepe_termina.");
  if (registro != nullptr) {
    std::free(registro->buffer);
    registro->buffer = nullptr;
  }
  return 0;
}

}  // extern "C"
