#include "Cases.h"

// Oracle: a zero-length character value is NULL; || treats NULL as empty, so only two nulls
// give NULL; numbers concatenate as TO_CHAR writes them.
TEST(TextFunctions, ConcatTreatsNullAsEmptyAndWritesNumbersAsOracle) {
    expectCases({
        {"ora_concat(NULL, 'a')", "'a'"},
        {"ora_concat('a', '')", "'a'"},
        {"ora_concat(NULL, NULL)", "NULL"},
        {"ora_concat('', '')", "NULL"},
        {"ora_concat('n', 12)", "'n12'"},
        {"ora_concat(1.5, '')", "'1.5'"},
        {"ora_concat(0.5, '')", "'.5'"},
        {"ora_concat(-0.25, '')", "'-.25'"},
        {"ora_concat(3.0, '')", "'3'"},
        {"ora_concat(0.1 + 0.2, '')", "'.3'"},
        {"ora_concat(1e20, '')", "'100000000000000000000'"},
        {"ora_concat(0.00001, '')", "'.00001'"},
        {"ora_concat(9007199254740993, '')", "'9007199254740993'"},
        {"ora_concat('a', 'b', 'c')", "'abc'"},
    });
}

// Oracle SUBSTR: position 0 is 1, a negative position counts from the end, length < 1 gives
// NULL, fractions are truncated, positions count characters.
TEST(TextFunctions, SubstrFollowsOraclePositions) {
    expectCases({
        {"ora_substr('abcdef', 0, 2)", "'ab'"},
        {"ora_substr('abcdef', 1, 2)", "'ab'"},
        {"ora_substr('abcdef', 3)", "'cdef'"},
        {"ora_substr('abcdef', -2)", "'ef'"},
        {"ora_substr('abcdef', -3, 2)", "'de'"},
        {"ora_substr('abcdef', -7)", "NULL"},
        {"ora_substr('abcdef', 7)", "NULL"},
        {"ora_substr('abcdef', 2, 0)", "NULL"},
        {"ora_substr('abcdef', 2, -1)", "NULL"},
        {"ora_substr('abcdef', 2.9, 2.9)", "'bc'"},
        {"ora_substr('abcdef', 2, 0.5)", "NULL"},
        {"ora_substr('João Ção', 3, 4)", "'ão Ç'"},
        {"ora_substr(12345, 2, 3)", "'234'"},
        {"ora_substr(NULL, 1, 1)", "NULL"},
        {"ora_substr('abc', NULL)", "NULL"},
        {"ora_substr('abc', 1, NULL)", "NULL"},
    });
}

// Oracle RPAD/LPAD: pad to n characters with the pad text (default one blank), cut to n
// when longer; n < 1 or a NULL pad gives NULL.
TEST(TextFunctions, PadsCountCharactersAndTruncate) {
    expectCases({
        {"ora_rpad('ab', 5)", "'ab   '"},
        {"ora_rpad('ab', 5, 'xy')", "'abxyx'"},
        {"ora_lpad('ab', 5, 'xy')", "'xyxab'"},
        {"ora_rpad('abcdef', 3)", "'abc'"},
        {"ora_lpad('abcdef', 3)", "'abc'"},
        {"ora_rpad('ção', 4, '*')", "'ção*'"},
        {"ora_lpad(7, 3, '0')", "'007'"},
        {"ora_rpad('ab', 0)", "NULL"},
        {"ora_rpad('ab', 5, NULL)", "NULL"},
        {"ora_rpad('ab', 5, '')", "NULL"},
        {"ora_rpad(NULL, 5)", "NULL"},
    });
}

// Oracle UPPER/LOWER use the character set's one-to-one mapping: accented Latin letters map,
// ß has no single upper case and stays, other scripts are left alone.
TEST(TextFunctions, CaseMappingCoversLatinOneToOne) {
    expectCases({
        {"ora_upper('ação çüõ ê á')", "'AÇÃO ÇÜÕ Ê Á'"},
        {"ora_lower('AÇÃO ÇÜÕ Ê Á')", "'ação çüõ ê á'"},
        {"ora_upper('straße')", "'STRAßE'"},
        {"ora_upper('ÿ')", "'Ÿ'"},
        {"ora_lower('Ÿ')", "'ÿ'"},
        {"ora_upper('łňőž÷')", "'ŁŇŐŽ÷'"},
        {"ora_lower('ŁŇŐŽ×')", "'łňőž×'"},
        {"ora_upper('ωж')", "'ωж'"},
        {"ora_upper('')", "NULL"},
        {"ora_initcap('jOSÉ da sILVA-o''brien')", "'José Da Silva-O'Brien'"},
    });
}

