// The visit list's own statements on the embedded server: the list query with its period
// parameters and pending-only placeholder, and saving through cached updates in a transaction.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "tests/support/TempDir.h"
#include "visits/VisitStatements.h"

#include <gtest/gtest.h>

using namespace norva::db;
using namespace norva::visits;

namespace {

// The one day that the fixture's visits and both period parameters use. at() adds an hour and a
// minute to it.
const double kToday = FormatSettings::encodeDate(2024, 6, 3);

double at(int hour, int minute) {
    return kToday + FormatSettings::encodeTime(hour, minute, 0);
}

class VisitListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the "Data_Base" database at a file in the temporary directory and logs in as
        // PORTARIA. The queries below name the same database.
        db.params().add("SERVER NAME=" + dir.file("norva.db"));
        db.params().add("USER NAME=PORTARIA");
        // Creates the three tables in their schemas, plus the company and the employee that visit
        // 1 joins to.
        for (const char* sql : {
                 "CREATE TABLE NORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(5) NOT NULL, RAZAO_SOCIAL "
                 "VARCHAR2(100) NOT NULL, CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA))",
                 "CREATE TABLE NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO NUMBER(8) NOT NULL, NOME "
                 "VARCHAR2(100) NOT NULL, CONSTRAINT PK_FUNCIONARIO PRIMARY KEY "
                 "(CODIGO_FUNCIONARIO))",
                 "CREATE TABLE NORVA_PEC.VISITANTE (ID_VISITANTE NUMBER(10) NOT NULL, DATA DATE "
                 "NOT NULL, NOME_VISITANTE VARCHAR2(60) NOT NULL, CODIGO_FUNCIONARIO NUMBER(8), "
                 "CODIGO_EMPRESA NUMBER(5), HORA_ENTRADA DATE NOT NULL, HORA_SAIDA DATE, "
                 "OBSERVACAO VARCHAR2(2000), EMPRESA VARCHAR2(60), VEICULO VARCHAR2(40), PLACA "
                 "VARCHAR2(7), RG_CPF VARCHAR2(20), CONSTRAINT PK_VISITANTE PRIMARY KEY "
                 "(ID_VISITANTE))",
                 "INSERT INTO NORVA_FIS.EMPRESA VALUES (1, 'FRIGORIFICO NORTE')",
                 "INSERT INTO NORVA_RH.FUNCIONARIO VALUES (10, 'JOAO DA SILVA')",
             })
            db.execute(sql, {});
        // Visits 1 to 3 enter on kToday. Visit 4 enters exactly one day earlier, so the one-day
        // period leaves it out. Only visit 3 has an exit time, so it is the row the pending filter
        // removes.
        insertVisit(1, "ANA", "10", "1", at(8, 0), "NULL");
        insertVisit(2, "BRUNO", "NULL", "NULL", at(9, 0), "NULL");
        insertVisit(3, "CARLA", "NULL", "NULL", at(7, 0), std::to_string(at(10, 0)));
        insertVisit(4, "ONTEM", "NULL", "NULL", at(8, 0) - 1, "NULL");

        // With cached updates, edits stay in the list until applyUpdates, which sends them through
        // upd's modify, insert and delete statements.
        list.sql().assign(kListSql);
        list.setCachedUpdates(true);
        list.setUpdateObject(&upd);
        upd.modifySql.assign(kModifySql);
        upd.insertSql.assign(kInsertSql);
        upd.deleteSql.assign(kDeleteSql);
        requery();
    }

    void insertVisit(int id, const char* name, const char* func, const char* emp, double entry,
                     const std::string& exit) {
        // Builds the INSERT as text. DATA takes the whole day part of entry and HORA_ENTRADA the
        // full double. func, emp and exit are pasted in as SQL literals, so passing "NULL" stores
        // a null.
        db.execute("INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, "
                   "CODIGO_FUNCIONARIO, CODIGO_EMPRESA, HORA_ENTRADA, HORA_SAIDA) VALUES (" +
                       std::to_string(id) + ", " + std::to_string(static_cast<int>(entry)) + ", '" +
                       name + "', " + func + ", " + emp + ", " + std::to_string(entry) + ", " +
                       exit + ")",
                   {});
    }

    void requery() {
        // Closes the list first so the new parameter values take effect on open. Both bounds are
        // kToday, so the period is that single day.
        list.close();
        list.paramByName("DATA_INICIAL").setAsDateTime(kToday);
        list.paramByName("DATA_FINAL").setAsDateTime(kToday);
        list.open();
    }

    // Swaps a text for another in every line, as the list screen's pending switch does.
    void swapText(const std::string& from, const std::string& to) {
        // Only the first occurrence in each line is replaced.
        for (int i = 0; i < list.sql().count(); ++i) {
            std::string line = list.sql()[i];
            if (auto p = line.find(from); p != std::string::npos)
                list.sql().set(i, line.replace(p, from.size(), to));
        }
    }

    std::string names(Query& q) {
        std::string out;
        // Reads by row index without moving the current record, giving for example "1:ANA 2:BRUNO
        // " in list order.
        for (int r = 0; r < q.recordCount(); ++r)
            out += q.valueAt(r, q.fieldByName("ID_VISITANTE").index()).toString() + ":" +
                   q.valueAt(r, q.fieldByName("NOME_VISITANTE").index()).toString() + " ";
        return out;
    }

    // What the table holds now, read on a query of its own.
    std::string stored() {
        // A separate query on the same database shows what was written to the table, apart from
        // the list's cached rows.
        Query t{"Data_Base"};
        t.sql().add("SELECT * FROM NORVA_PEC.VISITANTE ORDER BY ID_VISITANTE");
        t.open();
        return names(t);
    }

    void typeVisit(double id, const char* name) {
        // Fills the key and the NOT NULL columns. Every other column stays null.
        list.fieldByName("ID_VISITANTE").setAsFloat(id);
        list.fieldByName("DATA").setAsDateTime(kToday);
        list.fieldByName("NOME_VISITANTE").setAsString(name);
        list.fieldByName("HORA_ENTRADA").setAsDateTime(at(11, 15));
    }

    TempDir dir;
    Database db{"Data_Base"};
    UpdateSql upd;
    Query list{"Data_Base"};
};

