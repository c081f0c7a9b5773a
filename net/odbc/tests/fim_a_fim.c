/* A C application of libpvodbc on a SQLite file, with try blocks written by the pattern: it writes what it
   sees, one line per step, into a report that the test compares. */
#include "pvodbc.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int odbc_fim_a_fim(const char *url, char *relato, int tamanho);

/* Write cursor into the caller's report, shared by every anota call; odbc_fim_a_fim sets it before
   any step runs. */
static char *saida;
/* Bytes still free at saida, counting room for the terminating NUL. */
static int livre;

static void anota(const char *formato, ...)
{
    va_list args;
    int n;
    va_start(args, formato);
    n = vsnprintf(saida, (size_t)livre, formato, args);
    va_end(args);
    /* vsnprintf returns the full length it wanted, so a line that does not fit is written cut
       short but the cursor stays put. The next line that fits then writes over it. */
    if (n > 0 && n < livre) {
        saida += n;
        livre -= n;
    }
}

/* The caught exception as "class: first line of the message | further lines?". */
static void anota_excecao(void)
{
    /* For a message "Erro chamando SQLGetData:\n<diagnostics>" this writes "ZSQL_Exc: Erro
       chamando SQLGetData: | +". */
    const char *m = controleGeral.mensagem;
    const char *fim = strchr(m, '\n');
    int primeira = fim != NULL ? (int)(fim - m) : (int)strlen(m);
    /* " | +" appears only when something follows the first newline, so a message ending in one
       lone '\n' gets no marker. */
    int mais = fim != NULL && fim[1] != '\0';
    anota("%s: %.*s%s\n", controleGeral.classe->nome, primeira, m, mais ? " | +" : "");
}

static void cria_e_insere(ZSQL_Connection *c)
{
    ZContextoTry ctx;
    /* The volatile pointers start NULL. The create and prepare calls destroy whatever *var already
       holds, and the cleanup below frees whatever the try body stored. */
    ZSQL_Statement *volatile st = NULL;
    ZSQL_PreparedStatement *volatile ps = NULL;
    ZSQL_ResultSet *volatile rs = NULL;
    ZTRY(ctx) {
        ZSQL_Connection_createStatement(c, (ZSQL_Statement **)&st);
        ZSQL_Statement_execute(st, "CREATE TABLE t (i INTEGER, f REAL, d TIMESTAMP, s VARCHAR(40), c CHAR(8))");
        ZSQL_Connection_prepareStatement(c, (ZSQL_PreparedStatement **)&ps, "INSERT INTO t VALUES (?, ?, ?, ?, ?)");
        ZSQL_PreparedStatement_setInt(ps, 1, 7);
        ZSQL_PreparedStatement_setFloat(ps, 2, 2.5f);
        /* getDateTime returns these seconds unchanged in the last row that le_tudo reads. */
        ZSQL_PreparedStatement_setDateTime(ps, 3, 1700000100);
        ZSQL_PreparedStatement_setString(ps, 4, "texto");
        /* Only the first 3 bytes are bound, so the row reads back as [abc] with length 3. */
        ZSQL_PreparedStatement_setStringTam(ps, 5, "abcdefgh", 3);
        ZSQL_PreparedStatement_execute(ps);
        anota("insert 1: %d\n", ZSQL_Statement_getUpdateCount(&ps->statement));
        /* The area starts again after an execution. */
        anota("area: %d\n", ps->usados);
        /* Read back through getShort, this gives 25536: -40000 + 65536, kept in 16 bits. */
        ZSQL_PreparedStatement_setInt(ps, 1, -40000);
        ZSQL_PreparedStatement_setFloat(ps, 2, -0.125f);
        ZSQL_PreparedStatement_setDateTime(ps, 3, 946684800);
        /* An empty string is stored as an empty value, not SQL NULL, and reads back as [] with
           length 0. */
        ZSQL_PreparedStatement_setString(ps, 4, "");
        ZSQL_PreparedStatement_setString(ps, 5, "zz");
        /* An INSERT has no result columns, so rs stays NULL and the report says "null". */
        ZSQL_PreparedStatement_executeQuery(ps, (ZSQL_ResultSet **)&rs);
        anota("insert 2 result set: %s\n", rs == NULL ? "null" : "made");
        /* This all-NULL row sorts first under ORDER BY i. It reads back as zeros, and its string
           lengths stay -1. */
        ZSQL_Statement_execute(st, "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL)");
        ZSQL_Statement_execute(st, "UPDATE t SET s = 'novo' WHERE i = 7");
        anota("update: %d\n", ZSQL_Statement_getUpdateCount(st));
        /* No row has i = 999, so the update count is 0. */
        ZSQL_Statement_execute(st, "UPDATE t SET s = 'x' WHERE i = 999");
        anota("update nada: %d\n", ZSQL_Statement_getUpdateCount(st));
    }
    /* Whether the body finishes or throws, control falls through to the same cleanup. The objects
       are then freed in the reverse order of their creation. */
    ZCATCH(ctx, ZExc_rtti) { anota_excecao(); }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(rs);
    ZliberaObjeto(ps);
    ZliberaObjeto(st);
    ZContextoTry_finaliza(&ctx);
}

