// ODBC access over unixODBC with the object framework's classes; every failure is thrown.
#include "pvodbc.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <ctime>

#define ZOB_FONTE "ZSQL"
// Each throw carries the "ZSQL" source name and the line where ZSQL_LANCA is used.
#define ZSQL_LANCA(funcao, handle, tipo) ZSQL_throw((funcao), (handle), (tipo), ZOB_FONTE, __LINE__)

namespace {

constexpr char kPrefixo[] = "odbc:";
// The length leaves out the terminator, so it is 5 for "odbc:".
constexpr size_t kTamPrefixo = sizeof kPrefixo - 1;
constexpr SQLSMALLINT kTipoTimestamp = 93;  // SQL_C_TYPE_TIMESTAMP and SQL_TYPE_TIMESTAMP

// SQL_SUCCESS_WITH_INFO counts as success, and its warnings are not reported.
bool ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
// Execution also accepts SQL_NO_DATA, which ODBC returns for example when an UPDATE or DELETE
// matches no row.
bool ok_ou_sem_dados(SQLRETURN r) { return ok(r) || r == SQL_NO_DATA; }

// The environment handle is stored before the ODBC 3 version is set, so a failed SQLSetEnvAttr
// still leaves it where dm_destroi frees it. The version has to be set before any connection
// handle is taken from this environment.
void dm_constroi(void *eu) {
    ZSQL_DriverManager *dm = static_cast<ZSQL_DriverManager *>(eu);
    SQLHENV env = SQL_NULL_HENV;
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        ZContextoTry_throw(ZExc_rtti, "Falha chamando SQLAllocHandle.", ZOB_FONTE, __LINE__);
    dm->ambiente = env;
    if (!ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        ZContextoTry_throw(ZExc_rtti, "Falha chamando SQLSetEnvAttr.", ZOB_FONTE, __LINE__);
}

void dm_destroi(void *eu) {
    ZSQL_DriverManager *dm = static_cast<ZSQL_DriverManager *>(eu);
    // The handle is nulled after it is freed, so a second call does nothing.
    if (dm->ambiente != nullptr) SQLFreeHandle(SQL_HANDLE_ENV, dm->ambiente);
    dm->ambiente = nullptr;
}

void conexao_destroi(void *eu) {
    ZSQL_Connection *c = static_cast<ZSQL_Connection *>(eu);
    if (c->conexao == nullptr) return;
    // SQLDisconnect comes first because ODBC does not free a connection handle that is still
    // connected.
    SQLDisconnect(c->conexao);
    SQLFreeHandle(SQL_HANDLE_DBC, c->conexao);
    c->conexao = nullptr;
}

void comando_destroi(void *eu) {
    ZSQL_Statement *st = static_cast<ZSQL_Statement *>(eu);
    if (st->comando == nullptr) return;
    // The parameter bindings are dropped before the handle is freed. They point into the prepared
    // statement's value area.
    SQLFreeStmt(st->comando, SQL_RESET_PARAMS);
    SQLFreeHandle(SQL_HANDLE_STMT, st->comando);
    st->comando = nullptr;
}

// Only the cursor is closed. The handle belongs to the statement the result set was taken from,
// and comando_destroi frees it there.
void resultado_destroi(void *eu) { SQLFreeStmt(static_cast<ZSQL_ResultSet *>(eu)->comando, SQL_CLOSE); }

const ZDefinicaoRtti kDriverManager = {ZOb_rtti, "ZSQL_DriverManager", sizeof(ZSQL_DriverManager), dm_constroi,
                                       dm_destroi};
const ZDefinicaoRtti kConnection = {ZOb_rtti, "ZSQL_Connection", sizeof(ZSQL_Connection), nullptr, conexao_destroi};
const ZDefinicaoRtti kStatement = {ZOb_rtti, "ZSQL_Statement", sizeof(ZSQL_Statement), nullptr, comando_destroi};
const ZDefinicaoRtti kPreparedStatement = {ZSQL_Statement_rtti, "ZSQL_PreparedStatement",
                                           sizeof(ZSQL_PreparedStatement), nullptr, nullptr};
const ZDefinicaoRtti kResultSet = {ZOb_rtti, "ZSQL_ResultSet", sizeof(ZSQL_ResultSet), nullptr, resultado_destroi};
const ZDefinicaoRtti kExc = {ZExc_rtti, "ZSQL_Exc", 0, nullptr, nullptr};

// Room for n bytes at the end of the value area, or the exception of the kind of value.
unsigned char *reserva(ZSQL_PreparedStatement *ps, size_t n, const char *falta) {
    // The test is a subtraction, so n added to usados cannot overflow. For example, with 3 bytes
    // left, a 4-byte int throws with the falta text.
    if (ZSQL_TAM_AREA - static_cast<size_t>(ps->usados) < n) ZContextoTry_throw(ZExc_rtti, falta, ZOB_FONTE, __LINE__);
    unsigned char *p = ps->valores + ps->usados;
    // usados returns to 0 only in ZSQL_PreparedStatement_execute. ODBC reads bound values at
    // execution, so each value must keep its place in the area until then.
    ps->usados += static_cast<int>(n);
    return p;
}

void liga(ZSQL_PreparedStatement *ps, int n, SQLSMALLINT tipo_c, SQLSMALLINT tipo_sql, SQLULEN coluna, void *valor,
          SQLLEN tamanho, SQLLEN *indicador) {
    // Every parameter is bound as input, with 0 decimal digits.
    const SQLRETURN r = SQLBindParameter(ps->statement.comando, static_cast<SQLUSMALLINT>(n), SQL_PARAM_INPUT, tipo_c,
                                         tipo_sql, coluna, 0, valor, tamanho, indicador);
    if (!ok(r)) ZSQL_LANCA("SQLBindParameter", ps->statement.comando, SQL_HANDLE_STMT);
}

// Reads one column into valor; false for SQL NULL.
bool le(ZSQL_ResultSet *rs, int coluna, SQLSMALLINT tipo, void *valor, SQLLEN tamanho) {
    // On SQL NULL, valor is left untouched. The getters zero it first, so a NULL column reads as
    // 0.
    SQLLEN indicador = 0;
    if (!ok(SQLGetData(rs->comando, static_cast<SQLUSMALLINT>(coluna), tipo, valor, tamanho, &indicador)))
        ZSQL_LANCA("SQLGetData", rs->comando, SQL_HANDLE_STMT);
    return indicador != SQL_NULL_DATA;
}

void novo_comando(ZSQL_Connection *c, ZSQL_Statement *st) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    // The error is read from the connection handle, because no statement handle exists yet.
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, c->conexao, &h))) ZSQL_LANCA("SQLAllocHandle", c->conexao, SQL_HANDLE_DBC);
    st->comando = h;
}

}  // namespace

