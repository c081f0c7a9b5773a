// Integration type 4, the action entry: the dump files of the action's objects, the readiness attempts, the
// values each action reads (each logged) and the one TopCash call it makes. Every line is logged whatever the
// option bits.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "lossfwd_internal.h"
#include "plugins.h"
#include "pvlossfwd.h"
#include "textos.h"

namespace lossfwd {

namespace {

// Handles one action for the library. It writes the action's two objects to dump files, reads the
// checkout number into the shared state, brings the library to ready by repairing one missing
// stage per check, then hands the action to despacha. despacha builds a Valores over the header
// and argument objects and reads each value the action needs through the kLeitores table, stopping
// at the first missing one with that value's code. It then calls at most one library function
// through chama. Library results are not read, so a 0 means the values were found and the function
// was fetched and called.
constexpr const char *kTag = kTagTopCash;
// Maximum readiness checks per action; a fresh state needs five, as traced at the loop below.
constexpr int kTentativas = 10;

constexpr int kSemCaixa = 30315;
constexpr int kNaoFicouPronta = 30316;
constexpr int kCodigoFixo = 99;  // the code of the register-type, operation-type and checkout-event calls

// The values an action may read.
enum Qual {
    kCaixa,
    kOperador,
    kNomeOperador,
    kOperacao,
    kCodigo,
    kDescricao,
    kNomeCliente,
    kNomeVendedor,
    kNomeAutorizador,
    kNomeDepartamento,
    kComplemento,
    kUnidade,
    kClassePagto,
    kModoCodigo,
    kPesado,
    kValorUnitario,
    kValorTotal,
    kValorDesconto,
    kValorAcrescimo,
    kQuantidade,
    kPeso,
    // Not a value but the count of those above, sizing kLeitores and the arrays of Valores; a new
    // value must go before it and get its kLeitores entry at the same position.
    kQuantos
};

// How a reader decodes its field, and so where Valores keeps the result: Numero in numeros_,
// Operador in numeros_ and textos_, Texto in textos_, Valor and Real in textos_ as read and in
// reais_ as converted.
enum class Forma : uint8_t {
    Numero,    // a 4-byte number
    Operador,  // a 4-byte number, then its signed decimal text
    Texto,
    Valor,     // a text read as an amount: the number times 0.01
    Real       // a text read as a number, not scaled
};

// One row of kLeitores: do_cabecalho picks the header over the argument object, campo is the JSON
// key, tamanho is handed to le_texto for the text-read forms and is 0 for the number forms, and
// linha's last conversion matches the form (%d, %s or %.2f).
struct Leitor {
    bool do_cabecalho;
    const char *campo;
    Forma forma;
    int tamanho;
    const char *linha;  // logged when found
};

// Indexed by Qual in enum order. The client, seller and authoriser names read the same key,
// Descricao, as the item description, so which one an action asks for changes only the logged
// line. Only the checkout number, the operator, its name and the operation come from the header.
constexpr Leitor kLeitores[kQuantos] = {
    {true, "NumPDV", Forma::Numero, 0, "[%s] ztopcash_extraiu_caixa() ('%s')=%d"},
    {true, "Operador", Forma::Operador, 0, "[%s] ztopcash_extraiu_operador() ('%s')=%d"},
    {true, "NomeOperador", Forma::Texto, 25, "[%s] ztopcash_extraiu_nome_operador() ('%s')='%s'"},
    {true, "NumOperacao", Forma::Texto, 14, "[%s] ztopcash_extraiu_num_operacao() ('%s')='%s'"},
    {false, "Codigo", Forma::Texto, 14, "[%s] ztopcash_extraiu_codigo() ('%s')='%s'"},
    {false, "Descricao", Forma::Texto, 25, "[%s] ztopcash_extraiu_descricao() ('%s')='%s'"},
    {false, "Descricao", Forma::Texto, 25, "[%s] ztopcash_extraiu_nome_cliente() ('%s')='%s'"},
    {false, "Descricao", Forma::Texto, 25, "[%s] ztopcash_extraiu_nome_vendedor() ('%s')='%s'"},
    {false, "Descricao", Forma::Texto, 25, "[%s] ztopcash_extraiu_nome_autorizador() ('%s')='%s'"},
    {false, "NomeDepartamento", Forma::Texto, 25, "[%s] ztopcash_extraiu_nome_departamento() ('%s')='%s'"},
    {false, "Complemento", Forma::Texto, 25, "[%s] ztopcash_extraiu_complemento() ('%s')='%s'"},
    {false, "Unidade", Forma::Texto, 14, "[%s] ztopcash_extraiu_unidade() ('%s')='%s'"},
    {false, "ClassePagto", Forma::Numero, 0, "[%s] ztopcash_extraiu_classe_pgto() ('%s')=%d"},
    {false, "ModoCodigo", Forma::Numero, 0, "[%s] ztopcash_extraiu_modo_codigo() ('%s')=%d"},
    {false, "Pesado", Forma::Numero, 0, "[%s] ztopcash_extraiu_pesado() ('%s')=%d"},
    {false, "ValorUnitario", Forma::Valor, 25, "[%s] ztopcash_extraiu_valor_unitario() ('%s')=%.2f"},
    {false, "ValorTotal", Forma::Valor, 25, "[%s] ztopcash_extraiu_valor_total() ('%s')=%.2f"},
    {false, "ValorDesconto", Forma::Valor, 25, "[%s] ztopcash_extraiu_valor_desconto() ('%s')=%.2f"},
    {false, "ValorAcrescimo", Forma::Valor, 25, "[%s] ztopcash_extraiu_valor_acrescimo() ('%s')=%.2f"},
    {false, "Quantidade", Forma::Real, 14, "[%s] ztopcash_extraiu_quantidade() ('%s')=%.2f"},
    {false, "Peso", Forma::Real, 14, "[%s] ztopcash_extraiu_peso() ('%s')=%.2f"},
};

// The values of one action, read on demand.
class Valores {
  public:
    // Only the two pointers are kept and nothing is read until le, so an action reads just the
    // values it asks for; both objects must outlive this Valores.
    Valores(const ZJSON *cab, const ZJSON *arg) : cab_(cab), arg_(arg) {}

