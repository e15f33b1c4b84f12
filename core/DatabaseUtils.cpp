#include "core/DatabaseUtils.h"

#include "core/Identifier.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/StringList.h"

#include <QByteArray>

#include <vector>

namespace norva::core {

bool EntryGridCriado = false;

namespace {

const char* const kDatabaseName = "Data_Base";

// Names pasted into statements: a table or column with at most its schema or table in
// front, a sequence with up to three parts.
constexpr int kQualifiedName = 2;
constexpr int kSequenceName = 3;

// Blanks and control characters, as the classic Trim strips them.
std::string trimmed(const std::string& text) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Only a-z, as the classic UpperCase does: accented letters keep their case, which the
// screens and reports that show company names rely on.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

void GravaLog(const std::string& log, const std::string& action, const std::string& formName) {
    if (!(ValorConfiguracao("ativa_log_auditoria") == db::Variant(0)))
        return;
    // Sessions of the schema owner are maintenance work, never audited.
    if (UsuarioBanco() == "NORVA" || !EntryGridCriado)
        return;

    db::Query query(kDatabaseName);
    // The block's commit also commits whatever the session has pending, and a failed insert
    // is swallowed so that auditing never stops the user's work.
    query.sql().assign({
        "begin",
        " begin",
        "  insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
        "    values (USER, sysdate, :form, :action, :log ); ",
        "  commit;",
        " EXCEPTION WHEN others THEN",
        "   null;",
        " end;",
        "end;",
    });
    query.paramByName("form").setAsString(formName);
    query.paramByName("action").setAsString(action);
    query.paramByName("log").setAsString(log);
    query.execSql();
}

std::string NomeEmpresa(double codigo) {
    if (codigo <= 0)
        return "<Todas>";
    db::Query query(kDatabaseName);
    query.sql().add(
        "select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    query.paramByName("empresa").setAsFloat(codigo);
    query.open();
    if (query.isEmpty())
        return {};
    return upperAscii(query.fieldByName("NOME").asString());
}

QImage LogotipoEmpresa() {
    // A report prints without its logo rather than fail: every error gives no picture.
    try {
        db::Query query(kDatabaseName);
        query.sql().assign({
            "SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA",
            " WHERE CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA",
        });
        query.open();
        if (query.isEmpty())
            return {};
        const db::Field& logo = query.fieldByName("LOGOTIPO");
        if (logo.isNull())
            return {};
        const std::string& bytes = logo.value().bytes();
        QImage image;
        if (!image.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))))
            return {};
        return image;
    } catch (...) {
        return {};
    }
}

std::string UsuarioBanco() {
    db::Query query(kDatabaseName);
    query.sql().add("select user \"USER\" from dual");
    query.open();
    return query.fieldByName("USER").asString();
}

db::Variant BuscaValor(const std::string& table, const std::string& field,
                       const std::string& keyField, const std::string& condition,
                       const db::Variant& key) {
    Identifier::require(table, kQualifiedName);
    Identifier::require(field, kQualifiedName);
    Identifier::require(keyField, kQualifiedName);

    db::Query query(kDatabaseName);
    std::vector<std::string> lines = {"SELECT " + field + " FROM " + table + " WHERE " + keyField +
                                      " = :1"};
    // The condition is a fixed text of the calling screen, never the user's input.
    if (!condition.empty())
        lines.push_back("AND (" + condition + ")");
    query.sql().assign(std::move(lines));
    query.paramByName("1").setAsString(key.toString());
    query.open();
    if (query.isEmpty())
        return {};
    return query.field(0).value();
}

db::Variant ValorConfiguracao(const std::string& column) {
    Identifier::require(column, kQualifiedName);
    db::Query query(kDatabaseName);
    query.sql().add("SELECT " + column + " FROM NORVA.CONFIG_NORVA");
    query.open();
    if (query.isEmpty())
        return {};
    return query.fieldByName(Identifier::lastPart(column)).value();
}

int EmpresaAtual() {
    db::Query query(kDatabaseName);
    query.sql().add("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual");
    query.open();
    return static_cast<int>(query.fieldByName("EMPRESA").asInteger());
}

double ProximoSequencial(const std::string& name) {
    const std::string sequence = trimmed(name);
    Identifier::require(sequence, kSequenceName);
    // Whatever goes wrong, the caller learns only that the sequence is unusable.
    try {
        db::Query query(kDatabaseName);
        query.sql().add("SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL");
        query.open();
        return query.fieldByName("SEQUENCIAL").asFloat();
    } catch (...) {
        throw db::DatabaseError("Sequence " + sequence + " não existe!");
    }
}

double DataHoraServidor() {
    db::Query query(kDatabaseName);
    query.sql().add("SELECT SYSDATE \"Data\" FROM DUAL");
    query.open();
    return query.fieldByName("Data").asDateTime();
}

bool RegistroAlterado(db::Query* query) {
    if (!query || !query->active() || query->isEmpty())
        return false;
    const db::DataSetState state = query->state();
    for (int i = 0; i < query->fieldCount(); ++i) {
        const db::Field& field = query->field(i);
        if (field.isBlob()) {
            if (field.modified())
                return true;
        } else if (state == db::DataSetState::Edit) {
            if (field.value().toString() != field.oldValue().toString())
                return true;
        } else if (state == db::DataSetState::Insert) {
            if (!field.isNull())
                return true;
        }
    }
    return false;
}

std::string LeParametrosSessao() {
    db::Query query(kDatabaseName);
    query.sql().add("select * from norva.norva_session where name like '*BDE*%' order by n_value");
    query.open();
    db::StringList lines;
    for (query.first(); !query.eof(); query.next())
        lines.add(SubstituiTexto(query.fieldByName("name").asString(), "*BDE*", "") + "=" +
                  query.fieldByName("c_value").asString());

    // The rows are the host's one-time handshake: consumed, they must not linger.
    query.sql().assign({"delete norva.norva_session where name like '*BDE*%'"});
    query.execSql();
    return lines.text();
}

void SubstituiSQL(db::Query& query, const std::string& oldText, const std::string& newText) {
    if (query.sql().empty())
        return;
    // Written back as one change: the query closes once and re-derives its parameters once,
    // keeping the values of the names that survive.
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(query.sql().count()));
    for (const std::string& line : query.sql())
        lines.push_back(SubstituiTexto(line, oldText, newText));
    query.sql().assign(std::move(lines));
}

std::string SubstituiTexto(const std::string& text, const std::string& oldText,
                           const std::string& newText) {
    if (oldText.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(oldText); at != std::string::npos; at = text.find(oldText, from)) {
        result.append(text, from, at - from);
        result += newText;
        from = at + oldText.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

db::Variant IIf(const db::Variant& condition, const db::Variant& ifTrue,
                const db::Variant& ifFalse) {
    return condition.toBool() ? ifTrue : ifFalse;
}

} // namespace norva::core
