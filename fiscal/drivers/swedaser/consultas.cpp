// The Sweda driver's information codes (ECFIF_le_info_modo) over a cache of the register, owner, maker and model
// reads, the model table, and the readers of the non-fiscal totalizers and tax rates.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpserial.h"
#include "swedaser_internal.h"

namespace swedaser {

namespace {

// The information cache (339 bytes, zeroed when taken).
constexpr int kTamCache = 339;
// Bits in cache byte 0, one per read, kept across calls until the cache is freed.
enum : uint8_t { CACHE_REGISTRO = 1, CACHE_DONO = 2, CACHE_FABRICANTE = 4, CACHE_MODELO = 8 };
// Register H at 1 to 120, owner at 121 to 214, maker at 215, model code at 221, model name at 223
// to 243, owner count at 244 to 246, register M at 247 to 338, ending exactly at kTamCache.
constexpr int kRegistroH = 1, kDono = 121, kFabricante = 215, kModeloCodigo = 221, kModeloNome = 223, kDonos = 244,
              kRegistroM = 247;
// Shared by every code; ECFIF_le_info_modo frees it when modo is nonzero, so the next read refills
// every part.
void *g_cache = nullptr;

uint8_t *cache() { return static_cast<uint8_t *>(g_cache); }
char *texto_em(int posicao) { return reinterpret_cast<char *>(cache() + posicao); }

char em(int posicao) { return posicao >= 0 && posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }
// The answer from posicao on (empty beyond its end).
const char *desde(int posicao) { return posicao < ECFIF_tam_retorno ? ECFIF_retornado + posicao : ""; }

struct Modelo {
  char letra;
  char codigo;
  const char *nome;
  const char *numero;   // code 62
  const char *versao;   // code 63: two digits, or "1", "2", "3" for the version lists
};
// The letter at position 123 of command 27 "1" gives the code for 37, the name for 34 and 38, and
// the strings for 62 and 63; a one-character versao names a list in kVersoes.
constexpr Modelo kModelos[] = {
    {'A', '1', "IF S-7000III", "10", "01"}, {'B', '2', "IF S-7000I", "07", "06"},
    {'C', '3', "IF S-7000II", "09", "06"},  {'D', '4', "IF S-7000IE", "08", "06"},
    {'E', '7', "IF S-9000II", "13", "02"},  {'F', '9', "IF S-9000IIIE", "15", "02"},
    {'G', '_', "IF ST1000", "18", "1"},     {'H', '_', "IF ST100", "17", "1"},
    {'I', '_', "IF ST200", "19", "2"},      {'J', '_', "IF ST120", "20", "2"},
    {'K', '_', "IF ST2000", "21", "2"},     {'L', '_', "IF ST2500", "22", "3"},
};

const Modelo *modelo_de(char letra) {
  for (const Modelo &m : kModelos) {
    if (m.letra == letra) return &m;
  }
  return nullptr;
}

// A 12-character text compared with register H position 27 within one list, giving the code for
// 63.
struct Versao {
  char lista;
  const char *texto;
  const char *codigo;
};
constexpr Versao kVersoes[] = {
    {'1', "01.00.03    ", "01"}, {'1', "01.00.04    ", "01"}, {'1', "02.00.00    ", "03"}, {'1', "02.00.01    ", "04"},
    {'1', "02.00.03    ", "03"}, {'2', "01.00.01    ", "01"}, {'2', "01.00.05    ", "02"}, {'2', "02.00.02    ", "02"},
    {'3', "01.00.05    ", "01"},
};

// Takes the cache if not yet held; a failure gives 42.
int garante_cache() { return fpserial::aloca_area(&g_cache, kTamCache) ? 0 : 42; }

int le_registro_h() {
  int r = garante_cache();
  // A set flag skips the command; a failed read leaves it clear so a later call tries again.
  if (r != 0 || (cache()[0] & CACHE_REGISTRO) != 0) return r;
  if ((r = ECFSW_exec_argum(27, "H")) != 0) return r;
  ECFSWAUX_copia_string(texto_em(kRegistroH), desde(6), 120);
  cache()[0] |= CACHE_REGISTRO;
  return 0;
}

int le_registro_proprietario() {
  int r = garante_cache();
  if (r != 0 || (cache()[0] & CACHE_DONO) != 0) return r;
  static const char *const kSeletores[] = {"L", "K", "J", "I"};
  static const char *const kContagens[] = {"05", "04", "03", "02"};
  const char *contagem = nullptr;
  for (int i = 0; i < 4 && contagem == nullptr; ++i) {
    if (ECFSW_exec_argum(29, kSeletores[i]) == 0 && em(16) != ' ' && em(16) != '\0') contagem = kContagens[i];
  }
  if (contagem == nullptr) {
    if (ECFSW_exec_argum(29, "H") != 0 || em(16) == ' ' || em(16) == '\0') return 1;
    contagem = "01";
  }
  ECFSWAUX_copia_string(texto_em(kDono), desde(6), 94);
  std::memcpy(texto_em(kDonos), contagem, 3);
  cache()[0] |= CACHE_DONO;
  return 0;
}

int le_fabricante() {
  int r = garante_cache();
  if (r != 0 || (cache()[0] & CACHE_FABRICANTE) != 0) return r;
  // Older families get a fixed name; newer ones read six characters from command 27 "3".
  if (eh_antiga()) {
    std::strcpy(texto_em(kFabricante), "SWEDA");
  } else {
    if ((r = ECFSW_exec_argum(27, "3")) != 0) return r;
    ECFSWAUX_copia_string(texto_em(kFabricante), desde(6), 6);
  }
  cache()[0] |= CACHE_FABRICANTE;
  return 0;
}

int le_modelo() {
  int r = garante_cache();
  if (r != 0 || (cache()[0] & CACHE_MODELO) != 0) return r;
  if ((r = ECFSW_exec_argum(27, "1")) != 0) return r;
  const Modelo *m = modelo_de(em(123));
  // An unlisted letter stores code '_' and a blank name.
  texto_em(kModeloCodigo)[0] = m != nullptr ? m->codigo : '_';
  ECFSWAUX_copia_string(texto_em(kModeloNome), m != nullptr ? m->nome : " ", 21);
  cache()[0] |= CACHE_MODELO;
  return 0;
}

// Register M is read afresh on every call; no flag is kept for it.
int le_registro_m() {
  int r = garante_cache();
  if (r != 0) return r;
  if ((r = ECFSW_exec_argum(27, "M")) != 0) return r;
  ECFSWAUX_copia_string(texto_em(kRegistroM), desde(6), 92);
  return 0;
}

// A cached text's characters from an answer position (the cache keeps the answer from position 6 on).
const char *registro(int posicao) { return texto_em(kRegistroH) + (posicao - 6); }
const char *dono(int posicao) { return texto_em(kDono) + (posicao - 6); }

// Always returns 0, so callers can return it as the code.
int copia(char *texto, const char *origem, int n) {
  fpcomum::copia_campo(texto, origem, n);
  return 0;
}

// An answer's register read afresh: n characters from posicao of command 27 with the selector.
int copia_de(char *texto, const char *seletor, int posicao, int n) {
  const int r = ECFSW_exec_argum(27, seletor);
  if (r != 0) return r;
  // Positions past the answer's end come in as blanks, up to n.
  std::string t(desde(posicao));
  t.resize(static_cast<size_t>(n), ' ');
  return copia(texto, t.c_str(), n);
}

// The first switch needs only register H; the rest also need the owner read, and a code in neither
// returns 15.
int codigo_115(char *texto, int codigo) {
  int r = le_registro_h();
  if (r != 0) return r;
  switch (codigo) {
    case 32: return copia(texto, registro(6), 20);
    case 39: return copia(texto, registro(26), 1);
    case 40: return copia(texto, registro(27), 12);
    case 55: return copia(texto, registro(39), 4);
    case 57: return copia(texto, registro(47), 6);
    case 58: return copia(texto, registro(53), 6);
    case 59: return copia(texto, registro(77), 4);
    default: break;
  }
  if ((r = le_registro_proprietario()) != 0) return r;
  switch (codigo) {
    case 42: return copia(texto, texto_em(kDonos), 2);
    case 43: return copia(texto, dono(6), 22);
    case 44: return copia(texto, dono(28), 21);
    case 47: {
      // Fourteen characters: "20", the owner fields at 69, 67 and 65 (two each), at 71 (four),
      // then "00".
      std::string t = "20";
      t.append(dono(69), 2).append(dono(67), 2).append(dono(65), 2).append(dono(71), 4).append("00");
      return copia(texto, t.c_str(), 14);
    }
    default: return 15;
  }
}

int uso_da_mfd(char *texto) {
  int r = le_registro_m();
  if (r != 0) return r;
  // The first nine characters are the total size, the next nine the used size.
  const std::string total(texto_em(kRegistroM), 9), usado(texto_em(kRegistroM) + 9, 9);
  LOGA(LOG_DETALHE, "MFD tamtotal[%s].", total.c_str());
  LOGA(LOG_DETALHE, "MFD tamusado[%s].", usado.c_str());
  const long long t = std::atoll(total.c_str()), u = std::atoll(usado.c_str());
  // Used at or above total gives "0", which also keeps a zero total out of the division.
  if (t <= u) return copia(texto, "0", 1);
  char v[16];
  // The used share in hundredths of a percent, four digits: 250000 of 1000000 gives "2500".
  std::snprintf(v, sizeof v, "%04lld", u * 10000 / t % 10000);
  LOGA(LOG_DETALHE, "[%s]", v);
  return copia(texto, v, 4);
}

int info(char *texto, int codigo) {
  const bool f115 = eh_1_15();
  switch (codigo) {
    // Code 0 succeeds with an empty text.
    case 0: return 0;
    case 22:
      if (f115) {
        const int r = le_registro_h();
        return r != 0 ? r : copia(texto, registro(111), 14);
      }
      // Outside 1.15 this needs SWLOCAL_modo_vb equal to 1 and reads command 27 "1"; otherwise 15.
      return SWLOCAL_modo_vb == 1 ? copia_de(texto, "1", 43, 12) : 15;
    case 30:
      if (ECFSW_eh_versao_1_14() || f115) {
        const int r = ECFSW_exec_argum(29, "F");
        // 'S' at position 89 of command 29 "F" gives "1"; other families always answer "0".
        return r != 0 ? r : copia(texto, em(89) == 'S' ? "1" : "0", 1);
      }
      return copia(texto, "0", 1);
    case 31: return copia_de(texto, "1", 2, 3);
    case 33: {
      const int r = le_fabricante();
      return r != 0 ? r : copia(texto, texto_em(kFabricante), 5);
    }
    case 34:
    case 37:
    case 38: {
      const int r = le_modelo();
      if (r != 0) return r;
      // 37 gives the one-character code; 34 and 38 give the 20-character name.
      return codigo == 37 ? copia(texto, texto_em(kModeloCodigo), 1) : copia(texto, texto_em(kModeloNome), 20);
    }
    case 35: return copia(texto, f115 ? "1" : "0", 1);
    case 36: return copia(texto, "SW", 2);
    case 41: return copia(texto, "20070101090807", 14);
    case 48: return copia(texto, "0001", 4);
    case 49: return f115 ? uso_da_mfd(texto) : 15;
    case 51:
      if (f115) {
        const int r = le_registro_h();
        return r != 0 ? r : copia(texto, registro(71), 6);
      }
      return copia_de(texto, "1", 12, 4);
    case 53: {
      if (!f115) return copia_de(texto, "1", 39, 4);
      const int r = le_registro_h();
      if (r != 0) return r;
      // With ECFSWAUX_incrementa_crz set, the four digits at 43 plus one, unpadded: "0041" gives
      // "42".
      if (ECFSWAUX_incrementa_crz == 0) return copia(texto, registro(43), 4);
      char v[16];
      std::snprintf(v, sizeof v, "%d", std::atoi(std::string(registro(43), 4).c_str()) + 1);
      return copia(texto, v, static_cast<int>(std::strlen(v)));
    }
    case 56:
      if (f115) {
        const int r = le_registro_h();
        return r != 0 ? r : copia(texto, registro(59), 6);
      }
      return copia_de(texto, "1", 119, 4);
    case 61: return copia(texto, "38", 2);
    case 62:
    case 63: {
      // The model letter is read again here rather than taken from the cache.
      const int r = ECFSW_exec_argum(27, "1");
      if (r != 0) return r;
      const Modelo *m = modelo_de(em(123));
      if (m == nullptr) return copia(texto, "00", 2);
      if (codigo == 62) return copia(texto, m->numero, 2);
      // A two-digit versao is the answer; a one-character one names the list searched with
      // register H position 27, and no match gives "00".
      if (m->versao[1] != '\0') return copia(texto, m->versao, 2);
      const char lista = m->versao[0];
      const int rh = le_registro_h();
      if (rh != 0) return rh;
      for (const Versao &v : kVersoes) {
        if (v.lista == lista && std::strncmp(registro(27), v.texto, 12) == 0) return copia(texto, v.codigo, 2);
      }
      return copia(texto, "00", 2);
    }
    case 70:
      if (SWLOCAL_modo_vb != 1) return 15;
      if (ECFSW_eh_versao_1_14() || f115) return copia_de(texto, "G", 29, 17);
      return copia_de(texto, "1", 18, 17);
    // These codes answer only on 1.15; elsewhere 15.
    case 32: case 39: case 40: case 42: case 43: case 44: case 47: case 55: case 57: case 58: case 59:
      return f115 ? codigo_115(texto, codigo) : 15;
    default: return 15;
  }
}

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

// The text starts empty and is emptied again on failure, so a failing code never leaves part of an
// answer; a null text returns 2.
int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  LOGA(LOG_INFO, "le_info_modo(%d,%d)...", codigo, modo);
  if (texto == nullptr) return 2;
  texto[0] = '\0';
  // Nonzero modo makes this call read the printer anew; 0 reuses what earlier calls stored.
  if (modo != 0) fpserial::libera_area(&g_cache);
  const int r = info(texto, codigo);
  if (r == 0) {
    LOGA(LOG_DETALHE, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
  } else {
    texto[0] = '\0';
    LOGA(LOG_DETALHE, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  }
  return r;
}

// Modo 1, so every call frees the cache first.
int ECFIF_le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }

int ECFIF_sensores_ok(void) {
  LOGA(LOG_DETALHE, "sensores_ok()");
  return 0;
}

// Newer families number 0 to 49: 0 to 5 from position 36 of selector 7, 6 to 45 eight to a
// selector from 8 to C, 46 to 49 in D, 15 apart; n = 14 gives selector 9 at 6. Older families use
// 10 to 29 over 7, 8 and 9; outside the range 19 is returned.
int ECFSW_le_cnf(int n, char *entrada) {
  const char *seletor;
  int posicao;
  if (!eh_antiga()) {
    if (n < 0 || n > 49) return 19;
    if (n <= 5) {
      seletor = "7";
      posicao = 36 + 15 * n;
    } else if (n <= 45) {
      static const char *const kSeletores[] = {"8", "9", "A", "B", "C"};
      seletor = kSeletores[(n - 6) / 8];
      posicao = 6 + 15 * ((n - 6) % 8);
    } else {
      seletor = "D";
      posicao = 6 + 15 * (n - 46);
    }
  } else {
    if (n < 10 || n > 29) return 19;
    if (n <= 17) {
      seletor = "7";
      posicao = 6 + 15 * (n - 10);
    } else if (n <= 25) {
      seletor = "8";
      posicao = 6 + 15 * (n - 18);
    } else {
      seletor = "9";
      posicao = 6 + 15 * (n - 26);
    }
  }
  const int r = ECFSW_exec_argum(29, seletor);
  if (r != 0) return r;
  // Exactly 15 characters, blanks past the answer's end, with no NUL.
  for (int i = 0; i < 15; ++i) entrada[i] = em(posicao + i) != '\0' ? em(posicao + i) : ' ';
  return 0;
}

int ECFIF_le_cnf(int n, void *registro) {
  uint8_t *saida = static_cast<uint8_t *>(registro);
  char entrada[15];
  const int r = ECFSW_le_cnf(n, entrada);
  if (r != 0) return r;
  // '&' gives flag 0 and 16 blanks; '+', ' ' or '-' gives flag 1 only for '-', the 14-character
  // name and two blanks; other first characters return 19. Byte 17 is always 0, making 18 bytes.
  if (entrada[0] == '&') {
    saida[0] = 0;
    std::memset(saida + 1, ' ', 16);
  } else if (entrada[0] == '+' || entrada[0] == ' ' || entrada[0] == '-') {
    saida[0] = entrada[0] == '-' ? 1 : 0;
    std::memcpy(saida + 1, entrada + 1, 14);
    saida[15] = saida[16] = ' ';
  } else {
    return 19;
  }
  saida[17] = 0;
  return 0;
}

int ECFSW_le_aliquota(int n, char *saida) {
  if (n < 0 || n > 14) return 19;
  const bool antiga = eh_antiga();
  // Rates lie 16 apart on older families and 7 on newer: 0 to 3 from position 47 of selector 3, 4
  // to 10 and 11 to 14 from position 6 of selectors 4 and 5; newer n = 5 sits at 13.
  const int passo = antiga ? 16 : 7;
  const char *seletor = n <= 3 ? "3" : n <= 10 ? "4" : "5";
  const int posicao = n <= 3 ? (antiga ? 47 : 47) + passo * n : n <= 10 ? 6 + passo * (n - 4) : 6 + passo * (n - 11);
  const int r = ECFSW_exec_argum(29, seletor);
  if (r != 0) return r;
  // Output: the three characters at the position, a NUL, the four rate digits as "dd.dd", and a
  // NUL, ten bytes in all.
  const int taxa = posicao + (antiga ? 8 : 3);
  char *p = saida;
  for (int i = 0; i < 3; ++i) *p++ = em(posicao + i);
  *p++ = '\0';
  *p++ = em(taxa);
  *p++ = em(taxa + 1);
  *p++ = '.';
  *p++ = em(taxa + 2);
  *p++ = em(taxa + 3);
  *p = '\0';
  return 0;
}

}  // extern "C"