const ZDefinicaoRtti *ZSQL_DriverManager_rtti(void) { return &kDriverManager; }
const ZDefinicaoRtti *ZSQL_Connection_rtti(void) { return &kConnection; }
const ZDefinicaoRtti *ZSQL_Statement_rtti(void) { return &kStatement; }
const ZDefinicaoRtti *ZSQL_PreparedStatement_rtti(void) { return &kPreparedStatement; }
const ZDefinicaoRtti *ZSQL_ResultSet_rtti(void) { return &kResultSet; }
const ZDefinicaoRtti *ZSQL_Exc_rtti(void) { return &kExc; }

void ZSQL_throw(const char *funcao, ZSQL_Handle handle, int tipo, const char *arquivo, int linha) {
    // Each diagnostic record is printed as state:record:native:text, starting at record 1 until
    // SQLGetDiagRec stops succeeding. The ZSQL_Exc is then thrown with no message of its own.
    ZContextoTry_printf("Erro chamando %s:\n", funcao != nullptr ? funcao : "(null)");
    for (SQLSMALLINT registro = 1;; ++registro) {
        // estado holds the five-character SQLSTATE and its terminator. A longer message is cut to
        // 255 characters and still counts as a record.
        SQLCHAR estado[8] = "";
        SQLINTEGER nativo = 0;
        SQLCHAR texto[256] = "";
        SQLSMALLINT tamanho = 0;
        if (!ok(SQLGetDiagRec(static_cast<SQLSMALLINT>(tipo), handle, registro, estado, &nativo, texto, sizeof texto,
                              &tamanho)))
            break;
        ZContextoTry_printf("%s:%ld:%ld:%s\n", reinterpret_cast<const char *>(estado), static_cast<long>(registro),
                            static_cast<long>(nativo), reinterpret_cast<const char *>(texto));
    }
    ZContextoTry_throw(ZSQL_Exc_rtti, nullptr, arquivo, linha);
}

