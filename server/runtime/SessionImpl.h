#pragma once

// The state behind one Session: its connections, package state, caches and transaction flags.

#include "server/Database.h"
#include "server/Session.h"
#include "server/runtime/RuntimeCatalog.h"

#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva::server {

struct StagedInconsistency {
    Value empresa, data, chave, especie, documento, descricao;
};

struct Session::Impl {
    std::shared_ptr<Database> database;
    std::string user;
    sqlite3* db = nullptr;    // the session's connection
    sqlite3* seqDb = nullptr; // sequences advance here, outside the session's transaction
    std::unique_ptr<runtime::RuntimeCatalog> catalog;
    bool autoCommit = false;
    bool explicitTransaction = false;

    // Package state, per session like Oracle package variables.
    Value empresa;
    Value noInsert, noUpdate, noDelete;
    std::vector<StagedInconsistency> inconsistencies;
    std::string ctbFailTable; // SCHEMA.TABLE whose next write fails with CTB_ONLINE
    bool roleEnabled = false;

    // Sequences: values taken in this session (CURRVAL), values drawn inside the open
    // transaction (re-applied if it rolls back, since Oracle never gives them back), and the
    // values already handed out for the row being produced.
    std::map<std::string, double> currval;
    std::map<std::string, double> drawnInTransaction;
    std::map<std::string, double> rowMemo;
    bool memoActive = false;

    // SYSDATE is fixed once per statement.
    std::optional<double> statementSysdate;

    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations;
    size_t translationsMade = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements;

    ~Impl();
    void open();
    void invalidateCaches();

    std::shared_ptr<const Translation> translation(std::string_view text);
    sqlite3_stmt* prepared(const std::string& sql);

    // Runs a SELECT or DML translation with binds taken by name.
    Result run(const Translation& t, const Binds& binds);
    Result runBlock(const Translation& t, const Binds& binds);
    Result runDdl(const Translation& t);
    bool intercept(std::string_view text, Result& result);

    bool inTransaction() const { return sqlite3_get_autocommit(db) == 0; }
    void ensureTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void finishAutoCommit();
    void reapplySequences();

    double sysdate();
    double nextval(const std::string& name);
    double currvalOf(const std::string& name);
    std::string setting(const std::string& name);
    void setSetting(const std::string& name, const std::string& value);
    void checkCtbOnline(const Translation& t);
};

} // namespace norva::server
