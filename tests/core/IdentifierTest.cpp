// Names that the utility routines paste into statement texts: what passes and what is refused.

#include "core/Identifier.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>

using norva::core::Identifier;

namespace {

TEST(IdentifierTest, AcceptsPlainQuotedAndQualifiedNames) {
    // Each case gives the text, the most dot-separated parts it may have, and the verdict. A plain
    // part must start with an ASCII letter and may go on with letters, digits, $, # and _. A
    // quoted part may hold spaces, semicolons, dots or accented letters, but it may not be empty,
    // hold a doubled quote or a line break, or have text after its closing quote.
    struct Case {
        const char* text;
        int maxParts;
        bool valid;
    } cases[] = {
        {"NOME", 1, true},
        {"ativa_log_auditoria", 1, true},
        {"A1$#_", 1, true},
        {"NORVA_RH.Funcionario", 2, true},
        {"\"Código\"", 1, true},
        {"NORVA.\"Config X; 1\"", 2, true}, // quoted text cannot leave its quotes
        {"Norva_Pec.SQ_Visitante", 2, true},
        {"A.B.C", 3, true},
        // refused
        {"", 3, false},
        {"A.B", 1, false},
        {"A.B.C", 2, false},
        {"A.B.C.D", 3, false},
        {"1ABC", 1, false},
        {"_ABC", 1, false},
        {"A B", 2, false},
        {" A", 1, false},
        {"A ", 1, false},
        {"A..B", 3, false},
        {"A.", 2, false},
        {".A", 2, false},
        {"A;DROP TABLE X", 1, false},
        {"A--", 1, false},
        {"A/*x*/", 1, false},
        {"COUNT(*)", 1, false},
        {"A=1", 1, false},
        {"Ação", 1, false}, // plain names are ASCII; accented ones need quotes
        {"\"\"", 1, false},
        {"\"A\"\"B\"", 1, false},
        {"\"A", 1, false},
        {"\"A\"B", 1, false},
        {"\"A\nB\"", 1, false},
        {"'A'", 1, false},
    };
    // The message carries both the text and the part limit, so a failing row can be picked out
    // from the rest of the table.
    for (const auto& c : cases)
        EXPECT_EQ(Identifier::isValid(c.text, c.maxParts), c.valid)
            << "'" << c.text << "' in " << c.maxParts << " parts";
}

TEST(IdentifierTest, RequireNamesTheRefusedText) {
    EXPECT_NO_THROW(Identifier::require("NORVA.CONFIG_NORVA", 2));
    // require throws DatabaseError, and its message is the fixed prefix followed by the refused
    // text exactly as it was given.
    try {
        Identifier::require("X; DELETE", 2);
        FAIL() << "accepted";
    } catch (const norva::db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Identificador inválido: X; DELETE");
    }
}

TEST(IdentifierTest, LastPartIsTheResultColumnName) {
    // lastPart drops any qualifier and upper-cases a plain last part. A quoted last part keeps its
    // case and any dot and loses only its quotes. As the last case shows, a quoted qualifier does
    // not change how the plain part after it is treated.
    EXPECT_EQ(Identifier::lastPart("ativa_log_auditoria"), "ATIVA_LOG_AUDITORIA");
    EXPECT_EQ(Identifier::lastPart("c.codigo_pais_empresa"), "CODIGO_PAIS_EMPRESA");
    EXPECT_EQ(Identifier::lastPart("NORVA.\"Valor.x\""), "Valor.x");
    EXPECT_EQ(Identifier::lastPart("\"a\".b"), "B");
}

} // namespace
