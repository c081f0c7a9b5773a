// The FTP client against pyftpdlib and vsftpd (and get and put over SFTP against sshd): names, transfers, the send
// mode, the existence check, directory commands, the masked copy with a hostile listing, and the listings.
#include <regex>
#include <string>
#include <vector>

#include "ftp_interno.h"
#include "ftp_test_util.h"
#include "httpc_test_util.h"
#include "pvdict.h"

namespace {

using namespace ftp_teste;

const bool ftp_pronto = pvtest::ServidorFtp::global().ativo();
const bool sftp_pronto = pvtest::ServidorSftp::global().ativo();
const bool vsftpd_pronto = pvtest::ServidorVsftpd::global().ativo();

std::string texto_de(STRDINAM *s) { return STRDINAM_str(s); }

// The last "URL=[...]" line of the log.
std::string ultima_url() {
    std::string url;
    for (const std::string &l : httpc_teste::linhas_do_log()) {
        const size_t p = l.find("URL=[");
        if (p != std::string::npos) url = l.substr(p + 5, l.size() - p - 6);
    }
    return url;
}

struct CasoNome {
    const char *path;      // ftp_path, or null
    const char *remoto;    // the remote name given
    const char *arquivo;   // where it is on the server
    const char *url;       // the URL fetched, after the server's address
};

TEST_F(Ftp, DownloadNamesAgainstTheConfiguredPath) {
    const CasoNome casos[] = {
        {"base", "a\\b\\c.txt", "base/a/b/c.txt", "/base/a/b/c.txt"},
        {"base", "a\\c.txt", "base/a/c.txt", "/base/a/c.txt"},
        {"base", "/a/b/c.txt", "base/a/b/c.txt", "/base/a/b/c.txt"},
        {nullptr, "c.txt", "c.txt", "//c.txt"},
    };
    for (const CasoNome &c : casos) {
        ftp().limpa();
        no_servidor(c.arquivo, std::string("conteudo de ") + c.arquivo);
        configura(c.path != nullptr ? std::string("ftp_path=") + c.path + "\n" : "");
        Cliente f = cliente();
        long tamanho = -1;
        EXPECT_EQ(ZURLFTPCLI_ftp_get(f.get(), "baixado.txt", c.remoto, nullptr, &tamanho), 0) << c.remoto;
        EXPECT_EQ(pvtest::conteudo("baixado.txt"), std::string("conteudo de ") + c.arquivo);
        EXPECT_EQ(tamanho, static_cast<long>(12 + std::string(c.arquivo).size()));
        EXPECT_EQ(ultima_url(), ftp().url() + c.url);
    }
}

TEST_F(Ftp, DownloadOfAFullUrlIntoAStringAndUnderTheRemoteName) {
    no_servidor("d/nota.txt", "bom dia");
    ZURLFTPCLI *f = nullptr;
    ASSERT_EQ(ZURLFTPCLI_cria(&f, kTimeout, 2, nullptr, nullptr, 0, 0, 0), 0);
    httpc_teste::Texto s = httpc_teste::novo_texto();
    long tamanho = 0;
    const std::string url = ftp().url() + "/d/nota.txt";
    // No credentials without a configuration: the server refuses the login.
    EXPECT_EQ(ZURLFTPCLI_ftp_get(f, nullptr, url.c_str(), s.get(), &tamanho), ZURL_ERRO_LOGIN);
    ZURLFTPCLI_destroi(f);
    configura();
    Cliente c = cliente();
    EXPECT_EQ(ZURLFTPCLI_ftp_get(c.get(), nullptr, url.c_str(), s.get(), &tamanho), 0);
    EXPECT_EQ(texto_de(s.get()), "bom dia");
    EXPECT_EQ(tamanho, 7);
    EXPECT_EQ(ultima_url(), url);
    EXPECT_TRUE(httpc_teste::log_tem_linha("ftp_get(\"bom dia\",\"" + url + "\")=0."));
    mkdir("d", 0755);
    Cliente novo = cliente();
    EXPECT_EQ(ZURLFTPCLI_ftp_get(novo.get(), nullptr, "d/nota.txt", nullptr, nullptr), 0);
    EXPECT_EQ(pvtest::conteudo("d/nota.txt"), "bom dia");
}

TEST_F(Ftp, AFailedDownloadLeavesNoFileAndKeepsAnEarlierOne) {
    configura();
    // Each call with a client of its own: a client's URL is where its previous operation left it.
    EXPECT_EQ(ZURLFTPCLI_ftp_get(cliente().get(), "novo.txt", "ausente.txt", nullptr, nullptr), ZURL_ERRO_REMOTO_AUSENTE);
    EXPECT_FALSE(existe("novo.txt"));
    grava("velho.txt", "o anterior");
    EXPECT_EQ(ZURLFTPCLI_ftp_get(cliente().get(), "velho.txt", "ausente.txt", nullptr, nullptr), ZURL_ERRO_REMOTO_AUSENTE);
    EXPECT_EQ(pvtest::conteudo("velho.txt"), "o anterior");
    EXPECT_EQ(ZURLFTPCLI_ftp_get(cliente().get(), "x.txt", nullptr, nullptr, nullptr), ZURLFTP_ERRO_SEM_NOME);
    EXPECT_EQ(ZURLFTPCLI_ftp_get(cliente().get(), "sem/pasta/x.txt", "a.txt", nullptr, nullptr), ZURLFTP_ERRO_ABRIR);
    EXPECT_EQ(ZURLFTPCLI_ftp_get(nullptr, "x", "y", nullptr, nullptr), ZURLFTP_ERRO_SEM_CLIENTE);
}

struct CasoEnvio {
    const char *modo;     // ftp_modo_envia
    const char *remoto;   // null: the local name
    const char *arquivo;  // where it lands
    const char *url;      // the URL written, after the server's address
};

TEST_F(Ftp, UploadWithAndWithoutSendMode) {
    const CasoEnvio casos[] = {
        {"0", "final.txt", "final.txt", "//final.txt"},
        {"1", "final.txt", "final.txt", "//final.txt.tmp"},
        {"1", nullptr, "local.txt", "//local.txt.tmp"},
        {"0", nullptr, "local.txt", "//local.txt"},
    };
    grava("local.txt", "vinte e tres caracteres");
    for (const CasoEnvio &c : casos) {
        ftp().limpa();
        configura(std::string("ftp_modo_envia=") + c.modo + "\n");
        Cliente f = cliente();
        long tamanho = 0;
        EXPECT_EQ(ZURLFTPCLI_ftp_put(f.get(), "local.txt", c.remoto, nullptr, &tamanho), 0) << c.modo;
        EXPECT_EQ(tamanho, 23);
        EXPECT_EQ(do_servidor(c.arquivo), "vinte e tres caracteres");
        EXPECT_FALSE(existe(ftp().raiz() + "/" + c.arquivo + ".tmp"));
        EXPECT_EQ(ultima_url(), ftp().url() + c.url);
    }
}

TEST_F(Ftp, UploadIntoADirectoryAndFromAString) {
    mkdir((ftp().raiz() + "/d").c_str(), 0755);
    configura("ftp_modo_envia=1\n");
    Cliente f = cliente();
    httpc_teste::Texto s = httpc_teste::novo_texto();
    STRDINAM_puts(s.get(), "do texto");
    EXPECT_EQ(ZURLFTPCLI_ftp_put(f.get(), "ignorado", "d/t.txt", s.get(), nullptr), 0);
    EXPECT_EQ(do_servidor("d/t.txt"), "do texto");
    EXPECT_FALSE(existe(ftp().raiz() + "/d/t.txt.tmp"));
    Cliente g = cliente();
    EXPECT_EQ(ZURLFTPCLI_ftp_put(g.get(), "ausente.txt", "x.txt", nullptr, nullptr), ZURLFTP_ERRO_TAMANHO);
    EXPECT_EQ(ZURLFTPCLI_ftp_put(g.get(), nullptr, "x.txt", nullptr, nullptr), ZURLFTP_ERRO_SEM_NOME);
    const std::string url = ftp().url() + "/d/u.txt";
    grava("u.txt", "u");
    EXPECT_EQ(ZURLFTPCLI_put(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "u.txt", url.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(do_servidor("d/u.txt"), "u");
}

TEST_F(Ftp, ExistenceWantsTheExactName) {
    no_servidor("d/a.txt.bak", "b");
    no_servidor("d/b.txt", "b");
    configura();
    struct Caso {
        const char *nome;
        int esperado;
    };
    const Caso casos[] = {{"d/b.txt", 0}, {"d/a.txt", ZURL_ERRO_REMOTO_AUSENTE}, {"d/a.txt.bak", 0},
                          {"d/b", ZURL_ERRO_REMOTO_AUSENTE}, {"e/b.txt", ZURL_ERRO_ACESSO_REMOTO}};
    for (const Caso &c : casos) {
        EXPECT_EQ(ZURLFTPCLI_existe_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, c.nome), c.esperado) << c.nome;
    }
}

// A server of the names case: pyftpdlib, or vsftpd when it runs.
struct ServidorDeNomes {
    const char *nome;
    std::string url;
    std::string raiz;
    const char *usuario;
    const char *senha;
    std::vector<std::string> nomes;  // what its file system takes
};

// Names that a URL must escape (a blank, UTF-8, Latin-1, '%', '#') pass every operation on a configured server,
// files and folders, as they do in the synchronisation: each name segment is escaped in the URL, the commands
// carry the name as stored, and the existence check compares listed names as stored.
TEST_F(Ftp, NamesThatAUrlEscapesPassEveryOperation) {
    // The last one holds escapes as text: a relative name reaches the server as given, so it passes.
    const std::vector<std::string> comuns = {"com espaco.txt", "caf\xC3\xA9.txt", "50% off.txt", "n#1.txt",
                                             "a%0D%0Ab.txt"};
    std::vector<ServidorDeNomes> servidores = {{"pyftpdlib", ftp().url(), ftp().raiz(), "pdv", "segredo", comuns}};
    if (vsftpd().ativo()) {
        std::vector<std::string> todos = comuns;
        todos.push_back("p\xE3o.txt");
        servidores.push_back({"vsftpd", vsftpd().url(), vsftpd().raiz(), "anonymous", "pdv", todos});
    } else {
        ADD_FAILURE() << "vsftpd did not run: " << vsftpd().motivo();
    }
    grava("envio.txt", "enviado");
    for (const ServidorDeNomes &srv : servidores) {
        for (const std::string &nome : srv.nomes) {
            SCOPED_TRACE(std::string(srv.nome) + ": " + nome);
            ftp().limpa();
            if (vsftpd().ativo()) vsftpd().limpa();
            configura_para(srv.url, srv.usuario, srv.senha, "ftp_modo_envia=1\n");
            na_raiz(srv.raiz, nome, "no servidor");
            na_raiz(srv.raiz, "pasta a/sub b/" + nome, "no fundo");
            const std::string url = srv.url + "/";
            long tamanho = 0;
            EXPECT_EQ(ZURLFTPCLI_get(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "baixado", nome.c_str(), nullptr,
                                     &tamanho), 0);
            EXPECT_EQ(pvtest::conteudo("baixado"), "no servidor");
            const std::string fundo = "pasta a\\sub b\\" + nome;
            EXPECT_EQ(ZURLFTPCLI_get(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "fundo", fundo.c_str(), nullptr,
                                     &tamanho), 0);
            EXPECT_EQ(pvtest::conteudo("fundo"), "no fundo");
            const std::string escapado = url + pvurl::escapa_caminho(nome);
            for (const std::string &existente : {nome, escapado}) {
                EXPECT_EQ(ZURLFTPCLI_existe_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, existente.c_str()), 0)
                    << existente;
            }
            const std::string quase = nome.substr(0, nome.size() - 1);
            EXPECT_EQ(ZURLFTPCLI_existe_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, quase.c_str()),
                      ZURL_ERRO_REMOTO_AUSENTE);
            const std::string novo = "novo " + nome;
            EXPECT_EQ(ZURLFTPCLI_put(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "envio.txt", novo.c_str(), nullptr,
                                     nullptr), 0);
            EXPECT_EQ(pvtest::conteudo(srv.raiz + "/" + novo), "enviado");
            EXPECT_FALSE(existe(srv.raiz + "/" + novo + ".tmp"));
            EXPECT_EQ(ZURLFTPCLI_apaga_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, nome.c_str()), 0);
            EXPECT_FALSE(existe(srv.raiz + "/" + nome));
            const std::string novo_escapado = url + pvurl::escapa_caminho(novo);
            EXPECT_EQ(ZURLFTPCLI_apaga_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, novo_escapado.c_str()), 0);
            EXPECT_FALSE(existe(srv.raiz + "/" + novo));
            const std::string pasta = "pasta " + nome;
            for (const std::string &diretorio : {pasta, url + pvurl::escapa_caminho(pasta)}) {
                EXPECT_EQ(ZURLFTPCLI_cria_diretorio(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, diretorio.c_str()), 0)
                    << diretorio;
                struct stat st;
                EXPECT_TRUE(stat((srv.raiz + "/" + pasta).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << diretorio;
                EXPECT_EQ(ZURLFTPCLI_apaga_diretorio(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, diretorio.c_str()), 0)
                    << diretorio;
                EXPECT_FALSE(existe(srv.raiz + "/" + pasta)) << diretorio;
            }
        }
    }
}

