/*
 * Checks how query results become text: an aligned table with a dashed rule and a row count, CSV
 * with CRLF rows, and the text of a single cell. sample() builds one two-row result shared by the
 * table and CSV tests. Together the rows cover every column type, nulls, a multi-byte header and
 * text holding a newline, a comma and quotes, so one expected string per format pins down all of
 * those rules at once.
 */
#include "tools/norva-sql/ResultPrinter.h"

#include "server/SqlFunctions.h"

#include <gtest/gtest.h>

#include <sstream>

using norva::server::ColumnType;
using norva::server::Result;
using norva::server::Value;
using norva::sqlconsole::ResultPrinter;

namespace {

// The second row puts nulls in the text, date and blob columns, and a fraction below one in the
// column of unknown type.
Result sample() {
    Result r;
    r.columns = {{"ID", ColumnType::Number},        {"NOME", ColumnType::Text},
                 {"DATA", ColumnType::Date},        {"ENTRADA", ColumnType::Date},
                 {"LOGOTIPO", ColumnType::Blob},    {"VALOR", ColumnType::Unknown},
                 {"Razão Social", ColumnType::Text}};
    const double day = norva::server::dayNumber(2025, 3, 5);
    // 8.5 / 24 of a day is 8 hours 30 minutes, so ENTRADA prints as 08:30:00 on the same date.
    r.rows.push_back({Value::fromInt(7), Value::fromText("JOSÉ"), Value::fromDate(day),
                      Value::fromDate(day + 8.5 / 24), Value::fromBlob("BMx"), Value::fromReal(1.5),
                      Value::fromText("AÇOUGUE\nCENTRAL")});
    r.rows.push_back({Value::fromInt(12345), Value::null(), Value::null(), Value::null(),
                      Value::null(), Value::fromReal(0.25), Value::fromText("A, \"B\"")});
    return r;
}

// The newline inside text becomes one arrow character in the table. That makes the last column 15
// characters wide (7 + 1 + 7), matching its 15 dashes. The value 0.25 prints as .25.
TEST(ResultPrinter, TableAlignsByCharactersAndFormatsEachKind) {
    std::ostringstream out;
    ResultPrinter::printTable(out, sample());
    // Numbers right-aligned (also a column of unknown type holding only numbers), widths
    // counted in characters, not UTF-8 bytes; no trailing blanks.
    EXPECT_EQ(
        out.str(),
        "   ID  NOME  DATA        ENTRADA              LOGOTIPO        VALOR  Razão Social\n"
        "-----  ----  ----------  -------------------  --------------  -----  ---------------\n"
        "    7  JOSÉ  05/03/2025  05/03/2025 08:30:00  <BLOB 3 bytes>    1.5  "
        "AÇOUGUE\u21B5CENTRAL\n"
        "12345                                                           .25  A, \"B\"\n"
        "(2 rows)\n");
}

// Even with zero rows the header and rule are printed. The row label is singular only for exactly
// one row.
TEST(ResultPrinter, RowCountOfEmptyAndSingleResults) {
    Result r;
    r.columns = {{"X", ColumnType::Text}};
    std::ostringstream none;
    ResultPrinter::printTable(none, r);
    EXPECT_EQ(none.str(), "X\n-\n(0 rows)\n");
    r.rows.push_back({Value::fromText("a")});
    std::ostringstream one;
    ResultPrinter::printTable(one, r);
    EXPECT_EQ(one.str(), "X\n-\na\n(1 row)\n");
}

// In CSV the newline stays literal inside a quoted field. Inner quotes are doubled, and nulls
// become empty fields.
TEST(ResultPrinter, CsvQuotesOnlyWhatNeedsIt) {
    std::ostringstream out;
    ResultPrinter::printCsv(out, sample());
    EXPECT_EQ(out.str(), "ID,NOME,DATA,ENTRADA,LOGOTIPO,VALOR,Razão Social\r\n"
                         "7,JOSÉ,05/03/2025,05/03/2025 08:30:00,<BLOB 3 bytes>,1.5,"
                         "\"AÇOUGUE\nCENTRAL\"\r\n"
                         "12345,,,,,.25,\"A, \"\"B\"\"\"\r\n");
}

// The declared column type chooses the format, not the kind of value. The same real number prints
// as a date in a Date column and through numberText in a Number column.
TEST(ResultPrinter, DateValuesReportedAsNumbersStillPrintAsDates) {
    const double moment = norva::server::dayNumber(2024, 12, 31, 23, 59, 59);
    EXPECT_EQ(ResultPrinter::cellText(Value::fromReal(moment), ColumnType::Date),
              "31/12/2024 23:59:59");
    EXPECT_EQ(ResultPrinter::cellText(Value::fromReal(moment), ColumnType::Number),
              norva::server::numberText(moment));
}

} // namespace