    // Reads one value and logs it, or logs why it is not there.
    bool le(Qual q) {
        // A value counts as found only if its key is present in the chosen object and its read
        // succeeds; a failed Operador read leaves its text empty.
        const Leitor &l = kLeitores[q];
        const ZJSON *objeto = l.do_cabecalho ? cab_ : arg_;
        bool achou;
        if (l.forma == Forma::Numero || l.forma == Forma::Operador) {
            achou = le_int32(objeto, l.campo, &numeros_[q]);
            if (achou) log_sempre(l.linha, kTag, l.campo, numeros_[q]);
            // The operator is also kept as signed decimal text because the register actions pass
            // it to the library as text: 42 becomes "42".
            if (achou && l.forma == Forma::Operador) {
                textos_[q] = std::to_string(numeros_[q]);
                log_sempre("[%s] ztopcash_extraiu_operador_ex() ('%s')='%s'", kTag, l.campo, textos_[q].c_str());
            }
        } else {
            achou = le_texto(objeto, l.campo, l.tamanho, &textos_[q]);
            if (achou && l.forma == Forma::Texto) log_sempre(l.linha, kTag, l.campo, textos_[q].c_str());
            // Valor and Real are converted from the stored text and logged as numbers; with Valor,
            // text that real_de_texto reads as 1250 becomes 12.50.
            if (achou && l.forma != Forma::Texto) {
                reais_[q] = real_de_texto(textos_[q]);
                if (l.forma == Forma::Valor) reais_[q] *= 0.01;
                log_sempre(l.linha, kTag, l.campo, reais_[q]);
            }
        }
        if (!achou) {
            // The failure line names the expected encoding: binario for the number forms, texto
            // for the rest.
            const bool como_numero = l.forma == Forma::Numero || l.forma == Forma::Operador;
            log_sempre("[%s] ztopcash_extrai_campo() ,falhou ao extrair %s do json como %s", kTag, l.campo,
                       como_numero ? "binario" : "texto");
        }
        return achou;
    }

    // Reads the values in order: 0, or the code of the first one not found.
    int precisa(std::initializer_list<std::pair<Qual, int>> lista) {
        // Stops at the first missing value, so later ones stay unread with their empty or zero
        // defaults: with the operator missing, {{kOperador, 30325}, {kNomeOperador, 30326}}
        // returns 30325 without reading the name. Each code must be nonzero, or a miss looks like
        // success.
        for (const auto &p : lista)
            if (!le(p.first)) return p.second;
        return 0;
    }

    // The getters return what le or poe last stored, or an empty string, 0.0 or 0 for a value
    // never read; t's pointer stays valid until that value's text is stored again.
    const char *t(Qual q) const { return textos_[q].c_str(); }
    double r(Qual q) const { return reais_[q]; }
    int n(Qual q) const { return numeros_[q]; }
    // poe supplies a default for an optional value le did not find, such as the 0.00 total of a
    // register opening or the -1 flags of an item inclusion.
    void poe(Qual q, double v) { reais_[q] = v; }
    void poe(Qual q, int v) { numeros_[q] = v; }