TEST_F(Ftp, DirectoriesAndDeletion) {
    configura();
    EXPECT_EQ(ZURLFTPCLI_cria_diretorio(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "novo"), 0);
    EXPECT_TRUE(existe(ftp().raiz() + "/novo"));
    no_servidor("novo/x.txt", "x");
    const std::string url = ftp().url() + "/novo/x.txt";
    EXPECT_EQ(ZURLFTPCLI_apaga_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, url.c_str()), 0);
    EXPECT_FALSE(existe(ftp().raiz() + "/novo/x.txt"));
    EXPECT_EQ(ZURLFTPCLI_apaga_diretorio(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "novo"), 0);
    EXPECT_FALSE(existe(ftp().raiz() + "/novo"));
    // A failing command fails the operation.
    EXPECT_NE(ZURLFTPCLI_apaga_diretorio(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "novo"), 0);
    // Without a configured address the name must be a full URL with a '/'.
    Cliente sem = cliente(nullptr);
    EXPECT_EQ(ZURLFTPCLI_ftp_cria_diretorio(sem.get(), "novo"), ZURLFTP_ERRO_DIRETORIO);
    EXPECT_EQ(ZURLFTPCLI_ftp_apaga_diretorio(sem.get(), "novo"), ZURLFTP_ERRO_DIRETORIO);
    EXPECT_EQ(ZURLFTPCLI_ftp_apaga_arquivo(sem.get(), "x.txt"), ZURLFTP_ERRO_BARRA);
    EXPECT_EQ(ZURLFTPCLI_ftp_cria_diretorio(sem.get(), nullptr), ZURLFTP_ERRO_SEM_NOME);
}