// NVL and NVL2 choose on null (empty text included); DECODE compares in the type of the first
// search value, matches NULL with NULL, and returns the default or NULL.
TEST(TextFunctions, NullChoices) {
    expectCases({
        {"ora_nvl(NULL, 5)", "5"},
        {"ora_nvl('', 'x')", "'x'"},
        {"ora_nvl('a', 'x')", "'a'"},
        {"ora_nvl(NULL, '')", "NULL"},
        {"ora_nvl2('a', 1, 2)", "1"},
        {"ora_nvl2('', 1, 2)", "2"},
        {"ora_decode(NULL, 1, 'one', NULL, 'null', 'other')", "'null'"},
        {"ora_decode(2, 1, 'one', 2, 'two')", "'two'"},
        {"ora_decode(3, 1, 'one', 2, 'two')", "NULL"},
        {"ora_decode(3, 1, 'one', 'other')", "'other'"},
        {"ora_decode('1.0', 1, 'num')", "'num'"},
        {"ora_decode(1, '1.0', 'text')", "NULL"},
        {"ora_decode('x', 1, 'num')", "ORA-01722"},
        {"ora_decode('b', 'a', 1, 'b', '2')", "2"},
        {"ora_decode('b', 'a', 'A', 'b', 2)", "'2'"},
        {"ora_decode(1, 1)", "ORA-00938"},
    });
}

// INSTR counts characters, searches backwards from a negative position, counts overlapping
// occurrences and answers 0 when absent; an occurrence below 1 is ORA-01428.
TEST(TextFunctions, SearchReplaceAndTrim) {
    expectCases({
        {"ora_instr('banana', 'an')", "2"},
        {"ora_instr('banana', 'an', 1, 2)", "4"},
        {"ora_instr('aaaa', 'aa', 1, 2)", "2"},
        {"ora_instr('banana', 'an', -1)", "4"},
        {"ora_instr('banana', 'an', -3, 2)", "2"},
        {"ora_instr('banana', 'an', 5)", "0"},
        {"ora_instr('ção-ão', 'ão', 3)", "5"},
        {"ora_instr('banana', 'x')", "0"},
        {"ora_instr('banana', NULL)", "NULL"},
        {"ora_instr('banana', 'a', 1, 0)", "ORA-01428"},
        {"ora_length('ação')", "4"},
        {"ora_length('')", "NULL"},
        {"ora_replace('a-b-c', '-')", "'abc'"},
        {"ora_replace('a-b-c', '-', '+')", "'a+b+c'"},
        {"ora_replace('a-b', NULL, '+')", "'a-b'"},
        {"ora_replace('--', '-')", "NULL"},
        {"ora_trim('  a b  ')", "'a b'"},
        {"ora_ltrim('xxaxx', 'x')", "'axx'"},
        {"ora_rtrim('xyaxy', 'yx')", "'xya'"},
        {"ora_rtrim('ããa', 'ã')", "'ããa'"},
        {"ora_ltrim('ããa', 'ã')", "'a'"},
        {"ora_trim('   ')", "NULL"},
        {"ora_ltrim('abc', NULL)", "NULL"},
    });
}

TEST(TextFunctions, DigitsAndHex) {
    expectCases({
        {"ora_so_numero('123.456.789-09')", "'12345678909'"},
        {"ora_so_numero('RG 12.3')", "'123'"},
        {"ora_so_numero('abc')", "NULL"},
        {"ora_so_numero(NULL)", "NULL"},
        {"ora_so_numero(1234)", "'1234'"},
        {"ora_hextoraw('0aFF')", "x'0AFF'"},
        {"ora_hextoraw('ABC')", "x'0ABC'"},
        {"ora_hextoraw('0G')", "ORA-01465"},
        {"ora_hextoraw(NULL)", "NULL"},
        {"ora_concat(ora_hextoraw('0aff'), '')", "'0AFF'"},
    });
}
