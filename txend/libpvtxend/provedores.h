// The providers only the newer build has, each over the context and the ticket fields; they report through
// the context and return 0 (SKIDATA and SYSPARKING also their own codes). The answer readers are here too, so
// that tests and fuzz targets reach them without a server.
#ifndef FIMTRN_PROVEDORES_H
#define FIMTRN_PROVEDORES_H

#include <cstdint>
#include <string>

#include "campos.h"
#include "pvtxend.h"

namespace fimtrn {

// ---- Torvela NEPOS, NEPOSPAG, WPS: XML over HTTP ----------------------------------------------------------

struct RespostaTorvela {
    char mensagem_erro[299] = "";
    char data_hora_entrada[20] = "";
    char minutos_restantes[4] = "";
    VALOR valor_a_pagar = {};
};
// The answer of "Consultar" or "Pagar": true when read.
bool torvela_nepos_le_resposta(const std::string &corpo, const char *operacao, RespostaTorvela &r);
int torvela_nepos_consulta(ZFIMTRN_CTX &c, const Campos &campos);
int torvela_nepos_paga(ZFIMTRN_CTX &c, const Campos &campos);

struct RespostaNeposPag {
    int tipo_mensagem = 0;
    uint32_t data_hora_a_validar = 0;
    uint32_t data_hora_entrada = 0;
    uint32_t data_hora_validada = 0;
    uint32_t data_hora_mensagem = 0;
    uint32_t valor_a_pagar = 0;
    uint32_t valor_pago = 0;
    uint32_t rps = 0;
    uint32_t rps_controle = 0;
    uint32_t tabela_cobranca = 0;
    char desc_data_hora_entrada[29] = "";
    char desc_data_hora_validada[29] = "";
    char desc_status_mensagem[59] = "";
    char numero_cartao[29] = "";
    char serie_rps[29] = "";
    char valor[19] = "";
};
bool nepos_pag_le_calculo(const std::string &corpo, RespostaNeposPag &r);
bool nepos_pag_le_confirmacao(const std::string &corpo, RespostaNeposPag &r);
int nepos_pag_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos);
int nepos_pag_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos);

// The four WPS operations, by their configuration number.
enum class OperacaoWps : int { consulta = 1, pagamento = 2, isencao = 3, abono = 4 };
// The result document of WPS and WPST: the outcome, its text and the amounts of a query.
struct RespostaTicket {
    uint32_t tipo_retorno = 0;
    char descricao_retorno[63] = "";
    VALOR valor_total = {};
    VALOR valor_a_pagar = {};
    VALOR valor_pre_validado = {};
    uint32_t tempo_pre_validado = 0;
};
bool wps_le_resposta(const std::string &corpo, int operacao, RespostaTicket &r);
int wps_consulta(ZFIMTRN_CTX &c, const Campos &campos);
int wps_paga(ZFIMTRN_CTX &c, const Campos &campos);
int wps_isenta(ZFIMTRN_CTX &c, const Campos &campos);

// ---- WPST and AVCESTACI: SOAP -------------------------------------------------------------------------------

// The operations of the ticket-validation service, by their configuration number.
enum class OperacaoWpst : int { consultar = 1, pagar = 2, isentar = 3, abonar = 5 };
// The operation's answer inside the SOAP answer: true when "tipoRetorno" and "descricaoRetorno" were read.
bool wpst_le_resposta(const std::string &corpo, const char *operacao, bool com_valores, RespostaTicket &r);
// The envelopes the providers post.
bool wpst_envelope(OperacaoWpst operacao, const ZFIMTRN_CTX &c, const char *ticket, std::string &envelope);
bool avcestaci_envelope(const ZFIMTRN_CTX &c, const char *ticket, std::string &envelope);
int wpst_notifica(ZFIMTRN_CTX &c, const Campos &campos);
int wpst_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos);
int wpst_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos);
int wpst_isenta_valor(ZFIMTRN_CTX &c, const Campos &campos);
int avcestaci_notifica(ZFIMTRN_CTX &c, const Campos &campos);

// ---- SKIDATA: JSON over HTTP ----------------------------------------------------------------------------------

// The answer reduced to ISO-8859-1 (the two-byte UTF-8 forms of the Latin-1 letters kept, other bytes from
// 0x80 dropped).
std::string skidata_reduz(const std::string &resposta);
int skidata_notifica(ZFIMTRN_CTX &c, const Campos &campos, int placa);

// ---- SYSPARKING: text over TCP ----------------------------------------------------------------------------

constexpr int kTamRespostaSysparking = 140;
// Where the common road writes: the outcome, the texts and the amount field (valor_calculado for a value
// query, valor_pagamento for a confirmation).
struct SaidaSysparking {
    int32_t *resultado;
    int32_t *timeout;
    char *impressao;
    char *exibicao;
    uint8_t *quantia;
};
// The request of that kind (60: value query, 38 characters; 132: confirmation, 74), NUL-terminated.
void sysparking_monta(int tipo, const char *ticket, const uint8_t *valor, const uint8_t *pago, char (&pedido)[75]);
// The outcome of an answer of an accepted length (60, 65, 132 or 137) to that request: 0, 942, 943 or 944.
int sysparking_le(int tipo, const char *pedido, const char *resposta, int recebidos, const SaidaSysparking &s);
int sysparking_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos);
int sysparking_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos);

// ---- NEPOS2: the card library -----------------------------------------------------------------------------

int nepos2_inicia(int32_t *resultado, int32_t *timeout, char *exibicao);
int nepos2_notifica(uint32_t pdv, const uint8_t *valor, int32_t *resultado, int32_t *timeout, char *impressao,
                    char *exibicao);
void nepos2_libera();

}  // namespace fimtrn

#endif  // FIMTRN_PROVEDORES_H
