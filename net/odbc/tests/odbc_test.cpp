// libpvodbc against the SQLite ODBC driver, named in an odbcinst.ini of the test's own folder.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pvodbc.h"

// Defined in fim_a_fim.c with C linkage.
extern "C" int odbc_fim_a_fim(const char *url, char *relato, int tamanho);

namespace {

std::string pasta() {
    // Without PV_TEST_DIR, the ini files and databases go in the current directory.
    const char *d = std::getenv("PV_TEST_DIR");
    return d != nullptr ? d : ".";
}

// The driver of this build's architecture, in a system folder of the test's own.
void prepara_odbc() {
    const std::string dir = pasta();
    // A build with 8-byte pointers uses the x86_64 driver folder; any other build uses i386.
    const char *arquitetura = sizeof(void *) == 8 ? "x86_64-linux-gnu" : "i386-linux-gnu";
    std::ofstream(dir + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=/usr/lib/" << arquitetura
                                         << "/odbc/libsqlite3odbc.so\n";
    // odbc.ini is left empty, so no DSN exists and "DSN=NaoExisteEsteDSN" fails to connect.
    std::ofstream(dir + "/odbc.ini") << "";
    // unixODBC reads odbcinst.ini from ODBCSYSINI. Setting HOME keeps a user's own ini out of the
    // test.
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
}

TEST(Odbc, FimAFimEmC) {
    prepara_odbc();
    const std::string url = "odbc:DRIVER=SQLite3;Database=" + pasta() + "/banco.db";
    char relato[8192];
    // On failure, the report so far is printed to show how far the run got.
    ASSERT_EQ(odbc_fim_a_fim(url.c_str(), relato, sizeof relato), 1) << relato;
    const std::string esperado =
        "insert 1: 1\n"
        "area: 0\n"
        "insert 2 result set: null\n"
        "update: 1\n"
        "update nada: 0\n"
        "linha: 0 0.000 0 [NULL](-1) [NULL](-1) 0 0\n"
        "linha: -40000 -0.125 946684800 [](0) [zz](2) -40000 25536\n"
        "linha: 7 2.500 1700000100 [novo](4) [abc](3) 7 7\n"
        "fim: 0\n"
        "ZSQL_Exc: Erro chamando SQLGetData: | +\n"
        "ZSQL_Exc: Erro chamando SQLExecDirect: | +\n"
        "ligados: 1024\n"
        "ZExc: guardando valor\n"
        "ZExc: Protocolo desconhecido. Aceito apenas ODBC.\n"
        "ZSQL_Exc: Verifique a string de conex\xE3o e o ODBC.INI. | Erro chamando SQLDriverConnect:\n";
    EXPECT_EQ(std::string(relato), esperado);
}

}  // namespace

namespace {

// Runs a body in a try block; the message of what it threw, or "" when nothing was.
template <typename F>
std::string excecao(F corpo) {
    std::string m;
    ZContextoTry ctx;
    ZTRY(ctx) { corpo(); }
    ZCATCH(ctx, ZExc_rtti) { m = controleGeral.mensagem; }
    // ZTRY_FIM closes the try. A throw not caught as ZExc is not handled here.
    ZTRY_FIM(ctx);
    return m;
}

TEST(Odbc, TextoMaiorQueAAreaECortado) {
    prepara_odbc();
    const std::string url = "odbc:DRIVER=SQLite3;Database=" + pasta() + "/longo.db";
    ZSQL_DriverManager *dm = nullptr;
    ZSQL_Connection *c = nullptr;
    ZSQL_Statement *st = nullptr;
    ZSQL_ResultSet *rs = nullptr;
    // This text of 5000 characters is longer than the 4096-byte text area of a row.
    const std::string longo(5000, 'L');
    const std::string sql = "SELECT '" + longo + "', 'segundo'";
    const char *s = sql.c_str();
    std::string primeiro, segundo;
    int tam1 = -1, tam2 = -1;
    const std::string m = excecao([&] {
        ZalocaObjeto(&dm, ZSQL_DriverManager_rtti);
        ZSQL_DriverManager_getConnection(dm, &c, url.c_str());
        ZSQL_Connection_createStatement(c, &st);
        ZSQL_Statement_executeQuery(st, &rs, s);
        ZSQL_ResultSet_next(rs);
        const char *a = ZSQL_ResultSet_getStringTam(rs, 1, &tam1);
        const char *b = ZSQL_ResultSet_getStringTam(rs, 2, &tam2);
        primeiro = a;
        segundo = b;
    });
    EXPECT_EQ(m, "");
    // Only 4094 characters of the first column are kept.
    EXPECT_EQ(tam1, 4094);
    EXPECT_EQ(primeiro, longo.substr(0, 4094));
    EXPECT_EQ(tam2, 0);  // no room left in this row's area
    EXPECT_EQ(segundo, "");
    // The lambda filled these pointers through references, so they are freed here, outside the
    // try, even if it threw.
    ZliberaObjeto(rs);
    ZliberaObjeto(st);
    ZliberaObjeto(c);
    ZliberaObjeto(dm);
}

}  // namespace
