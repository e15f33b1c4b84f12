#pragma once

// The server's own packages and routines (PKG_NORVA, PKG_ERRO, SO_NUMERO, the accounting
// inconsistency package, RAISE_APPLICATION_ERROR ...), implemented natively for every session.

#include "server/Session.h"
#include "server/Translation.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace norva::server::runtime {

class Builtins {
public:
    // qualified: upper-cased dotted name, e.g. "NORVA.PKG_NORVA.GET_EMPRESA".
    static const CatalogRoutine* find(const std::string& qualified);
    // True for a package, function or procedure the server provides (CREATE of it is accepted).
    static bool provides(const std::string& qualifiedObject);
    // Whether calling the procedure writes to tables (it then runs inside the transaction).
    static bool writes(const CatalogRoutine& routine);

    // SYSDATE, USER, NEXTVAL/CURRVAL and every built-in function, bound to the session.
    static void registerFunctions(sqlite3* db, Session::Impl* session);
    static void callProcedure(Session::Impl& session, const CatalogRoutine& routine,
                              const std::vector<Value>& args);

    // The user's text for a technical error text (what PKG_ERRO.MENSAGEM_ERRO returns).
    static Value friendlyMessage(sqlite3* db, const Value& technical);
};

} // namespace norva::server::runtime