  private:
    const ZJSON *cab_;
    const ZJSON *arg_;
    std::string textos_[kQuantos];
    double reais_[kQuantos] = {};
    int32_t numeros_[kQuantos] = {};
};

// Calls the slot's function (whose result is not read): 0, or the slot's code.
template <typename F, typename... Args>
int chama(int slot, Args... args) {
    // F must be the pointer type of the slot's function, as ztopcash_pega fills it through a void
    // pointer and nothing checks the type.
    F f = nullptr;
    const int r = ztopcash_pega(slot, &f);
    // A failed fetch returns the slot's code from kFuncoes, e.g. 30440 for slot 18.
    if (r != 0) return r;
    f(args...);
    return 0;
}

// Writes the printed node to a file in the working directory named from formato, e.g.
// ztopcash_cab_5_12.json for action 5 and code 12; a null node, a failed print or a file that
// cannot be opened writes nothing and reports nothing.
void grava_dump(const char *formato, const ZJSON *no, unsigned acao, int codigo) {
    if (no == nullptr) return;
    char nome[64];
    std::snprintf(nome, sizeof nome, formato, static_cast<int>(acao), codigo);
    char *texto = ZJSON_print(no, 1);
    if (texto == nullptr) return;
    if (std::FILE *f = std::fopen(nome, "w")) {
        std::fputs(texto, f);
        std::fclose(f);
    }
    // Freed on every path once printing succeeded, whether or not the file opened.
    ZJSON_free(texto);
}

// The cash-register actions: opening, closing, float and withdrawal take the operator, the name and the total.
template <typename F>
int de_caixa(Valores &v, int acao, int slot, const char *resumo, const char *linha, bool total_obrigatorio) {
    // The operator is passed on as its decimal text, not as a number.
    if (int r = v.precisa({{kOperador, 30325}, {kNomeOperador, 30326}})) return r;
    if (!v.le(kValorTotal)) {
        // Opening is the only caller passing false: there a missing total is sent as 0.00, while
        // closing, float and withdrawal return 30327.
        if (total_obrigatorio) return 30327;
        v.poe(kValorTotal, 0.0);
    }
    log_sempre(resumo, kTag, acao, v.t(kOperador), v.r(kValorTotal), v.t(kNomeOperador));
    const int r = chama<F>(slot, v.t(kOperador), v.t(kNomeOperador), v.r(kValorTotal));
    if (r == 0) log_sempre(linha, kTag, v.t(kOperador), v.r(kValorTotal), v.t(kNomeOperador));
    return r;
}

// The coupon actions that take the operation, the operator's name and the total.
template <typename F>
int cupom(Valores &v, int acao, int slot, const char *resumo, const char *linha) {
    // All three values are required, and the total goes to the library though the summary line
    // leaves it out.
    if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}, {kValorTotal, 30327}})) return r;
    log_sempre(resumo, kTag, acao, v.t(kOperacao), v.t(kNomeOperador));
    const int r = chama<F>(slot, v.t(kOperacao), v.t(kNomeOperador), v.r(kValorTotal));
    if (r == 0) log_sempre(linha, kTag, v.t(kOperacao), v.r(kValorTotal), v.t(kNomeOperador));
    return r;
}

// The identifications: a code and a name.
template <typename F>
int identificacao(Valores &v, int acao, int slot, Qual nome, int falta_nome, const char *resumo, const char *linha) {
    // nome selects the reader for the name; since every name reader reads Descricao, what differs
    // is the caller's falta_nome, 30330 for the client and 30331 for seller and authoriser.
    if (int r = v.precisa({{kCodigo, 30329}, {nome, falta_nome}})) return r;
    log_sempre(resumo, kTag, acao, v.t(kCodigo), v.t(nome));
    const int r = chama<F>(slot, v.t(kCodigo), v.t(nome));
    if (r == 0) log_sempre(linha, kTag, v.t(kCodigo), v.t(nome));
    return r;
}

// The item actions that take the item code alone.
template <typename F>
int so_codigo(Valores &v, int acao, int slot, const char *resumo, const char *linha) {
    if (int r = v.precisa({{kCodigo, 30329}})) return r;
    log_sempre(resumo, kTag, acao, v.t(kCodigo));
    const int r = chama<F>(slot, v.t(kCodigo));
    if (r == 0) log_sempre(linha, kTag, v.t(kCodigo));
    return r;
}

