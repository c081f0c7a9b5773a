// The native printer model: each native command to the emulation, with the answers a native printer of the
// configured firmware gives where they differ (the version block, the memory addresses of older firmware, the
// clock of its own, the sensors), and the commands the emulation has no handler for (the loose sheet, the cheque
// parts, the CMC-7 reader, three commands taken without effect).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvsimnativa.h"

namespace simnativa {

namespace {

// Passes each native command to the emulation, changes the answers where the configured native
// printer differs, and handles some commands itself. executa clears the answer, sets the paper
// sensor and then dispatches. Version, memory, clock, status and CMC-7 answers come from the
// emulation and are then changed. Setting the clock keeps a distance from the host in
// deslocamento, which relogio adds back on every read. Cheque and loose-sheet commands build up in
// campos_cheque_, partes_cheque_ or folha until a closing command appends the finished cheque to
// cheques. reinicia empties all of this state and asks for a fresh device.
constexpr int kOk = 0;
constexpr int kArgumento = 2;
constexpr int kNaoSuportado = 15;

// Packed BCD to int: 0x47 gives 47.
int de_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
// Keeps only the two low decimal digits: 123 gives 0x23.
uint8_t bcd(int v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10); }

// True only when s holds at least de + n characters and each of them in that range is an ASCII
// digit.
bool digitos(const std::string &s, size_t de, size_t n) {
  if (s.size() < de + n) return false;
  for (size_t i = de; i < de + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Callers check the digits with digitos first; substr throws out_of_range when de is past the end.
int numero(const std::string &s, size_t de, size_t n) { return std::atoi(s.substr(de, n).c_str()); }

// Days since 1 January 1970 of a civil date (Howard Hinnant's algorithm), and back.
long dias_de(long a, long m, long d) {
  // January and February count as months 11 and 12 of the year before, so a leap day falls last in
  // the March-based year.
  a -= m <= 2;
  // Rounds down for negative years, so each 400-year era starts on the right day.
  const long era = (a >= 0 ? a : a - 399) / 400;
  const long ano_da_era = a - era * 400;
  // Days since 1 March: m = 3, d = 1 gives 0, and m = 1, d = 1 gives 306.
  const long dia_do_ano = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long dia_da_era = ano_da_era * 365 + ano_da_era / 4 - ano_da_era / 100 + dia_do_ano;
  // 719468 is the day count from 0000-03-01 to 1970-01-01: dias_de(1970, 1, 1) gives era 4, year
  // of era 369, day of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dia_da_era - 719468;
}

void data_de(long z, long *a, long *m, long *d) {
  // Moves back to the March-based epoch, so the steps below undo dias_de.
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long dia_da_era = z - era * 146097;
  // Subtracts the leap days at each 4-, 100- and 400-year boundary before dividing by 365.
  const long ano_da_era = (dia_da_era - dia_da_era / 1460 + dia_da_era / 36524 - dia_da_era / 146096) / 365;
  const long dia_do_ano = dia_da_era - (365 * ano_da_era + ano_da_era / 4 - ano_da_era / 100);
  // Month index counted from March (0) to February (11).
  const long mp = (5 * dia_do_ano + 2) / 153;
  *d = dia_do_ano - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *a = ano_da_era + era * 400 + (*m <= 2);
}

// The clock answer's day, month, century, year, hour, minute, second (BCD) as seconds, and back.
long segundos_do_relogio(const uint8_t *r) {
  // Byte 2 is the century and byte 3 the year within it: 0x20 and 0x24 give 2024.
  const long ano = de_bcd(r[2]) * 100 + de_bcd(r[3]);
  // Seconds since 1970 in the answer's own local time, with no time zone applied.
  return dias_de(ano, de_bcd(r[1]), de_bcd(r[0])) * 86400 + de_bcd(r[4]) * 3600L + de_bcd(r[5]) * 60L + de_bcd(r[6]);
}

// Writes the same seven-byte BCD layout that segundos_do_relogio reads, with the year split into
// century and year.
void relogio_de_segundos(long s, uint8_t *r) {
  long a = 0, m = 0, d = 0;
  data_de(s / 86400, &a, &m, &d);
  const long resto = s % 86400;
  r[0] = bcd(static_cast<int>(d));
  r[1] = bcd(static_cast<int>(m));
  r[2] = bcd(static_cast<int>(a / 100));
  r[3] = bcd(static_cast<int>(a % 100));
  r[4] = bcd(static_cast<int>(resto / 3600));
  r[5] = bcd(static_cast<int>(resto / 60 % 60));
  r[6] = bcd(static_cast<int>(resto % 60));
}

}  // namespace

// Settings go back to their defaults here, so a caller that wants other settings assigns config
// after this call, as inicia_redirecionador does.
int Impressora::reinicia() {
  config = Configuracao();
  deslocamento = 0;
  sem_papel = false;
  cheques.clear();
  extras.clear();
  folha.clear();
  campos_cheque_.clear();
  partes_cheque_.clear();
  return emulacao_->novo();
}

// Starts from the emulation's version answer, then overwrites the firmware and the feature bits
// that the configuration decides.
int Impressora::versao(std::string *resposta) {
  const int r = emulacao_->executa('0', "", resposta);
  if (r != kOk) return r;
  // Shorter answers are padded with zero bytes and longer ones are cut, so the fixed byte offsets
  // below always exist.
  resposta->resize(24, '\0');
  std::string &v = *resposta;
  // High byte first: 0x0400 gives 0x04 and then 0x00.
  v[0] = static_cast<char>(config.firmware >> 8);
  v[1] = static_cast<char>(config.firmware & 0xFF);
  // Only the two low bits of byte 8 are replaced; the emulation's other bits stay. The loose sheet
  // alone gives bit 0.
  v[8] = static_cast<char>((v[8] & ~0x03) | (config.folha_solta ? 0x01 : 0) | (config.ajustes_folha ? 0x02 : 0));
  v[17] = static_cast<char>((v[17] & 0x7F) | (config.cheque_por_lista ? 0x80 : 0));
  v[22] = static_cast<char>((v[22] & ~0x01) | (config.cmc7 ? 0x01 : 0));
  v[23] = static_cast<char>((v[23] & ~0x01) | (config.sem_converter ? 0x01 : 0));
  return kOk;
}

// Memory reads: the CMC-7 line in the work area, and the blocks older firmware keeps at other addresses.
int Impressora::memoria(const std::string &a, std::string *resposta) {
  // "0000A" plus two digits of length, with the reader on: the answer is "A" and the configured
  // line, padded with spaces or cut to that length. "0000A05" gives "A" and the line's first four
  // characters.
  if (a.size() >= 7 && a.compare(0, 5, "0000A") == 0 && config.cmc7 && digitos(a, 5, 2)) {
    std::string lido = "A" + config.cmc7_lido;
    lido.resize(static_cast<size_t>(numero(a, 5, 2)), ' ');
    *resposta = lido;
    return kOk;
  }
  // Anything other than exactly six digits goes to the emulation unchanged.
  if (!digitos(a, 0, 6) || a.size() != 6) return emulacao_->executa('P', a, resposta);
  // Four decimal digits of address, then two of size: "057902" gives address 579, size 2.
  const int endereco = numero(a, 0, 4), tamanho = numero(a, 4, 2);
  const int f = config.firmware;
  // The fiscal-memory counters below 0x0150: two bytes each of the 'Q' summary.
  struct Contador {
    int endereco, posicao;
  };
  // Address and byte offset in the 'Q' answer for each counter.
  static const Contador kContadores[] = {{579, 4}, {233, 6}, {571, 8}, {573, 10}, {575, 12}, {577, 14}};
  if (f < 0x0150) {
    for (const Contador &c : kContadores) {
      if (endereco == c.endereco) {
        std::string q;
        const int r = emulacao_->executa('Q', "", &q);
        if (r != kOk) return r;
        // Padding to 18 bytes keeps the highest offset (14) plus two bytes inside the string.
        q.resize(18, '\0');
        *resposta = q.substr(static_cast<size_t>(c.posicao), static_cast<size_t>(tamanho < 2 ? tamanho : 2));
        return kOk;
      }
    }
  }
  int real = endereco;
  // Each older generation's address for this block is read at 1176; for 0x0300 to 0x03FF, 1172
  // maps only when the size is 7.
  if ((f < 0x0150 && endereco == 220) || (f >= 0x0150 && f < 0x0300 && endereco == 952) ||
      (f >= 0x0300 && f < 0x0400 && endereco == 1172 && tamanho == 7)) {
    real = 1176;
  } else if ((f >= 0x0150 && f < 0x0300 && (endereco == 2049 || endereco == 2069)) ||
             (f >= 0x0300 && f < 0x0350 && (endereco == 2236 || endereco == 2256)) ||
             (f >= 0x0350 && f < 0x0400 && (endereco == 2336 || endereco == 2356))) {
    // The first address of each pair maps to 2388 and the second to 2408: firmware 0x0320 with
    // address 2256 reads 2408.
    real = endereco == 2049 || endereco == 2236 || endereco == 2336 ? 2388 : 2408;
  }
  char t[8];
  // real and tamanho came from at most four and two digits, so six digits and the terminator fit
  // in t.
  std::snprintf(t, sizeof t, "%04d%02d", real, tamanho);
  return emulacao_->executa('P', t, resposta);
}

// With no offset or a short answer, the emulation's answer passes unchanged. Otherwise its seven
// clock bytes are shifted by deslocamento through seconds, so 23:59:00 on 31 December with an
// offset of 120 becomes 00:01:00 on 1 January of the next year.
int Impressora::relogio(std::string *resposta) {
  const int r = emulacao_->executa('R', "", resposta);
  if (r != kOk || deslocamento == 0 || resposta->size() < 7) return r;
  uint8_t b[7];
  std::memcpy(b, resposta->data(), 7);
  relogio_de_segundos(segundos_do_relogio(b) + deslocamento, b);
  resposta->replace(0, 7, reinterpret_cast<const char *>(b), 7);
  return kOk;
}

// The printer's clock is its own: the distance from the host's clock (which the emulation keeps) follows the time
// set. Outside intervention the printer moves it by five minutes at most, as the fiscal rules allow.
int Impressora::acerta_relogio(const std::string &a, std::string *resposta) {
  // Five minutes, in seconds.
  constexpr long kMaximoSemIntervencao = 300;
  constexpr int kSemIntervencao = 23;
  // Fourteen hex characters, two per byte, in the clock answer's order: "31122024235900" is
  // 31/12/2024 23:59:00.
  if (a.size() != 14) return kArgumento;
  uint8_t b[7];
  for (int i = 0; i < 7; ++i) {
    char *fim = nullptr;
    const std::string par = a.substr(static_cast<size_t>(2 * i), 2);
    // Parsing as hex keeps decimal digits as BCD: "59" gives 0x59.
    b[i] = static_cast<uint8_t>(std::strtoul(par.c_str(), &fim, 16));
    // A pair with a character that is not a hex digit is refused.
    if (*fim != '\0') return kArgumento;
  }
  std::string agora;
  const int r = emulacao_->executa('R', "", &agora);
  if (r != kOk) return r;
  if (agora.size() < 7) return kArgumento;
  const long host = segundos_do_relogio(reinterpret_cast<const uint8_t *>(agora.data()));
  const long pedido = segundos_do_relogio(b);
  // The step is measured from the printer's current time, not from the host's. With an offset of
  // 200, a request at host + 450 is a step of 250 and is taken.
  const long passo = pedido - (host + deslocamento);
  if (passo > kMaximoSemIntervencao || passo < -kMaximoSemIntervencao) return kSemIntervencao;
  // Stored relative to the host, so the printer's clock keeps running along with the host's.
  deslocamento = pedido - host;
  resposta->clear();
  return kOk;
}

// Cheques of the field-list generation ("9999" + offset + piece, then "99999999") and the layout line of the
// stored-layout generation.
int Impressora::cheque_k(const std::string &a, std::string *resposta) {
  // The answer is empty on each path except the emulation's.
  resposta->clear();
  if (config.cheque_por_lista) {
    // Eight digits, "9999" and a four-digit offset, followed by the piece.
    if (!digitos(a, 0, 8) || a.compare(0, 4, "9999") != 0) return kArgumento;
    const int p = numero(a, 4, 4);
    // Offset 0 starts a new buffer.
    if (p == 0) campos_cheque_.clear();
    if (p != 9999) {
      // Pads gaps with spaces, or cuts a longer buffer. The piece then replaces everything from
      // the offset to the end: ";123", then offset 4 with "abc", gives ";123abc".
      campos_cheque_.resize(static_cast<size_t>(p), ' ');
      campos_cheque_.replace(static_cast<size_t>(p), std::string::npos, a.substr(8));
      return kOk;
    }
    // Offset 9999 closes the cheque; with nothing gathered it is refused.
    if (campos_cheque_.empty()) return kArgumento;
    static const char *const kNomes[] = {"b", "v", "d", "f", "c", "t"};
    // The buffer's first byte is the separator, and six fields follow in the order b, v, d, f, c,
    // t. ";1;2;3;4;5;6" gives "b=1;v=2;d=3;f=4;c=5;t=6". Missing fields come out empty and
    // anything after the sixth is dropped.
    const char separador = campos_cheque_[0];
    std::string registro, resto = campos_cheque_.substr(1);
    for (int i = 0; i < 6; ++i) {
      const size_t s = resto.find(separador);
      registro += std::string(i > 0 ? ";" : "") + kNomes[i] + "=" + resto.substr(0, s);
      resto = s == std::string::npos ? "" : resto.substr(s + 1);
    }
    cheques.push_back(registro);
    campos_cheque_.clear();
    return kOk;
  }
  // Stored-layout generation: 'k' starts a new part list with the layout line and drops any
  // unfinished one; 'l' adds parts and 'm' closes the list.
  if (config.folha_solta && config.firmware >= 0x0170) {
    partes_cheque_.assign(1, "k=" + a);
    return kOk;
  }
  return emulacao_->executa('k', a, resposta);
}

int Impressora::imprime_folha() {
  const int largura = config.colunas_folha;
  std::vector<std::string> linhas;
  for (const auto &t : folha) {
    const size_t l = static_cast<size_t>(t.first / largura);
    const size_t c = static_cast<size_t>(t.first % largura);
    if (linhas.size() <= l) linhas.resize(l + 1);
    std::string &linha = linhas[l];
    if (linha.size() < c + t.second.size()) linha.resize(c + t.second.size(), ' ');
    linha.replace(c, t.second.size(), t.second);
  }
  std::string impresso;
  for (const std::string &l : linhas) impresso += l + "\n";
  cheques.push_back(impresso);
  folha.clear();
  return kOk;
}

int Impressora::executa(int comando, const std::string &a, std::string *resposta) {
  resposta->clear();
  // Sent before every command, so a test's change to sem_papel counts from the next command.
  emulacao_->sem_papel(sem_papel);
  switch (comando) {
    case '0': return versao(resposta);
    case 'P': return memoria(a, resposta);
    case 'R': return relogio(resposta);
    case 'c': return acerta_relogio(a, resposta);
    case 'S': {
      const int r = emulacao_->executa('S', "", resposta);
      // Byte 2 of the status answer is 0 with a document inserted and 1 without; shorter answers
      // are left as they are.
      if (r == kOk && resposta->size() > 2) (*resposta)[2] = config.documento_inserido ? 0 : 1;
      return r;
    }
    // Recorded in extras and answered with success, with no other effect.
    case 'I': extras.push_back("I"); return kOk;
    case 'M': extras.push_back("M:" + a); return kOk;
    case '=': extras.push_back("=:" + a); return kOk;
    case '`': {
      // Without the loose-sheet station, every loose-sheet command answers 15.
      if (!config.folha_solta) return kNaoSuportado;
      if (a.size() != 13 || !digitos(a, 0, 13)) return kArgumento;
      // Two bytes: the sheet's lines, then its columns.
      resposta->assign({static_cast<char>(config.linhas_folha), static_cast<char>(config.colunas_folha)});
      return kOk;
    }
    case 'a': {
      if (!config.folha_solta) return kNaoSuportado;
      if (!digitos(a, 0, 4)) return kArgumento;
      // The first four digits give the position and the rest is the text; it waits in folha until
      // 'b'.
      folha.emplace_back(numero(a, 0, 4), a.substr(4));
      return kOk;
    }
    case 'b': return config.folha_solta ? imprime_folha() : kNaoSuportado;
    case 'k': return cheque_k(a, resposta);
    case 'l': {
      // A part needs a list opened by 'k'.
      if (!config.folha_solta || partes_cheque_.empty()) return kNaoSuportado;
      // An amount part (leading '3') is refused while the count lasts; each refusal uses up one.
      if (!a.empty() && a[0] == '3' && config.recusa_valor_cheque > 0) {
        --config.recusa_valor_cheque;
        return kArgumento;
      }
      // Stored as the first character, "=", then the rest: "3100" gives "3=100".
      partes_cheque_.push_back(a.empty() ? "" : a.substr(0, 1) + "=" + a.substr(1));
      return kOk;
    }
    case 'm': {
      if (!config.folha_solta || partes_cheque_.empty()) return kNaoSuportado;
      std::string registro;
      // Parts are joined with '|': "k=L1|3=100".
      for (const std::string &p : partes_cheque_) registro += (registro.empty() ? "" : "|") + p;
      cheques.push_back(registro);
      partes_cheque_.clear();
      return kOk;
    }
    case 'v':
      if (!config.cmc7) return emulacao_->executa('v', a, resposta);
      // With the reader, the answer is the configured line's first three characters.
      resposta->assign(config.cmc7_lido.substr(0, 3));
      return kOk;
    default: return emulacao_->executa(comando, a, resposta);
  }
}

}  // namespace simnativa
