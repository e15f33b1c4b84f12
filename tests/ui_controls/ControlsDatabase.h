/*
 * Builds a fixture whose Database hands out embedded in-memory connections and whose query is
 * opened at construction. Tests see the two VISITA rows through the query and its data source.
 */
#pragma once

// An embedded in-memory database named "Data_Base" with a small visit table, and one query
// over it with a data source, for the control tests.

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/EmbeddedConnection.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include <memory>

class ControlsDatabase {
public:
    ControlsDatabase() {
        // Each call makes a new in-memory connection and creates and fills the table on it, so
        // every connection starts with the same two rows.
        database.setConnectionFactory([](const norva::db::Database&) {
            auto c = std::make_unique<norva::db::EmbeddedConnection>(":memory:", "NORVA");
            // Row 1 (ANA) has every column set; row 2 (BRUNO) has a null PLACA, HORA and OBS, a
            // date with no time, and ATIVO 0, for the null and unchecked cases.
            for (const char* sql : {
                     "CREATE TABLE NORVA.VISITA (ID NUMBER(10), NOME VARCHAR2(40), "
                     "PLACA VARCHAR2(8), DATA DATE, HORA DATE, OBS VARCHAR2(400), "
                     "STATUS VARCHAR2(10), ATIVO NUMBER(1))",
                     "INSERT INTO NORVA.VISITA VALUES (1, 'ANA', 'ABC1234', "
                     "TO_DATE('03/06/2024 10:15', 'DD/MM/YYYY HH24:MI'), "
                     "TO_DATE('03/06/2024 08:30', 'DD/MM/YYYY HH24:MI'), 'primeira', 'SIM', 1)",
                     "INSERT INTO NORVA.VISITA VALUES (2, 'BRUNO', NULL, "
                     "TO_DATE('04/06/2024', 'DD/MM/YYYY'), NULL, NULL, 'NAO', 0)",
                 })
                c->execute(sql, {});
            return c;
        });
        // Opening here puts every test on record 1 (ANA) before its own code runs.
        query.sql().add("SELECT * FROM NORVA.VISITA ORDER BY ID");
        query.open();
    }

    // Sums the date and time encodings, which is the scale asDateTime returns in the tests; for
    // example, at(2024, 6, 3, 8, 30) is the HORA value of row 1.
    static double at(int year, int month, int day, int hour = 0, int minute = 0) {
        return norva::db::FormatSettings::encodeDate(year, month, day) +
               norva::db::FormatSettings::encodeTime(hour, minute, 0);
    }

    // Declaration order is construction order, so the database named "Data_Base" exists before the
    // query that names it and the source that points at the query. Destruction runs in reverse, so
    // the source goes first.
    norva::db::Database database{"Data_Base"};
    norva::db::Query query{"Data_Base"};
    norva::db::DataSource source{&query};
};
