// The direct PIN through CliSiTef's security library: step A reads the security key and starts the PIN
// reading, step B fetches the customer's PIN data. The library is opened by the file name configured, and the
// secrets are read from "ZCLISTF0.CFG" for each call and wiped right after it.
#include <dlfcn.h>

#include <cstring>

#include "clisitef.h"
#include "tefsitef_internal.h"
#include "textos.h"

namespace {

using tefsitef::log_ligado;

constexpr size_t kTamSeguranca = 80;

// The security state: cleared at start, made ready by step A, used and cleared by step B.
struct Seguranca {
    void *biblioteca = nullptr;
    char area[kTamSeguranca] = {};
    bool pronto = false;
};

Seguranca &seguranca() {
    static Seguranca s;
    return s;
}

void limpa() {
    Seguranca &s = seguranca();
    if (s.biblioteca != nullptr) dlclose(s.biblioteca);
    s.biblioteca = nullptr;
    explicit_bzero(s.area, sizeof s.area);
    s.pronto = false;
}

const char *erro_do_sistema() {
    const char *e = dlerror();
    return e != nullptr ? e : "";
}

// Opens the library on first need and finds the function: 0, ZCLISTF_SEG_NAO_CARREGOU or
// ZCLISTF_SEG_SEM_FUNCAO (the library closed again).
int liga(const char *arquivo, const char *funcao, void **endereco) {
    Seguranca &s = seguranca();
    if (s.biblioteca == nullptr) {
        s.biblioteca = dlopen(arquivo, RTLD_NOW);
        if (s.biblioteca == nullptr) {
            if (log_ligado()) ZCLISTF_log_print("Falha ao carregar \"%s\" [%s].", arquivo, erro_do_sistema());
            return ZCLISTF_SEG_NAO_CARREGOU;
        }
    }
    dlerror();
    *endereco = dlsym(s.biblioteca, funcao);
    if (*endereco == nullptr) {
        if (log_ligado()) ZCLISTF_log_print("\"%s\" nao contem \"%s\" [%s].", arquivo, funcao, erro_do_sistema());
        dlclose(s.biblioteca);
        s.biblioteca = nullptr;
        return ZCLISTF_SEG_SEM_FUNCAO;
    }
    return 0;
}

// The two-character status of a security call: 0 for "00", else its code.
int status_de(const char *status) {
    if (status[0] == '0' && status[1] == '0') return 0;
    if (log_ligado()) ZCLISTF_log_print("Biblioteca retornou \"%s\".", status);
    if (status[0] < '0' || status[0] > '9' || status[1] < '0' || status[1] > '9') return ZCLISTF_SEG_STATUS_INVALIDO;
    const int n = (status[0] - '0') * 10 + (status[1] - '0');
    return n >= 1 && n <= 6 ? ZCLISTF_SEG_STATUS_01 + n - 1 : ZCLISTF_SEG_STATUS_OUTRO;
}

// The security library's file name (kept in the clear) into arquivo; false when it is not configured.
bool nome_da_biblioteca(const tefsitef::Configuracao &cfg, tefsitef::Segredo *arquivo) {
    const char *nome = cfg.valor(tefsitef::kBibliotecaSeguranca);
    return nome != nullptr && nome[0] != '\0' && arquivo->guarda(nome, tefsitef::kMaxSegredo);
}

// Step A's security call: 0 with the area filled, or the failure's code.
int obtem_chave(const char *arquivo, const char *credencial, const char *chave) {
    void *f = nullptr;
    const int r = liga(arquivo, "SEObtemChaveSeguranca", &f);
    if (r != 0) return r;
    Seguranca &s = seguranca();
    char status[3] = {'Z', 'Z', '\0'};
    {
        tefsitef::Rastro rastro("SEObtemChaveSeguranca");
        reinterpret_cast<SEObtemChaveSeguranca_t>(f)(s.area, credencial, chave, status);
    }
    status[2] = '\0';
    // The area is read as a text: it ends within its 80 bytes whatever the library wrote.
    s.area[kTamSeguranca - 1] = '\0';
    return status_de(status);
}

// Step B's security call and its answer.
int obtem_senha(const char *arquivo, const char *chave, char *saida, int capacidade, int n) {
    void *f = nullptr;
    int r = liga(arquivo, "SEObtemSenhaClienteDireto", &f);
    if (r != 0) return r;
    Seguranca &s = seguranca();
    char resposta[tefsitef::kTamRespostaDireta + 1] = {};
    char status[3] = {'Z', 'Z', '\0'};
    {
        tefsitef::Rastro rastro("SEObtemSenhaClienteDireto");
        reinterpret_cast<SEObtemSenhaClienteDireto_t>(f)(resposta, n, s.area, chave, status);
    }
    status[2] = '\0';
    r = status_de(status);
    if (r == 0) {
        int tamanho = 0;
        r = tefsitef::le_resposta_direta(resposta, capacidade, saida, &tamanho);
        if (r == ZCLISTF_SEG_RESPOSTA_INVALIDA && log_ligado())
            ZCLISTF_log_print("Biblioteca retornou string inconsistente.");
        if (r == ZCLISTF_SEG_TAMANHO_ERRADO && log_ligado())
            ZCLISTF_log_print("Biblioteca retornou tamanho(%d) errado.", tamanho);
    }
    // The answer holds the customer's PIN data.
    explicit_bzero(resposta, sizeof resposta);
    return r;
}

}  // namespace