static void le_tudo(ZSQL_Connection *c)
{
    ZContextoTry ctx;
    ZSQL_Statement *volatile st = NULL;
    ZSQL_ResultSet *volatile rs = NULL;
    ZTRY(ctx) {
        ZSQL_Connection_createStatement(c, (ZSQL_Statement **)&st);
        /* Columns 6 and 7 repeat i, so the same value is read once as int64 and once as short. */
        ZSQL_Statement_executeQuery(st, (ZSQL_ResultSet **)&rs, "SELECT i, f, d, s, c, i, i FROM t ORDER BY i");
        while (ZSQL_ResultSet_next(rs)) {
            /* The -1 stays when the column is SQL NULL, because getStringTam then leaves the
               length untouched. */
            int tam_s = -1, tam_c = -1;
            const char *s = ZSQL_ResultSet_getStringTam(rs, 4, &tam_s);
            const char *cc = ZSQL_ResultSet_getStringTam(rs, 5, &tam_c);
            anota("linha: %d %.3f %ld [%s](%d) [%s](%d) %lld %d\n", ZSQL_ResultSet_getInt(rs, 1),
                  (double)ZSQL_ResultSet_getFloat(rs, 2), (long)ZSQL_ResultSet_getDateTime(rs, 3),
                  s != NULL ? s : "NULL", tam_s, cc != NULL ? cc : "NULL", tam_c,
                  (long long)ZSQL_ResultSet_getInt64(rs, 6), ZSQL_ResultSet_getShort(rs, 7));
        }
        /* Once the rows run out, next keeps returning 0. */
        anota("fim: %d\n", ZSQL_ResultSet_next(rs));
        ZSQL_ResultSet_getInt(rs, 1);
        anota("leu depois do fim\n");
    }
    ZCATCH(ctx, ZSQL_Exc_rtti) { anota_excecao(); }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(rs);
    ZliberaObjeto(st);
    ZContextoTry_finaliza(&ctx);
}

static void comando_ruim(ZSQL_Connection *c)
{
    ZContextoTry ctx;
    ZSQL_Statement *volatile st = NULL;
    ZTRY(ctx) {
        ZSQL_Connection_createStatement(c, (ZSQL_Statement **)&st);
        /* The text is not valid SQL, so SQLExecDirect fails and a ZSQL_Exc is thrown. */
        ZSQL_Statement_execute(st, "SELEC nada FROM lugar");
    }
    ZCATCH(ctx, ZSQL_Exc_rtti) { anota_excecao(); }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(st);
    ZContextoTry_finaliza(&ctx);
}

static void area_cheia(ZSQL_Connection *c)
{
    /* "SELECT ?" plus 1024 ",?" takes 8 + 2048 characters and a NUL, which fits in the 2066 bytes. */
    char sql[1025 * 2 + 16] = "SELECT ?";
    ZContextoTry ctx;
    ZSQL_PreparedStatement *volatile ps = NULL;
    volatile int ligados = 0;
    int i;
    for (i = 1; i < 1025; ++i) strcat(sql, ",?");
    ZTRY(ctx) {
        ZSQL_Connection_prepareStatement(c, (ZSQL_PreparedStatement **)&ps, sql);
        /* The value area holds 4096 bytes, so 1024 four-byte ints fill it. The 1025th setInt
           throws ZExc "guardando valor", leaving ligados at 1024. */
        for (i = 1; i <= 1025; ++i) {
            ZSQL_PreparedStatement_setInt(ps, i, i);
            ligados = i;
        }
    }
    ZCATCH(ctx, ZExc_rtti) {
        anota("ligados: %d\n", ligados);
        anota_excecao();
    }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(ps);
    ZContextoTry_finaliza(&ctx);
}

static void conecta(ZSQL_DriverManager *dm, const char *url)
{
    ZContextoTry ctx;
    ZSQL_Connection *volatile c = NULL;
    ZTRY(ctx) {
        ZSQL_DriverManager_getConnection(dm, (ZSQL_Connection **)&c, url);
        anota("conectou: %s\n", url);
    }
    ZCATCH(ctx, ZSQL_Exc_rtti) {
        /* Unlike anota_excecao, this writes the first two lines of the message. With no newline,
           both parts print empty. */
        const char *m = controleGeral.mensagem;
        const char *segunda = strchr(m, '\n');
        anota("ZSQL_Exc: %.*s | %.*s\n", segunda != NULL ? (int)(segunda - m) : 0, m,
              segunda != NULL ? (int)strcspn(segunda + 1, "\n") : 0, segunda != NULL ? segunda + 1 : "");
    }
    /* The upper-case "ODBC:" prefix is refused with a plain ZExc before any ODBC call is made. */
    ZCATCH(ctx, ZExc_rtti) { anota_excecao(); }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(c);
    ZContextoTry_finaliza(&ctx);
}

int odbc_fim_a_fim(const char *url, char *relato, int tamanho)
{
    ZContextoTry ctx;
    ZSQL_DriverManager *volatile dm = NULL;
    ZSQL_Connection *volatile c = NULL;
    /* resultado becomes 1 only when every step ran without an exception reaching this try. */
    volatile int resultado = 0;
    saida = relato;
    livre = tamanho;
    /* This assumes tamanho is at least 1. */
    relato[0] = '\0';
    ZTRY(ctx) {
        ZalocaObjeto((void *)&dm, ZSQL_DriverManager_rtti);
        ZSQL_DriverManager_getConnection(dm, (ZSQL_Connection **)&c, url);
        cria_e_insere(c);
        le_tudo(c);
        comando_ruim(c);
        area_cheia(c);
        conecta(dm, "ODBC:DSN=qualquer");
        /* The empty odbc.ini names no DSN, so SQLDriverConnect fails here. */
        conecta(dm, "odbc:DSN=NaoExisteEsteDSN");
        resultado = 1;
    }
    ZCATCH(ctx, ZExc_rtti) { anota_excecao(); }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(c);
    ZliberaObjeto(dm);
    ZContextoTry_finaliza(&ctx);
    return resultado;
}
