// The KQV driver's command executor: the envelope, the length checks, the replay of the last failed entry, the
// answer code mapped through the printer's error table, the answer copied, the readers of named registers.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvcharset.h"

extern "C" {
// Holds the copy of the last answer made by copia_resposta, with a terminator after it.
char ECFIF_retornado[ECFKQV_TAM_RETORNADO];
int32_t ECFIF_tam_retorno = 0;
// The largest answer copia_resposta accepts; a longer one gives FALHA_EXCESSO and nothing is
// copied.
int32_t ECFIF_maxtam_resposta = 2048;
int32_t ECFIF_ultimo_comando = 0;
int32_t ECFKQV_ultima_falha = 0;
}

namespace kqv {

namespace {

constexpr int kMaxComando = 256;
constexpr int kMaxArgumentos = 768;

// Replay number of the last entry that ended in failure; REP_NADA means none is pending.
int32_t g_repetir = REP_NADA;

// The printer's error numbers and the failure codes they become; searched from the first row.
struct Erro {
  uint16_t impressora;
  uint8_t falha;
};
// Each row pairs a printer error number with the failure code that trata_erro returns; a number
// missing from the table gives FALHA_DESCONHECIDA.
constexpr Erro kErros[] = {
    {7000, 39},  {7004, 11},  {8000, 1},   {8004, 2},   {8005, 1},   {8014, 1},   {8017, 1},
    {8023, 1},   {8037, 2},   {8039, 2},   {8057, 1},   {8071, 1},   {8089, 18},  {8090, 18},
    {8092, 2},   {8095, 22},  {9007, 14},  {11000, 2},  {11001, 2},  {11002, 2},  {11003, 2},
    {11005, 2},  {11006, 15}, {11007, 1},  {11010, 37}, {11016, 37}, {15007, 18}, {15008, 18},
    {15009, 16}, {15011, 11}, {15016, 39}, {15017, 39}, {15018, 12}, {15019, 17},
};
// Any row added or removed must update this count.
static_assert(sizeof kErros / sizeof kErros[0] == 34, "the error table");

int copia_resposta() {
  // The size check runs before any byte moves, so on failure ECFIF_retornado and ECFIF_tam_retorno
  // keep their old values.
  if (ECFIF_tam_resposta_ecf > ECFIF_maxtam_resposta) return FALHA_EXCESSO;
  std::memcpy(ECFIF_retornado, resposta(), static_cast<size_t>(ECFIF_tam_resposta_ecf));
  ECFIF_retornado[ECFIF_tam_resposta_ecf] = '\0';
  ECFIF_tam_retorno = ECFIF_tam_resposta_ecf;
  return 0;
}

// The entry a replay number runs, with the arguments the block keeps; -1 for a number that names none.
int repete_entrada(int32_t numero) {
  // Entries that take arguments read them from the block, so the replay uses the values stored
  // when the entry first ran.
  Bloco &b = bloco();
  switch (numero) {
    case REP_ABRE: return ECFIF_abre();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_C85_ABRIR_RELATORIO: return ECFIF_c85_abrir_relatorio(b.tipo_relatorio);
    case REP_ABRE_GAVETA: return ECFIF_abre_gaveta();
    case REP_CANC_ANTERIOR: return ECFIF_canc_cupom();
    case REP_CANC_CUPOM: return ECFIF_canc_anterior();
    case REP_CANC_IT_POSIC: return ECFIF_canc_it_posic(static_cast<unsigned>(b.item_numero));
    case REP_DESCONTO_ITEM: return ECFIF_desconto_item(b.valor);
    case REP_DESC_ITEM_POS: return ECFIF_desc_item_pos(b.item_numero, b.valor);
    case REP_ACRESC_ITEM_POS: return ECFIF_acresc_item_pos(b.item_numero, b.valor);
    case REP_DESCONTO_SUBTOT: return ECFIF_desconto_subtot(b.valor);
    case REP_ACRESC_SUBTOT: return ECFIF_acresc_subtot(b.valor);
    case REP_CNF_VINCULADO: return ECFIF_cnf_vinculado();
    case REP_CNFCD_REIMPRESSAO: return ECFIF_copia_de_cnf_vinculado();
    case REP_CNFCD_SEGUNDA_VIA: return ECFKQV_cnfcd_segunda_via();
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_FORMA_DE_PAGAMENTO:
      return ECFIF_forma_de_pagamento(static_cast<unsigned>(b.pag_forma), b.pag_valor, b.pag_texto1, b.pag_texto2);
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(static_cast<unsigned>(b.codigo_cnf));
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    case REP_LEITURA_X: return ECFIF_leitura_x();
    case REP_LEITURA_X_COM_RELAT: return ECFIF_leitura_x_com_relat();
    case REP_REGISTRA_EM_CNF: return ECFIF_registra_em_cnf(static_cast<unsigned>(b.codigo_cnf), b.valor);
    case REP_REGISTRA_ITEM:
      return ECFKQV_registra_item(b.item_codigo, b.item_descricao, b.item_quantidade, b.item_unidade, b.item_preco,
                                  b.item_tributo);
    case REP_REDUCAO_Z: return ECFIF_reducao_z();
    case REP_REDUCAO_Z_COM_RELAT: return ECFIF_reducao_z_com_relat();
    case REP_VERSAO: return ECFIF_versao();
    // -1 lets executa_preparado fall back to sending the prepared command.
    default: return -1;
  }
}

// A recorded failed entry runs again in place of the prepared command; else the prepared command is sent.
int executa_preparado() {
  // A pending number in range, other than 27, runs its entry instead of the prepared command; a
  // negative result falls through to sending. Entries such as ECFIF_abre clear g_repetir when they
  // start, so their own commands are sent rather than replayed again.
  if (g_repetir >= 1 && g_repetir <= REP_VERSAO && g_repetir != 27) {
    const int r = repete_entrada(g_repetir);
    if (r >= 0) return r;
  }
  // ECFIF_repete reaches this point with whatever buffers prepara_comando last filled.
  if (!buffers_prontos()) return FALHA_SEM_MEMORIA;
  const int r = envia_e_recebe(buffer_comando(), buffer_argumentos());
  log(r != 0 ? LOG_FALHA : LOG_DETALHE, "r%d", r);
  if (r != 0) return r;
  // After a successful exchange, the result is that of espera_cts.
  return espera_cts();
}

int prepara_comando(const char *comando, const char *argumentos) {
  // A command without a name would go out as a frame the printer cannot take.
  if (comando == nullptr || comando[0] == '\0') return FALHA_ARGUMENTO;
  // A null argument list is treated as empty.
  if (argumentos == nullptr) argumentos = "";
  const size_t n = std::strlen(comando);
  // A name of exactly 256 characters is accepted; one of 257 fails.
  if (n > kMaxComando) {
    log(LOG_FALHA, "%30.30s:comando muito longo (%db)!", comando, static_cast<int>(n));
    return FALHA_TAMANHO;
  }
  if (std::strlen(argumentos) > kMaxArgumentos) {
    log(LOG_FALHA, "%s:muitos args", comando);
    return FALHA_TAMANHO;
  }
  if (!aloca_buffers()) {
    log(LOG_FALHA, "%s:falha aloc", comando);
    return FALHA_SEM_MEMORIA;
  }
  std::memcpy(buffer_comando(), comando, n + 1);
  char *a = buffer_argumentos();
  // Each argument byte passes through ECFIF_ajusta_carac; the command name above is copied
  // unchanged, with its terminator.
  for (; *argumentos != '\0'; ++argumentos) *a++ = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*argumentos)));
  *a = '\0';
  return executa_preparado();
}

}  // namespace