extern "C" {

int ZCLISTF_trata_pinpad_A(ZCLISTF_info *info, const char *texto) {
    if (log_ligado()) tefsitef::log_com_buffer(info, "trata_pinpad_A(\"%s\")...", tefsitef::ou_nulo(texto));
    if (!tefsitef::ativo()) return ZCLISTF_INATIVO;
    limpa();
    int r;
    {
        tefsitef::Configuracao cfg;
        tefsitef::Segredo arquivo;
        tefsitef::Segredo credencial;
        tefsitef::Segredo chave;
        if (!nome_da_biblioteca(cfg, &arquivo) ||
            !cfg.segredo(tefsitef::kCredencialCartao, tefsitef::kMaxSegredo, &credencial) ||
            !cfg.segredo(tefsitef::kChaveSecreta, tefsitef::kMaxSegredo, &chave)) {
            r = ZCLISTF_SEG_SEM_CREDENCIAL;
        } else {
            r = obtem_chave(arquivo.texto(), credencial.texto(), chave.texto());
        }
    }
    if (r != 0) {
        limpa();
        if (log_ligado()) ZCLISTF_log_print("%s(\"%s\")=%d.", "trata_pinpad_A", tefsitef::ou_nulo(texto), r);
        return r;
    }
    seguranca().pronto = true;
    if (log_ligado()) ZCLISTF_log_print("%s()...", "LeSenhaInterativo");
    return tefsitef::inicia(info, "LeSenhaInterativo", [] { return LeSenhaInterativo(seguranca().area); });
}

int ZCLISTF_trata_pinpad_B(char *saida, int capacidade, int n) {
    if (log_ligado()) ZCLISTF_log_print("%s()...", "trata_pinpad_B");
    if (!tefsitef::ativo()) return ZCLISTF_INATIVO;
    if (saida == nullptr) {
        limpa();
        return 0;
    }
    int r;
    if (!seguranca().pronto) {
        if (log_ligado()) ZCLISTF_log_print("Sem dados decodificados.");
        r = ZCLISTF_SEG_NAO_PRONTO;
    } else {
        tefsitef::Configuracao cfg;
        tefsitef::Segredo arquivo;
        tefsitef::Segredo chave;
        if (!nome_da_biblioteca(cfg, &arquivo) ||
            !cfg.segredo(tefsitef::kChaveSecreta, tefsitef::kMaxSegredo, &chave)) {
            r = ZCLISTF_SEG_SEM_CREDENCIAL;
        } else {
            r = obtem_senha(arquivo.texto(), chave.texto(), saida, capacidade, n);
        }
    }
    limpa();
    if (log_ligado()) ZCLISTF_log_print("%s()=%d.", "trata_pinpad_B", r);
    return r;
}

}  // extern "C"
