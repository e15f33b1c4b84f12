#pragma once

#include "db/Variant.h"

#include <QImage>

#include <string>

namespace norva::db {
class Query;
}

namespace norva::core {

// Free routines through which the screens read single values, write the audit log, draw
// sequence numbers and rewrite statement texts. Each database routine runs a query of its own
// on "Data_Base" and keeps no state between calls; database errors reach the caller unless a
// routine says otherwise.

// Set once a record list form has been created; the audit log is written only after that.
extern bool EntryGridCriado;

// Writes one audit row (user, server time, form, action, text) and commits the session's
// pending work, but only while the configuration value "ativa_log_auditoria" is 0, the
// session user is not NORVA and EntryGridCriado is set. Server errors inside are swallowed.
void GravaLog(const std::string& log, const std::string& action, const std::string& formName);

// The company's name upper-cased (only a-z change); "<Todas>" for a code of 0 or less, ""
// when there is no such company.
std::string NomeEmpresa(double codigo);

// The current company's logo, or a null image when there is none or anything fails.
QImage LogotipoEmpresa();

// The session's database user.
std::string UsuarioBanco();

// The first column of the first row of "SELECT field FROM table WHERE keyField = :1", with
// "AND (condition)" as a second line when condition is not empty; the key is bound as text.
// Null when there is no row. table, field and keyField must be (schema-)qualified names.
db::Variant BuscaValor(const std::string& table, const std::string& field,
                       const std::string& keyField, const std::string& condition,
                       const db::Variant& key);

// A column of the module's configuration row, Null when there is no row.
db::Variant ValorConfiguracao(const std::string& column);

// The session's current company code.
int EmpresaAtual();

// The next value of a sequence. Any failure is reported as
// "Sequence <name> não existe!", the name trimmed of blanks and control characters.
double ProximoSequencial(const std::string& name);

// The server's date and time as a day number.
double DataHoraServidor();

// Whether the current record of an open, non-empty query holds unsaved changes.
bool RegistroAlterado(db::Query* query);

// The host's connection parameters left in the session table, as "NAME=value" lines in their
// order; the rows are deleted.
std::string LeParametrosSessao();

// Replaces every occurrence of oldText by newText in each line of the query's text; the
// query is closed and keeps its parameter values.
void SubstituiSQL(db::Query& query, const std::string& oldText, const std::string& newText);

// Every occurrence of oldText (case-sensitive, left to right, no overlap) replaced by
// newText; inserted text is not scanned again; an empty oldText changes nothing.
std::string SubstituiTexto(const std::string& text, const std::string& oldText,
                           const std::string& newText);

// ifTrue when condition converts to true, else ifFalse; a condition that is Null or no
// Boolean throws db::ConversionError.
db::Variant IIf(const db::Variant& condition, const db::Variant& ifTrue,
                const db::Variant& ifFalse);

} // namespace norva::core