void zera_repeticao() { g_repetir = REP_NADA; }
void marca_repeticao(int32_t numero) { g_repetir = numero; }

int termina(const char *nome, int resultado, int32_t numero) {
  log(LOG_RESULTADO, "%s()=%d.", nome, resultado);
  // Only a failure records the number; a success leaves any earlier value in place.
  if (resultado != 0) marca_repeticao(numero);
  return resultado;
}

int executa(const char *comando, const char *argumentos) { return ECFKQV_exec_argum(comando, argumentos); }

int trata_erro() {
  // FALHA_PADRAO stays in ECFKQV_ultima_falha when the code is zero or is not in the table; only a
  // table match replaces it.
  ECFKQV_ultima_falha = FALHA_PADRAO;
  char texto[8] = {};
  const char *r = resposta();
  // Takes up to five characters from offset 5, stopping at the terminator or at ';'. An answer
  // whose bytes 5 to 9 read "8004;" gives code 8004, and the function returns 2.
  for (int i = 0; i < 5 && r[5 + i] != '\0' && r[5 + i] != ';'; ++i) texto[i] = r[5 + i];
  fpcomum::tira_brancos_finais(texto);
  const int codigo = std::atoi(texto);
  // A code of zero, including text that atoi cannot read, counts as success, and the answer is
  // copied out.
  if (codigo == 0) return copia_resposta();
  for (const Erro &e : kErros) {
    if (e.impressora == codigo) {
      ECFKQV_ultima_falha = e.falha;
      log(LOG_FALHA, "err=%d:%d", codigo, e.falha);
      return e.falha;
    }
  }
  log(LOG_FALHA, "err=%d:%d", codigo, FALHA_DESCONHECIDA);
  return FALHA_DESCONHECIDA;
}