void ZSQL_DriverManager_getConnection(ZSQL_DriverManager *dm, ZSQL_Connection **var, const char *url) {
    // Everything after "odbc:" is passed to the driver manager as the connection string. For
    // example, "odbc:DSN=loja" gives "DSN=loja".
    if (url == nullptr || std::strncmp(url, kPrefixo, kTamPrefixo) != 0)
        ZContextoTry_throw(ZExc_rtti, "Protocolo desconhecido. Aceito apenas ODBC.", ZOB_FONTE, __LINE__);
    ZalocaObjeto(var, ZSQL_Connection_rtti);
    ZSQL_Connection *c = *var;
    SQLHDBC h = SQL_NULL_HDBC;
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, dm->ambiente, &h))) ZSQL_LANCA("SQLAllocHandle", dm->ambiente, SQL_HANDLE_ENV);
    // The handle is stored before connecting, so it sits in the object for conexao_destroi even
    // when the connection fails.
    ZSQL_Connection_setHandle(c, h);
    SQLCHAR *texto = reinterpret_cast<SQLCHAR *>(const_cast<char *>(url + kTamPrefixo));
    // With no window handle the driver cannot prompt, so attributes missing from the string make
    // the call fail.
    if (!ok(SQLDriverConnect(h, nullptr, texto, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_COMPLETE))) {
        ZContextoTry_printf("Verifique a string de conex\xE3o e o ODBC.INI.\n");
        ZSQL_LANCA("SQLDriverConnect", h, SQL_HANDLE_DBC);
    }
}

void ZSQL_Connection_createStatement(ZSQL_Connection *c, ZSQL_Statement **var) {
    // Any object already in *var is released, and *var is nulled before the new one is allocated,
    // so one variable can be reused across calls.
    ZliberaObjeto(*var);
    *var = nullptr;
    ZalocaObjeto(var, ZSQL_Statement_rtti);
    novo_comando(c, *var);
}

void ZSQL_Connection_prepareStatement(ZSQL_Connection *c, ZSQL_PreparedStatement **var, const char *sql) {
    ZliberaObjeto(*var);
    *var = nullptr;
    ZalocaObjeto(var, ZSQL_PreparedStatement_rtti);
    ZSQL_Statement *st = &(*var)->statement;
    novo_comando(c, st);
    // sql must be NUL-terminated, because SQL_NTS tells the driver to find its length.
    if (!ok(SQLPrepare(st->comando, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS)))
        ZSQL_LANCA("SQLPrepare", st->comando, SQL_HANDLE_STMT);
}

void ZSQL_Statement_execute(ZSQL_Statement *st, const char *sql) {
    if (!ok_ou_sem_dados(SQLExecDirect(st->comando, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS)))
        ZSQL_LANCA("SQLExecDirect", st->comando, SQL_HANDLE_STMT);
}

void ZSQL_Statement_executeQuery(ZSQL_Statement *st, ZSQL_ResultSet **var, const char *sql) {
    ZSQL_Statement_execute(st, sql);
    ZSQL_Statement_obtemResultSet(st, var);
}

void ZSQL_Statement_obtemResultSet(ZSQL_Statement *st, ZSQL_ResultSet **var) {
    ZliberaObjeto(*var);
    *var = nullptr;
    SQLSMALLINT colunas = 0;
    if (!ok(SQLNumResultCols(st->comando, &colunas))) ZSQL_LANCA("SQLNumResultCols", st->comando, SQL_HANDLE_STMT);
    // A statement without columns, such as an INSERT, leaves *var null, so callers must check it
    // before reading.
    if (colunas == 0) return;
    ZalocaObjeto(var, ZSQL_ResultSet_rtti);
    // The result set shares the statement's handle and holds no handle of its own.
    ZSQL_ResultSet_setHandle(*var, st->comando);
}

int ZSQL_Statement_getUpdateCount(ZSQL_Statement *st) {
    SQLLEN linhas = 0;
    if (!ok(SQLRowCount(st->comando, &linhas))) ZSQL_LANCA("SQLRowCount", st->comando, SQL_HANDLE_STMT);
    // SQLRowCount may report -1 when the driver does not know the count. The value is narrowed to
    // int.
    return static_cast<int>(linhas);
}