// Handles the log shows as made ("URL=[...]" closes every one).
size_t handles_no_log() {
    size_t n = 0;
    for (const std::string &l : httpc_teste::linhas_do_log()) n += l.find("URL=[") != std::string::npos ? 1 : 0;
    return n;
}

// A name holding CR, LF or NUL would end the command it goes into (DELE, MKD, RMD, RNFR and RNTO) and send the
// rest as a command of its own, or cut the name short. Every operation refuses it, given as a full URL (escaped
// or raw) or as a relative name, before it makes a handle: the server's folder stays as it was. Its result is
// one log line, the name in it (where the line names it) with its line ends escaped.
TEST_F(Ftp, NamesWithALineEndOrNulSendNothing) {
    using Chamada = int (*)(ZURLFTPCLI *c, const char *nome);
    struct Operacao {
        const char *nome;
        const char *alvo;  // the name the hostile one begins with
        Chamada chama;
        bool registra;     // the result line writes the name
    };
    const Operacao operacoes[] = {
        {"get", "alvo.txt",
         [](ZURLFTPCLI *c, const char *n) { return ZURLFTPCLI_ftp_get(c, "baixado", n, nullptr, nullptr); }, false},
        {"put", "novo.txt",
         [](ZURLFTPCLI *c, const char *n) { return ZURLFTPCLI_ftp_put(c, "envio.txt", n, nullptr, nullptr); }, false},
        {"existe", "alvo.txt", ZURLFTPCLI_ftp_existe_arquivo, true},
        {"apaga_arquivo", "alvo.txt", ZURLFTPCLI_ftp_apaga_arquivo, true},
        {"cria_diretorio", "novo", ZURLFTPCLI_ftp_cria_diretorio, true},
        {"apaga_diretorio", "pasta", ZURLFTPCLI_ftp_apaga_diretorio, true},
        {"copia_mascarado", "pasta",
         [](ZURLFTPCLI *c, const char *n) { return ZURLFTPCLI_ftp_copia_mascarado(c, n, nullptr, "*"); }, false},
        {"listar_diretorios", "pasta",
         [](ZURLFTPCLI *c, const char *n) { return ZURLFTPCLI_ftp_listar_diretorios_remoto(c, 0, n, "dirs.txt"); },
         true},
    };
    struct Forma {
        const char *nome;
        bool url;             // after the server's URL and a '/'
        std::string resto;    // after the name the operation wants
        const char *no_log;   // the rest as the log line writes it
    };
    const Forma formas[] = {
        {"URL, CR LF escaped", true, "%0D%0ADELE%20vitima.txt", "%0D%0ADELE%20vitima.txt"},
        {"URL, LF escaped", true, "%0ADELE%20vitima.txt", "%0ADELE%20vitima.txt"},
        {"URL, NUL escaped", true, "%00DELE%20vitima.txt", "%00DELE%20vitima.txt"},
        {"URL, CR LF raw", true, "\r\nDELE vitima.txt", "\\r\\nDELE vitima.txt"},
        {"relative, CR LF", false, "\r\nDELE vitima.txt", "\\r\\nDELE vitima.txt"},
        {"relative, LF", false, "\nDELE vitima.txt", "\\nDELE vitima.txt"},
        {"relative, CR", false, "\rDELE vitima.txt", "\\rDELE vitima.txt"},
    };
    configura("ftp_modo_envia=1\n");
    grava("envio.txt", "enviado");
    const std::vector<std::string> inicial = {"alvo.txt", "pasta/", "vitima.txt"};
    for (const Operacao &op : operacoes) {
        for (const Forma &forma : formas) {
            const std::string nome = (forma.url ? ftp().url() + "/" : "") + op.alvo + forma.resto;
            SCOPED_TRACE(std::string(op.nome) + ", " + forma.nome);
            ftp().limpa();
            no_servidor("alvo.txt", "alvo");
            no_servidor("vitima.txt", "vitima");
            mkdir((ftp().raiz() + "/pasta").c_str(), 0755);
            const size_t handles = handles_no_log();
            Cliente c = cliente();
            const size_t linhas = httpc_teste::linhas_do_log().size();
            EXPECT_EQ(op.chama(c.get(), nome.c_str()), ZURLFTP_ERRO_SEM_NOME);
            EXPECT_EQ(arvore(ftp().raiz()), inicial);
            EXPECT_EQ(handles_no_log(), handles);
            EXPECT_FALSE(existe("baixado"));
            const std::vector<std::string> log = httpc_teste::linhas_do_log();
            ASSERT_EQ(log.size(), linhas + 1);
            EXPECT_EQ(log.back().find_first_of("\r\n"), std::string::npos) << log.back();
            if (op.registra) {
                const std::string no_log = (forma.url ? ftp().url() + "/" : "") + op.alvo + forma.no_log;
                EXPECT_NE(log.back().find(no_log), std::string::npos) << log.back();
            }
        }
    }
    // An upload without a remote name sends the local one.
    ftp().limpa();
    no_servidor("vitima.txt", "vitima");
    const std::string local = "novo.txt\r\nDELE vitima.txt";
    grava(local, "enviado");
    Cliente c = cliente();
    EXPECT_EQ(ZURLFTPCLI_ftp_put(c.get(), local.c_str(), nullptr, nullptr, nullptr), ZURLFTP_ERRO_SEM_NOME);
    EXPECT_EQ(arvore(ftp().raiz()), std::vector<std::string>{"vitima.txt"});
}

