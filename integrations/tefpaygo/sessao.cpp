// The PayGo session: its start, the polling step that receives the server's messages and sends the keys and
// PIN-pad bytes with their padding, its end, and the confirmation.
#include "pvtefpaygo.h"

#include "paygo_internal.h"

#include <cstring>

namespace {

// Builds and parses the frames of a payment session, each payload starting with class 3 and a type
// byte. ZPAYGO_IniciarSessao sends the start frame with the session number and header. The
// application then calls ZPAYGO_Escalador each turn: it passes one received frame to despacha and,
// while the session is active, sends the queued keys and PIN-pad bytes, each send followed by
// zero-filled padding frames. An answer or a receipt line can end the session, and any failure
// closes it and disconnects. The confirmation is kept in the shared persistent record, and each
// later session start sends a pending one again.
constexpr uint8_t kClasse = 3;
// Types 1, 4, 5 and 8 are only sent. Types 2, 3, 6 and 7 are the ones despacha takes; any other
// type received gives ZPAYGO_TIPO.
enum Tipo : uint8_t {
    kInicio = 1,
    kResposta = 2,
    kLinha = 3,
    kConfirmacao = 4,
    kTeclas = 5,
    kDisplay = 6,
    kDadosPin = 7,
    kPin = 8,
};
// Seconds a frame may take from its first byte before the link gives up.
constexpr int kPrazoRx = 10;
constexpr int kMaxPaddingPadrao = 1020;
constexpr int kTamPaddingPadrao = 1410;
constexpr int kMaxEnvio = 1028;   // bytes in the send buffer, the two length bytes included
// A PIN frame carries at most 256 bytes. Padding follows only a PIN frame larger than 200 bytes,
// its four frame bytes counted.
constexpr int kMaxPin = 256;
constexpr int kPinComPadding = 200;
constexpr int kTamTextoLinha = 32;

// Starts a frame of the type in the send buffer (after the two length bytes).
void comeca(ZPAYGO_contexto *c, uint8_t tipo) {
    c->envio[2] = kClasse;
    c->envio[3] = tipo;
    c->n_envio = 4;
}

// The link writes the length into envio[0..1] and sends n_envio bytes; any link failure becomes
// ZPAYGO_ERRO_ENVIO.
int envia(ZPAYGO_contexto *c) {
    return ZPGCOM_envia_dados(&c->ligacao, c->envio, c->n_envio) == ZPGCOM_OK ? ZPAYGO_OK : ZPAYGO_ERRO_ENVIO;
}

// Stores the default 1020 in the context when MAX_PADDING is 0 or negative, so later reads see it.
int max_padding(ZPAYGO_contexto *c) {
    if (c->max_padding <= 0) c->max_padding = kMaxPaddingPadrao;
    return c->max_padding;
}

// NUM_PADDING series of type-5 frames of zero bytes, each series TAM_PADDING bytes long; the first counts the
// frame just sent.
int envia_padding(ZPAYGO_contexto *c, int ja_enviados) {
    // A TAM_PADDING of 0 or less uses 1410. A NUM_PADDING of 0 or less sends no padding at all.
    const int tamanho = c->tam_padding > 0 ? c->tam_padding : kTamPaddingPadrao;
    for (int serie = 0; serie < c->num_padding; ++serie) {
        int enviados = serie == 0 ? ja_enviados : 0;
        while (enviados < tamanho) {
            // Each frame gets the zeros still missing, less its four frame bytes, within
            // MAX_PADDING and 1024. With the defaults after a 5-byte key frame: 1401 is cut to
            // 1020, giving a 1024-byte frame and a count of 1029; then 377 zeros, a 381-byte
            // frame, and a count of 1410, which ends the series.
            int zeros = tamanho - enviados - 4;
            if (zeros > max_padding(c)) zeros = max_padding(c);
            if (zeros > kMaxEnvio - 4) zeros = kMaxEnvio - 4;
            // A frame holds its class and type at least.
            if (zeros < 0) zeros = 0;
            comeca(c, kTeclas);
            std::memset(c->envio + 4, 0, static_cast<size_t>(zeros));
            c->n_envio += zeros;
            const int r = envia(c);
            if (r != ZPAYGO_OK) return r;
            // The count includes the length bytes; from 1408 the next frame is 4 bytes and the
            // count ends at 1412.
            enviados += c->n_envio;
        }
    }
    return ZPAYGO_OK;
}

int envia_teclas(ZPAYGO_contexto *c) {
    comeca(c, kTeclas);
    // Takes keys from the ring's read end, at most MAX_PADDING per frame and only while a byte
    // still fits under kMaxEnvio; keys left over wait for the next step.
    for (int n = 0; c->n_teclas > 0 && n < max_padding(c) && c->n_envio <= kMaxEnvio - 1; ++n) {
        c->envio[c->n_envio++] = c->teclas[c->le_tecla];
        c->le_tecla = static_cast<uint8_t>((c->le_tecla + 1) % ZPAYGO_TECLAS);
        --c->n_teclas;
    }
    const int r = envia(c);
    // This key frame counts toward the first padding series.
    return r != ZPAYGO_OK ? r : envia_padding(c, c->n_envio);
}

int envia_pin(ZPAYGO_contexto *c) {
    comeca(c, kPin);
    // The PIN bytes left over wait in the ring for the next ZPAYGO_Escalador.
    for (int n = 0; c->n_pin > 0 && n < kMaxPin; ++n) {
        c->envio[c->n_envio++] = c->pin[c->le_pin];
        c->le_pin = static_cast<uint16_t>((c->le_pin + 1) % ZPAYGO_TAM_PIN);
        --c->n_pin;
    }
    const int r = envia(c);
    // A PIN frame of 200 bytes or fewer, its four frame bytes counted, gets no padding.
    if (r != ZPAYGO_OK || c->n_envio <= kPinComPadding) return r;
    return envia_padding(c, c->n_envio);
}

// The end of a session: after an answer the state stays as the answer set it; otherwise it ends (3).
int encerra(ZPAYGO_contexto *c, bool termina) {
    if (termina) c->estado = ZPAYGO_SESSAO_ENCERRADA;
    // Queued keys and PIN bytes are dropped, so none of this session's input goes out in the next.
    c->n_teclas = c->escreve_tecla = c->le_tecla = 0;
    c->n_pin = c->escreve_pin = c->le_pin = 0;
    // The application sets the header parameters again for the next session.
    c->cabecalho.parametro0 = 0;
    c->cabecalho.parametro1 = 0;
    c->cabecalho.parametro2[0] = 0;
    c->cabecalho.parametro3[0] = 0;
    c->cabecalho.parametro4[0] = 0;
    // A refused destroy returns ZPAYGO_DESTRUIR_DISPLAY after everything above has already been
    // cleared.
    if (c->destruir_display != nullptr && c->destruir_display(c->valor) != 0) return ZPAYGO_DESTRUIR_DISPLAY;
    return ZPAYGO_OK;
}

int resposta(ZPAYGO_contexto *c, const uint8_t *dados, int n) {
    // The payload is the session byte and the 140-byte answer, so it needs more than 140 bytes;
    // bytes after those are ignored.
    if (n <= static_cast<int>(sizeof c->resposta)) return ZPAYGO_CURTA;
    if (dados[0] != c->sessao) return ZPAYGO_OUTRA_SESSAO;
    std::memcpy(&c->resposta, dados + 1, sizeof c->resposta);
    // A comprovante of 1 keeps the session polling for receipt lines, during which
    // ZPAYGO_Escalador sends no keys or PIN bytes; any other value ends it. encerra(false) keeps
    // this state.
    c->estado = c->resposta.comprovante == 1 ? ZPAYGO_SESSAO_COMPROVANTE : ZPAYGO_SESSAO_ENCERRADA;
    return encerra(c, false);
}

// A receipt line: session, line mark, three digits of line number, attribute, text.
int linha(ZPAYGO_contexto *c, const uint8_t *dados, int n) {
    if (n < 6) return ZPAYGO_LINHA_CURTA;
    if (dados[0] != c->sessao) return ZPAYGO_OUTRA_SESSAO;
    int numero = 0;
    // The number has up to three digits and stops at a NUL: '0','4','2' gives 42, and '7' then 0
    // gives 7. Any other byte gives ZPAYGO_NUMERO_LINHA.
    for (int i = 2; i < 5 && dados[i] != 0; ++i) {
        if (dados[i] < '0' || dados[i] > '9') return ZPAYGO_NUMERO_LINHA;
        numero = numero * 10 + (dados[i] - '0');
    }
    const int marca = dados[1];
    // Mark 0 ends the session before the callback runs, so it ends even when the callback refuses.
    if (marca == 0) c->estado = ZPAYGO_SESSAO_ENCERRADA;
    char texto[kTamTextoLinha + 1];
    int t = 0;
    // The text runs from byte 6 to the payload's end, a NUL or 32 characters, whichever comes
    // first.
    for (int i = 6; i < n && t < kTamTextoLinha && dados[i] != 0; ++i) texto[t++] = static_cast<char>(dados[i]);
    texto[t] = '\0';
    if (c->guardar_linha != nullptr && c->guardar_linha(c->valor, marca, numero, dados[5], texto) != 0) {
        return ZPAYGO_GUARDAR_LINHA;
    }
    return ZPAYGO_OK;
}

// The frame in the link's buffer.
int despacha(ZPAYGO_contexto *c) {
    const uint8_t *p = c->ligacao.buffer;
    const int n = c->ligacao.esperado;
    // Class and type need two bytes, and the type's data is what follows them. A null display or
    // PIN callback accepts.
    if (n < 2) return ZPAYGO_CURTA;
    if (p[0] != kClasse) return ZPAYGO_CLASSE;
    const uint8_t *dados = p + 2;
    const int m = n - 2;
    switch (p[1]) {
    case kResposta:
        return resposta(c, dados, m);
    case kLinha:
        return linha(c, dados, m);
    case kDisplay:
        return c->atualizar_display != nullptr && c->atualizar_display(c->valor, dados, m) != 0
                   ? ZPAYGO_ATUALIZAR_DISPLAY
                   : ZPAYGO_OK;
    case kDadosPin:
        return c->enviar_dados_pin != nullptr && c->enviar_dados_pin(c->valor, dados, m) != 0
                   ? ZPAYGO_ENVIAR_DADOS_PIN
                   : ZPAYGO_OK;
    default:
        return ZPAYGO_TIPO;
    }
}

// A 6-byte frame: class, type 4, session, code.
int envia_confirmacao(ZPAYGO_contexto *c, uint8_t sessao, uint8_t codigo) {
    comeca(c, kConfirmacao);
    c->envio[c->n_envio++] = sessao;
    c->envio[c->n_envio++] = codigo;
    return envia(c);
}

}  // namespace

