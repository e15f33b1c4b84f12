// A stand-in for the visitor register plug-in: the same three exports, each appending what
// it saw to the file named by NORVA_FAKE_PLUGIN_LOG, one line per fact.
//
// DBSync checks the handle is a live session and prints, through that session, the
// parameter rows the host left (deleting them, as the module does), the session's user,
// company and permission flags, and how far SYSDATE runs from the local clock in minutes.
// NORVA_FAKE_PLUGIN_THROW names an export that throws instead.

#include "server/Session.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

using norva::server::Session;
using norva::server::Value;

namespace {

void record(const std::string& line) {
    const char* path = std::getenv("NORVA_FAKE_PLUGIN_LOG");
    if (path && *path)
        std::ofstream(path, std::ios::app) << line << '\n';
}

void maybeThrow(const char* exportName) {
    const char* which = std::getenv("NORVA_FAKE_PLUGIN_THROW");
    if (which && std::string(which) == exportName)
        throw std::runtime_error(std::string(exportName) + " failed on purpose");
}

std::string text(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Integer:
        return std::to_string(v.integer);
    case Value::Kind::Real:
    case Value::Kind::Date: {
        double r = v.real;
        return r == std::floor(r) ? std::to_string(static_cast<long long>(r)) : std::to_string(r);
    }
    default:
        return v.bytes;
    }
}

// The local clock as the server counts days: day 0 is 1899-12-30.
double localDayNumber() {
    using namespace std::chrono;
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    auto day = sys_days{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday} -
               sys_days{year{1899} / 12 / 30};
    return day.count() + (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

} // namespace

extern "C" void DBSync(std::intptr_t, void* databaseHandle, std::intptr_t) {
    Session* session = Session::fromHandle(databaseHandle);
    record(std::string("DBSync ") + (session ? "live" : databaseHandle ? "unknown" : "null"));
    maybeThrow("DBSync");
    if (!session)
        return;
    auto rows = session->execute("SELECT NAME, C_VALUE, N_VALUE FROM NORVA.NORVA_SESSION "
                                 "WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE");
    for (const auto& row : rows.rows)
        record("row " + text(row[0]) + "=" + text(row[1]) + " #" + text(row[2]));
    session->execute("DELETE FROM NORVA.NORVA_SESSION WHERE NAME LIKE '*BDE*%'");
    auto state = session->execute(
        "SELECT USER, NORVA.PKG_NORVA.GET_EMPRESA, NORVA.PKG_NORVA.GET_NO_INSERT, "
        "NORVA.PKG_NORVA.GET_NO_UPDATE, NORVA.PKG_NORVA.GET_NO_DELETE, SYSDATE FROM DUAL");
    const auto& s = state.rows.at(0);
    record("user " + text(s[0]));
    record("company " + text(s[1]));
    record("flags " + text(s[2]) + " " + text(s[3]) + " " + text(s[4]));
    long long offset = std::llround((s[5].real - localDayNumber()) * 1440);
    record("clock " + std::to_string(offset));
}

extern "C" void EX_F_Visita(std::intptr_t, std::uint8_t modal) {
    record("EX_F_Visita " + std::to_string(modal));
    maybeThrow("EX_F_Visita");
}

extern "C" void LibExit() {
    record("LibExit");
    maybeThrow("LibExit");
}