TEST_F(Ftp, MaskedCopyRefusesListedNamesThatLeaveTheFolder) {
    no_servidor("pub/a.txt", "a");
    no_servidor("pub/b.txt", "bb");
    no_servidor("pub/c.log", "c");
    no_servidor("pub/hostil_x.txt", "fora");
    mkdir("destino", 0755);
    configura();
    EXPECT_EQ(ZURLFTPCLI_copia_mascarado(kTimeout, 2, kPrefixo, kSufixo, 0, -1, -1, "pub", "destino", "*.txt"), 2);
    EXPECT_EQ(pvtest::conteudo("destino/a.txt"), "a");
    EXPECT_EQ(pvtest::conteudo("destino/b.txt"), "bb");
    EXPECT_FALSE(existe("destino/c.log"));
    EXPECT_FALSE(existe("x.txt"));
    EXPECT_FALSE(existe("destino/hostil_x.txt"));
    EXPECT_NE(httpc_teste::log_inteiro().find("[../x.txt]4b"), std::string::npos);
    // A failed transfer and a mask that matches nothing both count 0.
    EXPECT_EQ(ZURLFTPCLI_copia_mascarado(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "ausente", "destino", "*"), 0);
    EXPECT_EQ(ZURLFTPCLI_copia_mascarado(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "pub", "destino", "*.zip"), 0);
    EXPECT_EQ(ZURLFTPCLI_copia_mascarado(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "pub", nullptr, nullptr),
              ZURLFTP_ERRO_SEM_NOME);
    EXPECT_EQ(ZURLFTPCLI_copia_mascarado(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "pub", nullptr, "a.*"), 1);
    EXPECT_EQ(pvtest::conteudo("a.txt"), "a");
}