void ZSQL_PreparedStatement_execute(ZSQL_PreparedStatement *ps) {
    const SQLRETURN r = SQLExecute(ps->statement.comando);
    // The value area is emptied whether or not execution succeeded, so the next round of set calls
    // starts again at the beginning of the area.
    ps->usados = 0;
    if (!ok_ou_sem_dados(r)) ZSQL_LANCA("SQLExecute", ps->statement.comando, SQL_HANDLE_STMT);
}

void ZSQL_PreparedStatement_executeQuery(ZSQL_PreparedStatement *ps, ZSQL_ResultSet **var) {
    ZSQL_PreparedStatement_execute(ps);
    ZSQL_Statement_obtemResultSet(&ps->statement, var);
}

void ZSQL_PreparedStatement_setInt(ZSQL_PreparedStatement *ps, int n, int32_t valor) {
    unsigned char *p = reserva(ps, sizeof valor, "guardando valor");
    // The value is copied into the area, so the caller's variable does not need to outlive the
    // call.
    std::memcpy(p, &valor, sizeof valor);
    liga(ps, n, SQL_C_SLONG, SQL_NUMERIC, 4, p, 4, nullptr);
}

void ZSQL_PreparedStatement_setFloat(ZSQL_PreparedStatement *ps, int n, float valor) {
    unsigned char *p = reserva(ps, sizeof valor, "guardando valor");
    std::memcpy(p, &valor, sizeof valor);
    liga(ps, n, SQL_C_FLOAT, SQL_FLOAT, 4, p, 4, nullptr);
}

void ZSQL_PreparedStatement_setDateTime(ZSQL_PreparedStatement *ps, int n, time_t segundos) {
    // The 16 bytes are six 2-byte fields, year through second, plus a 4-byte fraction. memset
    // leaves the fraction at 0.
    static_assert(sizeof(SQL_TIMESTAMP_STRUCT) == 16, "the ODBC timestamp is 16 bytes");
    unsigned char *p = reserva(ps, sizeof(SQL_TIMESTAMP_STRUCT), "guardando valor");
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    // The fields are taken in local time. tm_year counts from 1900 and tm_mon from 0, hence the
    // +1900 and +1.
    localtime_r(&segundos, &tm);
    SQL_TIMESTAMP_STRUCT ts;
    std::memset(&ts, 0, sizeof ts);
    ts.year = static_cast<SQLSMALLINT>(tm.tm_year + 1900);
    ts.month = static_cast<SQLUSMALLINT>(tm.tm_mon + 1);
    ts.day = static_cast<SQLUSMALLINT>(tm.tm_mday);
    ts.hour = static_cast<SQLUSMALLINT>(tm.tm_hour);
    ts.minute = static_cast<SQLUSMALLINT>(tm.tm_min);
    ts.second = static_cast<SQLUSMALLINT>(tm.tm_sec);
    std::memcpy(p, &ts, sizeof ts);
    liga(ps, n, kTipoTimestamp, kTipoTimestamp, 16, p, 16, nullptr);
}

void ZSQL_PreparedStatement_setStringTam(ZSQL_PreparedStatement *ps, int n, const char *texto, int tamanho) {
    if (tamanho < 0) tamanho = 0;
    const SQLLEN comprimento = tamanho;
    // The text is reserved without a terminator, followed by an SQLLEN holding its length; the
    // driver reads the length from there.
    unsigned char *p = reserva(ps, static_cast<size_t>(tamanho) + sizeof comprimento, "guardando string");
    if (tamanho > 0) std::memcpy(p, texto, static_cast<size_t>(tamanho));
    // The length right after the text, at whatever alignment that gives.
    unsigned char *indicador = p + tamanho;
    std::memcpy(indicador, &comprimento, sizeof comprimento);
    // A zero-length text binds with column size and length 0.
    liga(ps, n, SQL_C_CHAR, SQL_CHAR, static_cast<SQLULEN>(tamanho), p, comprimento,
         reinterpret_cast<SQLLEN *>(indicador));
}

void ZSQL_PreparedStatement_setString(ZSQL_PreparedStatement *ps, int n, const char *texto) {
    // A null texto binds an empty string of length 0, not SQL NULL.
    ZSQL_PreparedStatement_setStringTam(ps, n, texto, texto != nullptr ? static_cast<int>(std::strlen(texto)) : 0);
}

