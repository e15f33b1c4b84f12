/*
 * Holds the visit register's SQL as vectors of text lines: one list query, plus the update, insert
 * and delete statements that write rows of NORVA_PEC.VISITANTE. The list query contains a comment
 * marker that a caller can swap for kPendingOnly to narrow the rows. Left in place, the marker is
 * just an SQL comment and filters nothing. The write statements bind the same twelve columns by
 * name, and both update and delete find the row through :OLD_ID_VISITANTE.
 */
#pragma once

// The visit list's statement texts: the list query (with its optional-condition placeholder)
// and the three write statements of its update object, line by line as the screen keeps them.

#include <string>
#include <vector>

namespace norva::visits {

// The (+) outer joins keep visits whose employee or company code has no match; for those rows the
// joined name columns come back null. Adding 0.99999 of a day to :DATA_FINAL, about 86399 seconds,
// takes in times up to 23:59:59 on the final date. Rows come out ordered by ID_VISITANTE.
inline const std::vector<std::string> kListSql = {
    "SELECT /*PRG #3438*/ *",
    "  FROM (SELECT V.*,",
    "                             F.NOME NOME_FUNCIONARIO,",
    "                            E.RAZAO_SOCIAL",
    "                 FROM NORVA_PEC.VISITANTE V,",
    "                            NORVA_RH.FUNCIONARIO F,",
    "                            NORVA_FIS.EMPRESA E",
    "         WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)",
    "               AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)",
    "               AND V.DATA               BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999",
    "           /* FILTRO */",
    "        ORDER BY V.ID_VISITANTE",
    "       )",
    " ",
    " ",
};

// SET also assigns ID_VISITANTE, so the key itself can be changed; the WHERE clause still finds
// the row by its previous key value.
inline const std::vector<std::string> kModifySql = {
    "UPDATE NORVA_PEC.VISITANTE",
    "   SET ID_VISITANTE       = :ID_VISITANTE,",
    "       DATA               = :DATA,",
    "       NOME_VISITANTE     = :NOME_VISITANTE,",
    "       CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,",
    "       CODIGO_EMPRESA     = :CODIGO_EMPRESA,",
    "       HORA_ENTRADA       = :HORA_ENTRADA,",
    "       HORA_SAIDA         = :HORA_SAIDA,",
    "       OBSERVACAO         = :OBSERVACAO,",
    "       EMPRESA            = :EMPRESA,",
    "       VEICULO            = :VEICULO,",
    "       PLACA              = :PLACA,",
    "       RG_CPF             = :RG_CPF",
    " WHERE ID_VISITANTE = :OLD_ID_VISITANTE",
    "",
};

// The column list and the value list name the same twelve fields in the same order, so each
// parameter lands in the column of the same name.
inline const std::vector<std::string> kInsertSql = {
    "INSERT INTO NORVA_PEC.VISITANTE( ID_VISITANTE,",
    "                                 DATA, ",
    "                                 NOME_VISITANTE, ",
    "                                 CODIGO_FUNCIONARIO,",
    "                                 CODIGO_EMPRESA,",
    "                                 HORA_ENTRADA,",
    "                                 HORA_SAIDA, ",
    "                                 OBSERVACAO,",
    "                                 EMPRESA,",
    "                                 VEICULO,",
    "                                 PLACA,",
    "                                 RG_CPF )",
    "                         VALUES( :ID_VISITANTE, ",
    "                                 :DATA, ",
    "                                 :NOME_VISITANTE, ",
    "                                 :CODIGO_FUNCIONARIO,",
    "                                 :CODIGO_EMPRESA,",
    "                                 :HORA_ENTRADA,",
    "                                 :HORA_SAIDA, ",
    "                                 :OBSERVACAO,",
    "                                 :EMPRESA,",
    "                                 :VEICULO,",
    "                                 :PLACA,",
    "                                 :RG_CPF )",
    "",
};

// Like the update, this locates the row by the old key value rather than the edited one.
inline const std::vector<std::string> kDeleteSql = {
    "delete from NORVA_PEC.VISITANTE",
    "where",
    "  ID_VISITANTE = :OLD_ID_VISITANTE",
};

// The placeholder line and the condition it is swapped for when only pending visits are shown.
inline const std::string kFilterPlaceholder = "/* FILTRO */";
// Begins with AND so that, put where the marker stands, it extends the date condition and keeps
// only visits with no exit time.
inline const std::string kPendingOnly = "AND hora_saida IS NULL ";

} // namespace norva::visits