TEST_F(Ftp, ListingsOfTheTreeBreadthFirst) {
    no_servidor("a/x/fundo.txt", "12345");
    no_servidor("a/report.txt", std::string(1234, 'r'));
    no_servidor("b/vazio/.keep", "");
    unlink((ftp().raiz() + "/b/vazio/.keep").c_str());
    no_servidor("raiz.txt", "r");
    no_servidor("hostil_fora.txt", "h");
    mkdir((ftp().raiz() + "/hostil_d").c_str(), 0755);
    configura();
    Cliente f = cliente();
    const std::string url = ftp().url() + "/";
    ASSERT_EQ(ZURLFTPCLI_ftp_listar_diretorios_remoto(f.get(), 0, url.c_str(), "dirs.txt"), 0);
    std::string dirs = pvtest::conteudo("dirs.txt");
    // The server lists in its own order: compare sorted within each level.
    EXPECT_TRUE(dirs == "/a\n/b\n/a/x\n/b/vazio\n" || dirs == "/b\n/a\n/b/vazio\n/a/x\n" ||
                dirs == "/a\n/b\n/b/vazio\n/a/x\n" || dirs == "/b\n/a\n/a/x\n/b/vazio\n")
        << dirs;
    ASSERT_EQ(ZURLFTPCLI_ftp_listar_arquivos_remoto(f.get(), 0, url.c_str(), "dirs.txt", "arqs.txt"), 0);
    const std::string arqs = pvtest::conteudo("arqs.txt");
    const std::regex linha_report("(^|\n)1234      \\$\\$[A-Z][a-z][a-z] [ 0-9][0-9] +[0-9:]+##/a/report\\.txt\n");
    EXPECT_TRUE(std::regex_search(arqs, linha_report)) << arqs;
    EXPECT_NE(arqs.find("##/a/x/fundo.txt\n"), std::string::npos) << arqs;
    EXPECT_NE(arqs.find("1         $$"), std::string::npos) << arqs;
    EXPECT_EQ(arqs.find(".."), std::string::npos) << arqs;
    EXPECT_EQ(std::count(arqs.begin(), arqs.end(), '\n'), 3);
    // A failed walk leaves no list.
    Cliente g = cliente();
    const std::string ausente = ftp().url() + "/nada";
    EXPECT_EQ(ZURLFTPCLI_ftp_listar_diretorios_remoto(g.get(), 0, ausente.c_str(), "falha.txt"), 1);
    EXPECT_FALSE(existe("falha.txt"));
    EXPECT_FALSE(existe("falha.txt.tmp"));
    EXPECT_EQ(ZURLFTPCLI_ftp_listar_arquivos_remoto(g.get(), 0, url.c_str(), "sem_lista.txt", "arqs.txt"), 1);
}