int ZPAYGO_IniciarSessao(ZPAYGO_contexto *c, uint8_t sessao) {
    if (c == nullptr || sessao == 0) return ZPAYGO_ARGUMENTO;
    if (!c->ligacao.conectado) return ZPAYGO_DESCONECTADO;
    const ZPAYGO_CONFIRMACAO &pendente = pvtefpaygo::confirmacao_pendente();
    // A pending confirmation is sent first; its result is ignored and the pending mark is not
    // changed here.
    if (pendente.pendente) envia_confirmacao(c, pendente.sessao, pendente.codigo);
    // Clears the last answer, so field reads and ZPAYGO_PossuiComprovante see none until this
    // session answers.
    std::memset(&c->resposta, 0, sizeof c->resposta);
    // A refused display leaves the session unstarted and the state unchanged.
    if (c->criar_display != nullptr &&
        c->criar_display(c->valor, c->cabecalho.linhas, c->cabecalho.colunas, 13) != 0) {
        return ZPAYGO_CRIAR_DISPLAY;
    }
    c->sessao = sessao;
    // Drops any partly received frame before the new session.
    ZPGCOM_inicializa_rx(&c->ligacao);
    comeca(c, kInicio);
    c->envio[c->n_envio++] = sessao;
    // Start frame: 4 + 1 + 38 = 43 bytes.
    std::memcpy(c->envio + c->n_envio, &c->cabecalho, sizeof c->cabecalho);
    c->n_envio += static_cast<int>(sizeof c->cabecalho);
    if (envia(c) != ZPAYGO_OK) return ZPAYGO_ERRO_ENVIO;
    c->estado = ZPAYGO_SESSAO_ATIVA;
    c->ultimo_resultado = ZPAYGO_OK;
    return ZPAYGO_OK;
}

