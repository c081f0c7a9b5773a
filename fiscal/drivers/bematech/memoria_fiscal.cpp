// Fiscal-memory readings by date and by reduction, printed or written by the vendor library to "Retorno.txt";
// the files handed to the application: fiscal-memory readings and the tape-memory mirror through the signing
// hook, and the AC1704 file.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bematech_internal.h"
#include "leituras.h"

namespace bema {

namespace {

// The vendor library writes the serial fiscal-memory readings to this name, and mf_em_arq signs it
// from here into the caller's file once a reading returns 0.
constexpr const char kRetorno[] = "Retorno.txt";
// The mirror and AC1704 calls are told to write this name. mfd_em_arq signs it into the target,
// while ac1704_em_arq renames it into the target instead.
constexpr const char kGerLeit[] = "GER_LEIT.TXT";

using FnLeitura2 = int (*)(const char *, const char *);
using FnLeitura3 = int (*)(const char *, const char *, const char *);
using FnEspelho = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                          const char *);
using FnArquivoMfd = int (*)(const char *, const char *, const char *, const char *, const char *, const char *, int,
                             const char *, const char *, int);

// The vendor function of one reading for each model group.
struct Leitura {
  // Each field pairs a slot with a vendor export name. chama_leitura hands them to por_grupo in
  // the order primeira, cv0909, mfd, which is not the order the fields are declared in.
  Funcao primeira;
  Funcao mfd;
  Funcao cv0909;
};

// The two printed tables serve the four ECFIF_mf_le entries. kSerialData and kSerialReducao serve
// the readings to a file through mf_serial_por_data and mf_serial_por_reducao.
constexpr Leitura kImpressaData = {{S_LEITURA_MF_DATA, "Bematech_FI_LeituraMemoriaFiscalData"},
                                   {S_LEITURA_MF_DATA_MFD, "Bematech_FI_LeituraMemoriaFiscalDataMFD"},
                                   {S_LEITURA_MF_DATA_CV0909, "Bematech_FI_LeituraMemoriaFiscalDataCV0909"}};
constexpr Leitura kImpressaReducao = {{S_LEITURA_MF_REDUCAO, "Bematech_FI_LeituraMemoriaFiscalReducao"},
                                      {S_LEITURA_MF_REDUCAO_MFD, "Bematech_FI_LeituraMemoriaFiscalReducaoMFD"},
                                      {S_LEITURA_MF_REDUCAO_CV0909, "Bematech_FI_LeituraMemoriaFiscalReducaoCV0909"}};
constexpr Leitura kSerialData = {{S_LEITURA_MF_SERIAL_DATA, "Bematech_FI_LeituraMemoriaFiscalSerialData"},
                                 {S_LEITURA_MF_SERIAL_DATA_MFD, "Bematech_FI_LeituraMemoriaFiscalSerialDataMFD"},
                                 {S_LEITURA_MF_SERIAL_DATA_CV0909, "Bematech_FI_LeituraMemoriaFiscalSerialDataCV0909"}};
constexpr Leitura kSerialReducao = {
    {S_LEITURA_MF_SERIAL_REDUCAO, "Bematech_FI_LeituraMemoriaFiscalSerialReducao"},
    {S_LEITURA_MF_SERIAL_REDUCAO_MFD, "Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD"},
    {S_LEITURA_MF_SERIAL_REDUCAO_CV0909, "Bematech_FI_LeituraMemoriaFiscalSerialReducaoCV0909"}};

// Returns true for null or for a text shorter than minimo, so callers reject both before reading
// at fixed offsets. For example, a 7-character text fails curta(texto, 8).
bool curta(const char *texto, size_t minimo) { return texto == nullptr || std::strlen(texto) < minimo; }

// DDMMYY as DD/MM/20YY.
void data_com_seculo(char *saida, const char *ddmmyy) {
  // The buffer of 11 holds the 10 characters of DD/MM/20YY plus the terminator. Each %.2s reads at
  // most two characters, so the six characters at ddmmyy must exist. For example, "aabbcc" gives
  // "aa/bb/20cc".
  std::snprintf(saida, 11, "%.2s/%.2s/20%.2s", ddmmyy, ddmmyy + 2, ddmmyy + 4);
}

// The group's function called with the two range texts, and the form letter on all but the oldest models.
int chama_leitura(const Leitura &l, const char *inicio, const char *fim, int completa) {
  // The table entry of the detected model group, chosen by por_grupo.
  const Funcao f = por_grupo(l.primeira, l.cv0909, l.mfd);
  int r;
  // First-generation models take only the two range texts and no form letter.
  if (primeira_geracao()) {
    FnLeitura2 leitura;
    // pega_funcao fills the function pointer by slot and export name. Any nonzero result is
    // returned before the vendor is called.
    r = pega_funcao(&leitura, f.slot, f.nome);
    if (r != 0) return r;
    log(LOG_ENTRADA, "%s(%s,%s)...", f.nome, inicio, fim);
    return mapeia_resultado(leitura(inicio, fim), f.nome);
  }
  // Upper case on the MP-4200, lower case on the other models. completa equal to 1 chooses C and
  // any other value chooses S, so the simplified entries, which pass 0, get "S" or "s".
  const char *forma = mp4200() ? (completa == 1 ? "C" : "S") : (completa == 1 ? "c" : "s");
  FnLeitura3 leitura;
  r = pega_funcao(&leitura, f.slot, f.nome);
  if (r != 0) return r;
  log(LOG_ENTRADA, "%s(%s,%s,%s)...", f.nome, inicio, fim, forma);
  return mapeia_resultado(leitura(inicio, fim, forma), f.nome);
}

int por_data(const Leitura &l, const char *faixa, int completa) {
  // faixa is two DDMMYY dates back to back, 12 characters. The length is checked before the port
  // is opened. For example, "aabbccddeeff" becomes "aa/bb/20cc" and "dd/ee/20ff".
  if (curta(faixa, 12)) return ECFIF_ERRO_ARGUMENTO;
  const int r = abre_porta();
  if (r != 0) return r;
  char inicio[11], fim[11];
  data_com_seculo(inicio, faixa);
  data_com_seculo(fim, faixa + 6);
  return chama_leitura(l, inicio, fim, completa);
}

int por_reducao(const Leitura &l, const char *faixa, int completa) {
  const int r = abre_porta();
  if (r != 0) return r;
  // Here the port is opened before the length check: two 4-character reduction numbers, 8
  // characters. For example, "00010005" gives "0001" and "0005".
  if (curta(faixa, 8)) return ECFIF_ERRO_ARGUMENTO;
  // Each buffer of 5 holds four characters and the terminator.
  char inicio[5], fim[5];
  std::snprintf(inicio, sizeof inicio, "%.4s", faixa);
  std::snprintf(fim, sizeof fim, "%.4s", faixa + 4);
  return chama_leitura(l, inicio, fim, completa);
}

int impressa(const char *nome, const Leitura &l, bool data, const char *faixa, int completa) {
  log(LOG_ENTRADA, "%s(%s)...", nome, fpcomum::ou_null(faixa));
  // data selects the two-date form; otherwise the range is read as two reduction numbers.
  const int r = data ? por_data(l, faixa, completa) : por_reducao(l, faixa, completa);
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, fpcomum::ou_null(faixa), r);
  return r;
}

