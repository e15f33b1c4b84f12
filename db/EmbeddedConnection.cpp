/*
 * Translates between the data-access layer and the embedded server. Parameters become server
 * binds, server results become typed columns and Variant rows, and server OraError failures become
 * DatabaseError with the same text. Every operation goes through session_, which points either at
 * the session this object owns or at a borrowed one. Ownership only decides whether the destructor
 * deletes the session.
 */
#include "db/EmbeddedConnection.h"

#include "db/DatabaseError.h"
#include "server/Database.h"
#include "server/OraError.h"
#include "server/Session.h"

namespace norva::db {

namespace {

server::Value toServer(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null:
        return server::Value::null();
    case Variant::Kind::Bool:
        // Bool is bound as the integer 1 or 0.
        return server::Value::fromInt(v.toBool() ? 1 : 0);
    case Variant::Kind::Int:
        return server::Value::fromInt(v.toInt());
    case Variant::Kind::Float:
        return server::Value::fromReal(v.toDouble());
    case Variant::Kind::DateTime:
        return server::Value::fromDate(v.toDateTime());
    case Variant::Kind::String:
        // Oracle: a zero-length text is null.
        return v.bytes().empty() ? server::Value::null() : server::Value::fromText(v.bytes());
    case Variant::Kind::Blob:
        // An empty blob is bound as null too, like empty text.
        return v.bytes().empty() ? server::Value::null() : server::Value::fromBlob(v.bytes());
    }
    return server::Value::null();
}

FieldType fromServer(server::ColumnType t) {
    switch (t) {
    case server::ColumnType::Number:
        return FieldType::Float; // NUMBER is floating point, as with integers disabled in the
                                 // driver
    case server::ColumnType::Text:
        return FieldType::String;
    case server::ColumnType::Date:
        return FieldType::DateTime;
    case server::ColumnType::Blob:
        return FieldType::Blob;
    case server::ColumnType::Unknown:
        break;
    }
    return FieldType::Unknown;
}

// Types a column from a sample value when the server gives no column type. Integers and reals both
// count as Float, matching how NUMBER columns are typed.
FieldType typeOfValue(const server::Value& v) {
    switch (v.kind) {
    case server::Value::Kind::Integer:
    case server::Value::Kind::Real:
        return FieldType::Float;
    case server::Value::Kind::Text:
        return FieldType::String;
    case server::Value::Kind::Date:
        return FieldType::DateTime;
    case server::Value::Kind::Blob:
        return FieldType::Blob;
    case server::Value::Kind::Null:
        break;
    }
    return FieldType::Unknown;
}

// Converts one cell, guided by its column's type. An integer in a DateTime column becomes a day
// number, in a Float column a double, and otherwise an Int. For example, 3 in a Float column
// yields Float 3.0, but in a column of unknown type it yields Int 3. Empty text reads back as
// Null, matching how empty text is bound.
Variant fromServer(const server::Value& v, FieldType column) {
    switch (v.kind) {
    case server::Value::Kind::Null:
        return {};
    case server::Value::Kind::Integer:
        if (column == FieldType::DateTime)
            return Variant::fromDateTime(static_cast<double>(v.integer));
        if (column == FieldType::Float)
            return Variant::fromFloat(static_cast<double>(v.integer));
        return Variant::fromInt(v.integer);
    case server::Value::Kind::Real:
        if (column == FieldType::DateTime)
            return Variant::fromDateTime(v.real);
        return Variant::fromFloat(v.real);
    case server::Value::Kind::Text:
        return v.bytes.empty() ? Variant() : Variant::fromString(v.bytes);
    case server::Value::Kind::Blob:
        return Variant::fromBlob(v.bytes);
    case server::Value::Kind::Date:
        // A server date carries its day number in the real member.
        return Variant::fromDateTime(v.real);
    }
    return {};
}

// Only server::OraError is translated; any other exception passes through unchanged, and f's
// result is returned as it is.
template <typename F> auto guarded(F&& f) {
    try {
        return f();
    } catch (const server::OraError& e) {
        throw DatabaseError(e.what());
    }
}

} // namespace

EmbeddedConnection::EmbeddedConnection(const std::string& databasePath, const std::string& user) {
    guarded([&] {
        // If the database cannot be opened or the session cannot be created, the OraError is
        // rethrown as DatabaseError and owned_ stays empty.
        owned_ = std::make_unique<server::Session>(server::Database::open(databasePath), user);
        owned_->setAutoCommit(true);
        return 0;
    });
    session_ = owned_.get();
}

// Borrowing never takes ownership: owned_ stays empty, so the default destructor leaves the
// session alone.
EmbeddedConnection::EmbeddedConnection(server::Session* borrowed) : session_(borrowed) {
    if (!borrowed)
        throw DatabaseError("invalid database handle");
}

EmbeddedConnection::~EmbeddedConnection() = default;

void* EmbeddedConnection::handle() {
    return session_->handle();
}

std::unique_ptr<EmbeddedConnection> EmbeddedConnection::adopt(void* handle) {
    // A null handle is rejected without asking the server. A nullptr from fromHandle is turned
    // into the same error.
    server::Session* session = handle ? server::Session::fromHandle(handle) : nullptr;
    if (!session)
        throw DatabaseError("invalid database handle");
    return std::make_unique<EmbeddedConnection>(session);
}

QueryResult EmbeddedConnection::execute(const std::string& sql,
                                        const std::vector<NamedValue>& params) {
    server::Binds binds;
    binds.reserve(params.size());
    for (const auto& p : params)
        binds.push_back({p.name, toServer(p.value)});
    server::Result r = guarded([&] { return session_->execute(sql, binds); });

    QueryResult out;
    out.isQuery = r.isQuery();
    out.rowsAffected = r.rowsAffected;
    out.columns.reserve(r.columns.size());
    for (size_t c = 0; c < r.columns.size(); ++c) {
        ColumnInfo info{r.columns[c].name, fromServer(r.columns[c].type), r.columns[c].size};
        // For example, a column of unknown type whose values are Null and 2.5 gets Float from the
        // 2.5, while a column holding only Nulls becomes String.
        if (info.type == FieldType::Unknown) {
            // Expressions the server cannot type: take the first value's kind; all-null is text.
            info.type = FieldType::String;
            for (const auto& row : r.rows)
                if (c < row.size() && !row[c].isNull()) {
                    info.type = typeOfValue(row[c]);
                    break;
                }
        }
        out.columns.push_back(std::move(info));
    }
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        std::vector<Variant> values;
        values.reserve(row.size());
        for (size_t c = 0; c < row.size(); ++c)
            values.push_back(fromServer(row[c], c < out.columns.size() ? out.columns[c].type
                                                                       : FieldType::Unknown));
        out.rows.push_back(std::move(values));
    }
    return out;
}

void EmbeddedConnection::startTransaction() {
    guarded([&] {
        session_->begin();
        return 0;
    });
}

void EmbeddedConnection::commit() {
    guarded([&] {
        session_->commit();
        return 0;
    });
}

void EmbeddedConnection::rollback() {
    guarded([&] {
        session_->rollback();
        return 0;
    });
}

bool EmbeddedConnection::inTransaction() {
    return session_->inTransaction();
}

} // namespace norva::db
