// The SKIDATA provider (types 20 and 21): one JSON object posted per notification, the answer's message shown.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "provedores.h"
#include "pvdynstr.h"
#include "pvfimtrn.h"
#include "pvhttpc.h"
#include "pvjson.h"
#include "pvvalue.h"

namespace fimtrn {
namespace {

// Failures of the post.
constexpr int kFalhaCliente = 3;
// kFalhaImpressao is returned before the configuration is read, so the client is freed there and
// the other cleanup at the end of posta is never reached.
constexpr int kFalhaImpressao = 4;
constexpr int kFalhaResposta = 2;
constexpr int kFalhaTroca = 5;
constexpr int kFalhaObjeto = 6;
// The only negative code: posta's final check logs positive codes only, so a missing address in
// SKIDATA.CFG comes back without its own log line.
constexpr int kSemEndereco = -1;

// The longest plate sent as "plate": a longer code is a ticket.
constexpr size_t kMaxPlaca = 7;

// The deleter lets std::unique_ptr call ZJSON_destroi, so the request and the answer are freed on
// every return of skidata_notifica.
struct LiberaJson {
    void operator()(ZJSON *j) const { ZJSON_destroi(j); }
};

// Returns 0 only when the post succeeded and its body parsed as a JSON object. It fills *resposta
// only once the exchange itself succeeded. With code 6 the parsed value, possibly a non-object, is
// still left there, so the caller frees *resposta whatever rc is.
int posta(const ZJSON *pedido, ZJSON **resposta) {
    ZURL *z = nullptr;
    if (ZURL_cria(&z, 0) != 0) return kFalhaCliente;
    char *texto = ZJSON_print(pedido, 0);
    if (texto == nullptr) {
        ZURL_destroi(z);
        return kFalhaImpressao;
    }
    ZURL_carrega_uma_config(z, "SKIDATA.CFG");
    const char *endereco = ZURL_le_endereco(z);
    int rc = 0;
    STRDINAM *s = nullptr;
    if (endereco == nullptr) {
        rc = kSemEndereco;
    } else {
        ZURL_guarda_default_url(z, endereco);
        ZURL_guarda_http_header(z, "Accept: */*");
        ZURL_guarda_http_header(z, "Content-Type: application/json");
        ZURL_guarda_http_dados(z, texto, static_cast<int>(std::strlen(texto)));
        ZURL_guarda_comando_http(z, ZURL_CMD_POST);
        if (STRDINAM_cria(&s) != 0 || s == nullptr) {
            rc = kFalhaResposta;
        } else if (ZURL_exec_string(z, s) != 0) {
            rc = kFalhaTroca;
        } else {
            // The body is taken with its length rather than up to a zero byte, and it is reduced
            // before parsing, so the parser sees one byte per accented letter.
            const std::string reduzida = skidata_reduz(std::string(STRDINAM_str(s), STRDINAM_tam(s)));
            *resposta = ZJSON_parse_string(reduzida.c_str());
            if (*resposta == nullptr || (*resposta)->tipo != ZJSON_TIPO_OBJETO) rc = kFalhaObjeto;
        }
    }
    STRDINAM_destroi(s);
    ZJSON_free(texto);
    ZURL_destroi(z);
    if (rc > 0) ZFIMTRN_log_print("SKIDATA: falha %d.", rc);
    return rc;
}

}  // namespace

// Keeps bytes below 0x80. A 0xC3 lead followed by a byte of 0x80 or more becomes that byte plus
// 0x40, so C3 A9 gives E9. Any other byte of 0x80 or more is dropped, including other leads and
// their continuation bytes. A 0xC3 at the end, or before a byte below 0x80, is dropped, and the
// next byte is handled on its own.
std::string skidata_reduz(const std::string &resposta) {
    std::string s;
    // The output is never longer than the input, so one reservation covers it.
    s.reserve(resposta.size());
    for (size_t i = 0; i < resposta.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(resposta[i]);
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c == 0xC3) {
            if (i + 1 < resposta.size() && static_cast<unsigned char>(resposta[i + 1]) >= 0x80) {
                s += static_cast<char>(static_cast<unsigned char>(resposta[++i]) + 0x40);
            }
        }
    }
    return s;
}

// Sends vendorId from c.loja, taxCoupon as decimal text, the code from campos[1] and purchaseValue
// as a number written from text. Returns 9 when the request cannot be built, else 0; the outcome
// is only the text left in c.exibicao.
int skidata_notifica(ZFIMTRN_CTX &c, const Campos &campos, int placa) {
    ZFIMTRN_log_print("skidata_calcula_valor(%d) ", placa);
    ZFIMTRN_log_print("skidata_Inicia(%ld) ok ", static_cast<long>(c.cupom));
    std::unique_ptr<ZJSON, LiberaJson> pedido(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    if (pedido == nullptr) return 9;
    char cupom[16];
    std::snprintf(cupom, sizeof cupom, "%lu", static_cast<unsigned long>(c.cupom));
    char valor[40];
    _VALOR_vtoa(c.valor, valor, _VALOR_centavos);
    const char *codigo = campos[1];
    // Example: with placa nonzero, "ABC1234" (7 characters) is sent as "plate" and "ABC12345" as
    // "ticket". With placa 0 the code is always sent as "ticket".
    const char *membro = placa != 0 && std::strlen(codigo) <= kMaxPlaca ? "plate" : "ticket";
    ZJSON *membros[] = {ZJSON_cria_inteiro(static_cast<int32_t>(c.loja)), ZJSON_cria_String(cupom),
                        ZJSON_cria_String(codigo), ZJSON_cria_FloatComoString(valor)};
    const char *nomes[] = {"vendorId", "taxCoupon", membro, "purchaseValue"};
    bool ok = true;
    // Members before the first null one are already owned by pedido and freed with it. Every later
    // one is destroyed here, so none leaks.
    for (size_t i = 0; i < 4; ++i) {
        if (membros[i] == nullptr) {
            ok = false;
        } else if (ok) {
            ZJSON_adiciona_item(pedido.get(), nomes[i], membros[i]);
        } else {
            ZJSON_destroi(membros[i]);
        }
    }
    if (!ok) return 9;
    ZJSON *lida = nullptr;
    const int rc = posta(pedido.get(), &lida);
    // The request is freed as soon as it is posted, before the answer is read.
    pedido.reset();
    // Owned even when rc is nonzero, since posta may leave a parsed non-object in lida.
    const std::unique_ptr<ZJSON, LiberaJson> resposta(lida);
    char status[23];
    char mensagem[49];
    // Every failure of posta, including a missing address, shows the same text.
    if (rc != 0) {
        ZFIMTRN_log_print("skidata_retorno(%ld) erro ", static_cast<long>(c.cupom));
        copia(c.exibicao, "Placa inv\xE1lida ou falha na comunica\xE7\xE3o!");
    } else if (ZJSON_extraiu_string(resposta.get(), "status", status, sizeof status) == 0) {
        copia(c.exibicao, "Resposta sem tag de status");
    } else if (ZJSON_extraiu_string(resposta.get(), "message", mensagem, sizeof mensagem) != 0) {
        copia(c.exibicao, mensagem);
        ZFIMTRN_log_print("skidata_retorno(%ld) ok ", static_cast<long>(c.cupom));
    } else {
        copia(c.exibicao, "Resposta sem tag de mensagem");
    }
    // Returns 0 for every outcome of the exchange.
    return 0;
}

}  // namespace fimtrn