TEST_F(VisitListTest, ListsThePeriodWithJoinedNamesAndPendingSwitch) {
    // Visit 4 from the day before is outside the period.
    EXPECT_EQ(names(list), "1:ANA 2:BRUNO 3:CARLA ");
    // The first record is visit 1, whose employee and company names come from the joins.
    EXPECT_EQ(list.fieldByName("NOME_FUNCIONARIO").asString(), "JOAO DA SILVA");
    EXPECT_EQ(list.fieldByName("RAZAO_SOCIAL").asString(), "FRIGORIFICO NORTE");
    EXPECT_EQ(list.fieldByName("HORA_ENTRADA").type(), FieldType::DateTime);
    list.fieldByName("HORA_ENTRADA").setDisplayFormat("HH:NN");
    // With "HH:NN" the 08:00 entry of visit 1 shows as hours and minutes.
    EXPECT_EQ(list.fieldByName("HORA_ENTRADA").displayText(), "08:00");
    list.next();
    EXPECT_TRUE(list.fieldByName("NOME_FUNCIONARIO").isNull()) << "outer join";

    // The condition replaces the placeholder, so only visits without an exit time remain. The text
    // change closes the list.
    swapText("/* FILTRO */", "AND hora_saida IS NULL ");
    EXPECT_FALSE(list.active());
    list.open(); // the period survived the text change
    EXPECT_EQ(names(list), "1:ANA 2:BRUNO ");
    swapText("AND hora_saida IS NULL ", "/* FILTRO */");
    // Restoring the placeholder brings visit 3 back.
    list.open();
    EXPECT_EQ(names(list), "1:ANA 2:BRUNO 3:CARLA ");
}

TEST_F(VisitListTest, SavesEachKindThroughTheUpdateStatements) {
    // ANA is modified, including her key; BRUNO is deleted; DANIEL is appended. That is one cached
    // change of each kind.
    list.first();
    list.edit();
    list.fieldByName("ID_VISITANTE").setAsFloat(11); // the key itself changes: OLD_ is used
    list.fieldByName("HORA_SAIDA").setAsDateTime(at(12, 0));
    list.fieldByName("PLACA").setAsString("ABC1234");
    list.post();
    list.next();
    list.deleteRecord();
    list.append();
    typeVisit(5, "DANIEL");
    list.post();

    // The cache is applied inside an explicit transaction. commitUpdates runs only after the
    // commit and clears the cache, so nothing stays pending.
    db.startTransaction();
    list.applyUpdates();
    db.commit();
    list.commitUpdates();
    EXPECT_FALSE(list.updatesPending());
    // BRUNO is gone, ANA is stored under 11, DANIEL is added, and ONTEM is untouched.
    EXPECT_EQ(stored(), "3:CARLA 4:ONTEM 5:DANIEL 11:ANA ");

    requery();
    EXPECT_EQ(names(list), "3:CARLA 5:DANIEL 11:ANA ");
    list.last();
    EXPECT_EQ(list.fieldByName("PLACA").asString(), "ABC1234");
    // The modify statement kept the employee code that the edit never set.
    EXPECT_EQ(list.fieldByName("CODIGO_FUNCIONARIO").asInteger(), 10) << "untouched columns kept";
    EXPECT_EQ(list.fieldByName("HORA_SAIDA").asDateTime(), at(12, 0));
    EXPECT_TRUE(list.fieldByName("OBSERVACAO").isNull());
}

TEST_F(VisitListTest, FailedApplyIsRolledBackAndTheCacheKept) {
    // Two inserts are cached. The first would succeed, but the second reuses the existing key 1.
    list.append();
    typeVisit(5, "DANIEL");
    list.post();
    list.append();
    typeVisit(1, "CLASH"); // visit 1 exists: the key is violated on the second row
    list.post();
    const std::string before = names(list);

    db.startTransaction();
    try {
        list.applyUpdates();
        FAIL() << "the second insert must fail";
    } catch (const DatabaseError& e) {
        // The error starts with ORA-00001, the unique-constraint code the embedded server reports.
        EXPECT_EQ(std::string(e.what()).rfind("ORA-00001", 0), 0u) << e.what();
        // Rolling back also undoes the insert of 5 that had already been applied.
        db.rollback();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(stored(), "1:ANA 2:BRUNO 3:CARLA 4:ONTEM ") << "the first row was rolled back too";
    EXPECT_TRUE(list.updatesPending());
    EXPECT_EQ(names(list), before);
    // Rows 3 and 4, after the three listed visits, stay Inserted, so the next apply sends both
    // again.
    EXPECT_EQ(list.statusAt(3), UpdateStatus::Inserted);
    EXPECT_EQ(list.statusAt(4), UpdateStatus::Inserted);

    // The user corrects the row and saves again.
    list.last();
    list.edit();
    // Key 6 clears the clash, and the retry stores both rows.
    list.fieldByName("ID_VISITANTE").setAsFloat(6);
    list.post();
    db.startTransaction();
    list.applyUpdates();
    db.commit();
    list.commitUpdates();
    EXPECT_EQ(stored(), "1:ANA 2:BRUNO 3:CARLA 4:ONTEM 5:DANIEL 6:CLASH ");
}

} // namespace
