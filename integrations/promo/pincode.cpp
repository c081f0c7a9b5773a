// Pin-code campaigns: the campaign file, the coupon count, the pin code, the receipt text, the movement record,
// the QR outputs and the purchase suggestion.
#include "contexto.h"

#include "pinkit.h"
#include "pvdict.h"
#include "pvdynstr.h"
#include "pvpromocode.h"
#include "pvvalue.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pvpromo {
namespace {

// Returned by proximo_valor and proxima_qtde when no further value or quantity can change the
// basic count; both suggestion loops stop on it instead of stepping on.
constexpr int64_t kSemFim = INT64_MAX;
// A refused sale gets a log line in the text buffer only when the campaign's NIVEL_LOG is at least
// this; below it, the text is left empty.
constexpr int32_t kNivelComLog = 11;
// Size of the key buffer: copia_cortando keeps at most 63 characters of the decrypted key and a
// NUL.
constexpr size_t kTamChave = 64;

// Bits of "OPCOES".
constexpr int32_t kNumeroFixo = 1 << 0;
// A mask of three bits, tested as a whole: any of bits 1, 2 or 5 puts the pin code on its own
// line. So setting kMarca06 or kMarca04 also moves the code onto its own line; OPCOES 4, for
// example, does both.
constexpr int32_t kCodigoSozinho = (1 << 1) | (1 << 2) | (1 << 5);
constexpr int32_t kMarca06 = 1 << 2;
constexpr int32_t kDetalhe = 1 << 3;
constexpr int32_t kSemDetalheAbaixoDe2 = 1 << 4;
constexpr int32_t kMarca04 = 1 << 5;
// Bit 6 copies the pin code into the first 20 columns of the movement record; without it those
// columns are blanks.
constexpr int32_t kCodigoNoRegmov = 1 << 6;
constexpr int32_t kDetalheCompleto = 1 << 7;

// Bit 0 of "CODIGO_OPCOES": the letter O after the prefix.
constexpr int32_t kLetraO = 1;

// Clamps a 64-bit count into int32 range so that bonus arithmetic cannot wrap; 3000000000, for
// example, becomes 2147483647.
int32_t satura(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// (multiplier M, multiplier B, fixed F).
struct Bonus {
    // A zero m or b adds nothing in aplica_bonus, so a Bonus left at its defaults changes no
    // count.
    int32_t m = 0, b = 0, f = 0;
};

// One campaign's settings, each left at its default when its key is absent. Copies are deleted so
// the key buffer exists once and is wiped by the destructor.
struct Campanha {
    bool tem_chaves = false;
    // identif -1 makes aplica_pincode use the campaign number in its place.
    int32_t opcoes = 0, identif = -1, qtde = 0;
    int64_t valor_minimo = 0, valor_divisor = 0;
    int32_t qtde_divisor = 0, numero_fixo = 0, maximo = 0, ordem = 0;
    Bonus cliente, tipov[5], especial;
    int32_t proibicao[5] = {};
    int32_t divisor_especial = 0, nivel_log = 0;

    // An empty text means the built-in default chosen through ou(); every text field is cut to its
    // array size less the NUL.
    char texto_antes[100] = "", texto_depois[100] = "", cup_antes[100] = "", cup_depois[100] = "";
    int32_t colunas = 0;
    // Detail lines: basic, client, special, sale type, discarded.
    char det_antes[5][60] = {}, det_depois[5][60] = {};

    // Suggestion bounds: qt_max caps the extra quantity, vlr_max the extra value and vlr_increm
    // sets the value step; zero or less selects the defaults in sugestao_por_valor.
    int32_t qt_max = 0;
    int64_t vlr_max = 0, vlr_increm = 0;
    char um_item[21] = "", itens[21] = "", um_cupom[21] = "", cupons[21] = "";
    char ja_ganhou[41] = "", compre_mais[41] = "", ganhar_mais[41] = "", para_ganhar[41] = "";

    char qr_prefixo[101] = "", qr_sufixo[101] = "", qr_antes[141] = "", qr_depois[141] = "";
    char qr_confirmacao[101] = "";
    int32_t qr_parametros[kParametrosQr] = {};

    // The code settings; the key is wiped with the campaign.
    bool tem_chave = false;
    char chave[kTamChave] = "";
    // Three bytes hold at most two prefix characters.
    char prefixo[3] = "";
    int32_t codigo_opcoes = 0;

    Campanha() = default;
    Campanha(const Campanha &) = delete;
    Campanha &operator=(const Campanha &) = delete;
    ~Campanha() { OPENSSL_cleanse(chave, sizeof chave); }
};

// Indexes det_antes, det_depois and the built-in labels; the order matches kDetalhes in
// le_campanha.
enum Detalhe { det_basico, det_cliente, det_especial, det_tipov, det_descarte };

// The QR settings, by the number PROMOPUB_pega_parametro answers them under, from 3.
constexpr const char *kChavesQr[kParametrosQr] = {
    "QRCODE_TIMEOUT", "QRCODE_ATIVA_IMPRESSAO", "QRCODE_ATIVA_EXIBICAO", "QRCODE_DESATIVA_EXIBICAO_TEXTO",
    "QRCODE_EXIBE_CONFIRMACAO_NO_PDV", "QRCODE_EXIBE_CONFIRMACAO_NO_SELF", "QRCODE_EXIBE_CONFIRMACAO_NO_GPOS",
    "QRCODE_PODE_REINICIAR_TIMEOUT", "QRCODE_EXIBE_BOTAO_CONTINUAR",
};

// The campaign file through the dictionary: absent keys keep their defaults.
class Arquivo {
public:
    // If the dictionary cannot be built, no file is read and valor() answers null for every key,
    // so every setting keeps its default.
    explicit Arquivo(int campanha) : d_(ZDIC_constroi()) {
        if (d_ == nullptr) return;
        // The older build compares keys as written; values are wiped when the dictionary is freed.
        ZDIC_muda_opcoes(d_, ZDIC_OPC_APAGA | (kAntigo ? 0 : ZDIC_OPC_SEM_CAIXA));
        char nome[32];
        // Campaign 2 reads PINCZ02.CFG, for example; numbers above 99 just give a longer name.
        std::snprintf(nome, sizeof nome, "PINCZ%02d.CFG", campanha);
        ZDIC_le_de_arquivo(d_, nome);
    }
    ~Arquivo() { ZDIC_destroi(d_); }
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;

    // True when the dictionary holds no key after the read; le_campanha uses it to decide whether
    // the QR area is filled.
    bool vazio() const { return ZDIC_estaVazio(d_) != 0; }
    const char *valor(const char *chave) const { return d_ != nullptr ? ZDIC_recupera(d_, chave) : nullptr; }

    // An absent key leaves destino untouched, which is how defaults survive le_campanha.
    void inteiro(const char *chave, int32_t *destino) const {
        if (const char *v = valor(chave)) *destino = pvpromo::inteiro(v);
    }
    // The text is parsed into a VALOR and then turned into the signed unit count that all value
    // comparisons use.
    void dinheiro(const char *chave, int64_t *destino) const {
        if (const char *v = valor(chave)) {
            uint8_t b[6];
            _VALOR_atov(b, v);
            *destino = unidades(b);
        }
    }
    template <size_t N>
    void texto(const char *chave, char (&destino)[N]) const {
        if (const char *v = valor(chave)) copia_cortando(destino, N, v);
    }
    // Only the scrambled form counts: a key in clear in the file is not taken.
    bool chave_cifrada(char (&destino)[kTamChave]) const {
        char nome[32];
        std::snprintf(nome, sizeof nome, "%s_cript", "CODIGO_CHAVE");
        if (valor(nome) == nullptr) return false;
        const char *v = ZDIC_cript_recupera(d_, "CODIGO_CHAVE");
        if (v == nullptr || *v == '\0') return false;
        copia_cortando(destino, kTamChave, v);
        return true;
    }

private:
    ZDIC *d_;
};

// Fills c from campaign file numero. The older build stops after the first group of keys, so its B
// multipliers, fixed bonuses, order, detail texts, value-suggestion bounds and QR settings stay at
// their defaults.
void le_campanha(int numero, Campanha *c) {
    const Arquivo a(numero);
    c->tem_chaves = !a.vazio();
    char chave[40];
    for (int t = 0; t < 5; ++t) {
        // Keys V01 to V05 belong to sale types 1 to 5 at index t.
        std::snprintf(chave, sizeof chave, "V%02d_MULTIPLICADOR", t + 1);
        a.inteiro(chave, &c->tipov[t].m);
        std::snprintf(chave, sizeof chave, "V%02d_PROIBICAO", t + 1);
        a.inteiro(chave, &c->proibicao[t]);
    }
    a.inteiro("MULTIPLIC_CLIENTE", &c->cliente.m);
    a.inteiro("IDENTIF", &c->identif);
    a.dinheiro("VALOR_MINIMO", &c->valor_minimo);
    a.dinheiro("VALOR_DIVISOR", &c->valor_divisor);
    a.inteiro("QTDE_DIVISOR", &c->qtde_divisor);
    a.inteiro("QTDE", &c->qtde);
    a.inteiro("OPCOES", &c->opcoes);
    a.inteiro("NUMERO_FIXO", &c->numero_fixo);
    a.inteiro("MAXIMO_DE_CUPONS", &c->maximo);
    a.texto("TEXTO_ANTES", c->texto_antes);
    a.texto("TEXTO_DEPOIS", c->texto_depois);
    a.texto("TEXTO_CUP_ANTES", c->cup_antes);
    a.texto("TEXTO_CUP_DEPOIS", c->cup_depois);
    a.inteiro("NIVEL_LOG", &c->nivel_log);
    a.inteiro("SUGESTAO_QT_MAX", &c->qt_max);
    a.texto("SUGESTAO_UM_ITEM", c->um_item);
    a.texto("SUGESTAO_ITENS", c->itens);
    a.texto("SUGESTAO_UM_CUPOM", c->um_cupom);
    a.texto("SUGESTAO_CUPONS", c->cupons);
    a.texto("SUGESTAO_JA_GANHOU", c->ja_ganhou);
    a.texto("SUGESTAO_COMPRE_MAIS", c->compre_mais);
    a.texto("SUGESTAO_GANHAR_MAIS", c->ganhar_mais);
    a.texto("SUGESTAO_PARA_GANHAR", c->para_ganhar);
    // Without a key, aplica_pincode refuses the sale before counting anything.
    c->tem_chave = a.chave_cifrada(c->chave);
    a.texto("CODIGO_PREFIXO", c->prefixo);
    a.inteiro("CODIGO_OPCOES", &c->codigo_opcoes);
    if (kAntigo) return;

    for (int t = 0; t < 5; ++t) {
        std::snprintf(chave, sizeof chave, "V%02d_MULTIPLICADOR_B", t + 1);
        a.inteiro(chave, &c->tipov[t].b);
        std::snprintf(chave, sizeof chave, "V%02d_FIXO", t + 1);
        a.inteiro(chave, &c->tipov[t].f);
    }
    a.inteiro("ORDEM_CONDICIONAIS", &c->ordem);
    a.inteiro("MULTIPLIC_CLIENTE_B", &c->cliente.b);
    a.inteiro("FIXO_CLIENTE", &c->cliente.f);
    a.inteiro("MULTIPLIC_ESPECIAL", &c->especial.m);
    a.inteiro("MULTIPLIC_ESPECIAL_B", &c->especial.b);
    a.inteiro("FIXO_ESPECIAL", &c->especial.f);
    a.inteiro("DIVISOR_ESPECIAL", &c->divisor_especial);
    a.inteiro("COLUNAS_DETALHE", &c->colunas);
    static constexpr const char *kDetalhes[5] = {"BASICO", "CLIENTE", "ESPECIAL", "TIPOV", "DESCARTE"};
    for (int i = 0; i < 5; ++i) {
        std::snprintf(chave, sizeof chave, "TEXTO_%s_ANTES", kDetalhes[i]);
        a.texto(chave, c->det_antes[i]);
        std::snprintf(chave, sizeof chave, "TEXTO_%s_DEPOIS", kDetalhes[i]);
        a.texto(chave, c->det_depois[i]);
    }
    a.dinheiro("SUGESTAO_VLR_MAX", &c->vlr_max);
    a.dinheiro("SUGESTAO_VLR_INCREM", &c->vlr_increm);
    a.texto("QRCODE_PREFIXO", c->qr_prefixo);
    a.texto("QRCODE_SUFIXO", c->qr_sufixo);
    a.texto("QRCODE_TEXTO_ANTES", c->qr_antes);
    a.texto("QRCODE_TEXTO_DEPOIS", c->qr_depois);
    a.texto("QRCODE_TEXTO_CONFIRMACAO_EXIBICAO", c->qr_confirmacao);
    // Key i of kChavesQr is stored at index i, which PROMOPUB_pega_parametro answers as parameter
    // i + 3.
    for (int i = 0; i < kParametrosQr; ++i) a.inteiro(kChavesQr[i], &c->qr_parametros[i]);
}

// ---- Coupon count -------------------------------------------------------------------------------------------

struct Venda {
    // valor is in VALOR units; qtde is the parsed quantity text, and cliente holds when the sale
    // has a client name.
    int64_t valor;
    int64_t qtde;
    bool cliente;
    int32_t tipo_venda;
    int32_t especiais;
};

// Total, basic, client bonus, sale-type bonus, special bonus, discarded.
struct Contagem {
    // Zero everywhere on a refused sale, since avalia resets it first.
    int32_t total = 0, basico = 0, cliente = 0, tipov = 0, especial = 0, descarte = 0;
};

// Only types 1 to 5 index tipov and proibicao; any other type gets no bonus and no prohibition.
bool tipo_de_venda(int32_t t) { return t >= 1 && t <= 5; }

// M multiplies everything counted so far, B the basic count only, F adds a fixed number.
int64_t aplica_bonus(const Bonus &r, int64_t total, int64_t basico) {
    // Returns only the bonus, which the caller adds to the total. With total 3, basico 2, m 2, b 3
    // and f 1: (6 - 3) + (6 - 2) + 1 = 8.
    return (r.m != 0 ? total * r.m - total : 0) + (r.b != 0 ? basico * r.b - basico : 0) + r.f;
}

// The basic count that the value and the quantity give (the rule's conditions already hold).
int64_t contagem_basica(const Campanha &c, int64_t valor, int64_t qtde) {
    // A fixed number of zero or less still gives one coupon.
    if (c.opcoes & kNumeroFixo) return c.numero_fixo < 1 ? 1 : c.numero_fixo;
    // Quantity-only rule. avalia has already refused a sale with no divisor at all, so
    // qtde_divisor is at least 1 here.
    if (c.valor_divisor <= 0) return qtde / c.qtde_divisor;
    // Value 2999 with divisor 1000 gives 2. With a quantity divisor as well, the smaller of the
    // two counts wins.
    int64_t basico = valor < c.valor_divisor ? 0 : valor / c.valor_divisor;
    if (c.qtde_divisor > 0) basico = std::min(basico, qtde / c.qtde_divisor);
    return basico;
}

// 0 with the count, or the code that refuses the sale: 33 sale type excluded, 30 quantity, 31 value, 32 no rule.
int32_t avalia(const Campanha &c, const Venda &v, Contagem *k) {
    *k = Contagem{};
    // The checks run in a fixed order and the first failure decides the code: sale type, then
    // quantity, then minimum value, then whether any rule exists.
    if (tipo_de_venda(v.tipo_venda) && c.proibicao[v.tipo_venda - 1] != 0) return PROMOPUB_TIPO_VENDA;
    if (c.qtde > v.qtde) return PROMOPUB_QTDE;
    if (c.valor_minimo > 0 && v.valor < c.valor_minimo) return PROMOPUB_VALOR_MINIMO;
    if (!(c.opcoes & kNumeroFixo) && c.valor_divisor <= 0 && c.qtde_divisor < 1) return PROMOPUB_SEM_REGRA;
    k->basico = satura(contagem_basica(c, v.valor, v.qtde));
    int64_t total = k->basico;

    // The older rule: plain multipliers on the running total, client first and then sale type,
    // capped at the maximum; the per-bonus counts stay zero.
    if (kAntigo) {
        if (v.cliente && c.cliente.m != 0) total = satura(total * c.cliente.m);
        if (tipo_de_venda(v.tipo_venda) && c.tipov[v.tipo_venda - 1].m != 0)
            total = satura(total * c.tipov[v.tipo_venda - 1].m);
        if (c.maximo > 0 && total > c.maximo) total = c.maximo;
        k->total = static_cast<int32_t>(total);
        return 0;
    }

    // Each step adds its bonus to the running total, so the order matters. Basic 2 with client m 2
    // and sale-type f 1 gives 4 and then 5 with the client first, but 3 and then 6 with the sale
    // type first.
    auto cliente = [&] {
        k->cliente = v.cliente ? satura(aplica_bonus(c.cliente, total, k->basico)) : 0;
        total = satura(total + k->cliente);
    };
    auto tipov = [&] {
        k->tipov = tipo_de_venda(v.tipo_venda) ? satura(aplica_bonus(c.tipov[v.tipo_venda - 1], total, k->basico)) : 0;
        total = satura(total + k->tipov);
    };
    auto especial = [&] {
        int64_t b = 0;
        if (v.especiais >= 1) {
            b = aplica_bonus(c.especial, total, k->basico);
            // Adds one coupon per divisor_especial special items; 7 specials with divisor 3 add 2.
            if (c.divisor_especial != 0)
                b += static_cast<uint32_t>(v.especiais) / static_cast<uint32_t>(c.divisor_especial);
        }
        k->especial = satura(b);
        total = satura(total + k->especial);
    };
    // ORDEM_CONDICIONAIS 1 to 5 picks an order; any other value, 0 included, runs client, special,
    // sale type. This is row 0 of kOrdens in texto_do_recibo.
    switch (c.ordem) {
    case 1: cliente(); tipov(); especial(); break;
    case 2: tipov(); cliente(); especial(); break;
    case 3: tipov(); especial(); cliente(); break;
    case 4: especial(); cliente(); tipov(); break;
    case 5: especial(); tipov(); cliente(); break;
    default: cliente(); especial(); tipov(); break;
    }
    // The excess over the maximum is kept as descarte so the detail text can show it.
    if (c.maximo >= 1 && total > c.maximo) {
        k->descarte = satura(total - c.maximo);
        total = c.maximo;
    }
    k->total = static_cast<int32_t>(total);
    return 0;
}

// ---- Texts ----------------------------------------------------------------------------------------------------

const char *ou(const char *texto, const char *padrao) { return texto[0] != '\0' ? texto : padrao; }

// Text of the dynamic string, appended to piece by piece; a failed allocation leaves the text shorter.
class Texto {
public:
    Texto() { STRDINAM_cria(&s_); }
    ~Texto() { STRDINAM_destroi(s_); }
    Texto(const Texto &) = delete;
    Texto &operator=(const Texto &) = delete;
    void poe(const char *t) { STRDINAM_puts(s_, t); }
    void poe(char c) { STRDINAM_putc(s_, static_cast<unsigned char>(c)); }
    template <typename... A>
    void printf(const char *formato, A... a) {
        STRDINAM_printf(s_, formato, a...);
    }
    const char *str() const { return s_ != nullptr ? STRDINAM_str(s_) : ""; }

private:
    STRDINAM *s_ = nullptr;
};

// Skips zero counts. The label is padded or cut to COLUNAS_DETALHE columns (15 by default) and the
// count is right-aligned in three.
void linha_de_detalhe(Texto &t, const Campanha &c, Detalhe d, int32_t numero) {
    static constexpr const char *kRotulos[5] = {"Pela opera\xE7\xE3o:", "Pelo cliente", "Especiais", "Tipo de venda",
                                                "Acima do limite"};
    if (numero == 0) return;
    const int w = c.colunas != 0 ? c.colunas : 15;
    t.printf("%-*.*s%3d", w, w, ou(c.det_antes[d], kRotulos[d]), numero);
    if (c.det_depois[d][0] != '\0') t.printf(" %s", c.det_depois[d]);
    t.poe('\n');
}

void linha_de_total(Texto &t, const Campanha &c, int32_t total) {
    if (total == 0) return;
    const int w = c.colunas != 0 ? c.colunas : 15;
    t.printf("%-*.*s%3d", w, w, ou(c.cup_antes, "Cupons:"), total);
    if (c.cup_depois[0] != '\0') t.printf(" %s", c.cup_depois);
    t.poe('\n');
}

// The receipt text: heading, pin code, the text after it and, by the option bits, the detail lines.
void texto_do_recibo(Texto &t, const Campanha &c, const Contagem &k, const char *pin) {
    const int32_t b = c.opcoes;
    const bool sozinho = (b & kCodigoSozinho) != 0;
    t.poe(ou(c.texto_antes, kAntigo ? "Promocao:" : "Promo\xE7\xE3o:"));
    t.poe(sozinho ? '\n' : ' ');
    if (b & kMarca06) t.poe('\x06');
    t.poe(pin);
    bool aberta = true;
    if (sozinho) {
        t.poe((b & kMarca04) ? '\x04' : '\n');
        aberta = false;
    }
    if (c.texto_depois[0] != '\0') {
        if (aberta) t.poe(' ');
        t.poe(c.texto_depois);
        aberta = true;
    }
    // No detail section without kDetalhe, nor when kSemDetalheAbaixoDe2 is set and the sale earned
    // fewer than two coupons.
    if (!(b & kDetalhe) || (k.total < 2 && (b & kSemDetalheAbaixoDe2))) return;
    if (aberta) t.poe('\n');
    // The older build writes a single total line with no trailing newline.
    if (kAntigo) {
        t.printf("%s %d", ou(c.cup_antes, "Cupons:"), k.total);
        if (c.cup_depois[0] != '\0') t.printf(" %s", c.cup_depois);
        return;
    }
    if (b & kDetalheCompleto) {
        linha_de_detalhe(t, c, det_basico, k.basico);
        const Detalhe cliente = det_cliente, especial = det_especial, tipov = det_tipov;
        // Rows follow avalia's switch (row 0 is its default), so the detail lines appear in the
        // order the bonuses were applied.
        static constexpr Detalhe kOrdens[6][3] = {
            {cliente, especial, tipov}, {cliente, tipov, especial}, {tipov, cliente, especial},
            {tipov, especial, cliente}, {especial, cliente, tipov}, {especial, tipov, cliente},
        };
        const int ordem = c.ordem >= 1 && c.ordem <= 5 ? c.ordem : 0;
        for (Detalhe d : kOrdens[ordem])
            linha_de_detalhe(t, c, d, d == det_cliente ? k.cliente : d == det_especial ? k.especial : k.tipov);
        linha_de_detalhe(t, c, det_descarte, k.descarte);
    }
    linha_de_total(t, c, k.total);
}

// Clears the QR area and fills it from the campaign file.
void preenche_qr(Contexto &ctx, const Campanha &c) {
    ctx.qrcode[0] = '\0';
    copia_cortando(ctx.qr_antes, sizeof ctx.qr_antes, c.qr_antes);
    copia_cortando(ctx.qr_depois, sizeof ctx.qr_depois, c.qr_depois);
    copia_cortando(ctx.qr_confirmacao, sizeof ctx.qr_confirmacao, c.qr_confirmacao);
    std::memcpy(ctx.qr_parametros, c.qr_parametros, sizeof ctx.qr_parametros);
}

// ---- Purchase suggestion ---------------------------------------------------------------------------------------

// The smallest y above x whose quotient by d (d >= 1, truncated toward zero) differs from x's.
int64_t proximo_quociente(int64_t x, int64_t d) {
    const int64_t k = x / d;
    if (x >= 0) return (k + 1) * d;
    return k < 0 ? k * d + 1 : d;
}

// The smallest value above valor at which the basic count of (valor, qtde) can change; kSemFim when it never does
// (also when it has reached the largest count).
int64_t proximo_valor(const Campanha &c, int64_t valor, int64_t qtde) {
    if ((c.opcoes & kNumeroFixo) || c.valor_divisor <= 0) return kSemFim;
    const int64_t k = valor < c.valor_divisor ? 0 : valor / c.valor_divisor;
    if (k >= INT32_MAX || (c.qtde_divisor > 0 && k >= qtde / c.qtde_divisor)) return kSemFim;
    return (k + 1) * c.valor_divisor;
}

// The smallest quantity above qtde at which the basic count of (valor, qtde) can change; kSemFim when never.
int64_t proxima_qtde(const Campanha &c, int64_t valor, int64_t qtde) {
    if ((c.opcoes & kNumeroFixo) || c.qtde_divisor < 1) return kSemFim;
    if (c.valor_divisor > 0) {
        const int64_t kv = valor < c.valor_divisor ? 0 : valor / c.valor_divisor;
        if (qtde / c.qtde_divisor >= kv) return kSemFim;
    }
    if (qtde / c.qtde_divisor >= INT32_MAX) return kSemFim;
    return proximo_quociente(qtde, c.qtde_divisor);
}

// "um cupom", or the number and "cupons".
void frase_de_cupons(const Campanha &c, int32_t n, char (&frase)[64]) {
    if (n == 1) {
        copia_cortando(frase, sizeof frase, ou(c.um_cupom, "um cupom"));
    } else {
        std::snprintf(frase, sizeof frase, "%d %s", n, ou(c.cupons, "cupons"));
    }
}

struct Linhas {
    char l[3][128] = {};
};

// Lines 1 and 3: what was won so far and what the extra purchase wins.
void linhas_de_ganho(const Campanha &c, int32_t atual, int32_t novo, Linhas *ls) {
    char frase[64];
    if (atual > 0) {
        frase_de_cupons(c, atual, frase);
        std::snprintf(ls->l[0], sizeof ls->l[0], "%s %s.", ou(c.ja_ganhou, "Voc\xEA j\xE1 ganhou"), frase);
    }
    // The phrase names the gain, not the new total: current 2 and new 3 give "one coupon".
    frase_de_cupons(c, satura(static_cast<int64_t>(novo) - atual), frase);
    std::snprintf(ls->l[2], sizeof ls->l[2], "%s %s",
                  atual > 0 ? ou(c.ganhar_mais, "para ganhar mais") : ou(c.para_ganhar, "para ganhar"), frase);
}

// Each non-empty line centred on the width (or on the longest line), after a newline and followed by one.
void dispoe(Contexto &ctx, int largura, const Linhas &ls) {
    // The centring width is the larger of largura and the longest line: width 40 and a line of 20
    // give a margin of 10.
    size_t w = largura > 0 ? static_cast<size_t>(largura) : 0;
    for (const auto &l : ls.l) w = std::max(w, std::strlen(l));
    Texto t;
    for (const auto &l : ls.l) {
        const size_t n = std::strlen(l);
        if (n == 0) continue;
        t.poe('\n');
        // The margin stops where the text buffer ends, however wide the column asked for.
        for (size_t i = std::min(n < w ? (w - n) / 2 : 0, kTamTexto); i > 0; --i) t.poe(' ');
        t.poe(l);
        t.poe('\n');
    }
    // The laid-out text is cut to the text buffer.
    copia_cortando(ctx.texto, sizeof ctx.texto, t.str());
}

// Starts at the shortfall to the minimum quantity, or at one item, then jumps straight to the next
// quantity that can change the count. A missing minimum value or a reached maximum ends it early,
// since extra items cannot help there.
bool sugestao_por_qtde(const Campanha &c, const Venda &base, int32_t atual, Linhas *ls) {
    if (tipo_de_venda(base.tipo_venda) && c.proibicao[base.tipo_venda - 1] != 0) return false;
    if (c.valor_minimo > 0 && base.valor < c.valor_minimo) return false;
    if (c.maximo > 0 && atual >= c.maximo) return false;
    int64_t q = c.qtde > base.qtde ? c.qtde - base.qtde : 1;
    int64_t tentativas = 0;
    Contagem k;
    for (;;) {
        // tentativas sums the jumps, so the search covers at most qtde_divisor + 3 items beyond
        // its start.
        if (tentativas >= static_cast<int64_t>(c.qtde_divisor) + 3) return false;
        if (c.qt_max > 0 && c.qt_max < q) return false;
        Venda v = base;
        v.qtde = base.qtde + q;
        if (avalia(c, v, &k) == 0 && k.total > atual) break;
        // Until the basic count changes, every further quantity counts the same.
        const int64_t proxima = proxima_qtde(c, base.valor, v.qtde);
        if (proxima == kSemFim) return false;
        tentativas += proxima - v.qtde;
        q += proxima - v.qtde;
    }
    linhas_de_ganho(c, atual, k.total, ls);
    if (q == 1) {
        std::snprintf(ls->l[1], sizeof ls->l[1], "%s %s", ou(c.compre_mais, "Compre mais"), ou(c.um_item, "um item"));
    } else {
        std::snprintf(ls->l[1], sizeof ls->l[1], "%s %lld %s", ou(c.compre_mais, "Compre mais"),
                      static_cast<long long>(q), ou(c.itens, "itens"));
    }
    return true;
}

// Each try adds one item and v of value. The step defaults to the VALOR of "0.01" (at least 1
// unit) and the limit defaults to the value divisor plus two steps.
bool sugestao_por_valor(const Campanha &c, const Venda &base, int32_t atual, Linhas *ls) {
    if (tipo_de_venda(base.tipo_venda) && c.proibicao[base.tipo_venda - 1] != 0) return false;
    if (c.maximo > 0 && atual >= c.maximo) return false;
    int64_t passo = c.vlr_increm;
    if (passo <= 0) {
        uint8_t b[6];
        _VALOR_atov(b, "0.01");
        passo = std::max<int64_t>(unidades(b), 1);
    }
    const int64_t limite = c.vlr_max > 0 ? c.vlr_max : c.valor_divisor + 2 * passo;
    // A sale below the minimum value starts exactly at its shortfall; otherwise the search starts
    // one step up.
    int64_t v = c.valor_minimo > 0 && base.valor < c.valor_minimo ? c.valor_minimo - base.valor : passo;
    Contagem k;
    for (;;) {
        if (v > limite) return false;
        Venda tentativa = base;
        tentativa.valor = base.valor + v;
        tentativa.qtde = base.qtde + 1;
        if (avalia(c, tentativa, &k) == 0 && k.total > atual) break;
        // Until the basic count changes, every further step counts the same: go to the first step past it.
        const int64_t proximo = proximo_valor(c, tentativa.valor, tentativa.qtde);
        if (proximo == kSemFim) return false;
        const int64_t falta = proximo - tentativa.valor;
        // Rounds the distance up to whole steps, at least one. With a 1-unit step, divisor 1000
        // and sale value 2000: v 1 gives 2001, still 2 coupons, and falta 999 moves v to 1000,
        // where 3000 wins a third.
        v += std::max<int64_t>(1, (falta + passo - 1) / passo) * passo;
    }
    linhas_de_ganho(c, atual, k.total, ls);
    uint8_t extra[6];
    uint8_t operando[8];
    for (int i = 0; i < 8; ++i) operando[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    VALORMi_conv_de_operando(extra, operando);
    char editado[PVVALUE_TEXTO_EDITA];
    _VALOR_edita(editado, extra);
    std::snprintf(ls->l[1], sizeof ls->l[1], "%s %s", ou(c.compre_mais, "Compre mais"), editado);
    return true;
}

}  // namespace

// Reads the campaign, fills the QR area when the file had any key, refuses without a key, then
// counts the sale. On success it builds the numeric input for the pin, then the pin itself, the
// receipt text, the QR code and the movement record, and returns 1.
int aplica_pincode(Contexto &ctx, int campanha, int primeiro, int segundo, int terceiro, const char *quantidade,
                   const uint8_t valor[6]) {
    Campanha c;
    le_campanha(campanha, &c);
    if (!kAntigo && c.tem_chaves) preenche_qr(ctx, c);
    // Without its code key a campaign cannot make codes: that is a key failure of its own kind.
    if (!c.tem_chave) return com_linha_de_log(ctx, PROMOPUB_CHAVE_ERRO, "PINCODEZ(%d)=%d.", campanha);

    const Venda venda{unidades(valor), inteiro(quantidade), ctx.cliente[0] != '\0', ctx.tipo_venda, ctx.especiais};
    Contagem k;
    const int32_t rc = avalia(c, venda, &k);
    if (rc != 0) {
        if (c.nivel_log >= kNivelComLog) return com_linha_de_log(ctx, rc, "PINCZ(%d)=%d.", campanha);
        return sem_linha_de_log(ctx, rc);
    }

    // A negative IDENTIF falls back to the campaign number.
    const int32_t identif = c.identif >= 0 ? c.identif : campanha;
    auto positivo = [](int64_t n) { return n < 0 ? 0 : n; };
    char numero[24];
    // Negatives become 0 and each field is reduced to its width so the string keeps 19 digits:
    // primeiro 12345 gives 2345, a total above 999 gives 999, and identif 123 gives 23.
    std::snprintf(numero, sizeof numero, "%04d%03d%06d%03d%02d0", static_cast<int>(positivo(primeiro) % 10000),
                  static_cast<int>(positivo(segundo) % 1000), static_cast<int>(positivo(terceiro) % 1000000),
                  static_cast<int>(std::min<int64_t>(positivo(k.total), 999)), static_cast<int>(identif % 100));
    char letras[PINCZ_TAM_PIN];
    const int codigo = pvpromocode::gera_pin(letras, numero, c.chave, (c.codigo_opcoes & kLetraO) ? 1 : 0);
    // A failure from gera_pin is reported under its own code, with a log line.
    if (codigo != 0) return com_linha_de_log(ctx, codigo, "PINCODEZ(%d)=%d.", campanha);

    std::snprintf(ctx.especifico, sizeof ctx.especifico, "%s%s", c.prefixo, letras);
    Texto t;
    texto_do_recibo(t, c, k, ctx.especifico);
    copia_cortando(ctx.texto, sizeof ctx.texto, t.str());
    if (!kAntigo)
        std::snprintf(ctx.qrcode, sizeof ctx.qrcode, "%s%s%s", c.qr_prefixo, ctx.especifico, c.qr_sufixo);
    // 20 columns of pin or blanks, then the total in six digits and identif in two: total 3 with
    // identif 7 ends "00000307".
    std::snprintf(ctx.regmov, sizeof ctx.regmov, "%-20.20s%06d%02d", (c.opcoes & kCodigoNoRegmov) ? ctx.especifico : "",
                  k.total % 1000000, identif % 100);
    return 1;
}

// The campaign number is the context type less PROMOPUB_PINCODE, and a refused sale counts as 0
// coupons won. The newer build suggests by value when there is a value divisor and by quantity
// otherwise, and never with a fixed number. It returns 1 only when lines were written.
int sugere(Contexto &ctx, int largura, const char *quantidade, const uint8_t valor[6]) {
    Campanha c;
    le_campanha(ctx.tipo - PROMOPUB_PINCODE, &c);
    const Venda base{unidades(valor), inteiro(quantidade), ctx.cliente[0] != '\0', ctx.tipo_venda, ctx.especiais};
    Contagem k;
    const int32_t atual = avalia(c, base, &k) == 0 ? k.total : 0;
    Linhas ls;
    bool feita = false;
    if (kAntigo) {
        // The older build suggests quantities only; with a fixed number, until the sale has earned it.
        if (c.opcoes & kNumeroFixo) {
            // proxima_qtde never moves past a fixed number, so only the first quantity tried can
            // win here.
            feita = atual < std::max<int32_t>(c.numero_fixo, 1) && sugestao_por_qtde(c, base, atual, &ls);
        } else if (c.qtde_divisor >= 1) {
            feita = sugestao_por_qtde(c, base, atual, &ls);
        }
    } else if (!(c.opcoes & kNumeroFixo)) {
        if (c.valor_divisor > 0) {
            feita = sugestao_por_valor(c, base, atual, &ls);
        } else if (c.qtde_divisor >= 1) {
            feita = sugestao_por_qtde(c, base, atual, &ls);
        }
    }
    if (!feita) return 0;
    dispoe(ctx, largura, ls);
    return 1;
}

}  // namespace pvpromo
