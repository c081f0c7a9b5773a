// The Sweda driver's documents other than the sale receipt: the management report and its buffered lines, the
// non-fiscal receipt, the linked receipt, authentication, the drawer and the sensors.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "swedaser_internal.h"

namespace swedaser {

namespace {

// Each printed or buffered line is cut to this many characters. In bufferiza, only a line shorter
// than this gets a '\n' after it.
constexpr int kMaxLinha = 52;
// Limit for the report-line buffer. bufferiza flushes first when the held text plus the new line
// plus 2 exceeds it, and never lets the text grow past one more character than this.
constexpr int kTamLinhas = 287;
// Set while ECFSWAUX_dispara_impressao_linhas is sending the buffer. A nested call in that time
// returns 0 without sending the buffer again.
bool g_disparando = false;

bool nova() { return !eh_antiga(); }
bool modelo_i_a_l() { return ECFIF_cfg[74] >= 'I' && ECFIF_cfg[74] <= 'L'; }
// Lines are buffered only on 1.15 models whose configuration byte 74 is 'I' to 'L'; every other
// model prints each line at once.
bool com_buffer() { return eh_1_15() && modelo_i_a_l(); }

// Returns the reply byte, or '\0' for a position outside the reply. Comparisons against a short
// reply then fail instead of reading past it.
char em(int posicao) { return posicao >= 0 && posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }

// True only when the state read succeeds and gives 1 or 2. Closings use this to count a failed
// command as done.
bool estado_livre() {
  uint8_t e = 0;
  return ECFSW_le_estado_do_ecf(&e) == 0 && (e == 1 || e == 2);
}

void esvazia_linhas() {
  SWLOCAL_d.linhas[0] = '\0';
  marca_alterado();
}

// A line printed at once with its style character.
int imprime_ja(char estilo, const char *texto) {
  // The argument is the style character, then 'D' on old models, then at most 52 characters of
  // text; a null text sends the style alone. Example: style '0' and "ABC" on an old model give
  // "0DABC".
  std::string a(1, estilo);
  if (eh_antiga()) a += 'D';
  a += std::string(texto != nullptr ? texto : "").substr(0, kMaxLinha);
  const int r = (ECFSW_flags & ECFSW_FLAG_LINHAS_REPETINDO) != 0 ? ECFSW_exec_repetindo(8, a.c_str(), 0)
                                                                  : ECFSW_exec_argum(8, a.c_str());
  // Old models get a 750 ms pause after every line.
  if (eh_antiga()) ECFSW_dorme_ms(750);
  return r;
}

// The lines waiting before something printed after them: none left, or the failure with the lines kept (so that
// nothing goes out of order and the next flush, closing or replay prints them).
int descarrega() {
  const int r = ECFSWAUX_dispara_impressao_linhas();
  if (r != 0) LOGA(LOG_RESULTADO, "dispara_impressao_linhas()=%d.", r);
  return r;
}

// A line into the report-line buffer with its style, the buffer printed first when the line does not fit.
int bufferiza(char estilo, const char *texto) {
  // A null text returns 2 and leaves the buffer untouched.
  if (texto == nullptr) return 2;
  const size_t n = std::strlen(SWLOCAL_d.linhas), t = std::strlen(texto);
  // Example: with 280 characters held and a 10-character line, 292 > 287, so the buffer is flushed
  // first. If that flush fails, its code is returned and the new line is not added.
  if (n + t + 2 > kTamLinhas) {
    const int r = descarrega();
    if (r != 0) return r;
  }
  std::string b = SWLOCAL_d.linhas;
  // The style character goes only at the start of an empty buffer, so the whole buffer is sent
  // with the style of its first line.
  if (b.empty()) b += estilo;
  const std::string linha = std::string(texto).substr(0, kMaxLinha);
  for (char c : linha) {
    if (b.size() >= kTamLinhas + 1) break;
    b += c;
  }
  // A full-length line gets no '\n'. A newline is also left out when the buffer is already at its
  // cap.
  if (linha.size() < kMaxLinha && b.size() < kTamLinhas + 1) b += '\n';
  // The copy is cut to the size of the field and is always terminated.
  ECFSWAUX_copia_string(SWLOCAL_d.linhas, b.c_str(), sizeof SWLOCAL_d.linhas);
  marca_alterado();
  return 0;
}

// The closing of a non-fiscal or linked receipt with the promotional lines in use.
int fecha_com_publicidade(const char *nome, int repeticao) {
  // The replay mark is cleared before the attempt and set only on failure: 3 for the non-fiscal
  // closing, 5 for the linked one.
  ECFSWAUX_o_que_repetir = 0;
  const ECFSW_LINHA *p = SWLOCAL_d.publicidade;
  // Unused promotional lines go to the closing command as null.
  auto l = [](const ECFSW_LINHA &x) { return x.usada != 0 ? x.texto : nullptr; };
  int r = ECFSW_fecha_cupom(l(p[0]), l(p[1]), l(p[2]), l(p[3]), l(p[4]), l(p[5]), l(p[6]), l(p[7]));
  LOGA(LOG_RESULTADO, "%s()=%d.", nome, r);
  const bool antiga = eh_antiga();
  if (r == 0) {
    if (antiga) SWLOCAL_d.documento = 0;
  } else if (estado_livre()) {
    LOGA(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
    r = 0;
    if (antiga) SWLOCAL_d.documento = 0;
  }
  if (r != 0) {
    ECFSWAUX_o_que_repetir = repeticao;
    return r;
  }
  // The promotional lines are cleared only after a successful closing, so a replay still has them.
  ECFSWAUX_limpa_linhas(SWLOCAL_d.publicidade, 8);
  return 0;
}

}  // namespace

// Polls command 23 until reply bytes 2 and 3 match the two characters of estado, which must be at
// least two long; tentativas 0 means no limit. Error 11, and 37 when tolera_37 is set, shows aviso
// and retries after a 2-second pause; any other error returns at once. Running out of attempts
// also returns 0.
int espera_estacao(const char *estado, int aviso, int tentativas, bool tolera_37) {
  for (int i = 0; tentativas == 0 || i < tentativas; ++i) {
    const int r = ECFSW_exec(23);
    if (r == 0 && em(2) == estado[0] && em(3) == estado[1]) break;
    if (r != 0 && r != 11 && !(tolera_37 && r == 37)) return r;
    ECFIF_avisa_txt_motivo(aviso, nullptr);
    ECFSW_dorme(2);
  }
  // Clears the notice shown while waiting.
  ECFIF_avisa_txt_motivo(0, nullptr);
  return 0;
}

}  // namespace swedaser

using namespace swedaser;

extern "C" {

int ECFIF_tem_relger(void) { return eh_1_15() ? 1 : 0; }

int ECFSWAUX_dispara_impressao_linhas(void) {
  // Returns 0 without a command when the buffer is empty or a send is already in progress.
  if (g_disparando || SWLOCAL_d.linhas[0] == '\0') return 0;
  g_disparando = true;
  const int r = ECFSW_exec_argum(8, SWLOCAL_d.linhas);
  g_disparando = false;
  // Codes 0, 1, 14 and 24 count as printed and empty the buffer. Any other code keeps the lines
  // for the next flush, closing or replay.
  if (r == 0 || r == 1 || r == 14 || r == 24) {
    esvazia_linhas();
    return 0;
  }
  return r;
}

int ECFIF_imprime_linha(const char *texto) {
  LOGA(LOG_RESULTADO, "imprime_linha(%s)", fpcomum::ou_null(texto));
  // On buffering models the line only joins the buffer here; it prints at the next flush or
  // closing.
  if (com_buffer()) return bufferiza('0', texto);
  return imprime_ja('0', texto);
}

int ECFIF_imprime_expandido(const char *texto) {
  LOGA(LOG_RESULTADO, "imprime_expandido(%s)", fpcomum::ou_null(texto));
  // The buffer is flushed first so the expanded line does not print ahead of lines still waiting.
  const int r = descarrega();
  if (r != 0) return r;
  return imprime_ja('2', texto);
}

int ECFIF_espaceja(int linhas) {
  int r = descarrega();
  if (r != 0) return r;
  // 0 means 4 lines. Larger counts go in steps of at most 9: for example, 20 sends "920", "99"…
  // precisely the steps 9, 9 and 2, each as "9" plus the count ("9D" plus the count on old
  // models).
  int n = linhas == 0 ? 4 : linhas;
  while (n > 0) {
    const int passo = n > 9 ? 9 : n;
    char a[8];
    std::snprintf(a, sizeof a, eh_antiga() ? "9D%d" : "9%d", passo);
    if ((r = ECFSW_exec_espera(8, a)) != 0) return r;
    n -= passo;
  }
  return 0;
}

int ECFIF_fim_relat(void) {
  ECFSWAUX_o_que_repetir = 0;
  LOGA(LOG_RESULTADO, "fim_relat()...");
  // Old models close with command 12 and skip the flush and the free-state check below.
  if (eh_antiga()) return ECFSW_exec_espera1(12, nullptr, 3);
  int r = eh_1_15() ? descarrega() : 0;
  if (r == 0) r = ECFSW_exec_espera1(8, nullptr, 5);
  LOGA(LOG_RESULTADO, "fim_relat()=%d.", r);
  // A failure counts as done only when no buffered lines remain and the printer is free. After a
  // failed flush the buffer is not empty, so replay mark 9 is set.
  if (r != 0 && SWLOCAL_d.linhas[0] == '\0' && estado_livre()) {
    LOGA(LOG_RESULTADO, "fim_relat()=%d, tratado como OK.", r);
    return 0;
  }
  if (r != 0) ECFSWAUX_o_que_repetir = 9;
  return r;
}

int ECFSW_inicia_cnf(int codigo, const char *texto) {
  LOGA(LOG_RESULTADO, "inicia_cnf(%d,%s)", codigo, fpcomum::ou_null(texto));
  ECFSWAUX_o_que_repetir = 0;
  // The code is saved and marked altered before anything else, so it persists even when the
  // opening fails.
  SWLOCAL_d.codigo_cnf = codigo;
  marca_alterado();
  uint8_t registro[18];
  int r = ECFIF_le_cnf(codigo - 1, registro);
  if (r != 0) {
    ECFSWAUX_o_que_repetir = 6;
    return r;
  }
  if (nova()) {
    // Searches backward from entry codigo-2 for the first entry starting with '&'; reaching below
    // 0 without one gives 19. Example: codigo 5 reads entries 3, 2, 1 and 0 in turn, and a match
    // at 2 sends "03" plus six spaces plus the text padded to 20.
    int n = codigo - 2;
    char entrada[15];
    for (;; --n) {
      if (n < 0) {
        ECFSWAUX_o_que_repetir = 6;
        return 19;
      }
      if ((r = ECFSW_le_cnf(n, entrada)) != 0) {
        ECFSWAUX_o_que_repetir = 6;
        return r;
      }
      if (entrada[0] == '&') break;
    }
    char a[64];
    std::snprintf(a, sizeof a, "%02d      %-20s%s", n + 1, texto != nullptr ? texto : "",
                  a_partir_de(ECFSW_FAMILIA_1_10) ? "00" : "");
    r = ECFSW_exec_espera(19, a);
    LOGA(LOG_RESULTADO, "inicia_cnf(%u,%s)=%d.", static_cast<unsigned>(codigo), fpcomum::ou_null(texto), r);
    if (r == 0) {
      // After a successful opening, a failure to identify the consumer is only logged; the opening
      // still returns 0.
      const int c = ECFIF_identifica_consumidor(0, nullptr);
      if (c != 0) {
        LOGA(LOG_RESULTADO, "inicia_cnf(%u,%s)=%d, tratado como OK.", static_cast<unsigned>(codigo),
             fpcomum::ou_null(texto), c);
      }
    } else {
      ECFSWAUX_o_que_repetir = 6;
    }
    return r;
  }
  // Old models open with command 19 and no argument, then mark document 2.
  ECFSW_dorme(1);
  r = ECFSW_exec_espera(19, nullptr);
  if (r == 0) {
    SWLOCAL_d.documento = 2;
    marca_alterado();
  }
  LOGA(LOG_RESULTADO, "inicia_cnf(%u,%s)=%d.", static_cast<unsigned>(codigo), fpcomum::ou_null(texto), r);
  if (r != 0) ECFSWAUX_o_que_repetir = 6;
  return r;
}

int ECFIF_inicia_cnf(unsigned int codigo) {
  LOGA(LOG_DETALHE, "inicia_cnf()...");
  // The saved consumer document goes along only when it is not empty.
  return ECFSW_inicia_cnf(static_cast<int>(codigo),
                          SWLOCAL_d.consumidor_doc[0] != '\0' ? SWLOCAL_d.consumidor_doc : nullptr);
}

int ECFSW_registra_em_cnf(int codigo, const char *valor, const char *descricao) {
  LOGA(LOG_RESULTADO, "registra_em_cnf(%d,%s,%s)...", codigo, fpcomum::ou_null(valor), fpcomum::ou_null(descricao));
  char a[96];
  // The code is two digits and the value is right-aligned in 12; every space in the result then
  // becomes '0'. Example: 3 and "12,50" give "030000000012,50".
  std::snprintf(a, sizeof a, "%02d%12s", codigo, valor != nullptr ? valor : "");
  for (char *p = a; *p != '\0'; ++p) {
    if (*p == ' ') *p = '0';
  }
  int r;
  if (nova()) {
    std::string t = a;
    // The description is appended after the zero fill, so its spaces stay, and it is cut to 40
    // characters.
    if (descricao != nullptr && descricao[0] != '\0') t += std::string(descricao).substr(0, 40);
    r = ECFSW_exec_espera(7, t.c_str());
  } else {
    ECFSW_dorme(1);
    // The flag turns off the wait; otherwise the configured wait value is passed.
    r = ECFSW_exec_espera2(7, a, 4, (ECFSW_flags & ECFSW_FLAG_SEM_ESPERA_VENDA) != 0 ? 0 : ECFSW_deve_esperar);
  }
  LOGA(LOG_RESULTADO, "registra_em_cnf(%d,%s,%s)=%d.", codigo, fpcomum::ou_null(valor), fpcomum::ou_null(descricao), r);
  return r;
}

int ECFIF_fim_cnf(void) { return fecha_com_publicidade("fim_cnf", 3); }
// Same closing as ECFIF_fim_cnf.
int ECFSW_fim_cnf_pub(void) { return ECFIF_fim_cnf(); }
int ECFSW_fim_cnf_vinc_pub(void) { return fecha_com_publicidade("fim_cnf_vinc_pub", 5); }

int ECFSW_le_vinculavel(int n, char *entrada) {
  // Before family 1.10, fills 32 '0' characters without reading the printer. entrada gets no
  // terminator on this path or any other.
  if (!a_partir_de(ECFSW_FAMILIA_1_10)) {
    std::memset(entrada, '0', 32);
    return 0;
  }
  if (n < 0 || n > 11) return 19;
  static const char *const kSeletores[] = {"C", "D", "E", "F"};
  // Entries 0 to 2 use selector "C" at 14 + 32n. Entries 3 to 11 use "D", "E" or "F" at 2 + 32·(n
  // mod 3). Example: n 4 uses "D" at position 34. Reply bytes that are missing become '0'.
  const int posicao = n < 3 ? 14 + 32 * n : 2 + 32 * (n % 3);
  const int r = ECFSW_exec_argum(28, kSeletores[n / 3]);
  if (r != 0) return r;
  for (int i = 0; i < 32; ++i) entrada[i] = em(posicao + i) != '\0' ? em(posicao + i) : '0';
  return 0;
}

int ECFIF_cnf_vinculado(void) {
  LOGA(LOG_DETALHE, "cnf_vinculado().");
  // Old models open with command 19 waiting 3, then mark document 1.
  if (eh_antiga()) {
    ECFSW_dorme(1);
    const int r = ECFSW_exec_espera1(19, nullptr, 3);
    if (r == 0) {
      SWLOCAL_d.documento = 1;
      marca_alterado();
    }
    return r;
  }
  const bool de_110 = a_partir_de(ECFSW_FAMILIA_1_10);
  int r = ECFSW_exec_argum(27, "1");
  if (r != 0) return r;
  // The document counter is the four reply bytes at 12, or "0000" when the reply is shorter than
  // 16.
  const std::string coo(ECFIF_tam_retorno >= 16 ? ECFIF_retornado + 12 : "0000", 4);
  if (de_110) {
    std::string escolhida(32, '0');
    bool achou = false;
    // Takes the entry whose first four characters equal the counter. Without such an entry, takes
    // the one whose first four characters are greatest.
    for (int n = 0; n < 12; ++n) {
      char e[32];
      if ((r = ECFSW_le_vinculavel(n, e)) != 0) return r;
      const std::string entrada(e, 32);
      if (!achou && entrada.compare(0, 4, coo) == 0) {
        escolhida = entrada;
        achou = true;
      }
      if (!achou && entrada.compare(0, 4, escolhida, 0, 4) > 0) escolhida = entrada;
    }
    // With no matching entry, returns 1 when the option forbids linking to any other entry or when
    // the best entry starts with "0000".
    if (!achou && (ECFSW_nao_vincula_qualquer != 0 || escolhida.compare(0, 4, "0000") == 0)) return 1;
    // The argument is "00", the chosen entry's first six characters, 20 spaces, then "01".
    const std::string a = "00" + escolhida.substr(0, 6) + std::string(20, ' ') + "01";
    return ECFSW_exec_espera(19, a.c_str());
  }
  const int32_t ultima = SWLOCAL_d.ultima_forma;
  std::vector<int> formas;
  // Tries "00" plus the counter plus each payment form 1 to 10, with the last form used tried
  // first. Returns 0 on the first success, or else the last failure.
  if (ultima >= 1 && ultima <= 10) formas.push_back(ultima);
  for (int f = 1; f <= 10; ++f) {
    if (f != ultima) formas.push_back(f);
  }
  for (int f : formas) {
    char a[16];
    std::snprintf(a, sizeof a, "00%s%02d", coo.c_str(), f);
    r = ECFSW_exec_espera(19, a);
    if (r == 0) return 0;
  }
  return r;
}

int ECFIF_fim_cnf_vinc(void) {
  ECFSWAUX_o_que_repetir = 0;
  LOGA(LOG_RESULTADO, "fim_cnf_vinc()...");
  // Version 1.A closes with command 12 and "NN", skipping the flush and the free-state check.
  if (ECFSW_eh_versao_1_A() != 0) return ECFSW_exec_espera1(12, "NN", 5);
  const bool antiga = eh_antiga();
  int r = eh_1_15() ? descarrega() : 0;
  if (r == 0) r = ECFSW_exec_espera1(12, nullptr, 6);
  LOGA(LOG_RESULTADO, "fim_cnf_vinc()=%d.", r);
  // As in ECFIF_fim_relat, a failure counts as done only when the buffer is empty and the printer
  // is free. Otherwise replay mark 10 is set.
  if (r != 0 && SWLOCAL_d.linhas[0] == '\0' && estado_livre()) {
    LOGA(LOG_RESULTADO, "fim_cnf_vinc()=%d, tratado como OK.", r);
    r = 0;
    if (antiga) {
      SWLOCAL_d.documento = 0;
      marca_alterado();
    }
  }
  if (r != 0) ECFSWAUX_o_que_repetir = 10;
  return r;
}

int ECFIF_copia_de_cnf_vinculado(void) {
  LOGA(LOG_DETALHE, "copia_de_cnf_vinculado()");
  // Other models return 0 without sending any command.
  if (ECFSW_eh_versao_1_A() != 0 || a_partir_de(ECFSW_FAMILIA_1_10)) return ECFSW_exec_espera(19, "00");
  return 0;
}

int ECFIF_tem_doc_autent(void) {
  LOGA(LOG_DETALHE, "tem_doc_autent()");
  // 1 only when command 23 succeeds and reply byte 2 is '0'.
  return ECFSW_exec(23) == 0 && em(2) == '0' ? 1 : 0;
}

}  // extern "C"

namespace {

// Command 20, or command 26 without argument in its place when 20 gives 1.
int autentica(const char *a) {
  // Code 1 from command 20 is followed by command 26 without argument, and that result is
  // returned.
  const int r = ECFSW_exec_argum(20, a);
  return r == 1 ? ECFSW_exec(26) : r;
}

}  // namespace

extern "C" {

int ECFIF_autenticacao(const char *texto) {
  LOGA(LOG_DETALHE, "autenticacao(%s)", fpcomum::ou_null(texto));
  const char *t = texto != nullptr ? texto : "";
  // A leading ']' is dropped on every model; old models also drop a following '|'.
  if (*t == ']') ++t;
  char a[128];
  int r = 0;
  if (eh_antiga()) {
    if (*t == '|') ++t;
    // Old models send "0" plus the text padded or cut to 40. They try up to 3 times while the code
    // is 11, 22 or 37, pausing 5 seconds between tries.
    std::snprintf(a, sizeof a, "0%-40.40s", t);
    for (int i = 0; i < 3; ++i) {
      r = ECFSW_exec_argum(26, a);
      if (r != 11 && r != 22 && r != 37) break;
      ECFSW_dorme(5);
    }
  } else if (!eh_1_15()) {
    if (a_partir_de(ECFSW_FAMILIA_1_10)) {
      std::snprintf(a, sizeof a, "0N%15s0N%-20s", "", t);
    } else {
      std::snprintf(a, sizeof a, "0N%-15.15s0N", t);
    }
    // Other pre-1.15 models retry up to 3 times, only on code 11.
    for (int i = 0; i < 3; ++i) {
      r = autentica(a);
      if (r != 11) break;
      ECFSW_dorme(5);
    }
  } else {
    std::snprintf(a, sizeof a, "0N%15s0N%-65s", "", t);
    const char letra = static_cast<char>(ECFIF_cfg[74]);
    // On 1.15 models, configuration letters 'H', 'I' and 'J' return 0 without printing.
    if (letra == 'H' || letra == 'I' || letra == 'J') return 0;
    if (letra == 'L') {
      // Letter 'L' waits without limit for station state "00" before authenticating. On 0 or 37 it
      // then waits for "55", tolerating 37, and returns 0 without the command 25 below.
      if ((r = espera_estacao("00", 2, 0, false)) != 0) return r;
      r = autentica(a);
      if (r == 0 || r == 37) {
        const int e = espera_estacao("55", 1, 0, true);
        if (e != 0) return e;
        return 0;
      }
    } else {
      r = autentica(a);
    }
  }
  if (r == 0) {
    // After success, command 25 is sent whether or not the wait fails. A wait failure is returned.
    const int e = ECFSW_espera_avulso(50);
    if (e != 0) {
      ECFSW_exec(25);
      return e;
    }
    ECFSW_exec(25);
    ECFSW_dorme(5);
    return 0;
  }
  // Every failure returns 0. Each failure other than 15 shows a printer-failure notice for 5
  // seconds and then sends command 25.
  if (r != 15) {
    ECFIF_avisa_txt_motivo(3, "ImpressoraFalhou");
    ECFSW_dorme(5);
    ECFIF_avisa_txt_motivo(0, nullptr);
  }
  LOGA(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
  if (r != 15) {
    ECFSW_exec(25);
    ECFSW_dorme(5);
  }
  return 0;
}

int ECFIF_abre_gaveta(void) {
  LOGA(LOG_DETALHE, "abre_gaveta()");
  int comando;
  // The command-21 flag wins over the command-42 flag. With neither flag set, the configuration is
  // read, and letter 'B' at byte 74 chooses 21 and any other letter chooses 42.
  if ((ECFSW_flags & ECFSW_FLAG_GAVETA_21) != 0) {
    comando = 21;
  } else if ((ECFSW_flags & ECFSW_FLAG_GAVETA_42) != 0) {
    comando = 42;
  } else {
    const int r = ECFIF_pega_configuracao();
    if (r != 0) return r;
    comando = ECFIF_cfg[74] == 'B' ? 21 : 42;
  }
  return ECFSW_exec_espera(comando, nullptr);
}

int ECFSW_le_sensores(int mascara) {
  uint8_t s[ECFIF_TAM_SENSORES] = {};
  int r;
  // Bit 1 of the mask: reads command 28 and sets slot 3 when the reply byte at 124 (old models) or
  // 122 is 'S'. Code 11 counts as success in each read.
  const int p_papel = eh_antiga() ? 124 : 122;
  if ((mascara & 1) != 0) {
    r = ECFSW_exec(28);
    if (r != 0 && r != 11) return r;
    s[3] = em(p_papel) == 'S' ? 1 : 0;
  }
  // Bit 2: the command is chosen as for the drawer. Slot 0 is set when reply byte 4 is '0', and
  // the flag inverts that.
  if ((mascara & 2) != 0) {
    if ((r = ECFIF_pega_configuracao()) != 0) return r;
    int comando;
    if ((ECFSW_flags & ECFSW_FLAG_SENSOR_22) != 0) {
      comando = 22;
    } else if ((ECFSW_flags & ECFSW_FLAG_SENSOR_43) != 0) {
      comando = 43;
    } else {
      comando = ECFIF_cfg[74] == 'B' ? 22 : 43;
    }
    r = ECFSW_exec(comando);
    if (r != 0 && r != 11) return r;
    const bool zero = em(4) == '0';
    s[0] = ((ECFSW_flags & ECFSW_FLAG_SENSOR_INVERSO) != 0 ? !zero : zero) ? 1 : 0;
  }
  // Bits 0x1C: command 23. Reply byte 4 '0' sets slot 4 when bytes 2 and 3 are "11"; '1' sets it
  // for "11", "55" or "15"; '2' returns 37 with no results written; '6' sets nothing; any other
  // byte sets slot 1. Slot 2 is set whenever byte 2 is not '0'.
  if ((mascara & 0x1C) != 0) {
    r = ECFSW_exec(23);
    if (r != 0 && r != 11) return r;
    const char aut = em(2), slip = em(3);
    const std::string as{aut, slip};
    switch (em(4)) {
      case '0':
        if (as == "11") s[4] = 1;
        break;
      case '1':
        if (as == "11" || as == "55" || as == "15") s[4] = 1;
        break;
      case '2': return 37;
      case '6': break;
      default: s[1] = 1; break;
    }
    s[2] = aut != '0' ? 1 : 0;
  }
  // The results replace the printer's reply, so callers read the slots from ECFIF_retornado.
  std::memcpy(ECFIF_retornado, s, sizeof s);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

int ECFIF_le_selec_sensores(int selecao) { return ECFSW_le_sensores(selecao); }
int ECFIF_le_sensores(void) { return ECFSW_le_sensores(ECFIF_SENSORES_TODOS); }

int ECFSW_linha_em_ordem(void) { return 1; }
int ECFSW_linha_ajustada(int linha) { return linha; }

// Returns 15 without sending any command.
int ECFIF_inicio_nao_icms(void) {
  LOGA(LOG_DETALHE, "inicio_nao_icms()");
  return 15;
}

// Returns 15 without sending any command.
int ECFIF_final_nao_icms(void) {
  LOGA(LOG_DETALHE, "final_nao_icms()");
  return 15;
}

// Only logs and returns 0.
int ECFIF_linha_marcacao(int linha) {
  LOGA(LOG_DETALHE, "linha_marcacao(%d)", linha);
  return 0;
}

// Only logs and returns 0.
int ECFIF_consiste_linha(const char *texto) {
  LOGA(LOG_DETALHE, "consiste_linha(%s)", fpcomum::ou_null(texto));
  return 0;
}

}  // extern "C"
