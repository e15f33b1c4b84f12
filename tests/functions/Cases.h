#pragma once

#include "SqlEval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One expression and the rendering SqlEval gives for it.
struct Case {
    std::string expression;
    const char* expected;
};

inline void expectCases(const std::vector<Case>& cases) {
    SqlEval eval;
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}