// The output count is optional. When given, it is set to 0 whatever the result.
void zera_saida(int *saida) {
  if (saida != nullptr) *saida = 0;
}

// A fiscal-memory reading written by the vendor, then signed into the target.
int mf_em_arq(int (*leitura)(const char *, int), const char *arquivo, int *saida, const char *faixa, int completa) {
  // This result stays when arquivo is null: no reading runs, but *saida is still zeroed.
  int r = ECFIF_ERRO_ARGUMENTO;
  if (arquivo != nullptr) {
    ::unlink(arquivo);
    // Removing any previous target first means a failed reading leaves no file under that name.
    r = leitura(faixa, completa);
    // Only a successful reading is signed from Retorno.txt into the target.
    if (r == 0) r = ECFIF_assina_paf(kRetorno, arquivo);
  }
  zera_saida(saida);
  return r;
}

// What the signed files need before the printer writes them: the key pair, the port and the user number.
int prepara_assinado(ChaveRsa *chave, char usuario[2]) {
  // The key, then the port, then the user number, stopping at the first failure. usuario is filled
  // only when all three succeed.
  int r = chave->carrega();
  if (r == 0) r = abre_porta();
  if (r == 0) r = le_usuario(usuario);
  return r;
}

// The tape-memory mirror into "GER_LEIT.TXT": by COO the two 6-digit numbers, by date two DDMMYY dates.
int espelho(const char *faixa, bool por_coo) {
  // The range is checked before the key is loaded or the port opened.
  if (curta(faixa, 12)) return ECFIF_ERRO_ARGUMENTO;
  ChaveRsa chave;
  char usuario[2];
  int r = prepara_assinado(&chave, usuario);
  if (r != 0) return r;
  char inicio[11], fim[11];
  // By COO, each 6-character number goes into the 11-byte buffer as it stands. By date, each
  // becomes DD/MM/20YY.
  if (por_coo) {
    std::snprintf(inicio, sizeof inicio, "%.6s", faixa);
    std::snprintf(fim, sizeof fim, "%.6s", faixa + 6);
  } else {
    data_com_seculo(inicio, faixa);
    data_com_seculo(fim, faixa + 6);
  }
  FnEspelho funcao;
  r = pega_funcao(&funcao, S_ESPELHO_MFD, "Bematech_FI_EspelhoMFD");
  if (r != 0) return r;
  // "C" marks a COO range and "D" a date range. The user digit and the key's modulus and exponent
  // go with them.
  return mapeia_resultado(funcao(kGerLeit, inicio, fim, por_coo ? "C" : "D", usuario, chave.modulo, chave.expoente),
                          "Bematech_FI_EspelhoMFD");
}