// ---- Named registers ----------------------------------------------------------------------------------------

int le_nomeado(const char *comando, const char *item, const char *nome, const char *indice) {
  // With item "NomeInteiro=", name "X" and index "3", the arguments become NomeInteiro="X[3]".
  std::string argumentos = std::string(item) + "\"" + nome;
  if (indice != nullptr) argumentos += std::string("[") + indice + "]";
  argumentos += "\"";
  return executa(comando, argumentos.c_str());
}

int le_indicador(const char *nome) { return le_nomeado("LeIndicador", "NomeIndicador=", nome); }
int le_inteiro(const char *nome) { return le_nomeado("LeInteiro", "NomeInteiro=", nome); }
int le_texto(const char *nome) { return le_nomeado("LeTexto", "NomeTexto=", nome); }

int le_data_hora(const char *comando, const char *item, const char *nome) {
  // item must be exactly nine characters long, as "NomeData=" is.
  if (comando == nullptr || item == nullptr || std::strlen(item) != 9) return FALHA_ARGUMENTO;
  return le_nomeado(comando, item, nome);
}

int le_valor_nomeado(char *saida, int n, const char *comando, const char *item, const char *nome, int posicao,
                     const char *indice) {
  if (saida == nullptr || n == 0) return FALHA_ARGUMENTO;
  const int r = le_nomeado(comando, item, nome, indice);
  if (r != 0) return r;
  const char *a = resposta();
  // An answer shorter than posicao gives an empty output and success, not a failure.
  if (static_cast<int>(std::strlen(a)) < posicao) {
    saida[0] = '\0';
    return 0;
  }
  fpserial::copia_valor(saida, a, posicao, n);
  return 0;
}

int le_registro(char *campo, int n, const char *comando, const char *item, const char *nome, int posicao,
                const char *indice) {
  if (campo == nullptr || n <= 0) return FALHA_ARGUMENTO;
  const int r = le_nomeado(comando, item, nome, indice);
  if (r != 0) return r;
  std::string t;
  bool virgula = false;
  const char *a = resposta();
  const int tamanho = static_cast<int>(std::strlen(a));
  // Copying starts at posicao and stops at the end of the answer, at ';', or once n characters are
  // kept. Dots and quotes are dropped.
  for (int i = posicao; i < tamanho && a[i] != ';' && static_cast<int>(t.size()) < n; ++i) {
    if (a[i] == '.' || a[i] == '"') continue;
    if (a[i] == ',') {
      virgula = true;
      continue;
    }
    t += a[i];
  }
  // A comma drops the last two kept characters: "1.234,56" keeps "123456", which becomes "1234".
  if (virgula) t.resize(t.size() >= 2 ? t.size() - 2 : 0);
  // The field is zero-filled first, so a result shorter than n ends in a terminator.
  std::memset(campo, 0, static_cast<size_t>(n));
  std::memcpy(campo, t.data(), t.size());
  return 0;
}

int le_registro_inteiro(char *campo, int n, const char *nome, const char *indice) {
  // The three readers differ only in command, item and the offset where the value starts: 20, 18
  // and 19.
  return le_registro(campo, n, "LeInteiro", "NomeInteiro=", nome, 20, indice);
}
int le_registro_moeda(char *campo, int n, const char *nome, const char *indice) {
  return le_registro(campo, n, "LeMoeda", "NomeDadoMonetario=", nome, 18, indice);
}
int le_registro_texto(char *campo, int n, const char *nome) {
  return le_registro(campo, n, "LeTexto", "NomeTexto=", nome, 19);
}