TEST_F(Ftp, LoginDeniedAndScrambledCredentialsFirst) {
    no_servidor("x.txt", "x");
    std::ofstream("FTPT0000.CFG") << "ftp_endereco=" << ftp().url() << "\nftp_usuario=pdv\nftp_senha=errada\n";
    EXPECT_EQ(ZURLFTPCLI_get(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "x.txt", "x.txt", nullptr, nullptr),
              ZURL_ERRO_LOGIN);
    EXPECT_FALSE(existe("x.txt"));
    ZDIC *d = ZDIC_constroi();
    ZDIC_le_de_arquivo(d, "FTPT0000.CFG");
    ASSERT_NE(ZDIC_cript_guarda(d, "ftp_senha", "segredo"), 0);
    ZDIC_salva_em_arquivo(d, "FTPT0000.CFG");
    ZDIC_destroi(d);
    EXPECT_EQ(ZURLFTPCLI_get(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "x.txt", "x.txt", nullptr, nullptr), 0);
    // Not even the whole trace shows the password.
    std::ofstream("FTPT0000.CFG") << "ftp_endereco=" << ftp().url() << "\nftp_userpwd=pdv:segredo\nopcoes=51\n";
    EXPECT_EQ(ZURLFTPCLI_existe_arquivo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "x.txt"), 0);
    EXPECT_EQ(httpc_teste::log_inteiro().find("segredo"), std::string::npos);
}