// Payment and change: the payment class, a text and the total.
template <typename F>
int pagamento(Valores &v, int acao, int slot, Qual texto, const char *resumo, const char *linha) {
    // The payment class is read as a number and passed as an int; the text is the description for
    // payment and the complement for change, and a missing text returns 30326.
    if (int r = v.precisa({{kClassePagto, 30342}, {texto, 30326}, {kValorTotal, 30327}})) return r;
    log_sempre(resumo, kTag, acao, v.n(kClassePagto), v.t(texto), v.r(kValorTotal));
    const int r = chama<F>(slot, v.n(kClassePagto), v.t(texto), v.r(kValorTotal));
    if (r == 0) log_sempre(linha, kTag, v.n(kClassePagto), v.r(kValorTotal), v.t(texto));
    return r;
}

int despacha(const ZJSON *cab, unsigned acao_sem_sinal, const ZJSON *arg) {
    // Either object missing returns 9 before anything is read or called.
    if (cab == nullptr || arg == nullptr) return 9;
    // The signed copy appears only in log lines; the switch compares the unsigned value.
    const int acao = static_cast<int>(acao_sem_sinal);
    log_sempre("[%s] ztopcash_trata_e_envia_acao() (tipo_de_acao):%d", kTag, acao);
    // A fresh Valores, so nothing read by the caller is reused and each action reads only its own
    // values.
    Valores v(cab, arg);
    switch (acao_sem_sinal) {
        // Each case passes its slot as a literal position in kFuncoes, so these numbers must
        // follow that table's order.
        case ZPPERDAS_ACAO_ABERT_CAIXA:
            return de_caixa<TOPCASH_AberturaCaixa_f>(v, acao, 2, "[%s] ABERT_CAIXA: (t:%d-o:'%s'-v:%.2f-n:'%s')",
                                                  "[%s] ztopcash_abertura_caixa() (o:'%s'-v:%.2f-n:'%s')", false);
        case ZPPERDAS_ACAO_FECHA_CAIXA:
            return de_caixa<TOPCASH_FechamentoCaixa_f>(v, acao, 3, "[%s] FECHA_CAIXA: (t:%d-o:'%s'-v:%.2f-n:'%s')",
                                                    "[%s] ztopcash_fechamento_caixa() (o:'%s'-v: %.2f-n:'%s')",
                                                    true);
        case ZPPERDAS_ACAO_FUNDO_CAIXA:
            return de_caixa<TOPCASH_FundoCaixa_f>(v, acao, 4, "[%s] FUNDO_CAIXA: (t:%d-o:'%s'-v: %.2f-n:'%s')",
                                               "[%s] ztopcash_fundo_caixa() (o:'%s'-v:%.2f-n:'%s')", true);
        case ZPPERDAS_ACAO_SANGR_CAIXA:
            return de_caixa<TOPCASH_SangriaCaixa_f>(v, acao, 5, "[%s] SANGR_CAIXA: (t:%d-o:'%s'-v:%.2f-n:'%s')",
                                                 "[%s] ztopcash_sangria_caixa() (o:'%s'-v:%.2f-n:'%s')", true);
        case ZPPERDAS_ACAO_TIPO_CAIXA: {
            // TIPO_CAIXA, TIPO_OPERACAO and EVENTO_PDV each send kCodigoFixo with the complement
            // text, and a missing complement returns 30328.
            if (int r = v.precisa({{kComplemento, 30328}})) return r;
            log_sempre("[%s] TIPO_CAIXA: (a:%d-t:%d-d:'%s')", kTag, acao, kCodigoFixo, v.t(kComplemento));
            const int r = chama<TOPCASH_TipoCaixa_f>(6, kCodigoFixo, v.t(kComplemento));
            if (r == 0) log_sempre("[%s] ztopcash_tipo_caixa() (t:'%d'-d:'%s')", kTag, kCodigoFixo, v.t(kComplemento));
            return r;
        }
        case ZPPERDAS_ACAO_TIPO_OPERACAO: {
            if (int r = v.precisa({{kComplemento, 30328}, {kValorTotal, 30327}})) return r;
            log_sempre("[%s] TIPO_OPERACAO: (a:%d-t:%d-d:'%s')", kTag, acao, kCodigoFixo, v.t(kComplemento));
            const int r = chama<TOPCASH_TipoOperacao_f>(7, kCodigoFixo, v.t(kComplemento), v.r(kValorTotal));
            if (r == 0)
                log_sempre("[%s] ztopcash_tipo_operacao() (c:%d-v:%.2f-d:'%s')", kTag, kCodigoFixo,
                           v.r(kValorTotal), v.t(kComplemento));
            return r;
        }
        case ZPPERDAS_ACAO_EVENTO_PDV: {
            if (int r = v.precisa({{kComplemento, 30328}})) return r;
            log_sempre("[%s] EVENTO_PDV: (t:%d-c:%d-d:'%s')", kTag, acao, kCodigoFixo, v.t(kComplemento));
            const int r = chama<TOPCASH_EventoPdv_f>(8, kCodigoFixo, v.t(kComplemento));
            if (r == 0) log_sempre("[%s] ztopcash_evento_pdv() (c:%d-d:'%s')", kTag, kCodigoFixo, v.t(kComplemento));
            return r;
        }
        case ZPPERDAS_ACAO_ABERT_CUPOM: {
            // Opening a coupon needs the operation and the operator's name but no total, unlike
            // the coupon actions handled by cupom.
            if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}})) return r;
            log_sempre("[%s] ABERTURA_CUPOM: (t:%d-c:'%s'-n:'%s')", kTag, acao, v.t(kOperacao), v.t(kNomeOperador));
            const int r = chama<TOPCASH_AberturaCupom_f>(9, v.t(kOperacao), v.t(kNomeOperador));
            if (r == 0)
                log_sempre("[%s] ztopcash_abertura_cupom() (c:'%s'-o:'%s')", kTag, v.t(kOperacao), v.t(kNomeOperador));
            return r;
        }
        case ZPPERDAS_ACAO_FECHA_CUPOM:
            return cupom<TOPCASH_FechamentoCupom_f>(v, acao, 10, "[%s] FECHA_CUPOM: (t:%d-c:'%s'-n:'%s')",
                                                    "[%s] ztopcash_fechamento_cupom() (c:'%s'-v:%.2f-o:'%s')");
        case ZPPERDAS_ACAO_CANC_CUPOM:
            return cupom<TOPCASH_CancelamentoCupom_f>(v, acao, 11, "[%s] CANC_CUPOM: (t:%d-c:'%s'-n:'%s')",
                                                      "[%s] ztopcash_cancelamento_cupom() (c:'%s'-v:%.2f-o:'%s')");
        case ZPPERDAS_ACAO_CANC_VENDA:
            return cupom<TOPCASH_CancelamentoVenda_f>(v, acao, 12, "[%s] CANC_VENDA: (t:%d-c:'%s'-n:'%s')",
                                                      "[%s] ztopcash_cancelamento_venda() (c:'%s'-v:%.2f-o:'%s')");
        case ZPPERDAS_ACAO_IDENT_CLIENTE:
            return identificacao<TOPCASH_IdentificacaoCliente_f>(
                v, acao, 15, kNomeCliente, 30330, "[%s] IDENT_CLIENTE: (t:%d-c:'%s'-n:'%s')",
                "[%s] ztopcash_identificacao_cliente() (c:'%s'-n: '%s')");
        case ZPPERDAS_ACAO_DESC_CUPOM: {
            // The discount is required; 0.0 fills the argument the log labels p and the discount
            // the one labelled v.
            if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}, {kValorDesconto, 30335}})) return r;
            log_sempre("[%s] DESC_CUPOM: (t:%d-c:'%s'-n:'%s'-p:%.2f-v:%.2f)", kTag, acao, v.t(kOperacao),
                       v.t(kNomeOperador), 0.0, v.r(kValorDesconto));
            const int r =
                chama<TOPCASH_DescontoCupom_f>(13, v.t(kOperacao), v.t(kNomeOperador), 0.0, v.r(kValorDesconto));
            if (r == 0)
                log_sempre("[%s] ztopcash_desconto_cupom() (c:'%s'-p: %.2f-v:%.2f-o:'%s')", kTag, v.t(kOperacao), 0.0,
                           v.r(kValorDesconto), v.t(kNomeOperador));
            return r;
        }
        case ZPPERDAS_ACAO_IDENT_VENDEDOR:
            return identificacao<TOPCASH_IdentificacaoVendedor_f>(
                v, acao, 16, kNomeVendedor, 30331, "[%s] IDENT_VENDEDOR: (t:%d-c:'%s'-n:'%s')",
                "[%s] ztopcash_identificacao_vendedor() (c:'%s'-n:'%s')");
        case ZPPERDAS_ACAO_IDENT_AUTORIZ:
            return identificacao<TOPCASH_IdentificacaoAutorizador_f>(
                v, acao, 17, kNomeAutorizador, 30331, "[%s] IDENT_AUTORIZ: (t:%d-c:'%s'-n:'%s')",
                "[%s] ztopcash_identificacao_autorizador() (c:'%s'-n:'%s')");
        case ZPPERDAS_ACAO_CANC_ITEM:
        case ZPPERDAS_ACAO_INCLUSAO_ITEM: {
            // Cancelling and including an item share these six required values; only inclusion
            // goes on to read two optional flags.
            if (int r = v.precisa({{kCodigo, 30329},
                                   {kDescricao, 30337},
                                   {kQuantidade, 30338},
                                   {kUnidade, 30339},
                                   {kValorUnitario, 30334},
                                   {kValorTotal, 30327}}))
                return r;
            if (acao_sem_sinal == ZPPERDAS_ACAO_CANC_ITEM) {
                log_sempre("[%s] CANC_ITEM: (t:%d-c:'%s'-d:'%s'-q:%.2f-u:'%s'-vu:%.2f-vt:%.2f)", kTag, acao,
                           v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade), v.t(kUnidade), v.r(kValorUnitario),
                           v.r(kValorTotal));
                const int r = chama<TOPCASH_CancelamentoItem_f>(19, v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade),
                                                                v.t(kUnidade), v.r(kValorUnitario), v.r(kValorTotal));
                if (r == 0)
                    log_sempre("[%s] ztopcash_cancelamento_item() (c:'%s'-d:'%s'-q:%.2f-u:'%s'-vu:%.2f-vt:%.2f)", kTag,
                               v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade), v.t(kUnidade), v.r(kValorUnitario),
                               v.r(kValorTotal));
                return r;
            }
            // A missing ModoCodigo or Pesado is sent as -1, whereas CONSULTA_ITEM requires both.
            if (!v.le(kModoCodigo)) v.poe(kModoCodigo, -1);
            if (!v.le(kPesado)) v.poe(kPesado, -1);
            log_sempre("[%s] INCLUSAO_ITEM: (t:%d-c:'%s'-d:'%s'-q: %.2f-u:'%s'-vu: %.2f-vt:%.2f-m:%d-p:%d)", kTag, acao,
                       v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade), v.t(kUnidade), v.r(kValorUnitario),
                       v.r(kValorTotal), v.n(kModoCodigo), v.n(kPesado));
            const int r = chama<TOPCASH_InclusaoItem_f>(18, v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade),
                                                        v.t(kUnidade), v.r(kValorUnitario), v.r(kValorTotal),
                                                        v.n(kModoCodigo), v.n(kPesado));
            if (r == 0)
                log_sempre("[%s] ztopcash_inclusao_item() (c:'%s'-d:'%s'-q: %.2f-u:'%s'-vu:%.2f-vt:%.2f-d:%d-p:%d)",
                           kTag, v.t(kCodigo), v.t(kDescricao), v.r(kQuantidade), v.t(kUnidade), v.r(kValorUnitario),
                           v.r(kValorTotal), v.n(kModoCodigo), v.n(kPesado));
            return r;
        }
        case ZPPERDAS_ACAO_CONSULTA_ITEM: {
            if (int r = v.precisa({{kCodigo, 30329},
                                   {kDescricao, 30337},
                                   {kUnidade, 30339},
                                   {kValorUnitario, 30334},
                                   {kModoCodigo, 30340},
                                   {kPesado, 30341}}))
                return r;
            log_sempre("[%s] CONSULTA_ITEM: (t:%d-c:'%s'-d:'%s'-u:'%s'-vu:%.2f-m:%d-p:%d )", kTag, acao, v.t(kCodigo),
                       v.t(kDescricao), v.t(kUnidade), v.r(kValorUnitario), v.n(kModoCodigo), v.n(kPesado));
            const int r = chama<TOPCASH_ConsultaItem_f>(20, v.t(kCodigo), v.t(kDescricao), v.t(kUnidade),
                                                        v.r(kValorUnitario), v.n(kModoCodigo), v.n(kPesado));
            if (r == 0)
                log_sempre("[%s] ztopcash_consulta_item() (c:'%s'-d:'%s'-u:'%s'-vu:%.2f-d:%d-p:%d)", kTag, v.t(kCodigo),
                           v.t(kDescricao), v.t(kUnidade), v.r(kValorUnitario), v.n(kModoCodigo), v.n(kPesado));
            return r;
        }
        case ZPPERDAS_ACAO_DESC_ITEM: {
            // A missing discount returns 30334, and the discount goes in the position the log
            // labels vu.
            if (int r = v.precisa(
                    {{kCodigo, 30329}, {kDescricao, 30337}, {kUnidade, 30339}, {kValorDesconto, 30334}}))
                return r;
            log_sempre("[%s] DESC_ITEM: (t:%d-c:'%s'-d:'%s'-u:'%s'-v: %.2f)", kTag, acao, v.t(kCodigo),
                       v.t(kDescricao), v.t(kUnidade), v.r(kValorDesconto));
            const int r = chama<TOPCASH_DescontoItem_f>(21, v.t(kCodigo), v.t(kDescricao), v.t(kUnidade),
                                                        v.r(kValorDesconto));
            if (r == 0)
                log_sempre("[%s] ztopcash_desconto_item() (c: '%s' - d: '%s' - u: '%s' - vu: %.2f)", kTag,
                           v.t(kCodigo), v.t(kDescricao), v.t(kUnidade), v.r(kValorDesconto));
            return r;
        }
        case ZPPERDAS_ACAO_DEPTO_ITEM: {
            if (int r = v.precisa({{kCodigo, 30329}, {kNomeDepartamento, 30333}})) return r;
            log_sempre("[%s] DEPTO_ITEM: (t:%d-c:'%s'-n:'%s')", kTag, acao, v.t(kCodigo), v.t(kNomeDepartamento));
            const int r = chama<TOPCASH_DepartamentoItem_f>(23, v.t(kCodigo), v.t(kNomeDepartamento));
            if (r == 0)
                log_sempre("[%s] ztopcash_departamento_item() (c: '%s' - o: '%s')", kTag, v.t(kCodigo),
                           v.t(kNomeDepartamento));
            return r;
        }
        case ZPPERDAS_ACAO_PAGAMENTO:
            return pagamento<TOPCASH_Pagamento_f>(v, acao, 27, kDescricao, "[%s] PAGAMENTO: (t:%d-c:%d-n:'%s'-v: %.2f)",
                                                  "[%s] ztopcash_pagamento() (c: %d - v: %.2f - o: '%s')");
        case ZPPERDAS_ACAO_TROCO:
            return pagamento<TOPCASH_Troco_f>(v, acao, 28, kComplemento, "[%s] TROCO: (t:%d-c:%d-n:'%s'-v: %.2f)",
                                              "[%s] ztopcash_troco() (c: %d - v: %.2f - o: '%s')");
        case ZPPERDAS_ACAO_ABERT_GAVETA: {
            // Reads no values: the call takes no arguments and nothing is logged before it.
            const int r = chama<TOPCASH_AberturaGaveta_f>(29);
            if (r == 0) log_sempre("[%s] ztopcash_abertura_gaveta() ()", kTag);
            return r;
        }
        case ZPPERDAS_ACAO_ITEM_NAO_CADAST:
            return so_codigo<TOPCASH_ItemNaoCadastrado_f>(v, acao, 24, "[%s] ITEM_NAO_CADAST: (t:%d-c:'%s')",
                                                          "[%s] ztopcash_item_nao_cadastrado() (c: '%s')");
        case ZPPERDAS_ACAO_LIBER_MANUAL_ITEM:
            return so_codigo<TOPCASH_LiberaItemManual_f>(v, acao, 25, "[%s] LIBER_MANUAL_ITEM: (t:%d-c:'%s')",
                                                         "[%s] ztopcash_libera_item_manual() (c: '%s')");
        case ZPPERDAS_ACAO_SUBTOTAL: {
            if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}, {kValorTotal, 30327}})) return r;
            log_sempre("[%s] SUBTOTAL: (t:%d-c:'%s'-n:'%s'-v:%.2f)", kTag, acao, v.t(kOperacao), v.t(kNomeOperador),
                       v.r(kValorTotal));
            const int r = chama<TOPCASH_SubTotal_f>(26, v.t(kOperacao), v.t(kNomeOperador), v.r(kValorTotal));
            if (r == 0)
                log_sempre("[%s] ztopcash_sub_total() (c: '%s' - v: %.2f - o: '%s')", kTag, v.t(kOperacao),
                           v.r(kValorTotal), v.t(kNomeOperador));
            return r;
        }
        case ZPPERDAS_ACAO_PESO_BALANCA: {
            // The weight uses the Real form, so it is sent as read, not scaled by 0.01; a missing
            // weight returns 30329.
            if (int r = v.precisa({{kPeso, 30329}})) return r;
            const int r = chama<TOPCASH_PesoBalanca_f>(30, v.r(kPeso));
            if (r == 0) log_sempre("[%s] ztopcash_peso_balanca() (v: %.2f)", kTag, v.r(kPeso));
            return r;
        }
        case ZPPERDAS_ACAO_ACRESCIMO_ITEM: {
            // Both surcharge actions read the operation, the operator's name and the surcharge,
            // and a missing surcharge returns 30327.
            if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}, {kValorAcrescimo, 30327}})) return r;
            log_sempre("[%s] ACRESCIMO_ITEM: (t:%d-c:'%s'-n:'%s')", kTag, acao, v.t(kOperacao), v.t(kNomeOperador));
            // The call takes no unit; its line shows the missing one as ''.
            const int r = chama<TOPCASH_AcrescimoItem_f>(22, v.t(kOperacao), v.t(kNomeOperador),
                                                         static_cast<const char *>(nullptr), v.r(kValorAcrescimo));
            if (r == 0)
                log_sempre("[%s] ztopcash_acrescimo_item() (c: '%s' - d: '%s' - u: '%s' - vu: %.2f)", kTag,
                           v.t(kOperacao), v.t(kNomeOperador), "", v.r(kValorAcrescimo));
            return r;
        }
        case ZPPERDAS_ACAO_ACRESCIMO_CUPOM: {
            if (int r = v.precisa({{kOperacao, 30328}, {kNomeOperador, 30326}, {kValorAcrescimo, 30327}})) return r;
            log_sempre("[%s] ACRESCIMO_CUPOM: (t:%d-c:'%s'-n:'%s')", kTag, acao, v.t(kOperacao), v.t(kNomeOperador));
            // 0.0 fills the argument the log labels p, as in DESC_CUPOM.
            const int r =
                chama<TOPCASH_AcrescimoCupom_f>(14, v.t(kOperacao), v.t(kNomeOperador), 0.0, v.r(kValorAcrescimo));
            if (r == 0)
                log_sempre("[%s] ztopcash_acrescimo_cupom() (c:'%s'-p:%.2f-v:%.2f-o:'%s')", kTag, v.t(kOperacao), 0.0,
                           v.r(kValorAcrescimo), v.t(kNomeOperador));
            return r;
        }
        // Recognised but never sent to the library: it returns 3, while any action not listed
        // returns 6.
        case ZPPERDAS_ACAO_LIBERAR_PGTO:
            return 3;
        default:
            return 6;
    }
}

}  // namespace

