// The link echo test: one connection, the six-byte probe, its echo compared byte for byte.
#include "pvecho.h"

#include "ligacao.h"
#include "pvsockets.h"

#include <cstring>

namespace {

// ECOMRVT_flag_testa checks the address and port, makes the remote address and a socket record
// that its Soquete frees on return, and connects within 3 seconds. Unless only the connection is
// tested, it sends the probe carrying the clock's low byte and drains it within 5 seconds. It then
// reads six bytes of echo within 5 seconds and compares them with the probe as the echo service
// transforms it. Every outcome after the connection is made ends with a disconnect that does not
// wait for the peer.
constexpr int kPrazoConexao = 3;
constexpr int kPrazoEnvio = 5;
constexpr int kPrazoEco = 5;
constexpr int kPrazoDesconexao = 3;

int codigo_conexao(pvligacao::Conexao c) {
    switch (c) {
    case pvligacao::Conexao::ok:
        return ECOMRVT_OK;
    case pvligacao::Conexao::nao_iniciou:
        return ECOMRVT_NAO_INICIOU;
    case pvligacao::Conexao::falhou:
        return ECOMRVT_CONEXAO_FALHOU;
    case pvligacao::Conexao::prazo:
        return ECOMRVT_PRAZO_CONEXAO;
    default:
        return ECOMRVT_CONEXAO_OUTRA;
    }
}

// A deadline gives ECOMRVT_PRAZO_ENVIO; any other failure gives ECOMRVT_ERRO_ENVIO.
int codigo_envio(pvligacao::Envio e) {
    return e == pvligacao::Envio::ok ? ECOMRVT_OK
                                     : e == pvligacao::Envio::prazo ? ECOMRVT_PRAZO_ENVIO : ECOMRVT_ERRO_ENVIO;
}

// Bytes 0 to 3 are the signature (its terminating NUL is not copied), byte 4 is the variable byte
// and byte 5 the trailer. For the echo, a variable byte of 0x3C becomes 0x3C ^ 0xA5 = 0x99.
void monta_sonda(uint8_t *sonda, uint8_t variavel, bool eco) {
    std::memcpy(sonda, ECOMRVT_ASSINATURA, ECOMRVT_TAM_ASSINATURA);
    sonda[4] = eco ? static_cast<uint8_t>(variavel ^ ECOMRVT_MASCARA) : variavel;
    sonda[5] = ECOMRVT_TERMINADOR;
}

// Six bytes of echo before the deadline.
int le_eco(ZSQT *z, uint8_t *eco, ECOMRVT_escalador escalador) {
    const uint32_t prazo = pvligacao::agora() + kPrazoEco;
    int lidos = 0;
    while (lidos < ECOMRVT_TAM_SONDA) {
        int n = 0;
        // Asks only for the bytes still missing. ZSQT_OK adds what arrived and reads again at
        // once, ZSQT_FEITO is taken as nothing yet and waits, and any other answer means the
        // connection ended.
        const int r = ZSQT_recebe_um_bloco(z, eco + lidos, ECOMRVT_TAM_SONDA - lidos, &n);
        if (r == ZSQT_OK) {
            lidos += n;
            continue;
        }
        if (r != ZSQT_FEITO) return ECOMRVT_FECHOU;
        // The deadline is checked only while nothing arrives, so a slow peer is not cut off as
        // long as its bytes keep coming.
        if (pvligacao::agora() >= prazo) return ECOMRVT_PRAZO_ECO;
        pvligacao::aguarda(escalador);
    }
    return ECOMRVT_OK;
}

}  // namespace

int ECOMRVT_flag_testa(const char *endereco, int porta, ECOMRVT_escalador escalador, int flags) {
    // The range is checked before port 0 is replaced by the echo service's port.
    if (endereco == nullptr || porta < 0 || porta > 65535) return ECOMRVT_ENDERECO_INVALIDO;
    if (porta == 0) porta = ECOMRVT_PORTA_PADRAO;
    if (ZSQT_tam_ender <= 0 || ZSQT_tam_ctrl <= 0) return ECOMRVT_SEM_TAMANHOS;
    pvligacao::Endereco remoto = pvligacao::novo_endereco();
    if (!remoto) return ECOMRVT_SEM_MEMORIA;
    // An early return frees remoto through its deleter.
    if (ZSQT_inet_addr(remoto.get(), endereco, porta) != 0) return ECOMRVT_ENDERECO_INVALIDO;
    pvligacao::Soquete s;
    if (s.z() == nullptr) return ECOMRVT_SEM_MEMORIA;
    if (ZSQT_inicializa(s.z()) != 0) return ECOMRVT_FALHA_INICIALIZA;

    int r = codigo_conexao(pvligacao::conecta(s.z(), remoto.get(), kPrazoConexao, nullptr, escalador));
    if (r != ECOMRVT_OK) return r;
    uint8_t eco[ECOMRVT_TAM_SONDA] = {};
    // For example, the instant 0x12345 gives the byte 0x45.
    const auto variavel = static_cast<uint8_t>(pvligacao::agora() & 0xFF);
    // On the connection-only port, or with the flag set, nothing is sent and the result stays that
    // of the connection.
    if (porta != ECOMRVT_PORTA_SO_CONEXAO && (flags & ECOMRVT_SO_CONEXAO) == 0) {
        uint8_t sonda[ECOMRVT_TAM_SONDA];
        monta_sonda(sonda, variavel, false);
        const uint32_t prazo = pvligacao::agora() + kPrazoEnvio;
        r = codigo_envio(pvligacao::envia(s.z(), sonda, sizeof sonda, prazo, escalador));
        if (r == ECOMRVT_OK) r = codigo_envio(pvligacao::esvazia(s.z(), prazo, escalador));
        if (r == ECOMRVT_OK) r = le_eco(s.z(), eco, escalador);
        if (r == ECOMRVT_OK) {
            uint8_t esperado[ECOMRVT_TAM_SONDA];
            monta_sonda(esperado, variavel, true);
            if (std::memcmp(eco, esperado, sizeof eco) != 0) r = ECOMRVT_ECO_ERRADO;
        }
    }
    pvligacao::desconecta(s.z(), kPrazoDesconexao, escalador, false);
    return r;
}

int ECOMRVT_testa(const char *endereco, int porta, ECOMRVT_escalador escalador) {
    return ECOMRVT_flag_testa(endereco, porta, escalador, 0);
}