int ZSQL_ResultSet_next(ZSQL_ResultSet *rs) {
    // Texts returned for the previous row are reused from the start of the area once the next
    // row's strings are read.
    rs->usados = 0;
    const SQLRETURN r = SQLFetch(rs->comando);
    if (r == SQL_NO_DATA) return 0;
    if (!ok(r)) ZSQL_LANCA("SQLFetch", rs->comando, SQL_HANDLE_STMT);
    return 1;
}

int32_t ZSQL_ResultSet_getInt(ZSQL_ResultSet *rs, int coluna) {
    SQLINTEGER v = 0;
    le(rs, coluna, SQL_C_SLONG, &v, sizeof v);
    return static_cast<int32_t>(v);
}

int64_t ZSQL_ResultSet_getInt64(ZSQL_ResultSet *rs, int coluna) {
    SQLBIGINT v = 0;
    le(rs, coluna, SQL_C_SBIGINT, &v, sizeof v);
    return static_cast<int64_t>(v);
}

int16_t ZSQL_ResultSet_getShort(ZSQL_ResultSet *rs, int coluna) {
    SQLSMALLINT v = 0;
    le(rs, coluna, SQL_C_SSHORT, &v, sizeof v);
    return static_cast<int16_t>(v);
}

float ZSQL_ResultSet_getFloat(ZSQL_ResultSet *rs, int coluna) {
    SQLREAL v = 0;
    le(rs, coluna, SQL_C_FLOAT, &v, sizeof v);
    return v;
}

time_t ZSQL_ResultSet_getDateTime(ZSQL_ResultSet *rs, int coluna) {
    SQL_TIMESTAMP_STRUCT ts;
    std::memset(&ts, 0, sizeof ts);
    // An SQL NULL returns 0.
    if (!le(rs, coluna, kTipoTimestamp, &ts, sizeof ts)) return 0;
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    tm.tm_year = ts.year - 1900;
    tm.tm_mon = ts.month - 1;
    tm.tm_mday = ts.day;
    tm.tm_hour = ts.hour;
    tm.tm_min = ts.minute;
    tm.tm_sec = ts.second;
    // tm_isdst 0 tells mktime the fields are standard local time.
    tm.tm_isdst = 0;
    return mktime(&tm);
}

const char *ZSQL_ResultSet_getStringTam(ZSQL_ResultSet *rs, int coluna, int *tamanho) {
    // Each text is placed after the earlier ones of the same row. It stays readable until
    // ZSQL_ResultSet_next resets usados.
    char *destino = rs->textos + rs->usados;
    // One byte is always kept at the end of the area. espaco is the buffer size given to
    // SQLGetData, terminator included.
    const SQLLEN espaco = static_cast<SQLLEN>(ZSQL_TAM_AREA - 1) - rs->usados;
    if (espaco <= 0) {
        // The area is full: the byte kept after it holds an empty text.
        *destino = '\0';
        if (tamanho != nullptr) *tamanho = 0;
        return destino;
    }
    SQLLEN indicador = 0;
    if (!ok(SQLGetData(rs->comando, static_cast<SQLUSMALLINT>(coluna), SQL_C_CHAR, destino, espaco, &indicador)))
        ZSQL_LANCA("SQLGetData", rs->comando, SQL_HANDLE_STMT);
    // For NULL, usados and *tamanho are left as they are.
    if (indicador == SQL_NULL_DATA) return nullptr;
    // A text longer than the room is cut to espaco - 1 characters. For example, with espaco 10 and
    // a 25-character column, 9 characters are kept and usados grows by 10.
    const SQLLEN guardado = (indicador == SQL_NO_TOTAL || indicador >= espaco) ? espaco - 1 : indicador;
    destino[guardado] = '\0';
    // The +1 covers the terminator written after the text.
    rs->usados += static_cast<int>(guardado) + 1;
    if (tamanho != nullptr) *tamanho = static_cast<int>(guardado);
    return destino;
}

const char *ZSQL_ResultSet_getString(ZSQL_ResultSet *rs, int coluna) {
    return ZSQL_ResultSet_getStringTam(rs, coluna, nullptr);
}

// These setters only store the handle; an earlier handle is neither freed nor checked.
void ZSQL_Connection_setHandle(ZSQL_Connection *c, ZSQL_Handle h) { c->conexao = h; }
void ZSQL_Statement_setHandle(ZSQL_Statement *st, ZSQL_Handle h) { st->comando = h; }
void ZSQL_ResultSet_setHandle(ZSQL_ResultSet *rs, ZSQL_Handle h) { rs->comando = h; }