char byte_da_resposta(int posicao) {
  const char *a = resposta();
  // Any position out of range, including a negative one, gives '\0'.
  return posicao >= 0 && static_cast<size_t>(posicao) < std::strlen(a) ? a[posicao] : '\0';
}

std::string trecho_da_resposta(int posicao, int n, const char *fim) {
  const char *a = resposta();
  std::string t;
  // The byte_da_resposta test runs before strchr, so a[i] is read only inside the answer and
  // strchr never receives '\0'. The loop stops after n characters or at any character listed in
  // fim.
  for (int i = posicao; posicao >= 0 && static_cast<int>(t.size()) < n && byte_da_resposta(i) != '\0' &&
                        std::strchr(fim, a[i]) == nullptr;
       ++i) {
    t += a[i];
  }
  return t;
}

char flag_do_indicador() {
  const char *a = resposta();
  // The flag is the byte at offset 53, or '\0' when the answer has 53 characters or fewer.
  return std::strlen(a) > 53 ? a[53] : '\0';
}

long inteiro_lido(int digitos) {
  const char *a = resposta();
  if (std::strlen(a) <= 20) return 0;
  long v = 0;
  // Reads at most digitos digits from offset 20 and stops at the first non-digit: "0042;" with
  // digitos 6 gives 42. An answer of 20 characters or fewer gives 0.
  for (int i = 0; i < digitos && std::isdigit(static_cast<unsigned char>(a[20 + i])); ++i) v = v * 10 + (a[20 + i] - '0');
  return v;
}

void digitos_de_data_hora(char *saida, int n) {
  const char *a = resposta();
  int k = 0;
  if (std::strlen(a) > 18) {
    // Only digits are kept from offset 18 up to '#' or the end, so separators vanish. saida needs
    // room for n digits plus the terminator.
    for (const char *p = a + 18; *p != '\0' && *p != '#' && k < n; ++p) {
      if (std::isdigit(static_cast<unsigned char>(*p))) saida[k++] = *p;
    }
  }
  saida[k] = '\0';
}

int le_sensor_papel() {
  // The low-paper sensor is read only when the PAPEL= option is nonzero and ECFKQV_modelo_ecf is
  // not 1; otherwise the paper-out indicator is read.
  return le_indicador(opcoes().sensor_papel != 0 && ECFKQV_modelo_ecf != 1 ? "SensorPoucoPapel" : "SemPapel");
}
int le_sensor_autenticacao() { return le_indicador("SensorAutenticacao"); }
int le_dia_aberto() { return le_indicador("DiaAberto"); }
int le_dia_fechado() { return le_indicador("DiaFechado"); }
int le_indicador_verao() { return le_indicador("HorarioVerao"); }

bool nao_eh_alfanumerico(const char *texto) {
  // A null or empty text counts as not alphanumeric; only ASCII letters and digits pass.
  if (texto == nullptr || texto[0] == '\0') return true;
  for (; *texto != '\0'; ++texto) {
    const char c = *texto;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return true;
  }
  return false;
}

char *troca_brancos(char *texto, int n, char c) {
  int i = 0;
  for (; i < n && texto[i] != '\0'; ++i) {
    if (texto[i] == ' ') texto[i] = c;
  }
  // Returns where the scan stopped: "A B" with n 10 and c '_' becomes "A_B", and the result points
  // at its terminator.
  return texto + i;
}

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFKQV_exec_argum(const char *comando, const char *argumentos) {
  // The envelope brackets both preparing and sending, so each command runs between one start call
  // and one end call.
  ECFIF_envelope_inicia();
  const int r = prepara_comando(comando, argumentos);
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_repete(void) {
  ECFIF_envelope_inicia();
  // Sends the buffers left by the last prepared command again, or runs the pending replay entry in
  // their place.
  const int r = executa_preparado();
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_libera_memoria(void) { libera_buffers(); }

void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  ECFIF_libera_memoria();
}

char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }
int32_t *ECFIF_aponta_tam_retorno(void) { return &ECFIF_tam_retorno; }
char *ECFIF_aponta_retornado(void) { return ECFIF_retornado; }
int32_t *ECFIF_aponta_ultimo_comando(void) { return &ECFIF_ultimo_comando; }
int32_t *ECFKQV_aponta_ultima_falha(void) { return &ECFKQV_ultima_falha; }

}  // extern "C"
