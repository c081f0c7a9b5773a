// The messages to the presentations: a 16-bit length, the command code (in the newer set followed by the screen
// situation) and the payload.
#include "opscreen_internal.h"

#include "pvclock.h"

#include <cstring>
#include <ctime>

using pvopscreen::comandos_novos;

namespace {

// Limits: at most 350 payload bytes per message and at most 200 text characters per text command.
constexpr int kCargaMax = 350;
constexpr int kTextoMax = 200;

// Builds [length][code][situation][payload] in one buffer and hands it to the fan-out.
int monta(int flags, int codigo, bool com_situacao, const void *dados, int tamanho) {
    // A negative length counts as no payload.
    if (tamanho < 0) tamanho = 0;
    if (tamanho > kCargaMax) return KIGZ_ERRO_LONGO;
    if (tamanho > 0 && dados == nullptr) return KIGZ_ERRO_SEM_DADOS;
    char buffer[2 + 3 + kCargaMax];
    int n = 2;
    buffer[n++] = static_cast<char>(codigo);
    if (com_situacao) {
        const int s = KIGZ_situacao_a_enviar();
        // The situation goes low byte first.
        buffer[n++] = static_cast<char>(s & 0xFF);
        buffer[n++] = static_cast<char>((s >> 8) & 0xFF);
    }
    if (tamanho > 0) std::memcpy(buffer + n, dados, static_cast<size_t>(tamanho));
    return KIGZ_reserv_bufferiza_ou_envia(flags, buffer + 2, n - 2 + tamanho);
}

// Stores the low 16 bits little-endian: 300 becomes 0x2C then 0x01.
void poe16(unsigned char *p, int v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// Sent without the terminator. Its older code is 0, so nothing goes out under the older set.
int texto_sem_zero(int novo, const char *texto) {
    if (texto == nullptr) texto = "";
    return KIGZ_env_sit_cmd(0, novo, texto, static_cast<int>(std::strlen(texto)));
}

}  // namespace

extern "C" {

int KIGZ_situacao_a_enviar(void) {
    // The saver's situation is used only while the saver is on and its situation is not negative.
    if (ZIG_ssaver_ativo() != 0 && ZIG_ssaver_situacao() >= 0) return ZIG_ssaver_situacao();
    return ZIG_situacao;
}

int KIGZ_env_ou_buf_cmd(int flags, int codigo, const char *dados, int tamanho) {
    return monta(flags, codigo, false, dados, tamanho);
}

int KIGZ_env_cmd(int codigo, const char *dados, int tamanho) { return KIGZ_env_ou_buf_cmd(0, codigo, dados, tamanho); }

int KIGZ_cmd_simples(int codigo) { return KIGZ_env_cmd(codigo, nullptr, 0); }

int KIGZ_cmd_novo_simples(int codigo) { return comandos_novos() ? monta(0, codigo, true, nullptr, 0) : 0; }

// An older code of 0 or less marks a command that the older set does not have: nothing is sent there.
int KIGZ_env_ou_buf_sit_cmd(int flags, int modo, int antigo, int novo, const void *dados, int tamanho) {
    if ((modo & ZIGK_CMD_NOVOS) != 0) return monta(flags, novo, true, dados, tamanho);
    if (antigo <= 0) return 0;
    return monta(flags, antigo, false, dados, tamanho);
}

int KIGZ_env_sit_cmd(int antigo, int novo, const void *dados, int tamanho) {
    return KIGZ_env_ou_buf_sit_cmd(0, ZIGK_modo_console, antigo, novo, dados, tamanho);
}

// Offset of the payload in a body: 1 after the code, or 3 after the code and the situation.
int KIGZ_reserv_posic_montagem(int modo) { return (modo & ZIGK_CMD_NOVOS) != 0 ? 3 : 1; }

// The caller's body has its payload already at KIGZ_reserv_posic_montagem(modo) and two free bytes
// before it. tamanho counts the whole body and is raised to the header size if smaller.
int KIGZ_reserv_env_ou_buf_sit_cmd(int flags, int modo, int antigo, int novo, char *buffer, int tamanho) {
    const int inicio = KIGZ_reserv_posic_montagem(modo);
    if (buffer == nullptr) return KIGZ_ERRO_SEM_DADOS;
    if (tamanho - inicio > kCargaMax) return KIGZ_ERRO_LONGO;
    if (tamanho < inicio) tamanho = inicio;
    if ((modo & ZIGK_CMD_NOVOS) != 0) {
        buffer[0] = static_cast<char>(novo);
        poe16(reinterpret_cast<unsigned char *>(buffer + 1), KIGZ_situacao_a_enviar());
    } else {
        if (antigo <= 0) return 0;
        buffer[0] = static_cast<char>(antigo);
    }
    return KIGZ_reserv_bufferiza_ou_envia(flags, buffer, tamanho);
}

int KIGZ_envia(const void *corpo, int tamanho) { return KIGZ_bufferiza_ou_envia(0, corpo, tamanho); }

int KIGZ_env_ou_buf_inicializa(int flags) { return KIGZ_env_ou_buf_cmd(flags, 48, nullptr, 0); }

int KIGZ_inicializa(void) { return KIGZ_env_ou_buf_inicializa(0); }

int KIGZ_termina(void) {
    const int r = KIGZ_cmd_simples(49);
    // The presentations get three seconds to take the end command before the links close.
    const uint32_t inicio = BIOSRTC_instante();
    while (BIOSRTC_instante() - inicio < 3) {
        KIGZ_pf_escalador != nullptr ? KIGZ_pf_escalador() : KIGZ_escalador();
        const timespec pausa{0, 10 * 1000 * 1000};
        nanosleep(&pausa, nullptr);
    }
    const int d = KIGZ_desconecta();
    // A send error takes precedence over the disconnect's result.
    return r != 0 ? r : d;
}

// Payload: window byte, then lines and columns as little-endian 16-bit values, 5 bytes in all,
// sent without the situation.
int KIGZ_env_ou_buf_def_janela(int flags, int janela, int linhas, int colunas) {
    unsigned char carga[5];
    carga[0] = static_cast<unsigned char>(janela);
    poe16(carga + 1, linhas);
    poe16(carga + 3, colunas);
    return KIGZ_env_ou_buf_cmd(flags, 61, reinterpret_cast<const char *>(carga), 5);
}

int KIGZ_define_janela(int janela, int linhas, int colunas) {
    return KIGZ_env_ou_buf_def_janela(0, janela, linhas, colunas);
}

int KIGZ_limpa(int janela) {
    const unsigned char carga[1] = {static_cast<unsigned char>(janela)};
    return KIGZ_env_sit_cmd(52, 68, carga, 1);
}

int KIGZ_desenha(int janela) {
    const unsigned char carga[1] = {static_cast<unsigned char>(janela)};
    return KIGZ_env_sit_cmd(53, 69, carga, 1);
}

int KIGZ_escreve_caracter(int janela, int posicao, int caracter) {
    unsigned char carga[4];
    carga[0] = static_cast<unsigned char>(janela);
    poe16(carga + 1, posicao);
    carga[3] = static_cast<unsigned char>(caracter);
    return KIGZ_env_sit_cmd(50, 66, carga, 4);
}

void KIGZ_escreve_bloco_de_caracteres(int janela, int posicao, const char *caracteres, int tamanho) {
    if (tamanho < 0 || (tamanho > 0 && caracteres == nullptr)) return;
    // The 3 header bytes plus the text must fit in 350, so a block of more than 347 characters is
    // silently dropped.
    if (tamanho + 3 > kCargaMax) return;
    unsigned char carga[kCargaMax];
    carga[0] = static_cast<unsigned char>(janela);
    poe16(carga + 1, posicao);
    if (tamanho > 0) std::memcpy(carga + 3, caracteres, static_cast<size_t>(tamanho));
    KIGZ_env_sit_cmd(63, 80, carga, tamanho + 3);
}

void KIGZ_escreve_sincro(int janela, int posicao, int caracter) {
    // Spaces are not sent as sync characters.
    if (caracter == ' ') return;
    unsigned char carga[4];
    carga[0] = static_cast<unsigned char>(janela);
    poe16(carga + 1, posicao);
    carga[3] = static_cast<unsigned char>(caracter);
    // KIGZ_SO_SINCRONIZAR sends only to the presentations that need synchronisation.
    KIGZ_env_ou_buf_sit_cmd(KIGZ_SO_SINCRONIZAR, ZIGK_modo_console, 50, 66, carga, 4);
}

int KIGZ_escreve_texto(int janela, const char *texto) {
    unsigned char carga[1 + kTextoMax + 1];
    carga[0] = static_cast<unsigned char>(janela);
    int n = 0;
    if (texto != nullptr) {
        while (n < kTextoMax && texto[n] != '\0') {
            carga[1 + n] = static_cast<unsigned char>(texto[n]);
            ++n;
        }
    }
    // The text goes with its terminator: "ABC" sends window byte, three characters and zero, 5
    // bytes.
    carga[1 + n] = 0;
    return KIGZ_env_sit_cmd(51, 67, carga, n + 2);
}

int KIGZ_msg_depuracao(const char *texto) {
    if (texto == nullptr) texto = "";
    // Unlike texto_sem_zero, the terminator is included.
    return KIGZ_env_cmd(33, texto, static_cast<int>(std::strlen(texto)) + 1);
}

int KIGZ_comando_especial(const void *dados, int tamanho) { return KIGZ_env_sit_cmd(0, 71, dados, tamanho); }

int KIGZ_controla_exibicao_menu(int mostra) {
    if (KIGZ_suporta_menu_funcao() == 0) return 0;
    // The payload is the character '1' or '0', one byte.
    return KIGZ_env_cmd(79, mostra != 0 ? "1" : "0", 1);
}

int KIGZ_exec_comando_via_interface(const char *texto) { return texto_sem_zero(81, texto); }
int KIGZ_acessa_URL(const char *texto) { return texto_sem_zero(82, texto); }
int KIGZ_processa_URL(const char *texto) { return texto_sem_zero(83, texto); }
int KIGZ_fecha_URL(const char *texto) { return texto_sem_zero(84, texto); }

}  // extern "C"