// The action entry the core calls; acao picks the handler, while codigo only names the dump files
// and appears in the final log line.
int ZTOPCASH_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg) {
    // Dumps come before any check, so an action later refused for a missing checkout or an unready
    // library still leaves its files.
    grava_dump("ztopcash_cab_%d_%d.json", cab, acao, codigo);
    grava_dump("ztopcash_arg_%d_%d.json", arg, acao, codigo);
    EstadoTopCash &tc = topcash();
    {
        // Scoped only to read the checkout number from the header; it enters the shared state
        // before the loop because start-up passes tc.caixa to the library.
        Valores v(cab, arg);
        // Without a checkout number the action returns 30315 and the library is not touched.
        if (!v.le(kCaixa)) return kSemCaixa;
        tc.caixa = v.n(kCaixa);
    }
    int pronta = -1;
    // Each pass checks once and repairs the one stage reported. From a fresh state: 30312 reads
    // the address; 30310 loads, which clears the address again; 30312 reads it again; 30311 starts
    // the library; the fifth check returns 0. A stage that keeps failing uses up all ten checks.
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        pronta = ZTOPCASH_esta_pronta();
        log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=%d", kTag, pronta);
        if (pronta == 0) break;
        // These literals are the codes ZTOPCASH_esta_pronta returns for no address, no binding and
        // not started, and must stay equal to them.
        if (pronta == 30312) {
            if (ztopcash_le_configuracao()) {
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (leu configuracao)", kTag);
            } else {
                // An unreadable file falls back to the same defaults the reader uses for missing
                // keys, so the next check finds an address either way.
                std::snprintf(tc.endereco, sizeof tc.endereco, "%s", "127.0.0.1");
                std::snprintf(tc.porta, sizeof tc.porta, "%s", "8090");
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() configuracao(padrao) '%s' '%s", kTag, tc.endereco,
                           tc.porta);
            }
        } else if (pronta == 30310) {
            // The load keeps the checkout number this action read.
            if (ZTOPCASH_carrega() != 0)
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (falhou na carga da biblioteca)", kTag);
            else
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (carregou biblioteca)", kTag);
        } else if (pronta == 30311) {
            log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (ini) '%d' '%s' '%s'", kTag, tc.caixa, tc.endereco,
                       tc.porta);
            // digitos_iniciais turns the port text into the number start-up takes.
            if (ztopcash_inicializacao(tc.endereco, static_cast<int>(digitos_iniciais(tc.porta)), tc.caixa) != 0)
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (falhou na inicializacao da biblioteca)", kTag);
            else
                log_sempre("[%s] ZTOPCASH_trata_e_envia_acao() (inicializou biblioteca)", kTag);
        }
    }
    // After ten checks without a 0, the action is dropped with 30316 and despacha never runs.
    if (pronta != 0) return kNaoFicouPronta;
    // despacha builds its own Valores from cab and arg; its result is logged with the action and
    // its code, then returned.
    const int r = despacha(cab, acao, arg);
    log_sempre("[%s] ZTOPCASH_trata_e_envia_acao():r=%d (tipo: %d - cod_tipo: %d)", kTag, r, static_cast<int>(acao),
               codigo);
    return r;
}

}  // namespace lossfwd
