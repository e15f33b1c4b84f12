#include "Cases.h"

// Division is real; a zero divisor is ORA-01476; whole quotients stay integers.
TEST(NumberFunctions, DivisionIsRealWithOracleZeroError) {
    expectCases({
        {"ora_div(6, 3)", "2"},
        {"ora_div(5, 2)", "2.5"},
        {"ora_div(-7, 2)", "-3.5"},
        {"ora_div(7.5, 2.5)", "3"},
        {"ora_div(1, 0)", "ORA-01476"},
        {"ora_div(1, 0.0)", "ORA-01476"},
        {"ora_div(NULL, 0)", "NULL"},
        {"ora_div(1, NULL)", "NULL"},
        {"ora_div('6', ' 3 ')", "2"},
        {"ora_div('x', 1)", "ORA-01722"},
        {"ora_div(-9223372036854775808, -1)", "9223372036854775808.0"},
    });
}

// Oracle MOD: MOD(a, 0) = a and the result has the sign of a. ROUND rounds half away from
// zero in decimal; TRUNC cuts toward zero; negative digits work left of the point.
TEST(NumberFunctions, ModRoundAndTrunc) {
    expectCases({
        {"ora_mod(11, 4)", "3"},
        {"ora_mod(-11, 4)", "-3"},
        {"ora_mod(11, -4)", "3"},
        {"ora_mod(11, 0)", "11"},
        {"ora_mod(5.5, 2)", "1.5"},
        {"ora_mod(NULL, 2)", "NULL"},
        {"ora_round(2.5)", "3"},
        {"ora_round(-2.5)", "-3"},
        {"ora_round(2.675, 2)", "2.68"},
        {"ora_round(1.005, 2)", "1.01"},
        {"ora_round(1234.5678, -2)", "1200"},
        {"ora_round(1250, -2)", "1300"},
        {"ora_round(-1250, -2)", "-1300"},
        {"ora_round(0.4)", "0"},
        {"ora_round(99.95, 1)", "100.0"},
        {"ora_trunc(2.99)", "2"},
        {"ora_trunc(-2.99)", "-2"},
        {"ora_trunc(0.7 + 0.1, 1)", "0.8"},
        {"ora_trunc(1299, -2)", "1200"},
        {"ora_trunc(7, 2)", "7"},
        {"ora_trunc(12.345, 2.9)", "12.34"},
        {"ora_round(NULL, 1)", "NULL"},
    });
}

// TO_NUMBER accepts blanks around, a sign, one point and an exponent, nothing else
// (ORA-01722). ora_number is the same conversion for values stored into NUMBER columns.
TEST(NumberFunctions, TextToNumber) {
    expectCases({
        {"ora_to_number(' 12 ')", "12"},
        {"ora_to_number('-.5')", "-0.5"},
        {"ora_to_number('+5.')", "5.0"},
        {"ora_to_number('1.5e3')", "1500.0"},
        {"ora_to_number('1E-2')", "0.01"},
        {"ora_to_number('99999999999999999999')", "1e+20"},
        {"ora_to_number(7)", "7"},
        {"ora_to_number('')", "NULL"},
        {"ora_to_number('1,5')", "ORA-01722"},
        {"ora_to_number('1.2.3')", "ORA-01722"},
        {"ora_to_number('12a')", "ORA-01722"},
        {"ora_to_number('.')", "ORA-01722"},
        {"ora_to_number('1e')", "ORA-01722"},
        {"ora_to_number(' ')", "ORA-01722"},
        {"ora_to_number('1,234.5', '9,999.9')", "1234.5"},
        {"ora_to_number('12', '99X')", "ORA-01481"},
        {"ora_number('42')", "42"},
        {"ora_number(4.5)", "4.5"},
        {"ora_number(NULL)", "NULL"},
        {"ora_number('4 2')", "ORA-01722"},
        {"ora_number(x'01')", "ORA-01722"},
    });
}

// TO_CHAR of a number: without a model Oracle's shortest text; with 9/0/./,/FM the model's
// layout, a leading sign position, '#' when the value does not fit; other models ORA-01481.
TEST(NumberFunctions, ToCharFormatModels) {
    expectCases({
        {"ora_to_char(12)", "'12'"},
        {"ora_to_char(-0.25)", "'-.25'"},
        {"ora_to_char('abc')", "'abc'"},
        {"ora_to_char(12, '999')", "'  12'"},
        {"ora_to_char(-12, '999')", "' -12'"},
        {"ora_to_char(5, '009')", "' 005'"},
        {"ora_to_char(0, '999')", "'   0'"},
        {"ora_to_char(0.5, '999.99')", "'    .50'"},
        {"ora_to_char(0.5, '990.99')", "'   0.50'"},
        {"ora_to_char(1234567.891, '9,999,999.99')", "' 1,234,567.89'"},
        {"ora_to_char(1234, '9,999,999')", "'     1,234'"},
        {"ora_to_char(1.5, 'FM9.99')", "'1.5'"},
        {"ora_to_char(1, 'FM9.99')", "'1.'"},
        {"ora_to_char(1.5, 'FM9.00')", "'1.50'"},
        {"ora_to_char(-1234.5, 'FM9,999.00')", "'-1,234.50'"},
        {"ora_to_char(2.675, '9.99')", "' 2.68'"},
        {"ora_to_char(1234, '99')", "'###'"},
        {"ora_to_char(1e300, '99.9')", "'#####'"},
        {"ora_to_char('12', '999')", "'  12'"},
        {"ora_to_char(12, '99X')", "ORA-01481"},
        {"ora_to_char(12, '9.9.9')", "ORA-01481"},
        {"ora_to_char(NULL, '999')", "NULL"},
    });
}