int mfd_em_arq(const char *nome, const char *arquivo, int *saida, const char *faixa, bool por_coo) {
  log(LOG_ENTRADA, "%s(%s,%s)...", nome, fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa));
  int r = ECFIF_ERRO_ARGUMENTO;
  if (arquivo != nullptr) {
    ::unlink(arquivo);
    r = espelho(faixa, por_coo);
    // The signing reads GER_LEIT.TXT, which the mirror call was told to write.
    if (r == 0) r = ECFIF_assina_paf(kGerLeit, arquivo);
  }
  zera_saida(saida);
  log(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, fpcomum::ou_null(arquivo), fpcomum::ou_null(faixa), r);
  return r;
}

// The AC1704 file into "GER_LEIT.TXT": by date DDMMYYYY texts, by COO the first 6 characters of each text.
int ac1704(int tipo, const char *primeiro, const char *ultimo, bool por_coo) {
  // A COO text need only be non-empty, though up to 6 characters are taken. A date text needs at
  // least 8 characters, DDMMYYYY.
  if (por_coo ? (curta(primeiro, 1) || curta(ultimo, 1)) : (curta(primeiro, 8) || curta(ultimo, 8))) {
    return ECFIF_ERRO_ARGUMENTO;
  }
  ChaveRsa chave;
  char usuario[2];
  int r = prepara_assinado(&chave, usuario);
  if (r != 0) return r;
  char inicio[11], fim[11];
  // geracao becomes 2 only for a date range with tipo 1. Every other combination passes 1.
  int geracao = 1;
  if (por_coo) {
    std::snprintf(inicio, sizeof inicio, "%.6s", primeiro);
    std::snprintf(fim, sizeof fim, "%.6s", ultimo);
  } else {
    // For example, "aabbcccc" becomes "aa/bb/cccc", 10 characters that fill the 11-byte buffer.
    std::snprintf(inicio, sizeof inicio, "%.2s/%.2s/%.4s", primeiro, primeiro + 2, primeiro + 4);
    std::snprintf(fim, sizeof fim, "%.2s/%.2s/%.4s", ultimo, ultimo + 2, ultimo + 4);
    if (tipo == 1) geracao = 2;
  }
  FnArquivoMfd funcao;
  r = pega_funcao(&funcao, S_ARQUIVO_MFD_PATH, "Bematech_FI_ArquivoMFDPath");
  if (r != 0) return r;
  return mapeia_resultado(funcao("", kGerLeit, inicio, fim, por_coo ? "C" : "D", usuario, geracao, chave.modulo,
                                 chave.expoente, 1),
                          "Bematech_FI_ArquivoMFDPath");
}