int ZPAYGO_Escalador(ZPAYGO_contexto *c) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    if (c->estado != ZPAYGO_SESSAO_ATIVA && c->estado != ZPAYGO_SESSAO_COMPROVANTE) {
        c->ultimo_resultado = ZPAYGO_SEM_SESSAO;
        return ZPAYGO_SEM_SESSAO;
    }
    int r;
    // One polling step with a 10-second frame deadline. A time-out, a failure or a bad argument
    // from the link becomes ZPAYGO_FALHA_RX.
    switch (ZPGCOM_recebe_dados(&c->ligacao, kPrazoRx)) {
    case ZPGCOM_QUADRO:
        r = despacha(c);
        break;
    case ZPGCOM_NADA:
        r = ZPAYGO_OK;
        break;
    case ZPGCOM_RX_DESCONECTADO:
        r = ZPAYGO_DESCONECTADO;
        break;
    default:
        r = ZPAYGO_FALHA_RX;
    }
    // Keys, then PIN bytes, go out only after a quiet or accepted step, and not while receipt
    // lines are awaited.
    if (r == ZPAYGO_OK && c->estado != ZPAYGO_SESSAO_COMPROVANTE) {
        if (c->n_teclas > 0) r = envia_teclas(c);
        if (r == ZPAYGO_OK && c->n_pin > 0) r = envia_pin(c);
    }
    // Any failure ends the session, destroying the display and dropping the queues, then drops the
    // connection. The close's own result is not returned.
    if (r != ZPAYGO_OK) {
        ZPAYGO_FecharSessao(c);
        ZPGCOM_desconecta(&c->ligacao);
    }
    // Kept for ZPAYGO_FinalizouSessao.
    c->ultimo_resultado = r;
    return r;
}

int ZPAYGO_FecharSessao(ZPAYGO_contexto *c) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    return encerra(c, true);
}

int ZPAYGO_EnviarConfirmacao(ZPAYGO_contexto *c, int confirmada) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    ZPAYGO_CONFIRMACAO &pendente = pvtefpaygo::confirmacao_pendente();
    // The record is set and marked changed before connecting, so a failed connection still leaves
    // it for the application to save and for ZPAYGO_IniciarSessao to send. It names the last
    // session started.
    pendente.sessao = c->sessao;
    pendente.codigo = confirmada != 0 ? ZPAYGO_CONFIRMADA : ZPAYGO_NAO_CONFIRMADA;
    pendente.pendente = 1;
    pvtefpaygo::marca_confirmacao_alterada();
    // Makes its own connection and drops it after the frame, whatever the send's result.
    const int r = ZPAYGO_Conectar(c);
    if (r != ZPAYGO_OK) return r;
    const int enviado = envia_confirmacao(c, c->sessao, pendente.codigo);
    ZPGCOM_desconecta(&c->ligacao);
    return enviado;
}
