/* libpvodbc: database access over ODBC with classes of the object framework: driver entry, connection,
   statement, prepared statement and result set. Every failure is thrown (ZSQL_Exc for ODBC failures), so
   callers work inside try blocks (pvobj.h). */
#ifndef PVODBC_H
#define PVODBC_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "pvobj.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

#define ZSQL_TAM_AREA 4096

/* ODBC handles (SQLHENV, SQLHDBC, SQLHSTMT). */
typedef void *ZSQL_Handle;

typedef struct ZSQL_DriverManager {
    ZOb ob;
    ZSQL_Handle ambiente;
} ZSQL_DriverManager;

typedef struct ZSQL_Connection {
    ZOb ob;
    ZSQL_Handle conexao;
} ZSQL_Connection;

typedef struct ZSQL_Statement {
    ZOb ob;
    ZSQL_Handle comando;
} ZSQL_Statement;

/* Parameter values live in the value area until the next execution. */
typedef struct ZSQL_PreparedStatement {
    ZSQL_Statement statement;
    unsigned char valores[ZSQL_TAM_AREA];
    int usados;
} ZSQL_PreparedStatement;

/* The texts of one row live in the text area until the next ZSQL_ResultSet_next. */
typedef struct ZSQL_ResultSet {
    ZOb ob;
    ZSQL_Handle comando; /* the statement's own */
    char textos[ZSQL_TAM_AREA];
    int usados;
} ZSQL_ResultSet;

const ZDefinicaoRtti *ZSQL_DriverManager_rtti(void);
const ZDefinicaoRtti *ZSQL_Connection_rtti(void);
const ZDefinicaoRtti *ZSQL_Statement_rtti(void);
const ZDefinicaoRtti *ZSQL_PreparedStatement_rtti(void);
const ZDefinicaoRtti *ZSQL_ResultSet_rtti(void);
const ZDefinicaoRtti *ZSQL_Exc_rtti(void);

/* url: "odbc:" then the connection string (refused otherwise with ZExc "Protocolo desconhecido. Aceito apenas
   ODBC."). The connection goes into *var. */
void ZSQL_DriverManager_getConnection(ZSQL_DriverManager *dm, ZSQL_Connection **var, const char *url);
/* Destroy what *var holds and put a new statement there. */
void ZSQL_Connection_createStatement(ZSQL_Connection *c, ZSQL_Statement **var);
void ZSQL_Connection_prepareStatement(ZSQL_Connection *c, ZSQL_PreparedStatement **var, const char *sql);

void ZSQL_Statement_execute(ZSQL_Statement *st, const char *sql);
void ZSQL_Statement_executeQuery(ZSQL_Statement *st, ZSQL_ResultSet **var, const char *sql);
/* Destroys what *var holds; a statement without result columns leaves it NULL. */
void ZSQL_Statement_obtemResultSet(ZSQL_Statement *st, ZSQL_ResultSet **var);
int ZSQL_Statement_getUpdateCount(ZSQL_Statement *st);

void ZSQL_PreparedStatement_execute(ZSQL_PreparedStatement *ps);
void ZSQL_PreparedStatement_executeQuery(ZSQL_PreparedStatement *ps, ZSQL_ResultSet **var);
/* Parameters counted from 1; a full value area throws ZExc "guardando valor" / "guardando string". */
void ZSQL_PreparedStatement_setInt(ZSQL_PreparedStatement *ps, int n, int32_t valor);
void ZSQL_PreparedStatement_setFloat(ZSQL_PreparedStatement *ps, int n, float valor);
void ZSQL_PreparedStatement_setDateTime(ZSQL_PreparedStatement *ps, int n, time_t segundos);
void ZSQL_PreparedStatement_setStringTam(ZSQL_PreparedStatement *ps, int n, const char *texto, int tamanho);
void ZSQL_PreparedStatement_setString(ZSQL_PreparedStatement *ps, int n, const char *texto);

/* 1 a row was fetched, 0 at the end. */
int ZSQL_ResultSet_next(ZSQL_ResultSet *rs);
/* Columns counted from 1. */
int32_t ZSQL_ResultSet_getInt(ZSQL_ResultSet *rs, int coluna);
int64_t ZSQL_ResultSet_getInt64(ZSQL_ResultSet *rs, int coluna);
int16_t ZSQL_ResultSet_getShort(ZSQL_ResultSet *rs, int coluna);
float ZSQL_ResultSet_getFloat(ZSQL_ResultSet *rs, int coluna);
/* SQL NULL: 0. */
time_t ZSQL_ResultSet_getDateTime(ZSQL_ResultSet *rs, int coluna);
/* SQL NULL: NULL (and *tamanho untouched). */
const char *ZSQL_ResultSet_getString(ZSQL_ResultSet *rs, int coluna);
const char *ZSQL_ResultSet_getStringTam(ZSQL_ResultSet *rs, int coluna, int *tamanho);

void ZSQL_Connection_setHandle(ZSQL_Connection *c, ZSQL_Handle h);
void ZSQL_Statement_setHandle(ZSQL_Statement *st, ZSQL_Handle h);
void ZSQL_ResultSet_setHandle(ZSQL_ResultSet *rs, ZSQL_Handle h);

/* Appends "Erro chamando <funcao>:" and ODBC's diagnostic records to the message and throws ZSQL_Exc.
   tipo: 1 environment, 2 connection, 3 statement. */
void ZSQL_throw(const char *funcao, ZSQL_Handle handle, int tipo, const char *arquivo, int linha)
    __attribute__((noreturn));

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PVODBC_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PVODBC_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
PVODBC_STATIC_ASSERT(sizeof(ZSQL_PreparedStatement) == (sizeof(void *) == 8 ? 4120 : 4108),
                     "ZSQL_PreparedStatement size");
PVODBC_STATIC_ASSERT(offsetof(ZSQL_ResultSet, usados) == (sizeof(void *) == 8 ? 4112 : 4104),
                     "ZSQL_ResultSet usados offset");
#undef PVODBC_STATIC_ASSERT

#endif /* PVODBC_H */