int ac1704_em_arq(const char *nome, const char *arquivo, int *saida, int tipo, const char *primeiro,
                  const char *ultimo, bool por_coo) {
  log(LOG_ENTRADA, "%s(%s,%d,%s,%s)...", nome, fpcomum::ou_null(arquivo), tipo, fpcomum::ou_null(primeiro),
      fpcomum::ou_null(ultimo));
  int r = ECFIF_ERRO_ARGUMENTO;
  if (arquivo != nullptr) {
    ::unlink(arquivo);
    ::unlink(kGerLeit);
    r = ac1704(tipo, primeiro, ultimo, por_coo);
    // The AC1704 output is moved into place by rename and is not passed through ECFIF_assina_paf.
    if (r == 0 && std::rename(kGerLeit, arquivo) != 0) {
      log(LOG_RESULTADO, "%s(): falhou ao renomear arquivo.", nome);
      // The caller's file does not exist: success would send it looking for nothing.
      r = ECFIF_ERRO_GRAVA_ARQUIVO;
    }
  }
  zera_saida(saida);
  log(LOG_RESULTADO, "%s(%s,%d,%s,%s)=%d.", nome, fpcomum::ou_null(arquivo), tipo, fpcomum::ou_null(primeiro),
      fpcomum::ou_null(ultimo), r);
  return r;
}

}  // namespace

// Reads up to four leading digits of the owner-substitution text. A value from 1 to 9 becomes that
// digit; 0, 10 or more, or no digits become '1'. For example, "0003" gives '3' and "0012" gives
// '1'. usuario holds one character and the terminator.
int le_usuario(char usuario[2]) {
  char texto[64];
  const int r = leituras::consulta_texto(leituras::S_NUMERO_SUBSTITUICOES_PROPRIETARIO,
                                         "Bematech_FI_NumeroSubstituicoesProprietario", texto, sizeof texto);
  if (r != 0) return r;
  int valor = 0;
  // The loop stops at the first non-digit, so "3 " gives 3.
  for (int i = 0; i < 4 && texto[i] >= '0' && texto[i] <= '9'; ++i) valor = valor * 10 + (texto[i] - '0');
  usuario[0] = static_cast<char>(valor >= 1 && valor <= 9 ? '0' + valor : '1');
  usuario[1] = '\0';
  return 0;
}

// Has the shape of mf_em_arq's leitura parameter. It logs under the name mf_em_disco_por_data.
int mf_serial_por_data(const char *faixa, int completa) {
  log(LOG_ENTRADA, "mf_em_disco_por_data(%s,%d)...", fpcomum::ou_null(faixa), completa);
  const int r = por_data(kSerialData, faixa, completa);
  log(LOG_RESULTADO, "mf_em_disco_por_data(%s,%d)=%d.", fpcomum::ou_null(faixa), completa, r);
  return r;
}

int mf_serial_por_reducao(const char *faixa, int completa) {
  log(LOG_ENTRADA, "mf_em_disco_por_reducao(%s,%d)...", fpcomum::ou_null(faixa), completa);
  const int r = por_reducao(kSerialReducao, faixa, completa);
  log(LOG_RESULTADO, "mf_em_disco_por_reducao(%s,%d)=%d.", fpcomum::ou_null(faixa), completa, r);
  return r;
}

}  // namespace bema

using namespace bema;

extern "C" {

// The full readings pass completa 1 and the simplified ones 0; chama_leitura turns this into the
// form letter.
int ECFIF_mf_le_por_data(const char *faixa) { return impressa("mf_le_por_data", kImpressaData, true, faixa, 1); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) {
  return impressa("mf_le_simpl_por_data", kImpressaData, true, faixa, 0);
}
int ECFIF_mf_le_por_reducoes(const char *faixa) {
  return impressa("mf_le_por_reducoes", kImpressaReducao, false, faixa, 1);
}
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  return impressa("mf_le_simpl_por_reducoes", kImpressaReducao, false, faixa, 0);
}

// Both disk readings answer ECFIF_NAO_SUPORTADO without touching the printer.
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}

// The serial reading writes Retorno.txt, which mf_em_arq then signs into arquivo.
int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arq(&mf_serial_por_data, arquivo, saida, faixa, completa);
}
int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arq(&mf_serial_por_reducao, arquivo, saida, faixa, completa);
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arq("mfd_em_arq_por_coo", arquivo, saida, faixa, true);
}
int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arq("mfd_em_arq_por_data", arquivo, saida, faixa, false);
}
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int tipo, const char *inicio,
                          const char *fim) {
  return ac1704_em_arq("ac1704_por_data", arquivo, saida, tipo, inicio, fim, false);
}
int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int tipo, const char *inicio,
                         const char *fim) {
  return ac1704_em_arq("ac1704_por_coo", arquivo, saida, tipo, inicio, fim, true);
}

}  // extern "C"
