// Opening the visit list (today's pending visits) through Query, against the same translated
// statement stepped through the raw SQLite API, on 100 000 and 1 000 000 visits.
// Prints, after the runs, how many times slower Query is than the raw statement.

#include "core/DatabaseUtils.h"
#include "db/Database.h"
#include "db/EmbeddedConnection.h"
#include "db/Query.h"
#include "server/Database.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "server/SqlFunctions.h"
#include "server/runtime/RuntimeCatalog.h"
#include "visits/VisitStatements.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Today's pending visits: the list query with its pending-only condition swapped in.
std::vector<std::string> listLines() {
    std::vector<std::string> lines = norva::visits::kListSql;
    for (auto& line : lines)
        line = norva::core::SubstituiTexto(line, norva::visits::kFilterPlaceholder,
                                           norva::visits::kPendingOnly);
    return lines;
}

// Joins the lines with "\n" between them and none at the end, giving as one text the lines the
// Query benchmark adds one by one.
std::string listText() {
    std::string text;
    for (const auto& line : listLines())
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The local calendar date as a day number with no time part. It is both bounds of the list and the
// DATA of the newest generated visits.
double today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return norva::server::dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// SQLITE_DONE and SQLITE_ROW count as success, so step results can pass through. Any other code
// throws with the connection's latest message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A database with `visits` visits, about 300 a day up to today; one in ten of today's is pending.
std::string database(int visits) {
    // Built once per visit count per process, although both benchmarks ask for each size.
    static std::map<int, std::string> made;
    auto it = made.find(visits);
    if (it != made.end())
        return it->second;
    auto dir = std::filesystem::temp_directory_path() / "norva-bench";
    std::filesystem::create_directories(dir);
    std::string path = (dir / ("visits-" + std::to_string(visits) + ".db")).string();
    // The old file and its WAL and shm companions go first, so rows left by an earlier run never
    // add to the new ones.
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    {
        // Schema and parent rows go through a server Session inside its own block, so the Session
        // is destroyed before the raw connection below opens the file.
        norva::server::Session s(norva::server::Database::open(path), "NORVA");
        s.runScript(norva::server::schemaScript());
        s.runScript(
            "INSERT INTO NORVA_RH.FUNCIONARIO VALUES (1, 'ANA', NULL);\n"
            "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'X');\n");
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    norva::server::registerSqlFunctions(db);
    sqlite3_create_function_v2(
        db, "NORVA$SO_NUMERO", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            // Keeps only the ASCII digits of the text argument, so "123.456-78" gives "12345678";
            // no digits, or a NULL argument, gives NULL.
            std::string digits;
            if (auto* t = sqlite3_value_text(argv[0]))
                for (const unsigned char* p = t; *p; ++p)
                    if (*p >= '0' && *p <= '9')
                        digits += static_cast<char>(*p);
            if (digits.empty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, digits.c_str(), -1, SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
    // Ids run from 1 to visits, and DATA is today minus (visits - i) / 300 in integer division.
    // With 100000 visits, i = 99701 gives today and i = 99700 gives yesterday. Only today's ids
    // with i % 10 = 0 get no exit time, which makes 30 pending at either size. Every third visit
    // has no employee and every fourth no company.
    std::string insert =
        "INSERT INTO \"NORVA_PEC$VISITANTE\" (ID_VISITANTE, DATA, NOME_VISITANTE, "
        "CODIGO_FUNCIONARIO, CODIGO_EMPRESA, HORA_ENTRADA, HORA_SAIDA, RG_CPF) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
        "SELECT i, ?2 - (?1 - i) / 300, 'VISITANTE ' || i, CASE WHEN i % 3 THEN 1 END, "
        "CASE WHEN i % 4 THEN 1 END, ?2 - (?1 - i) / 300 + 0.3, "
        "CASE WHEN (?1 - i) < 300 AND i % 10 = 0 THEN NULL ELSE ?2 - (?1 - i) / 300 + 0.5 END, "
        "printf('%011d', i) FROM n";
    sqlite3_stmt* st = nullptr;
    // One transaction holds the whole insert, and ANALYZE after the commit gives the planner
    // statistics before either benchmark prepares its statement.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db);
    sqlite3_bind_int(st, 1, visits);
    sqlite3_bind_double(st, 2, today());
    // A single step runs the whole INSERT ... SELECT.
    check(sqlite3_step(st), db);
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    // Cached only after success, so a call that threw builds the file again next time.
    made[visits] = path;
    return path;
}

void BM_ListThroughQuery(benchmark::State& state) {
    std::string path = database(static_cast<int>(state.range(0)));
    norva::db::Database database("Data_Base");
    // Every connection is an EmbeddedConnection on the generated file. path is captured by
    // reference and outlives the Database declared after it.
    database.setConnectionFactory([&](const norva::db::Database&) {
        return std::make_unique<norva::db::EmbeddedConnection>(path, "GATE");
    });
    norva::db::Query query("Data_Base");
    for (const auto& line : listLines())
        query.sql().add(line);
    size_t rows = 0;
    for (auto _ : state) {
        // Each iteration closes, binds and reopens, so the timing covers those steps plus whatever
        // recordCount and the field read cost.
        query.close();
        query.paramByName("DATA_INICIAL").setAsDateTime(today());
        query.paramByName("DATA_FINAL").setAsDateTime(today());
        query.open();
        rows = static_cast<size_t>(query.recordCount());
        benchmark::DoNotOptimize(query.fieldByName("NOME_FUNCIONARIO").value());
    }
    // The row count of the last iteration, shown beside the raw benchmark's count.
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ListThroughRawSqlite(benchmark::State& state) {
    std::string path = database(static_cast<int>(state.range(0)));
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    norva::server::registerSqlFunctions(db);
    norva::server::runtime::RuntimeCatalog catalog(db);
    // Translated and prepared once, outside the timed loop, so each iteration pays only for reset,
    // binding and stepping.
    auto translation = norva::server::translate(listText(), catalog);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, translation.sql.c_str(), -1, &st, nullptr), db);
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        // Every positional parameter gets today, standing for both date bounds.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i)
            sqlite3_bind_double(st, i, today());
        rows = 0;
        // Every row is stepped and every column's type read, as the counterpart of Query's
        // fetching.
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_type(st, c));
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Run names become e.g. "BM_ListThroughQuery/100000", which main looks up.
BENCHMARK(BM_ListThroughQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListThroughRawSqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Collects the times so the ratios can be printed after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of repetitions when there are any, else the single run.
        for (const auto& run : runs) {
            // Keyed by run name; each iteration run or median aggregate stores its adjusted real
            // time, and a later one replaces an earlier one under the same name.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration)
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        // The base class still prints the usual console report.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"100000", "1000000"}) {
        auto q = reporter.times.find(std::string("BM_ListThroughQuery/") + size);
        auto r = reporter.times.find(std::string("BM_ListThroughRawSqlite/") + size);
        // Printed only when both benchmarks ran at this size (a filter may skip one) and the raw
        // time is positive: 1200 µs against 400 µs prints 3.
        if (q != reporter.times.end() && r != reporter.times.end() && r->second > 0)
            std::cout << "list query at " << size
                      << " visits: Query / raw SQLite = " << q->second / r->second << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