class Sftp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sftp().ativo()) GTEST_SKIP() << "SFTP cases skipped: " << sftp().motivo();
        sftp().limpa();
        setenv("HOME", sftp().home().c_str(), 1);
        std::ofstream("FTPT0000.CFG") << "ftp_usuario=" << sftp().usuario() << "\n";
    }
};

TEST_F(Sftp, GetAndPutWithAKnownHost) {
    grava(sftp().raiz() + "/remoto.txt", "via sftp");
    const std::string remoto = sftp().url() + sftp().raiz() + "/remoto.txt";
    Cliente f = cliente();
    httpc_teste::Texto s = httpc_teste::novo_texto();
    EXPECT_EQ(ZURLFTPCLI_ftp_get(f.get(), nullptr, remoto.c_str(), s.get(), nullptr), 0);
    EXPECT_EQ(texto_de(s.get()), "via sftp");
    grava("local.txt", "enviado por sftp");
    const std::string destino = sftp().url() + sftp().raiz() + "/enviado.txt";
    long tamanho = 0;
    EXPECT_EQ(ZURLFTPCLI_ftp_put(f.get(), "local.txt", destino.c_str(), nullptr, &tamanho), 0);
    EXPECT_EQ(tamanho, 16);
    EXPECT_EQ(pvtest::conteudo(sftp().raiz() + "/enviado.txt"), "enviado por sftp");
    EXPECT_EQ(ZURLFTPCLI_ftp_get(f.get(), "baixado.txt", destino.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(pvtest::conteudo("baixado.txt"), "enviado por sftp");
}

TEST_F(Sftp, AnUnknownHostGetsNoCredentials) {
    grava(sftp().raiz() + "/remoto.txt", "x");
    // The same key and user, but a HOME whose known hosts do not name this server.
    const std::string outro = std::string(getenv("PV_TEST_DIR") != nullptr ? getenv("PV_TEST_DIR") : ".") + "/outro";
    mkdir(outro.c_str(), 0700);
    mkdir((outro + "/.ssh").c_str(), 0700);
    grava(outro + "/.ssh/id_rsa", pvtest::conteudo(sftp().home() + "/.ssh/id_rsa"));
    grava(outro + "/.ssh/known_hosts", "");
    setenv("HOME", outro.c_str(), 1);
    const std::string remoto = sftp().url() + sftp().raiz() + "/remoto.txt";
    EXPECT_NE(ZURLFTPCLI_get(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, "x.txt", remoto.c_str(), nullptr, nullptr), 0);
    EXPECT_FALSE(existe("x.txt"));
}

// A name is seen as it reaches the server: a URL's escapes undone once, as libcurl and the commands undo them; a
// relative name as given, since it is escaped on its way into a URL.
TEST(FtpNomes, NamesThatMayReachTheServer) {
    struct Caso {
        const char *nome;
        size_t tamanho;  // for a NUL inside
        bool na_url;
        bool aceito;
    };
    const Caso casos[] = {
        {"a b.txt", 7, false, true},        {"a b.txt", 7, true, true},
        {"a%0D%0Ab", 8, false, true},       {"a%0D%0Ab", 8, true, false},
        {"a%0ab", 5, true, false},          {"a%00b", 5, true, false},
        {"a%250Ab", 7, true, true},         {"50% off", 7, true, true},
        {"a\rb", 3, false, false},          {"a\nb", 3, true, false},
        {"a\0b", 3, false, false},          {"ftp://h/d/a%0D%0ADELE%20b", 25, true, false},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(pvurl::nome_para_o_servidor(std::string_view(c.nome, c.tamanho), c.na_url), c.aceito)
            << c.nome << " " << c.na_url;
    }
}

// A log line writes a name's control bytes and backslashes escaped; a plain name as given.
TEST(FtpNomes, NamesAsTheLogWritesThem) {
    struct Caso {
        std::string nome;
        const char *no_log;
    };
    const Caso casos[] = {
        {"pasta/arquivo 1.txt", "pasta/arquivo 1.txt"},
        {"ftp://h/d/a%0D%0Ab", "ftp://h/d/a%0D%0Ab"},
        {"a\r\nDELE b", "a\\r\\nDELE b"},
        {"a\tb", "a\\tb"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01\x1B\x1F\x7F", "\\x01\\x1B\\x1F\\x7F"},
        {"C:\\novo\\tabela.txt", "C:\\\\novo\\\\tabela.txt"},
        {"a\xE7\xE3o \xC3\xA7", "a\xE7\xE3o \xC3\xA7"},
        {"", ""},
    };
    for (const Caso &c : casos) EXPECT_EQ(pvurl::nome_para_o_log(c.nome), c.no_log) << c.no_log;
}

TEST(FtpNomes, ValidUrls) {
    EXPECT_EQ(ZURLFTPCLI_ftp_valido("ftp://h/x"), 1);
    EXPECT_EQ(ZURLFTPCLI_valido("sftp://h/x"), 1);
    EXPECT_EQ(ZURLFTPCLI_ftp_valido("FTP://h/x"), 0);
    EXPECT_EQ(ZURLFTPCLI_ftp_valido("http://h/x"), 0);
    EXPECT_EQ(ZURLFTPCLI_ftp_valido(nullptr), 0);
}

}  // namespace
